/*
 * Builds the text of each log line and the field values that go into it. The prefix is a UTC
 * timestamp with microseconds, a five-character level tag and the target with a colon; the body is
 * the message followed by name=value pairs. In any style other than plain, each styled part is
 * wrapped in a terminal escape and a reset. Field values become text when the field is made: text
 * values are quoted with escapes, numbers written in decimal.
 */
#include "log_format.hpp"

#include "quillet_client/text.hpp"

#include <fmt/format.h>
#include <utf8proc.h>

#include <ctime>

namespace quillet_client::log {

namespace {

constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view italic = "\x1b[3m";
constexpr std::string_view reset = "\x1b[0m";

std::string_view level_text(Level level) {
    switch (level) {
        case Level::trace: return "TRACE";
        case Level::debug: return "DEBUG";
        // INFO and WARN carry a leading space so every level tag is five characters wide and
        // targets line up.
        case Level::info: return " INFO";
        case Level::warn: return " WARN";
        case Level::error: return "ERROR";
    }
    return "";
}

std::string_view level_colour(Level level) {
    switch (level) {
        case Level::trace: return "\x1b[35m";
        case Level::debug: return "\x1b[34m";
        case Level::info: return "\x1b[32m";
        case Level::warn: return "\x1b[33m";
        case Level::error: return "\x1b[31m";
    }
    return "";
}

std::string styled(std::string_view text, std::string_view escape, Style style) {
    // Plain style adds no escapes; any other style wraps the text and ends it with a reset.
    if (style == Style::plain) {
        return std::string(text);
    }
    return fmt::format("{}{}{}", escape, text, reset);
}

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
    // Both values are floored, so the fraction is always 0 to 999999, even before 1970; for
    // example 12:00:01.2345678 becomes 12:00:01.234567, truncated and not rounded.
    const auto micros = std::chrono::floor<std::chrono::microseconds>(time);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(micros);
    const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    std::tm utc{};
    ::gmtime_r(&whole, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, (micros - seconds).count());
}

// Characters that would be invisible or move the cursor are written as escapes.
bool needs_escape(utf8proc_int32_t c) {
    // A plain space is category Zs but is kept as it is, unlike other separators.
    if (c == ' ') {
        return false;
    }
    switch (utf8proc_category(c)) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_ZS:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP: return true;
        default: return false;
    }
}

void append_escaped(std::string& out, utf8proc_int32_t c, std::string_view raw) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\0': out += "\\0"; return;
        default: break;
    }
    if (needs_escape(c)) {
        out += fmt::format("\\u{{{:x}}}", c);
    } else {
        out += raw;
    }
}

}  // namespace

std::string debug_quoted(std::string_view value) {
    std::string quoted = "\"";
    for (std::size_t at = 0; at < value.size();) {
        const auto c = detail::character_at(value, at);
        if (!c) {
            quoted += "\\u{fffd}";
            // Each undecodable byte becomes one replacement escape and decoding resumes at the
            // next byte, so three stray continuation bytes yield three escapes.
            ++at;
            continue;
        }
        append_escaped(quoted, c->code_point, value.substr(at, c->length));
        at += c->length;
    }
    quoted += '"';
    return quoted;
}

Field text_field(std::string name, std::string_view value) { return {std::move(name), debug_quoted(value)}; }

// A display value is written as it reads, yet often carries tracker text (an error body).
Field display_field(std::string name, std::string_view value) { return {std::move(name), text::sanitize(value)}; }

Field number_field(std::string name, std::int64_t value) { return {std::move(name), std::to_string(value)}; }

std::optional<detail::Character> detail::character_at(std::string_view text, std::size_t at) {
    utf8proc_int32_t code_point = 0;
    // utf8proc_iterate gives the character's byte length, or a negative error when the bytes there
    // are not valid UTF-8; callers keep at below text.size().
    const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                         static_cast<utf8proc_ssize_t>(text.size() - at), &code_point);
    if (length <= 0) {
        return std::nullopt;
    }
    return Character{code_point, static_cast<std::size_t>(length)};
}

std::string detail::format_prefix(std::chrono::system_clock::time_point time, Level level, std::string_view target,
                                  Style style) {
    return fmt::format("{} {} {} ", styled(utc_timestamp(time), dim, style),
                       styled(level_text(level), level_colour(level), style),
                       styled(fmt::format("{}:", target), dim, style));
}

std::string detail::format_body(std::string_view message, const std::vector<Field>& fields, Style style) {
    std::string body(message);
    for (const Field& field : fields) {
        // The space goes in only when something precedes the field, so an empty message with
        // fields starts directly with the first name.
        if (!body.empty()) {
            body += ' ';
        }
        body += styled(field.name, italic, style);
        body += '=';
        // Only the name is styled; the value is written as its field made it.
        body += field.value;
    }
    return body;
}

std::string format_line(std::chrono::system_clock::time_point time, Level level, std::string_view target,
                        std::string_view message, const std::vector<Field>& fields, Style style) {
    // Gives the same text the spdlog formatter writes, without going through spdlog.
    return detail::format_prefix(time, level, target, style) + detail::format_body(message, fields, style) + '\n';
}

}  // namespace quillet_client::log
