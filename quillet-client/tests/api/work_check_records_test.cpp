/*
 * Checks how tracker replies decode into lists of assigned issues and of work-item dates. Two
 * helpers decode a reply and flatten each record into a comparable value: an "id|summary" string
 * or a date. One test shows the shapes that are accepted, and the other shows that any bad element
 * fails the whole reply, comparing only the start of the error message.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api/work_check_records.hpp"
#include "../models/decode_failure.hpp"

namespace {

using quillet_client::api::AssignedIssue;
using quillet_client::api::WorkItemDateOnly;
using quillet_client::testing::decode_failure;
using testing::StartsWith;

// Joins each issue's readable id and summary with "|", so an issue without a summary shows as
// "A-2|" and stays easy to match.
std::vector<std::string> rows(std::string_view reply) {
    std::vector<std::string> out;
    for (const auto& issue : quillet_client::decode_json<std::vector<AssignedIssue>>(reply)) {
        out.push_back(issue.idReadable + "|" + issue.summary);
    }
    return out;
}

// Collects each item's date in reply order; items that carry no date yield 0, as the first test
// expects.
std::vector<std::int64_t> dates(std::string_view reply) {
    std::vector<std::int64_t> out;
    for (const auto& item : quillet_client::decode_json<std::vector<WorkItemDateOnly>>(reply)) {
        out.push_back(item.date);
    }
    return out;
}

TEST(WorkCheckRecords, ReadObjectsAndPositionalArrays) {
    // Unknown keys such as `updated` and `id` are skipped. A two-element array is read by position
    // as id then summary, and a one-element array leaves the summary empty.
    EXPECT_THAT(rows(R"([{"idReadable":"A-1","updated":{"x":[1]},"id":"2-1","summary":"S"},)"
                     R"({"idReadable":"A-2"},["A-3","T"],["A-4"]])"),
                testing::ElementsAre("A-1|S", "A-2|", "A-3|T", "A-4|"));
    // `$type` is ignored, and both {} and [] decode to date 0, so the one array holding 7 is read
    // by position.
    EXPECT_THAT(dates(R"([{"date":-5,"$type":"IssueWorkItem"},{},[],[7]])"), testing::ElementsAre(-5, 0, 0, 7));
    EXPECT_TRUE(rows("[]").empty());
    EXPECT_TRUE(dates(" [ ] ").empty());
}

struct Rejected {
    std::string reply;
    std::string message;
};

// Every case is a single flaw, and each one must fail the whole vector rather than drop the bad
// element.
TEST(WorkCheckRecords, RejectTheWholeReply) {
    const std::vector<Rejected> issues = {
        {R"([{"summary":"S"}])", "missing field `idReadable`"},
        {R"([{"idReadable":"A-1","idReadable":"A-1"}])", "duplicate field `idReadable`"},
        {R"([{"idReadable":"A-1","summary":null}])", "invalid type: null, expected a string"},
        {R"([{"idReadable":"A-1"},[]])", "invalid length 0, expected struct AssignedIssue with 2 elements"},
        {R"([["A-1","S",3]])", "invalid length 3"},
        {R"(["A-1"])", R"(invalid type: string "A-1", expected struct AssignedIssue)"},
        {R"({"idReadable":"A-1"})", "invalid type: map, expected a sequence"},
    };
    for (const auto& [reply, message] : issues) {
        // Streaming `reply` into the failure names the case that broke, since all cases share one
        // loop.
        EXPECT_THAT(decode_failure<std::vector<AssignedIssue>>(reply), StartsWith(message)) << reply;
    }
    const std::vector<Rejected> items = {
        {R"([{"date":"1"}])", "invalid type: string \"1\", expected i64"},
        {R"([{"date":1.5}])", "invalid type: floating point `1.5`, expected i64"},
        {R"([{"date":1,"date":2}])", "duplicate field `date`"},
        {R"([null])", "invalid type: null, expected struct WorkItemDateOnly"},
    };
    for (const auto& [reply, message] : items) {
        EXPECT_THAT(decode_failure<std::vector<WorkItemDateOnly>>(reply), StartsWith(message)) << reply;
    }
}

}  // namespace
