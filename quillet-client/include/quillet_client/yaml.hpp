#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The small YAML files the program reads and writes (instance files, article front matter).
// Writers are our own, so their bytes are fixed; they quote through quote_scalar. Readers
// walk the events of the YAML library, which keep what a tree would lose: duplicate keys,
// scalar styles, tags and positions.
namespace quillet_client::yaml {

// The text as a YAML scalar that reads back as exactly this text: plain when that is safe
// (never for text a reader could take for a number, a truth value, null, an indicator or a
// document marker), else single-quoted, or double-quoted with escapes when it holds control
// or line-break characters. Throws Error when the text is not valid UTF-8.
[[nodiscard]] std::string quote_scalar(std::string_view text);

// Whether the text holds a character that YAML carries only as an escape in double quotes: a
// control character (the line feed too), a C1 control, U+FFFE, U+FFFF, or one that some
// readers take for a line break or a byte order mark.
[[nodiscard]] bool needs_escapes(std::string_view text);

struct Mark {
    int line = 0;    // from 1
    int column = 0;  // from 1
};

enum class EventKind {
    document_start,
    document_end,
    scalar,  // also an empty value (`key:`), which has `null_value` set
    alias,
    sequence_start,
    sequence_end,
    mapping_start,
    mapping_end,
};

struct Event {
    EventKind kind = EventKind::scalar;
    Mark mark;
    // Scalars: the text; aliases: the anchor's name is not kept, so this is empty.
    std::string value;
    // Scalars: true when written without quotes or block indicator, so its text may stand for
    // a null, a number or a truth value; false for quoted and block (| >) scalars.
    bool plain = false;
    // A scalar written with nothing at all (`key:` or an empty document).
    bool null_value = false;
    // The explicit tag ("tag:yaml.org,2002:str" for !!str), empty when there is none.
    std::string tag;
    // Anchors and aliases: the number the YAML library gives the anchor (0 for none).
    std::size_t anchor = 0;
};

// Every event of the text, documents included, in order. Throws Error with the line and
// column of the fault for text that is not well-formed YAML, a quoted scalar left open at
// the end of the text included.
[[nodiscard]] std::vector<Event> read_events(std::string_view text);

// "<message> at line L column C".
[[nodiscard]] std::string at(const Mark& mark, std::string_view message);

}  // namespace quillet_client::yaml
