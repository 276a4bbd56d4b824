#include "quillet_client/output.hpp"

#include "quillet_client/error.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace quillet_client::output {
namespace {

using models::CustomField;
using nlohmann::ordered_json;

TEST(AuthorName, PrefersFullNameThenLogin) {
    EXPECT_EQ(author_name({"dev1", "Dev One"}), "Dev One");
    EXPECT_EQ(author_name({"dev1", ""}), "dev1");
    EXPECT_EQ(author_name({"", ""}), "unknown");
}

TEST(Presentation, OfRawValues) {
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {
        {"null", ""},
        {R"("In Progress")", "In Progress"},
        {"3", "3"},
        {"true", "true"},
        {R"(["a","b"])", R"(["a","b"])"},
        {R"({"presentation":"1h 30m","name":"x"})", "1h 30m"},
        {R"({"presentation":"","name":"Open"})", "Open"},
        {R"({"presentation":"","name":""})", ""},
        {R"({"presentation":""})", R"({"presentation":""})"},
        {R"({"name":7})", R"({"name":7})"},
        {R"({"b":1, "a":{"c":[1, 2]}})", R"({"b":1,"a":{"c":[1,2]}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(presentation(ordered_json::parse(c.value)), c.shown) << c.value;
    }
}

TEST(ExtractAssigneeNames, TakesOnlyNonEmptyFullNames) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(extract_assignee_names(ordered_json::parse(
                  R"([{"fullName":"Dev One"},{"login":"dev2"},"x",{"fullName":""},{"fullName":"Dev Two"}])")),
              (Names{"Dev One", "Dev Two"}));
    EXPECT_EQ(extract_assignee_names(ordered_json::parse(R"({"fullName":"Dev One"})")),
              (Names{"Dev One"}));
    EXPECT_EQ(extract_assignee_names(ordered_json::parse(R"({"name":"Dev One","login":"d"})")),
              Names{});
    EXPECT_EQ(extract_assignee_names(ordered_json::parse(R"("Dev One")")), Names{});
}

TEST(CustomFieldValuePresentation, NamesPeopleElsePresentsTheValue) {
    EXPECT_EQ(custom_field_value_presentation(
                  {"Assignee", ordered_json::parse(
                                   R"([{"fullName":"Dev One"},{"login":"d2"},{"fullName":"Dev Two"}])")}),
              "Dev One, Dev Two");
    EXPECT_EQ(custom_field_value_presentation(
                  {"Assignee", ordered_json::parse(R"([{"login":"d1"},{"login":"d2"}])")}),
              R"([{"login":"d1"},{"login":"d2"}])");
    EXPECT_EQ(custom_field_value_presentation({"State", ordered_json::parse(R"({"name":"Open"})")}),
              "Open");
}

TEST(CustomFieldPresentation, FirstCandidateWinsWhateverTheFieldOrder) {
    const std::vector<CustomField> fields{
        {"Owner", ordered_json::parse(R"({"fullName":"Dev Two"})")},
        {"Assignee", ordered_json::parse(R"({"fullName":"Dev One"})")},
        {"Assignee", ordered_json::parse(R"({"fullName":"Later"})")},
    };
    EXPECT_EQ(custom_field_presentation(fields, {"Assignee", "Owner"}), "Dev One");
    EXPECT_EQ(custom_field_presentation(fields, {"assignee", "Owner"}), "Dev Two");
    EXPECT_EQ(custom_field_presentation(fields, {"Type"}), "");
    EXPECT_EQ(custom_field_presentation(fields, {}), "");
    EXPECT_EQ(custom_field_presentation({}, {"Owner"}), "");
}

TEST(FormatMillis, UtcMinutesWithinYear9999) {
    const struct {
        std::int64_t millis;
        const char* shown;
    } cases[] = {
        {0, "unknown-date"},
        {-1, "unknown-date"},
        {1, "1970-01-01 00:00"},
        {59'999, "1970-01-01 00:00"},
        {1'704'067'200'000, "2024-01-01 00:00"},
        {1'709'210'096'789, "2024-02-29 12:34"},
        {253'402'300'799'999, "9999-12-31 23:59"},
        {253'402'300'800'000, "unknown-date"},
        {std::numeric_limits<std::int64_t>::max(), "unknown-date"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_millis(c.millis), c.shown) << c.millis;
    }
}

TEST(FormatYmdUtc, CalendarDaysIncludingBefore1970) {
    const struct {
        std::int64_t millis;
        std::optional<std::string> shown;
    } cases[] = {
        {0, "1970-01-01"},
        {-1, "1969-12-31"},
        {1'704'153'599'999, "2024-01-01"},
        {253'402'300'799'999, "9999-12-31"},
        {253'402'300'800'000, std::nullopt},
        {-62'167'219'200'000, "0000-01-01"},
        {-62'167'219'200'001, "-0001-12-31"},
        {-377'705'116'800'000, "-9999-01-01"},
        {-377'705'116'800'001, std::nullopt},
        {std::numeric_limits<std::int64_t>::min(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_ymd_utc(c.millis), c.shown) << c.millis;
    }
}

TEST(ParseYmdToMsUtc, AcceptsExactlyRealDays) {
    EXPECT_EQ(parse_ymd_to_ms_utc("2024-01-01"), 1'704'067'200'000);
    EXPECT_EQ(parse_ymd_to_ms_utc("1970-01-01"), 0);
    EXPECT_EQ(parse_ymd_to_ms_utc("1969-12-31"), -86'400'000);
    EXPECT_EQ(parse_ymd_to_ms_utc("2024-02-29"), 1'709'164'800'000);
    EXPECT_EQ(parse_ymd_to_ms_utc("+2024-01-01"), 1'704'067'200'000);
    EXPECT_EQ(parse_ymd_to_ms_utc("-0001-12-31"), -62'167'305'600'000);
}

TEST(ParseYmdToMsUtc, RefusesEverythingElseQuotingTheInput) {
    for (const char* text : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-1-01",
                             "24-01-01", "2024-01-01 ", " 2024-01-01", "2024-01-01T00:00",
                             "2024/01/01", "", "2024-01-0x", "++2024-01-01", "２024-01-01"}) {
        try {
            (void)parse_ymd_to_ms_utc(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const Error& error) {
            EXPECT_EQ(error.what(), "expected YYYY-MM-DD, got `" + std::string(text) + "`");
        }
    }
}

TEST(Tail, KeepsTheLastItemsInOrder) {
    const std::vector<int> seven{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(tail(seven, 5), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(tail(std::vector<int>{1, 2, 3}, 5), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(tail(seven, 0).empty());
}

}  // namespace
}  // namespace quillet_client::output
