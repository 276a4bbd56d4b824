#pragma once

// The two process-wide run flags, written once before the dispatch and only read afterwards.
namespace qlt::runtime {

void install(bool quiet, bool dry_run);
[[nodiscard]] bool is_quiet();
[[nodiscard]] bool is_dry_run();

}  // namespace qlt::runtime
