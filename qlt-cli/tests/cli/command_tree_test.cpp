/*
 * Walks the whole command tree, builds for every command a line can end on the shortest line that
 * parses, and checks that the parsed variants name the same path, that no two ends read alike, and
 * that there are more than sixty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "cli/read.hpp"
#include "group_parsing.hpp"

namespace qlt::cli {
namespace {

using namespace testing;

// A value the declared type admits.
std::string value_for(const Arg& arg) {
    // Order matters: listed choices win over the type, and a declared minimum over the default
    // "1", so the value passes range checks.
    if (!arg.possible_values.empty()) return arg.possible_values.front().name;
    if (arg.type == ValueType::boolean) return "true";
    if (arg.min) return std::to_string(*arg.min);
    switch (arg.type) {
        case ValueType::u8:
        case ValueType::u32:
        case ValueType::i64:
        case ValueType::size: return "1";
        default: return "x";
    }
}

// The path's words followed by a value for each required argument, so the line parses.
Words shortest_line(const Words& path, const Command& command) {
    // Required options come first as --name value pairs, then required positionals in declared
    // order; optional arguments are left out.
    Words line = path;
    for (const Arg& arg : command.args) {
        if (!arg.required || arg.positional) continue;
        line.push_back("--" + arg.long_name);
        line.push_back(value_for(arg));
    }
    for (const Arg& arg : command.args) {
        if (arg.required && arg.positional) line.push_back(value_for(arg));
    }
    return line;
}

// The names of the alternatives the line was read into, from the top down.
template <class Variant>
void collect_names(const Variant& variant, Words& names) {
    std::visit(
        [&](const auto& alternative) {
            using Alternative = std::decay_t<decltype(alternative)>;
            names.emplace_back(Alternative::name);
            // The requires-expression is checked at compile time: an alternative without a
            // `command` member is a leaf and ends the walk, and an optional one is followed only
            // when set.
            if constexpr (requires { alternative.command; }) {
                if constexpr (reading::is_optional<decltype(alternative.command)>) {
                    if (alternative.command) collect_names(alternative.command->command, names);
                } else {
                    collect_names(alternative.command.command, names);
                }
            }
        },
        variant);
}

// Every command a line can end on: the leaves, and the groups whose sub-command is optional.
void for_each_end(const Command& command, const Words& path,
                  const std::function<void(const Words&, const Command&)>& visit) {
    // A group whose sub-command may be omitted is itself an end, as well as each of its
    // descendants.
    if (command.subcommands.empty() || !command.subcommand_required) visit(path, command);
    for (const Command& sub : command.subcommands) {
        Words deeper = path;
        deeper.push_back(sub.name);
        for_each_end(sub, deeper, visit);
    }
}

TEST(CommandTree, EveryCommandALineCanEndOnReadsIntoTheAlternativeOfItsOwnName) {
    std::set<Words> read;
    // Only the root's groups are walked, so each path starts with a group name.
    for (const Command& group : command_tree().subcommands) {
        for_each_end(group, {group.name}, [&](const Words& path, const Command& command) {
            const Words line = shortest_line(path, command);
            SCOPED_TRACE(joined(line));
            Words names;
            ASSERT_NO_THROW(collect_names(parsed(line).command.value, names));
            EXPECT_EQ(names, path);
            // A second insert of the same names would mean two ends read into one alternative.
            EXPECT_TRUE(read.insert(names).second);
        });
    }
    EXPECT_GT(read.size(), 60U);
}

}  // namespace
}  // namespace qlt::cli
