#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "qlt/cli/parse.hpp"

// Parsing helpers for the command-group grammar tests: a command line is given without the
// program name, as the words after `qlt`.
namespace qlt::cli::testing {

using Words = std::vector<std::string>;

// The tree takes QUILLET_CONFIG and QUILLET_INSTANCE as fallbacks of the global options, and a
// fallback value turns a bare group word into a missing sub-command; so that a developer's own
// settings cannot change what a line parses to, the test program starts without them. Tests
// that need a value set it themselves.
class WithoutFallbackVariables : public ::testing::Environment {
public:
    void SetUp() override {
        ::unsetenv("QUILLET_CONFIG");
        ::unsetenv("QUILLET_INSTANCE");
    }
};

inline ::testing::Environment* const without_fallback_variables =
    ::testing::AddGlobalTestEnvironment(new WithoutFallbackVariables);

[[nodiscard]] inline std::vector<std::string> with_program(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/local/bin/qlt");
    return words;
}

[[nodiscard]] inline std::string joined(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// The parsed line; throws when the line was rejected, so the test fails with the message.
[[nodiscard]] inline Cli parsed(const std::vector<std::string>& words) {
    auto outcome = try_parse(with_program(words));
    if (const auto* exit = std::get_if<ParseExit>(&outcome)) {
        throw std::runtime_error("`" + joined(words) + "` ended with status " +
                                 std::to_string(exit->status) + ": " + exit->err + exit->out);
    }
    return std::get<Cli>(std::move(outcome));
}

// How a line ended that must not parse; throws when it parsed.
[[nodiscard]] inline ParseExit rejected(const std::vector<std::string>& words,
                                        std::size_t help_width = default_help_width) {
    auto outcome = try_parse(with_program(words), help_width);
    if (auto* exit = std::get_if<ParseExit>(&outcome)) return std::move(*exit);
    throw std::runtime_error("`" + joined(words) + "` parsed but should have been rejected");
}

// The sub-command enumeration carried by the top-level variant `Group` (Commands::Auth, ...).
template <class Group>
[[nodiscard]] auto group_of(const std::vector<std::string>& words) {
    return std::get<Group>(parsed(words).command.value).command;
}

// The alternative `Sub` (AuthCommands::Login, ...) of the group's sub-command.
template <class Group, class Sub>
[[nodiscard]] Sub sub_of(const std::vector<std::string>& words) {
    return std::get<Sub>(group_of<Group>(words).command);
}

// The sub-command `Sub` of one group, as `issue<IssueCommands::Create>(words)`.
template <class Sub>
[[nodiscard]] Sub auth(const Words& words) {
    return sub_of<Commands::Auth, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub sprint(const Words& words) {
    return sub_of<Commands::Sprint, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub issue(const Words& words) {
    return sub_of<Commands::Issue, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub work(const Words& words) {
    return sub_of<Commands::Work, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub user(const Words& words) {
    return sub_of<Commands::User, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub project(const Words& words) {
    return sub_of<Commands::Project, Sub>(words);
}
template <class Sub>
[[nodiscard]] Sub article(const Words& words) {
    return sub_of<Commands::Article, Sub>(words);
}

// Each line is rejected with status 2, nothing on standard output and an error text holding
// its fragment.
inline void expect_usage_errors(const std::vector<std::pair<Words, std::string>>& cases) {
    for (const auto& [words, fragment] : cases) {
        SCOPED_TRACE(joined(words));
        const ParseExit exit = rejected(words);
        EXPECT_EQ(exit.status, 2);
        EXPECT_THAT(exit.err, ::testing::HasSubstr(fragment));
        EXPECT_EQ(exit.out, "");
    }
}

}  // namespace qlt::cli::testing
