#pragma once

#include <cstdint>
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

// A text field in its debug form: double-quoted, with escapes.
[[nodiscard]] Field text_field(std::string name, std::string_view value);
// A field written as it reads (display form), e.g. an error message.
[[nodiscard]] Field display_field(std::string name, std::string value);
[[nodiscard]] Field number_field(std::string name, std::int64_t value);

// True when an event of this target and level would be written; costs only a level check.
[[nodiscard]] bool enabled(std::string_view target, Level level);

void emit(std::string_view target, Level level, std::string_view message,
          const std::vector<Field>& fields = {});

}  // namespace quillet_client::log
