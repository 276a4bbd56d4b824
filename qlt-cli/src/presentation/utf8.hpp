#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "quillet_client/text.hpp"

namespace qlt::presentation::utf8 {

using quillet_client::text::Character;
using quillet_client::text::character_at;

// A character as a terminal draws it, and the columns it takes as glibc's wcwidth counts them:
// 2 for wide ones, 0 for combining marks and for Hangul vowel and final jamo, 1 for a spacing
// mark (such as the Devanagari vowel sign "ि"). An emoji or a keycap base followed by U+FE0F,
// which asks for its emoji form ("✔️", "#️"), holds that U+FE0F and takes 2, as
// terminals draw it; after any other character a U+FE0F is left to be a glyph of its own, which
// takes none. A cluster and a character with its marks (below) are given the same way: their
// bytes, and the sum of their glyphs' columns.
struct Glyph {
    std::string_view bytes;
    std::size_t width;
};

// "#", "*" and the digits: the only ASCII characters that U+FE0F turns into an emoji form, a
// keycap's.
[[nodiscard]] constexpr bool is_keycap_base(unsigned char byte) {
    return byte == '#' || byte == '*' || (byte >= '0' && byte <= '9');
}

// The glyph at byte `at` of `text` where `glyph_at` needs the property table: a character
// beyond ASCII, or a keycap base that a byte beyond ASCII follows.
[[nodiscard]] Glyph glyph_beyond_ascii(std::string_view text, std::size_t at);

// The glyph starting at byte `at` of `text` (which must be inside the text). Most cells are
// ASCII: a printable character takes one column, a control none, as the property table says,
// without the lookup, unless it is a keycap base that U+FE0F may follow.
[[nodiscard]] inline Glyph glyph_at(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 && (!is_keycap_base(byte) || at + 1 == text.size() ||
                        static_cast<unsigned char>(text[at + 1]) < 0x80)) {
        return {std::string_view(text.data() + at, 1), std::size_t{byte >= 0x20 && byte != 0x7F}};
    }
    return glyph_beyond_ascii(text, at);
}

// Where the characters of no width (combining marks, U+200D, a U+FE0F that widens nothing)
// from byte `at` of `text` end. Only bytes beyond ASCII can start one.
[[nodiscard]] inline std::size_t skip_zero_width(std::string_view text, std::size_t at) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80) {
        const Glyph g = glyph_beyond_ascii(text, at);
        if (g.width > 0) {
            break;
        }
        at += g.bytes.size();
    }
    return at;
}

// Whether byte `at` of `text` is an ASCII character that the next one, ASCII too or none, leaves
// alone: nothing joins it, no mark, no U+FE0F.
[[nodiscard]] inline bool is_ascii_alone(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) < 0x80 &&
           (at + 1 == text.size() || static_cast<unsigned char>(text[at + 1]) < 0x80);
}

// No limit on the columns read.
inline constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

// The cluster at byte `at` of `text` where `cluster_at` needs the property table.
[[nodiscard]] Glyph cluster_beyond_ascii(std::string_view text, std::size_t at, std::size_t most);

// The extended grapheme cluster that begins at byte `at` of `text` (a flag, an emoji with its
// modifier or its ZWJ sequence, a letter with its marks, a Hangul syllable of jamo), with the
// characters of no width after it, which a line never parts from it either (U+200B, a lone
// vowel jamo, a prefix such as U+0600 that joins the character after it). Two ASCII characters
// always fall in two clusters, so the property table is asked only past ASCII. A cluster has no
// length limit (a ZWJ chain, a run of leading jamo or of marks), so one wider than `most`
// columns is read only that far: it ends after the glyph that makes it so, and the characters
// of no width after that glyph.
[[nodiscard]] inline Glyph cluster_at(std::string_view text, std::size_t at, std::size_t most = unbounded) {
    return is_ascii_alone(text, at) ? glyph_at(text, at) : cluster_beyond_ascii(text, at, most);
}

// The glyph at byte `at` of `text` with the characters of no width and the spacing marks after
// it: where a cluster wider than a line may break, and what counts as one character.
[[nodiscard]] Glyph character_with_marks_at(std::string_view text, std::size_t at);

[[nodiscard]] std::size_t width(std::string_view text);
// Columns the text's widest character with its marks takes, two at most: 0 for empty text.
[[nodiscard]] std::size_t widest_character(std::string_view text);

// Eight bytes at once, for text checked a word at a time.
inline constexpr std::uint64_t each_byte = 0x0101010101010101ULL;

// Whether each of eight bytes is printable ASCII, from space to '~'. Exact for the word as a
// whole, which is all that is asked.
[[nodiscard]] constexpr bool all_printable_ascii(std::uint64_t bytes) {
    constexpr std::uint64_t highs = each_byte * 0x80;
    const std::uint64_t below_space = (bytes - each_byte * 0x20) & ~bytes & highs;
    const std::uint64_t from_del = (bytes | (bytes + each_byte)) & highs;
    return (below_space | from_del) == 0;
}

// Whether one of eight bytes is `c`.
[[nodiscard]] constexpr bool any_byte_is(std::uint64_t bytes, unsigned char c) {
    const std::uint64_t zero_where_c = bytes ^ (each_byte * c);
    return ((zero_where_c - each_byte) & ~zero_where_c & (each_byte * 0x80)) != 0;
}

// Moves `at` past the words of eight bytes of `text` that `passes` takes; returns where the
// bytes after it are to be looked at one by one up to: the end of the next word, or of the text.
template <class Passes>
[[nodiscard]] std::size_t skip_passing_words(std::string_view text, std::size_t& at, Passes&& passes) {
    while (text.size() - at >= sizeof(std::uint64_t)) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + at, sizeof bytes);
        if (!passes(bytes)) {
            return at + sizeof bytes;
        }
        at += sizeof bytes;
    }
    return text.size();
}

}  // namespace qlt::presentation::utf8
