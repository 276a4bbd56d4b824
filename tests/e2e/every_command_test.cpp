#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "every_command.hpp"

namespace qlt::testing {
namespace {

// The sweeps cover the whole tree: a new leaf fails here, by name, until it has its arguments.
TEST(EveryCommandTable, EveryLeafOfTheTreeHasArgumentsAndEveryEntryIsALeaf) {
    const std::vector<std::string> leaves = leaf_paths();
    std::vector<std::string> without_arguments;
    for (const std::string& leaf : leaves) {
        if (!leaf_arguments().contains(leaf)) without_arguments.push_back(leaf);
    }
    EXPECT_THAT(without_arguments, ::testing::IsEmpty());
    std::vector<std::string> not_leaves;
    for (const auto& [path, arguments] : leaf_arguments()) {
        if (std::find(leaves.begin(), leaves.end(), path) == leaves.end()) not_leaves.push_back(path);
    }
    EXPECT_THAT(not_leaves, ::testing::IsEmpty());
    EXPECT_EQ(every_command().size(), leaves.size());
}

}  // namespace
}  // namespace qlt::testing
