// Decoding one 100-issue page reply into records, straight from the reply bytes, beside
// simdjson's own DOM parse of the same bytes (its kernel chosen at run time).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include "bench_issues.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"

namespace {

// A reply that reads is parsed whole in the kernel chosen at run time; only a failing one is
// walked again on demand, for its position.
std::string kernels() {
    return std::string("runtime kernel ") + std::string(simdjson::get_active_implementation()->name());
}

void decode_issue_page(benchmark::State& state) {
    const std::string page = bench::page_json(100, 0, 100);
    for (auto _ : state) {
        auto issues = quillet_client::decode_json<std::vector<quillet_client::models::Issue>>(page);
        benchmark::DoNotOptimize(issues);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
    state.SetLabel(kernels());
}
BENCHMARK(decode_issue_page);

// The bound the decoder is measured against: a DOM parse with a parser kept across pages.
void dom_parse_issue_page(benchmark::State& state) {
    const simdjson::padded_string page(bench::page_json(100, 0, 100));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(page).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("the page does not parse");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
    state.SetLabel(std::string("runtime kernel ") + std::string(simdjson::get_active_implementation()->name()));
}
BENCHMARK(dom_parse_issue_page);

}  // namespace

BENCHMARK_MAIN();
