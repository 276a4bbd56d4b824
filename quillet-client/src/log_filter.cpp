/*
 * Parses the comma-separated filter text into directives and answers which level applies to a
 * target. Each piece is either a bare level word or target=word, where the word is trace, debug,
 * info, warn, error or off in any ASCII case. One invalid piece, or invalid UTF-8 anywhere, fails
 * the whole parse. threshold takes the longest directive target that is a byte prefix of the
 * target, and most_verbose gives the lowest level of all directives, which log.cpp uses for its
 * first check.
 */
#include <array>
#include <utility>

#include "log_format.hpp"
#include "quillet_client/log.hpp"
#include "quillet_client/text.hpp"

namespace quillet_client::log {

namespace {

// An outer nothing: not a level name; an inner nothing: "off".
// A directive for the target at the level the word names ("off": none); absent when the word
// names no level.
std::optional<Directive> directive_at(std::string_view target, std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, Level>, 5> names{{
        {"trace", Level::trace},
        {"debug", Level::debug},
        {"info", Level::info},
        {"warn", Level::warn},
        {"error", Level::error},
    }};
    for (const auto& [name, level] : names) {
        if (text::equal_ascii_case_insensitive(word, name)) {
            return Directive{std::string(target), level};
        }
    }
    if (text::equal_ascii_case_insensitive(word, "off")) {
        return Directive{std::string(target), std::nullopt};
    }
    return std::nullopt;
}

std::optional<Directive> parse_directive(std::string_view piece) {
    const auto equals = piece.find('=');
    // A bare word gets an empty target, which is a prefix of every target, so it acts as the
    // default.
    const std::string_view target = equals == std::string_view::npos ? std::string_view{} : piece.substr(0, equals);
    const std::string_view level_text = equals == std::string_view::npos ? piece : piece.substr(equals + 1);
    // =debug is refused; target= reaches directive_at with an empty word, which names no level, so
    // the parse fails as well.
    if (equals != std::string_view::npos && target.empty()) {
        return std::nullopt;
    }
    return directive_at(target, level_text);
}

bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto c = detail::character_at(text, at);
        if (!c) {
            return false;
        }
        at += c->length;
    }
    return true;
}

}  // namespace

Filter::Filter(std::vector<Directive> directives) : directives_(std::move(directives)) {}

std::optional<Filter> Filter::parse(std::string_view text) {
    // The whole text is checked before any piece is looked at, so bad bytes inside a target name
    // are refused too.
    if (!is_utf8(text)) {
        return std::nullopt;
    }
    std::vector<Directive> directives;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        // Empty pieces, as in a,,b or after a trailing comma, are skipped; empty text gives a
        // filter with no directives.
        if (!piece.empty()) {
            auto directive = parse_directive(piece);
            if (!directive) {
                return std::nullopt;
            }
            directives.push_back(std::move(*directive));
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return Filter(std::move(directives));
}

std::optional<Level> Filter::threshold(std::string_view target) const {
    const Directive* decisive = nullptr;
    for (const Directive& directive : directives_) {
        // The match is a plain byte prefix: a directive for net also applies to network and
        // net::tls.
        const bool applies = target.substr(0, directive.target.size()) == directive.target;
        // With >=, of two equally long matches the later one wins: warn,debug gives debug to every
        // target.
        if (applies && (decisive == nullptr || directive.target.size() >= decisive->target.size())) {
            decisive = &directive;
        }
    }
    return decisive == nullptr ? std::nullopt : decisive->level;
}

std::optional<Level> Filter::most_verbose() const {
    std::optional<Level> result;
    for (const Directive& directive : directives_) {
        // Off directives carry no level and are passed over.
        if (directive.level && (!result || *directive.level < *result)) {
            result = directive.level;
        }
    }
    return result;
}

}  // namespace quillet_client::log
