#include "presentation/utf8.hpp"

#include <utf8proc.h>

#include <algorithm>

namespace qlt::presentation::utf8 {

namespace {

// U+FE0F, VARIATION SELECTOR-16, which asks for the emoji form of the character before it.
constexpr int emoji_presentation_selector = 0xFE0F;

// Whether U+FE0F starts at byte `at` of `text`.
bool emoji_form_at(std::string_view text, std::size_t at) {
    return text.size() - at >= 3 && text[at] == '\xEF' && text[at + 1] == '\xB8' && text[at + 2] == '\x8F';
}

// A glyph, and what a cluster and its marks ask of it.
struct Read {
    Glyph glyph;
    int code_point;  // of its first character
    bool spacing_mark;
    bool in_emoji_form;  // it holds the U+FE0F after its first character
};

// U+1160-U+11FF and U+D7B0-U+D7FF, which join the leading consonant before them into one
// syllable, drawn in its cells.
bool is_hangul_vowel_or_final(int code_point) {
    return (code_point >= 0x1160 && code_point <= 0x11FF) || (code_point >= 0xD7B0 && code_point <= 0xD7FF);
}

// utf8proc's width but for the two kinds of character that glibc's wcwidth, and the terminals
// that follow it, count otherwise.
std::size_t character_width(int code_point, const utf8proc_property_t& property) {
    if (is_hangul_vowel_or_final(code_point)) {
        return 0;
    }
    return property.category == UTF8PROC_CATEGORY_MC ? 1 : property.charwidth;
}

// The glyph at byte `at` of `text`, from one lookup in the property table. Bytes that are not
// UTF-8 take one column each and have no emoji form.
Read read_glyph(std::string_view text, std::size_t at) {
    const Character c = character_at(text, at);
    if (c.code_point < 0) {
        return {{c.bytes, 1}, c.code_point, false, false};
    }
    const utf8proc_property_t& property = *utf8proc_get_property(c.code_point);
    const std::size_t end = at + c.bytes.size();
    if (emoji_form_at(text, end) &&
        (c.code_point < 0x80 ? is_keycap_base(static_cast<unsigned char>(c.code_point))
                             : property.boundclass == UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC)) {
        return {{text.substr(at, end + 3 - at), 2}, c.code_point, false, true};
    }
    return {{c.bytes, character_width(c.code_point, property)},
            c.code_point,
            property.category == UTF8PROC_CATEGORY_MC,
            false};
}

// Cluster boundaries, as utf8proc finds them, asked for each character in turn.
class Boundaries {
public:
    explicit Boundaries(const Read& first) : last_(first.code_point) { pass_emoji_form(first); }

    // Whether a cluster ends before `next`, which is then the last glyph seen.
    bool before(const Read& next) {
        const bool ends = utf8proc_grapheme_break_stateful(last_, next.code_point, &state_);
        last_ = next.code_point;
        pass_emoji_form(next);
        return ends;
    }

private:
    // A glyph's U+FE0F, which never begins a cluster, still moves the state on.
    void pass_emoji_form(const Read& glyph) {
        if (glyph.in_emoji_form) {
            (void)utf8proc_grapheme_break_stateful(last_, emoji_presentation_selector, &state_);
            last_ = emoji_presentation_selector;
        }
    }

    utf8proc_int32_t last_;
    utf8proc_int32_t state_ = 0;
};

// How many leading bytes of `text`, most of a cell, are printable ASCII one column wide each,
// whatever follows: its leading words of printable ASCII, passed eight bytes at a time, but for
// their last byte when more follows, which a mark or a U+FE0F may join.
std::size_t plain_ascii_prefix(std::string_view text) {
    std::size_t at = 0;
    (void)skip_passing_words(text, at, all_printable_ascii);
    return at > 0 && at < text.size() ? at - 1 : at;
}

}  // namespace

Glyph glyph_beyond_ascii(std::string_view text, std::size_t at) { return read_glyph(text, at).glyph; }

Glyph cluster_beyond_ascii(std::string_view text, std::size_t at, std::size_t most) {
    const Read first = read_glyph(text, at);
    Boundaries boundaries(first);
    bool past_the_cluster = false;  // only characters of no width may follow
    std::size_t end = at + first.glyph.bytes.size();
    std::size_t width = first.glyph.width;
    while (end < text.size()) {
        const Read next = read_glyph(text, end);
        const bool of_no_width = next.glyph.width == 0 && static_cast<unsigned char>(text[end]) >= 0x80;
        if (width > most && !of_no_width) {
            break;
        }
        past_the_cluster = boundaries.before(next) || past_the_cluster;
        if (past_the_cluster && !of_no_width) {
            break;
        }
        end += next.glyph.bytes.size();
        width += next.glyph.width;
    }
    return {text.substr(at, end - at), width};
}

Glyph character_with_marks_at(std::string_view text, std::size_t at) {
    Glyph g = glyph_at(text, at);
    std::size_t end = at + g.bytes.size();
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
        const Read next = read_glyph(text, end);
        if (next.glyph.width > 0 && !next.spacing_mark) {
            break;
        }
        end += next.glyph.bytes.size();
        g.width += next.glyph.width;
    }
    g.bytes = text.substr(at, end - at);
    return g;
}

std::size_t width(std::string_view text) {
    std::size_t at = plain_ascii_prefix(text);
    std::size_t total = at;
    while (at < text.size()) {
        const Glyph g = glyph_at(text, at);
        total += g.width;
        at += g.bytes.size();
    }
    return total;
}

// A terminal draws no character wider than two cells; one with more marks breaks between them.
constexpr std::size_t widest_drawn = 2;

std::size_t widest_character(std::string_view text) {
    std::size_t at = plain_ascii_prefix(text);
    std::size_t widest = at > 0 ? 1 : 0;
    while (at < text.size()) {
        const Glyph g = is_ascii_alone(text, at) ? glyph_at(text, at) : character_with_marks_at(text, at);
        widest = std::max(widest, std::min(g.width, widest_drawn));
        at += g.bytes.size();
    }
    return widest;
}

}  // namespace qlt::presentation::utf8
