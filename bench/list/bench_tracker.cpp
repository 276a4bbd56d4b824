// A fake tracker holding N issues (each in one sprint), for timing `qlt list` against a
// plain curl run of the same requests. Prints its base URL, then serves until stdin closes.
#include <cstdlib>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "bench_issues.hpp"
#include "fake_tracker.hpp"

namespace {

using qlt::testing::FakeTracker;
using qlt::testing::RecordedRequest;
using qlt::testing::Reply;

int query_number(const std::string& target, const std::string& name, int fallback) {
    const auto at = target.find("&" + name + "=");
    return at == std::string::npos ? fallback : std::atoi(target.c_str() + at + name.size() + 2);
}

}  // namespace

int main(int argc, char** argv) {
    const int total = argc > 1 ? std::atoi(argv[1]) : 10'000;
    FakeTracker tracker;
    tracker.answer("GET", "/api/issues", [total](const RecordedRequest& request) {
        Reply page = Reply::json(bench::page_json(total, query_number(request.target, "$skip", 0),
                                                  query_number(request.target, "$top", total)));
        page.paging = qlt::testing::Paging::none;
        return page;
    });
    for (int number = 1; number <= total; ++number) {
        tracker.answer("GET", fmt::format("/api/issues/BENCH-{}/sprints", number),
                       Reply::json(fmt::format(R"([{{"$type":"Sprint","id":"3-{}","name":"Sprint {}"}}])",
                                               number % 7, number % 7)));
    }
    std::cout << tracker.url() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "connections") {
            std::cout << tracker.connections() << std::endl;
        } else if (line == "requests") {
            std::cout << tracker.requests().size() << std::endl;
        }
    }
    return 0;
}
