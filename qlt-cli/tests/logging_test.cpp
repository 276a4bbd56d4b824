/*
 * Tests the logging setup. Filter parses a comma-separated directive list into per-target levels,
 * and default_filter and select_filter choose between that list and a verbosity count. format_line
 * renders one event, and init_tracing installs the process-wide output. Redirected and Captured
 * point standard output or error at a file so the installed output can be read back. A second
 * init_tracing call in one process throws.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "qlt/logging.hpp"

namespace qlt {
namespace {

namespace log = quillet_client::log;
using log::Level;

// Parses the directives, records a test failure if they are unusable, and returns the level for
// target, or nullopt when no directive selects it.
std::optional<Level> threshold_of(std::string_view directives, std::string_view target) {
    const auto filter = log::Filter::parse(directives);
    EXPECT_TRUE(filter.has_value()) << directives;
    return filter ? filter->threshold(target) : std::nullopt;
}

TEST(LogFilter, LongestMatchingTargetPrefixDecides) {
    struct Case {
        std::string_view directives;
        std::string_view target;
        std::optional<Level> expected;
    };
    // The longest matching prefix wins wherever it stands, and it is a plain text prefix, so qlt
    // also covers qltx. Of two directives for the same target the later wins. off leaves the
    // target unselected, level names ignore case, and empty entries between commas are skipped.
    const Case cases[] = {
        {"debug", "anything::at::all", Level::debug},
        {"DEBUG", "x", Level::debug},
        {"quillet_client=info", "quillet_client::api", Level::info},
        {"quillet_client=info", "qlt::commands::list", std::nullopt},
        {"warn,quillet_client::api=trace", "quillet_client::api", Level::trace},
        {"warn,quillet_client::api=trace", "quillet_client::client", Level::warn},
        {"quillet_client::api=trace,quillet_client=error", "quillet_client::api::issues", Level::trace},
        {"qlt=off,debug", "qlt::commands::list", std::nullopt},
        {"qlt=off,debug", "quillet_client::api", Level::debug},
        {"qlt=info", "qltx", Level::info},
        {"qlt=info,qlt=error", "qlt", Level::error},
        {",,qlt=debug,,", "qlt::commands", Level::debug},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(threshold_of(c.directives, c.target), c.expected) << c.directives << " for " << c.target;
    }
}

TEST(LogFilter, AnyUnusableDirectiveRejectsTheWholeValue) {
    // One bad entry rejects the whole value: an unknown level, an empty target, two equals signs,
    // a bracketed span, a space after a comma, or a byte that is not UTF-8.
    for (const std::string_view text :
         {"debug,bogus", "=info", "qlt=loud", "qlt=info=debug", "qlt::x[span]", "debug, info", "\xff"}) {
        EXPECT_FALSE(log::Filter::parse(text).has_value()) << text;
    }
}

TEST(LogFilter, EmptyValueSelectsNothing) {
    // A value with no entries parses but selects nothing.
    for (const std::string_view text : {"", ",", ",,,"}) {
        const auto filter = log::Filter::parse(text);
        ASSERT_TRUE(filter.has_value());
        EXPECT_EQ(filter->threshold("qlt::commands::list"), std::nullopt);
        EXPECT_EQ(filter->most_verbose(), std::nullopt);
    }
}

TEST(LogFilter, MostVerboseLevelOverAllDirectives) {
    // off entries do not count: error and info give info, and off alone gives nullopt.
    EXPECT_EQ(log::Filter::parse("error,a=info,b=off")->most_verbose(), Level::info);
    EXPECT_EQ(log::Filter::parse("a=off")->most_verbose(), std::nullopt);
}

TEST(DefaultFilter, VerbosityRaisesOnlyTheExecutablesOwnTargets) {
    // Own levels for verbosity 0 to 5: warn, info, debug, then trace from 3 on.
    const Level own_levels[] = {Level::warn, Level::info, Level::debug, Level::trace, Level::trace, Level::trace};
    for (std::uint8_t verbose = 0; verbose < std::size(own_levels); ++verbose) {
        const log::Filter filter = default_filter(verbose);
        EXPECT_EQ(filter.threshold("qlt::commands::list"), own_levels[verbose]) << int{verbose};
        // The client library stays at error whatever the verbosity.
        EXPECT_EQ(filter.threshold("quillet_client::api"), Level::error) << int{verbose};
    }
    // The largest count is held at trace.
    EXPECT_EQ(default_filter(255).threshold("qlt"), Level::trace);
}

TEST(SelectFilter, UsableVariableAloneDecidesOtherwiseVerbosityDoes) {
    // A usable variable replaces the verbosity entirely. With quillet_client=info and verbosity 3,
    // qlt's own targets are not selected, and an empty value selects nothing.
    EXPECT_EQ(select_filter("debug", 0).threshold("quillet_client::api"), Level::debug);
    EXPECT_EQ(select_filter("quillet_client=info", 3).threshold("qlt::commands::list"), std::nullopt);
    EXPECT_EQ(select_filter("", 3).most_verbose(), std::nullopt);
    // An unusable value is ignored, so verbosity 2 decides: debug for qlt and error for the
    // client.
    EXPECT_EQ(select_filter("debug,nonsense", 2).threshold("qlt::commands::list"), Level::debug);
    EXPECT_EQ(select_filter("debug,nonsense", 2).threshold("quillet_client::api"), Level::error);
    EXPECT_EQ(select_filter(std::nullopt, 1).threshold("qlt::commands::list"), Level::info);
}

TEST(SelectStyle, OnlyANonEmptyNoColorTurnsStylingOff) {
    // An absent or empty NO_COLOR keeps ANSI styling; any non-empty value turns it off.
    EXPECT_EQ(select_style(std::nullopt), log::Style::ansi);
    EXPECT_EQ(select_style(""), log::Style::ansi);
    EXPECT_EQ(select_style("1"), log::Style::plain);
}

// 2024-01-02 03:04:05.123456 UTC, so the timestamp's six fractional digits can be checked.
const auto fixed_time = std::chrono::sys_days(std::chrono::year(2024) / 1 / 2) + std::chrono::hours(3) +
                        std::chrono::minutes(4) + std::chrono::seconds(5) + std::chrono::microseconds(123456);

TEST(LogLine, TimestampLevelTargetMessageAndFields) {
    const std::vector<log::Field> fields{log::number_field("page", 2), log::text_field("query", "a \"b\"\n"),
                                         log::display_field("error", "timed out\x1b[2J\nWARN x")};
    EXPECT_EQ(log::format_line(fixed_time, Level::info, "quillet_client::api", "fetched", fields, log::Style::plain),
              "2024-01-02T03:04:05.123456Z  INFO quillet_client::api: fetched page=2 query=\"a \\\"b\\\"\\n\" "
              "error=timed out\\u{1b}[2J\\u{a}WARN x\n");
}

TEST(LogLine, LevelIsRightAlignedInFiveCharacters) {
    // Level names are right-aligned in five characters, so INFO and WARN get a leading space.
    const std::pair<Level, std::string_view> levels[] = {
        {Level::trace, "TRACE"}, {Level::debug, "DEBUG"}, {Level::info, " INFO"},
        {Level::warn, " WARN"},  {Level::error, "ERROR"},
    };
    for (const auto& [level, text] : levels) {
        EXPECT_EQ(log::format_line(fixed_time, level, "t", "m", {}, log::Style::plain),
                  "2024-01-02T03:04:05.123456Z " + std::string(text) + " t: m\n");
    }
}

TEST(LogLine, StylingAddsOnlyEscapeSequences) {
    const std::vector<log::Field> fields{log::number_field("n", -1)};
    // With ANSI styling the field name is wrapped in an SGR sequence and a reset; removing every
    // SGR sequence must give the plain line exactly.
    const std::string styled = log::format_line(fixed_time, Level::warn, "qlt::x", "msg", fields, log::Style::ansi);
    EXPECT_NE(styled.find("\x1b[3mn\x1b[0m=-1"), std::string::npos) << styled;
    EXPECT_EQ(std::regex_replace(styled, std::regex("\x1b\\[[0-9;]*m"), ""),
              log::format_line(fixed_time, Level::warn, "qlt::x", "msg", fields, log::Style::plain));
}

TEST(LogField, TextFieldIsQuotedWithEscapes) {
    EXPECT_EQ(log::text_field("f", "plain").value, "\"plain\"");
    EXPECT_EQ(log::text_field("f", "back\\slash\ttab\r").value, "\"back\\\\slash\\ttab\\r\"");
    EXPECT_EQ(log::text_field("f", "\x1b[31mred").value, "\"\\u{1b}[31mred\"");
    EXPECT_EQ(log::text_field("f", "é 日本 it's").value, "\"é 日本 it's\"");
    EXPECT_EQ(log::text_field("f", "bad\xff").value, "\"bad\\u{fffd}\"");
}

// Points a standard descriptor at another open file until restored, at the latest on destruction.
class Redirected {
public:
    Redirected(int fd, int target) : fd_(fd) {
        // Flushing all C streams first sends output buffered for the old target there before the
        // descriptor is switched.
        std::fflush(nullptr);
        // The duplicate keeps the original file open so restore can put it back.
        saved_ = ::dup(fd);
        ::dup2(target, fd);
    }
    ~Redirected() { restore(); }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

    // A second call does nothing, since saved_ is -1 after the first.
    void restore() {
        if (saved_ >= 0) {
            std::fflush(nullptr);
            ::dup2(saved_, fd_);
            ::close(saved_);
            saved_ = -1;
        }
    }

private:
    int fd_;
    int saved_ = -1;
};

// Points a standard descriptor at a temporary file, whose text it then gives.
class Captured {
public:
    explicit Captured(int fd) : path_("/tmp/qlt-log-XXXXXX") {
        // mkstemp replaces the XXXXXX in the path buffer and opens the file.
        const int file = ::mkstemp(path_.data());
        // After dup2 the file stays open through fd, so the descriptor mkstemp returned is closed
        // next.
        redirected_.emplace(fd, file);
        ::close(file);
    }
    ~Captured() {
        // Restores the descriptor before unlinking the file.
        redirected_.reset();
        ::unlink(path_.c_str());
    }

    std::string text() {
        // Restoring first flushes pending output into the file, so the read sees every write; from
        // then on output goes to the original descriptor again.
        redirected_->restore();
        std::ifstream file(path_);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

private:
    std::string path_;
    std::optional<Redirected> redirected_;
};

// Each case installs the process-wide output, so each runs in a process of its own.
TEST(InitTracing, WritesEventsThatPassTheVariablesFilterToStandardOutput) {
    ::setenv(log_filter_variable, "qlt::logging_test=debug", 1);
    ::setenv("NO_COLOR", "1", 1);
    // Standard output is captured before anything is installed, and NO_COLOR keeps the line free
    // of escapes for the regex.
    Captured captured(STDOUT_FILENO);
    // Before installation nothing is enabled and an emitted event is dropped.
    EXPECT_FALSE(log::enabled("qlt::logging_test", Level::error));
    log::emit("qlt::logging_test", Level::error, "before installation");

    // The variable alone decides despite verbosity 3: debug for qlt::logging_test and its
    // children, nothing for other qlt targets.
    init_tracing(3);
    EXPECT_TRUE(log::enabled("qlt::logging_test::inner", Level::debug));
    EXPECT_FALSE(log::enabled("qlt::logging_test", Level::trace));
    EXPECT_FALSE(log::enabled("qlt::commands::list", Level::error));
    // The {} in the message is kept literally, and fields follow the message.
    log::emit("qlt::logging_test::inner", Level::debug, "written {}", {log::text_field("query", "a b")});
    log::emit("qlt::logging_test", Level::trace, "too verbose");
    log::emit("qlt::commands::list", Level::error, "not selected");
    // A second installation in the same process throws.
    EXPECT_THROW(init_tracing(0), LoggingInstallError);
    const std::string out = captured.text();
    ::unsetenv(log_filter_variable);
    ::unsetenv("NO_COLOR");

    // Only the inner debug event reaches the output, as exactly one line.
    EXPECT_TRUE(std::regex_match(
        out, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{6}Z DEBUG qlt::logging_test::inner: written \{\} query="a b"\n)")))
        << out;
}

TEST(InitTracing, AnEventThatCannotBeWrittenIsReportedOnceButNotForAClosedPipe) {
    ::setenv(log_filter_variable, "qlt::logging_test=debug", 1);
    ::signal(SIGPIPE, SIG_IGN);
    // Installation comes before standard error is captured; with the variable set, verbosity 0
    // does not matter.
    init_tracing(0);
    Captured errors(STDERR_FILENO);
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);
    {
        // The pipe's read end is closed, so this write fails with a broken pipe, which must not be
        // reported.
        const Redirected to_closed_pipe(STDOUT_FILENO, pipe_ends[1]);
        log::emit("qlt::logging_test", Level::debug, "reader gone");
    }
    ::close(pipe_ends[1]);
    const int full = ::open("/dev/full", O_WRONLY);
    {
        // Writes to /dev/full fail with no space left, and the two failing events must give a
        // single report.
        const Redirected to_full_device(STDOUT_FILENO, full);
        log::emit("qlt::logging_test", Level::debug, "first");
        log::emit("qlt::logging_test", Level::error, "second");
    }
    ::close(full);
    const std::string reported = errors.text();
    ::unsetenv(log_filter_variable);
    EXPECT_EQ(reported, "qlt: could not write a log event: No space left on device\n");
}

}  // namespace
}  // namespace qlt
