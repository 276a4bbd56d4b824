#include "quillet_client/url.hpp"

#include <gtest/gtest.h>

#include "quillet_client/error.hpp"

namespace quillet_client::url {
namespace {

TEST(ForDisplay, HidesOnlyThePassword) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://user:s3cret@yt.example.com/t?q=a:b@c", "https://user:***@yt.example.com/t?q=a:b@c"},
        {"http://u:p:q@h:8080", "http://u:***@h:8080"},
        {"https://a@b:pw@h/x", "https://a@b:***@h/x"},
        {"https://user@h/a:b@c", "https://user@h/a:b@c"},
        {"https://user:@h", "https://user:@h"},
        {"https://b\xC3\xBC" "cher.example/api", "https://b\xC3\xBC" "cher.example/api"},
        {"not a url:pw@x", "not a url:pw@x"},
    };
    for (const auto& [address, shown] : cases) {
        EXPECT_EQ(for_display(address), shown) << address;
    }
}

TEST(ResolveYoutrackUrl, JoinsServerRelativeTargetsToTheBase) {
    struct Case {
        std::string_view base;
        std::string_view target;
        std::string_view resolved;
    };
    const Case cases[] = {
        {"https://yt.example.com", "/api/files/7-1?v=2", "https://yt.example.com/api/files/7-1?v=2"},
        {"https://yt.example.com/", "/api/files/7-1?v=2", "https://yt.example.com/api/files/7-1?v=2"},
        {"https://yt.example.com/tracker", "/tracker/api/files/7-1", "https://yt.example.com/tracker/api/files/7-1"},
        {"https://yt.example.com/tracker/", "/api/files/7-1", "https://yt.example.com/tracker/api/files/7-1"},
        {"https://yt.example.com/tracker", "api/files/7-1", "https://yt.example.com/tracker/api/files/7-1"},
        {"https://yt.example.com/tracker", "/tracker", "https://yt.example.com/tracker"},
        {"https://yt.example.com/tracker", "/trackers/x", "https://yt.example.com/tracker/trackers/x"},
        {"https://yt.example.com/tracker", "", "https://yt.example.com/tracker/"},
        {"https://yt.example.com/tracker", "https://cdn.example.com/f", "https://cdn.example.com/f"},
        {"https://yt.example.com/tracker", "HTTPS://cdn.example.com/f", "https://yt.example.com/tracker/HTTPS://cdn.example.com/f"},
        {"https://user:pw@YT.Example.com:443/t?q=1#frag", "/api/f", "https://yt.example.com/t/api/f"},
        {"http://127.0.0.1:8080", "/api/f", "http://127.0.0.1:8080/api/f"},
        {"not a url", "/api/f", "not a url/api/f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolve_youtrack_url(c.base, c.target), c.resolved) << c.base << " + " << c.target;
    }
}

// An empty or fragment-only target names the address that answered, as sent, fragment dropped;
// a query-only one keeps its path as sent too. A target with a path of its own loses its dot
// segments, in its path only.
TEST(ResolvedReference, MakesARedirectTargetAbsoluteAgainstTheAddressThatAnswered) {
    const std::string base = "http://h:8080/api/issues/A-2/comments?fields=id";
    const struct {
        std::string base;
        std::string reference;
        std::optional<std::string> resolved;
    } cases[] = {
        {base, "#x", base},
        {base, "", base},
        {"http://h/api/users/..?q=1#old", "#x", "http://h/api/users/..?q=1"},
        {"http://h/api/users/..?q=1#old", "", "http://h/api/users/..?q=1"},
        {"http://h/api/users/..?q=1#old", "?q=2", "http://h/api/users/..?q=2"},
        {base, "/moved?y=2", "http://h:8080/moved?y=2"},
        {base, "other", "http://h:8080/api/issues/A-2/other"},
        {base, "/api/./x/../users/me?fields=a/../b", "http://h:8080/api/users/me?fields=a/../b"},
        {"http://h/api/users/..?q=1", "/api/./x/../users/me", "http://h/api/users/me"},
        {base, "http://h:8080/api/./x/../users/me", "http://h:8080/api/users/me"},
        {"http://h/api/issues/../x", "other", "http://h/api/other"},
        {base, "../../..", "http://h:8080/"},
        {base, "?fields=name", "http://h:8080/api/issues/A-2/comments?fields=name"},
        {base, "https://elsewhere.example/x", "https://elsewhere.example/x"},
        {base, "http://h:8080/a b?x=a b&y=\xc3\xa9#a b", "http://h:8080/a%20b?x=a+b&y=%c3%a9"},
        {base, "/a b#c", "http://h:8080/a%20b"},
        {base, "http://u:p w@h/x", std::nullopt},  // a space is encoded only in the path and query
        {"not an address", "#x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolved_reference(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
    }
}

TEST(ParseUrl, GivesTheAsciiHostAndItsKind) {
    struct Case {
        std::string_view text;
        std::string_view host;
        HostKind kind;
    };
    const Case cases[] = {
        {"https://YouTrack.Example.COM/", "youtrack.example.com", HostKind::domain},
        {"https://bücher.example/x", "xn--bcher-kva.example", HostKind::domain},
        {"http://10.0.0.7:8080", "10.0.0.7", HostKind::ipv4},
        {"http://[::1]:8080/", "[::1]", HostKind::ipv6},
        {"http://localhost", "localhost", HostKind::domain},
        {"https://\xCD\x8F" "77777777/", "4.162.203.113", HostKind::ipv4},  // U+034F maps to nothing
        {"https://%33%33333/", "0.0.130.53", HostKind::ipv4},
        {"http:///%33", "0.0.0.3", HostKind::ipv4},  // libcurl takes one to three slashes
        {"https:///%33%33", "0.0.0.33", HostKind::ipv4},
        {"http:/%33/a://b", "0.0.0.3", HostKind::ipv4},
    };
    for (const Case& c : cases) {
        const ParsedUrl parsed = parse(c.text);
        ASSERT_TRUE(parsed.host) << c.text;
        EXPECT_EQ(parsed.host->text, c.host);
        EXPECT_EQ(parsed.host->kind, c.kind) << c.text;
    }
}

TEST(ParseUrl, OriginsLeaveOutDefaultPorts) {
    EXPECT_EQ(origin_of("https://yt.example.com:443/x"), "https://yt.example.com");
    EXPECT_EQ(origin_of("http://yt.example.com:8080/x"), "http://yt.example.com:8080");
    EXPECT_EQ(origin_of("yt.example.com/x"), std::nullopt);
}

TEST(ParseUrl, RejectsTextThatIsNotAnAbsoluteAddress) {
    for (const std::string_view text : {"yt.example.com", "", "https://exa mple.com", "http://host:99999",
                                   "http://a%2541.example/", "p:/a%%33b", "https://a\xCD\xBE" "b.example/"}) {
        EXPECT_THROW(static_cast<void>(parse(text)), Error) << text;
    }
}


TEST(IsSecureOrLoopback, AllowsHttpsAnywhereAndPlainHttpOnlyToLoopback) {
    const std::pair<std::string_view, bool> cases[] = {
        {"https://releases.example.com/p", true}, {"HTTPS://releases.example.com", true},
        {"http://127.0.0.1:8080/p", true},        {"http://127.45.0.9/", true},
        {"http://[::1]:9/", true},                {"http://LOCALHOST/", true},
        {"http://releases.example.com/p", false}, {"http://128.0.0.1/", false},
        {"http://localhost.example.com/", false}, {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& [text, allowed] : cases) {
        EXPECT_EQ(is_secure_or_loopback(parse(text)), allowed) << text;
    }
}

}  // namespace
}  // namespace quillet_client::url
