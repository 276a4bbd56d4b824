/*
 * Tests the three name helpers of quillet_config::instances. validate_instance_name requires a
 * lowercase ASCII letter first, then only lowercase letters, digits or hyphens.
 * derive_instance_from_url takes the first label of a URL's host, and resolve_instance_name picks
 * the first candidate that is not blank. Rejections are compared as whole failure chains, so both
 * the wording and the order of the wrapping messages matter. A derived label that breaks the name
 * rule fails with the validator's message wrapped under the derivation's own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillet_config/instances.hpp"
#include "scoped_store.hpp"

namespace quillet_config::instances {
namespace {

using ::testing::ElementsAre;
using testing::failure_chain;

TEST(InstanceNameRule, AcceptsLowercaseLettersDigitsAndHyphens) {
    // Hyphens may repeat and may end a name; only the first character is limited to a letter.
    for (const char* name : {"a", "prod2", "my--team", "ends-", "x-1-y"}) {
        EXPECT_NO_THROW(validate_instance_name(name)) << name;
    }
}

TEST(InstanceNameRule, RejectsWithTheFirstBrokenRule) {
    // Rules are checked in order: emptiness, then the first character, then each later character.
    // So `../x` fails on its first character and `a/../../b` fails on the first `/`.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "instance name cannot be empty"},
        {"-a", "instance name must start with a lowercase letter: '-a'"},
        {"1a", "instance name must start with a lowercase letter: '1a'"},
        {"Prod", "instance name must start with a lowercase letter: 'Prod'"},
        {"../x", "instance name must start with a lowercase letter: '../x'"},
        {"my_team", "instance name contains invalid character '_': only lowercase letters, digits, and '-' allowed"},
        {"a/../../b", "instance name contains invalid character '/': only lowercase letters, digits, and '-' allowed"},
        {"caf\xC3\xA9", "instance name contains invalid character '\xC3\xA9': only lowercase letters, digits, and '-' allowed"},
    };
    for (const auto& [name, message] : cases) {
        // ElementsAre(message) means the chain holds exactly this one message. The offending
        // character is quoted whole even when it spans several bytes.
        EXPECT_THAT(failure_chain([&name = name] { validate_instance_name(name); }), ElementsAre(message)) << name;
    }
}

TEST(DeriveInstanceFromUrl, TakesTheFirstDomainLabelInLowerCase) {
    // The host is lowercased before its first label is taken, and port, path, query and
    // credentials play no part. A non-ASCII label comes out in its IDNA ASCII form.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://acme.youtrack.cloud", "acme"},
        {"https://ACME.YouTrack.Cloud:8443/youtrack/?x=1", "acme"},
        {"http://user:pw@tracker.example.com/", "tracker"},
        {"https://team.example", "team"},
        {"https://b\xC3\xBC" "cher.example.com", "xn--bcher-kva"},
    };
    for (const auto& [url, name] : cases) {
        EXPECT_EQ(derive_instance_from_url(url), name) << url;
    }
}

TEST(DeriveInstanceFromUrl, ExplainsWhyNoNameCanBeDerived) {
    // IP hosts, including bracketed IPv6, and single-label hosts are refused with a hint to pass
    // --instance. A label that breaks the name rule gives a two-message chain.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"https://127.0.0.1:8080",
         {"cannot derive instance name from IP address 127.0.0.1; pass --instance <name>"}},
        {"http://[::1]/", {"cannot derive instance name from IP address [::1]; pass --instance <name>"}},
        {"http://localhost:8080",
         {"cannot derive instance name from single-label host localhost; pass --instance <name>"}},
        {"https://1st.example.com",
         {"subdomain 1st is not a valid instance name", "instance name must start with a lowercase letter: '1st'"}},
    };
    for (const auto& [url, chain] : cases) {
        EXPECT_EQ(failure_chain([&url = url] { (void)derive_instance_from_url(url); }), chain) << url;
    }
    // Without a scheme the text does not parse as a URL. Only the chain's length and its first,
    // context message are pinned, which leaves the parser's own wording free.
    const auto no_scheme = failure_chain([] { (void)derive_instance_from_url("acme.youtrack.cloud"); });
    ASSERT_EQ(no_scheme.size(), 2U);
    EXPECT_EQ(no_scheme[0], "parse URL acme.youtrack.cloud");
}

TEST(ResolveInstanceName, TakesTheFirstNonBlankCandidateTrimmed) {
    using Candidate = std::optional<std::string_view>;
    // Fields are the flag, the environment value and the default pointer, in that order of
    // precedence, followed by the name expected from them.
    struct Case {
        Candidate flag, environment, pointer;
        std::optional<std::string> expected;
    };
    // Candidates are trimmed. One that is empty after trimming, or is not valid UTF-8, is skipped
    // in favour of the next, and when all are skipped the result is nullopt.
    const std::vector<Case> cases = {
        {"  dev  ", "prod", "main", "dev"},
        {"   ", " prod\t", "main", "prod"},
        {std::nullopt, "\xE3\x80\x80", "main", "main"},  // ideographic space is blank
        {std::nullopt, "\xFF", "main", "main"},           // not UTF-8: skipped
        {" ", " ", " ", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_instance_name(c.flag, c.environment, c.pointer), c.expected);
    }
}

}  // namespace
}  // namespace quillet_config::instances
