// A fake tracker holding N planned issues (start date, estimation, assignee, links), for
// timing `qlt issue timeline` against a plain curl run of the same requests. Prints its base
// URL, then serves until stdin closes; the line "connections" asks how many it has seen.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "fake_tracker.hpp"

namespace {

using qlt::testing::FakeTracker;
using qlt::testing::Reply;

constexpr std::int64_t first_start = 1'767'571'200'000;  // 2026-01-05 UTC
constexpr std::int64_t day = 86'400'000;

std::string issue_json(int number) {
    const int parent = number > 10 ? number / 10 : 0;
    std::string links = fmt::format(
        R"({{"$type":"IssueLink","direction":"OUTWARD","linkType":{{"$type":"IssueLinkType","name":"Depend",)"
        R"("sourceToTarget":"depends on","targetToSource":"is required for"}},"issues":[{{"$type":"Issue","idReadable":"TL-{}"}}]}})",
        number + 1);
    if (parent > 0) {
        links += fmt::format(
            R"(,{{"$type":"IssueLink","direction":"INWARD","linkType":{{"$type":"IssueLinkType","name":"Subtask",)"
            R"("sourceToTarget":"parent for","targetToSource":"subtask of"}},"issues":[{{"$type":"Issue","idReadable":"TL-{}"}}]}})",
            parent);
    }
    return fmt::format(
        R"({{"$type":"Issue","idReadable":"TL-{0}","summary":"Planned task number {0} with a summary of ordinary length",)"
        R"("customFields":[{{"$type":"DateIssueCustomField","name":"Start date","value":{1}}},)"
        R"({{"$type":"PeriodIssueCustomField","name":"Estimation","value":{{"$type":"PeriodValue","minutes":{2},"presentation":"{2}m"}}}},)"
        R"({{"$type":"DateIssueCustomField","name":"Due date","value":null}},)"
        R"({{"$type":"SingleUserIssueCustomField","name":"Assignee","value":{{"$type":"User","login":"bench","fullName":"Bench User"}}}}],)"
        R"("links":[{3}]}})",
        number, first_start + (number % 90) * day, 60 * (number % 40 + 1), links);
}

}  // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 1'000;
    FakeTracker tracker;
    std::string matches = "[";
    for (int number = 1; number <= total; ++number) {
        matches += fmt::format(R"({}{{"$type":"Issue","idReadable":"TL-{}"}})", number == 1 ? "" : ",", number);
        tracker.answer("GET", fmt::format("/api/issues/TL-{}", number), Reply::json(issue_json(number)));
    }
    // The fake cuts the whole list to each request's $top and $skip.
    tracker.answer("GET", "/api/issues", Reply::json(matches + "]"));
    std::cout << tracker.url() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "connections") {
            std::cout << tracker.connections() << std::endl;
        }
    }
    return 0;
}
