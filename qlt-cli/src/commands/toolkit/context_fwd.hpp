#pragma once

// For headers that only pass a Context on: touching what it holds then rebuilds only the
// files that use it.
namespace qlt::commands {

struct Context;

}  // namespace qlt::commands
