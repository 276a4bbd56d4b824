#pragma once

namespace qlt {

// The whole process: parse, set up logging and the run flags, dispatch, report.
// Returns the exit status.
[[nodiscard]] int main(int argc, const char* const* argv);

}  // namespace qlt
