/*
 * Checks the version commands. check::report sends one HEAD for the latest asset and compares its
 * Last-Modified header with this build's date. build_download_url joins a release base and an
 * asset name, require_secure refuses plain HTTP except to loopback, and compare_build_dates parses
 * the two date forms. Each freshness case uses its own FakeTracker, and the expected messages are
 * built from the same remote and local texts the command prints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "commands/version/release.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/version/version.hpp"
#include "fake_tracker.hpp"
#include "qlt/cli/banner.hpp"
#include "quillet_client/error.hpp"

namespace qlt::commands::version {
namespace {

using qlt::testing::FakeTracker;
using qlt::testing::Reply;

// The path check::report requests under the base passed below, for the asset name this build asks
// for.
constexpr std::string_view asset_path = "/api/packages/o/generic/quillet/latest/qlt-linux-x86_64";

// Turns this build's ISO date text into a UTC time_t; the EXPECT flags a build date in any other
// layout.
std::time_t build_time() {
    std::tm parts{};
    EXPECT_NE(strptime(cli::build_date(), "%Y-%m-%dT%H:%M:%SZ", &parts), nullptr);
    return timegm(&parts);
}

// The clock reading of `instant` at `offset_hours` east of UTC, in the HTTP date layout.
std::string http_date(std::time_t instant, int offset_hours = 0) {
    // Shifting the instant makes the clock fields read local time at the offset; offset 2 adds
    // 7200 seconds. offset_hours must be 0 to 9 for the '+0H00' suffix to be well formed.
    const std::time_t shifted = instant + offset_hours * 3600;
    std::tm parts{};
    gmtime_r(&shifted, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S", &parts);
    return std::string(text) + (offset_hours == 0 ? " GMT" : " +0" + std::to_string(offset_hours) + "00");
}

// Runs check::report with the given base and returns what it printed; exactly one request must
// have reached the server.
std::string check_against(FakeTracker& server, const std::string& base) {
    TestIo io;
    check::report(base, Context{io.io(), {}, {}});
    EXPECT_EQ(server.requests().size(), 1U);
    return io.out();
}

TEST(VersionCheck, JudgesFreshnessByTheLastModifiedInstant) {
    const std::string local = cli::build_date();
    const std::time_t built = build_time();
    struct Case {
        int status;
        std::optional<std::string> last_modified;
        std::string expected;  // "new", "same" or "unknown"
    };
    // Newer only when the remote instant is strictly after the build. A 404, a missing header,
    // unparsable text or trailing text all give unknown, while 204 is read like 200. With offset
    // 2, built - 3600 reads one hour past the build time but is an hour earlier.
    const Case cases[] = {
        {200, http_date(built), "same"},
        {200, http_date(built + 1), "new"},
        {200, http_date(built - 86400), "same"},
        {204, http_date(built - 3600, 2), "same"},  // reads an hour later, is an hour earlier
        {200, http_date(built + 3600, 2), "new"},
        {404, http_date(built + 1), "unknown"},
        {200, std::nullopt, "unknown"},
        {200, "yesterday", "unknown"},
        {200, http_date(built + 1) + " \xC3\xA9", "unknown"},
    };
    for (const Case& c : cases) {
        FakeTracker server;
        Reply reply = Reply::text(c.status, "");
        if (c.last_modified) reply.headers.emplace_back("Last-Modified", *c.last_modified);
        server.answer("HEAD", std::string(asset_path), reply);
        const std::string url = server.url() + std::string(asset_path);
        const std::string remote = c.last_modified.value_or("");
        // A newer build prints the remote header and the install hint, up to date prints both
        // dates, and unknown names the full asset URL.
        const std::string expected =
            c.expected == "new"    ? "Newer build available: " + remote + " (running: " + local +
                                         ")\nRun `qlt version update` to install.\n"
            : c.expected == "same" ? "Up to date (running: " + local + ", remote: " + remote + ").\n"
                                   : "Could not determine remote build date from " + url + " (running: " + local +
                                         ").\n";
        // The base ends in '//', which build_download_url trims, so the HEAD lands on asset_path.
        EXPECT_EQ(check_against(server, server.url() + "/api/packages/o/generic/quillet//"), expected) << remote;
        // The release request carries no Authorization header.
        EXPECT_FALSE(server.requests().at(0).header("Authorization"));
    }
}

TEST(VersionCheck, AnUnreachableServerFailsUnderTheHeadContextAndPrintsNothing) {
    TestIo io;
    try {
        // The outermost error context is the HEAD method with the full URL built from the base.
        check::report("http://127.0.0.1:1/p", Context{io.io(), {}, {}});
        FAIL();
    } catch (const std::exception& error) {
        EXPECT_EQ(quillet_client::error_chain(error).at(0), "HEAD http://127.0.0.1:1/p/latest/qlt-linux-x86_64");
    }
    EXPECT_EQ(io.out(), "");
}

TEST(VersionCheck, ABuildWithoutAReleaseAddressSaysHowToGetOne) {
    // Runs only when no release address was built in, and is skipped otherwise.
    if (!default_update_url().empty()) GTEST_SKIP() << "built with a release address";
    TestIo io;
    try {
        check::run(Context{io.io(), {}, {}});
        FAIL();
    } catch (const quillet_client::Error& error) {
        EXPECT_STREQ(error.what(), "no release address is built into this qlt; build with QUILLET_UPDATE_URL");
    }
}

TEST(ReleaseAddress, TrailingSlashesGoAndEverythingElseStays) {
    // Only trailing slashes are trimmed and spaces stay, so an empty or all-slash base leaves just
    // '/latest/<name>'.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://r.example/p", "https://r.example/p/latest/a"},
        {"https://r.example/p/", "https://r.example/p/latest/a"},
        {"https://r.example/p///", "https://r.example/p/latest/a"},
        {" https://r.example/p ", " https://r.example/p /latest/a"},
        {"", "/latest/a"},
        {"//", "/latest/a"},
    };
    for (const auto& [base, address] : cases) {
        EXPECT_EQ(build_download_url(base, "a"), address) << base;
    }
}

TEST(ReleaseAddress, PlainHttpIsRefusedBeyondLoopback) {
    EXPECT_NO_THROW(require_secure("https://r.example/p/latest/a"));
    EXPECT_NO_THROW(require_secure("http://127.0.0.1:9/p/latest/a"));
    // Text that is not a URL passes here, and the request reports it later.
    EXPECT_NO_THROW(require_secure("not an address"));  // left for the request to report
    // Plain http to a host other than loopback throws quillet_client::Error.
    EXPECT_THROW(require_secure("http://r.example/p/latest/a"), quillet_client::Error);
}

TEST(CompareBuildDates, ParsesBothFormsAndComparesInstants) {
    struct Case {
        std::string_view remote;
        std::string_view local;
        std::optional<bool> newer;
    };
    // The result is true when remote is later, false when it is not, and nullopt when either side
    // fails to parse. Remote must be an HTTP date whose weekday, if present, matches; two-digit
    // years and named zones are accepted. Local must be the full ISO form ending in Z, and
    // fractional seconds are allowed. For example 10:49:38 +0200 is 08:49:38 UTC, one second after
    // 08:49:37, so true.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:38 GMT", "1994-11-06T08:49:37Z", true},
        {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37Z", false},
        {"06 Nov 1994 08:49:38 +0000", "1994-11-06T08:49:37Z", true},  // no weekday
        {"Sun, 6 Nov 94 03:49:38 EST", "1994-11-06T08:49:37Z", true},  // obsolete year and zone
        {"Sun, 06 Nov 1994 10:49:38 +0200", "1994-11-06T08:49:37Z", true},
        {"Sun, 06 Nov 1994 10:49:36 +0200", "1994-11-06T08:49:37Z", false},
        {"Sun, 06 Nov 1994 08:49:38 GMT", "1994-11-06T08:49:37.5Z", true},
        {"Mon, 06 Nov 1994 08:49:38 GMT", "1994-11-06T08:49:37Z", std::nullopt},  // wrong weekday
        {"Sun, 31 Nov 1994 08:49:38 GMT", "1994-11-06T08:49:37Z", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:38", "1994-11-06T08:49:37Z", std::nullopt},  // no zone
        {"1994-11-06T08:49:38Z", "1994-11-06T08:49:37Z", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:38 GMT", "Sun, 06 Nov 1994 08:49:37 GMT", std::nullopt},
        {"", "1994-11-06T08:49:37Z", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:38 GMT", "1994-02-30T08:49:37Z", std::nullopt},  // no such day
        {"Sun, 06 Nov 1994 08:49:38 GMT", "1994-11-6T08:49:37Z", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:38 GMT", "1994-11-06", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_build_dates(c.remote, c.local), c.newer) << c.remote << " / " << c.local;
    }
}

}  // namespace
}  // namespace qlt::commands::version
