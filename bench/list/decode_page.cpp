// Decoding one 100-issue page reply into records, straight from the reply bytes.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_issues.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"

namespace {

void decode_issue_page(benchmark::State& state) {
    const std::string page = bench::page_json(100, 0, 100);
    for (auto _ : state) {
        auto issues = quillet_client::decode_json<std::vector<quillet_client::models::Issue>>(page);
        benchmark::DoNotOptimize(issues);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(decode_issue_page);

}  // namespace

BENCHMARK_MAIN();
