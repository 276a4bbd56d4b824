/*
 * Builds JSON reply bodies of fake issues for the list benchmarks: issue_json renders one issue
 * from its number, and page_json joins a window of them into one JSON array, as a paged listing
 * reply would.
 */
#pragma once

#include <algorithm>
#include <string>

#include <fmt/format.h>

// The issues the list benchmarks serve and decode: shaped like the tracker's replies, with
// "$type" members and the custom fields the listing shows.
namespace bench {

// Every {0} takes the same number, so issue 7 has id "2-7" and readable id "BENCH-7"; the doubled
// braces are literal braces for fmt.
inline std::string issue_json(int number) {
    return fmt::format(
        R"({{"$type":"Issue","id":"2-{0}","idReadable":"BENCH-{0}","summary":"Benchmark issue number {0} with a summary of ordinary length",)"
        R"("customFields":[{{"$type":"SingleEnumIssueCustomField","name":"Type","value":{{"$type":"EnumBundleElement","name":"Task"}}}},)"
        R"({{"$type":"StateIssueCustomField","name":"State","value":{{"$type":"StateBundleElement","name":"Open"}}}},)"
        R"({{"$type":"PeriodIssueCustomField","name":"Estimation","value":{{"$type":"PeriodValue","presentation":"1d"}}}},)"
        R"({{"$type":"PeriodIssueCustomField","name":"Spent time","value":null}},)"
        R"({{"$type":"SingleUserIssueCustomField","name":"Assignee","value":{{"$type":"User","login":"bench","fullName":"Bench User"}}}}],)"
        R"("assignee":{{"$type":"User","login":"bench","fullName":"Bench User"}}}})",
        number);
}

inline std::string page_json(int total, int skip, int top) {
    std::string body = "[";
    // Covers numbers skip+1 through min(total, skip+top): with total 250, skip 200 and top 100
    // that is 201 to 250, and a skip at or past total gives "[]".
    for (int number = skip + 1; number <= std::min(total, skip + top); ++number) {
        if (number != skip + 1) {
            body += ',';
        }
        body += issue_json(number);
    }
    return body + "]";
}

}  // namespace bench
