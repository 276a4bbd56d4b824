#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Structured diagnostic events. Each event has a target (its module path), a level, a
// message and named fields. What is written, and how, is decided once by the executable's
// logging set-up; until then every event is dropped.
namespace quillet_client::log {

enum class Level { trace, debug, info, warn, error };

struct Field {
    std::string name;
    std::string value;  // already in its written form
};

// A text in its debug form: double-quoted, with escapes.
[[nodiscard]] std::string debug_quoted(std::string_view value);
// A text field in that debug form.
[[nodiscard]] Field text_field(std::string name, std::string_view value);
// A field written as it reads (display form), e.g. an error message.
[[nodiscard]] Field display_field(std::string name, std::string_view value);
[[nodiscard]] Field number_field(std::string name, std::int64_t value);

// True when an event of this target and level would be written; costs only a level check.
[[nodiscard]] bool enabled(std::string_view target, Level level);

void emit(std::string_view target, Level level, std::string_view message,
          const std::vector<Field>& fields = {});

// One filter rule: events whose target begins with `target` (every event when it is
// empty) pass at `level` and more severe; no level turns them off.
struct Directive {
    std::string target;
    std::optional<Level> level;
};

// Which events pass: of the directives whose target is a prefix of the event's target,
// the longest decides (the later one among equals); with none, the event is dropped.
class Filter {
public:
    explicit Filter(std::vector<Directive> directives = {});

    // Comma-separated "level" or "target=level" pieces, empty pieces dropped. Levels are
    // trace, debug, info, warn, error and off, in any case. Nothing when any piece is unusable.
    [[nodiscard]] static std::optional<Filter> parse(std::string_view text);

    // The least severe level that passes for `target`; nothing when the target is off.
    [[nodiscard]] std::optional<Level> threshold(std::string_view target) const;
    // The least severe level that passes for any target.
    [[nodiscard]] std::optional<Level> most_verbose() const;

private:
    std::vector<Directive> directives_;
};

enum class Style { plain, ansi };

// One event as a written line, with its final line break:
// "2024-01-02T03:04:05.123456Z  INFO target: message name=value".
[[nodiscard]] std::string format_line(std::chrono::system_clock::time_point time, Level level,
                                      std::string_view target, std::string_view message,
                                      const std::vector<Field>& fields, Style style);

// Starts writing the events that pass `filter` to standard output, one line each.
// Throws quillet_client::Error when the output is already installed or cannot be set up.
void install(Filter filter, Style style);

// Removes the installed output: events are dropped again and `install` may be called anew.
// For command lines run inside a test process; no other thread may be writing events.
void uninstall();

}  // namespace quillet_client::log
