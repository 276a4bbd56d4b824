/*
 * Reads a YAML text that must hold one document as a flat mapping of wanted string fields.
 * read_mapping gets the events and MappingReader walks the first document. It keeps the scalar
 * values of wanted keys and steps over other keys and their values with skip_node. Aliases resolve
 * to anchored scalars, and duplicates, collection values and further documents are refused.
 */
#include "flat_yaml.hpp"

#include <fmt/format.h>

#include <vector>

#include "quillet_client/error.hpp"
#include "quillet_client/yaml.hpp"

namespace quillet_config::flat_yaml {

namespace {

using quillet_client::yaml::Event;
using quillet_client::yaml::EventKind;

[[noreturn]] void fail_at(const Event& event, std::string_view message) {
    throw quillet_client::Error(quillet_client::yaml::at(event.mark, message));
}

std::string_view kind_name(const Event& event) {
    // Used to name a node in type errors; anything but a sequence start is called a map.
    return event.kind == EventKind::sequence_start ? "sequence" : "map";
}

bool is_collection_start(const Event& event) {
    return event.kind == EventKind::sequence_start || event.kind == EventKind::mapping_start;
}

// The index just past the node that starts at `at`.
std::size_t skip_node(const std::vector<Event>& events, std::size_t at) {
    // Counts nesting until the start is closed: from the start of "[x, [y]]" the depth goes 1, 1,
    // 2, 2, 1, 0, and the index returned is six past it.
    if (!is_collection_start(events[at])) {
        return at + 1;
    }
    int depth = 0;
    do {
        if (is_collection_start(events[at])) {
            ++depth;
        } else if (events[at].kind == EventKind::sequence_end || events[at].kind == EventKind::mapping_end) {
            --depth;
        }
        ++at;
    } while (depth > 0);
    return at;
}

class MappingReader {
public:
    MappingReader(const std::vector<Event>& events, std::string_view expected, const std::set<std::string>& wanted)
        : events_(events), expected_(expected), wanted_(wanted) {
        // Anchored scalars are gathered up front so an alias anywhere can resolve. Anchors on
        // collections are not kept, so aliases to them fail later.
        for (const Event& event : events_) {
            if (event.kind == EventKind::scalar && event.anchor != 0) {
                anchored_scalars_[event.anchor] = event.value;
            }
        }
    }

    // Reads the document whose start event is at `at`; returns the index past its end.
    std::size_t read_document(std::size_t at) {
        // A document is its start event, one root node and its end event.
        const Event& root = events_[at + 1];
        if (root.kind == EventKind::scalar) {
            // Empty reads as an empty mapping. The text is left out of the message: a file
            // holding only a token would otherwise show it.
            if (!root.value.empty()) {
                fail_at(root, fmt::format("invalid type: string, expected {}", expected_));
            }
            // Start, empty scalar and end: the next document begins three events on.
            return at + 3;
        }
        if (root.kind != EventKind::mapping_start) {
            fail_at(root, fmt::format("invalid type: {}, expected {}", kind_name(root), expected_));
        }
        // Entries begin after the mapping start; when the loop stops at mapping_end, two more
        // steps pass it and the document end.
        std::size_t next = at + 2;
        while (events_[next].kind != EventKind::mapping_end) {
            next = read_entry(next);
        }
        return next + 2;
    }

    [[nodiscard]] std::map<std::string, std::string> take() { return std::move(values_); }

private:
    std::size_t read_entry(std::size_t at) {
        const Event& key = events_[at];
        // A key may itself be a collection, so it is skipped whole to find the value.
        const std::size_t value_at = skip_node(events_, at);
        // Non-scalar and unwanted keys are stepped over with their values, so repeats among them
        // pass.
        const bool wanted = key.kind == EventKind::scalar && wanted_.count(key.value) > 0;
        if (wanted) {
            if (values_.count(key.value) > 0) {
                fail_at(key, fmt::format("duplicate field `{}`", key.value));
            }
            values_[key.value] = scalar_text(events_[value_at]);
        }
        return skip_node(events_, value_at);
    }

    [[nodiscard]] std::string scalar_text(const Event& value) const {
        if (is_collection_start(value)) {
            fail_at(value, fmt::format("invalid type: {}, expected a string", kind_name(value)));
        }
        if (value.kind == EventKind::alias) {
            const auto found = anchored_scalars_.find(value.anchor);
            if (found == anchored_scalars_.end()) {
                // Only an anchor on a collection has no entry here.
                fail_at(value, "invalid type: alias to a collection, expected a string");
            }
            return found->second;
        }
        // Tags are ignored, so "!!str 12" gives "12", and an empty value such as "f:" gives the
        // empty string.
        return value.value;
    }

    const std::vector<Event>& events_;
    std::string_view expected_;
    const std::set<std::string>& wanted_;
    std::map<std::string, std::string> values_;
    std::map<std::size_t, std::string> anchored_scalars_;
};

}  // namespace

std::map<std::string, std::string> read_mapping(std::string_view text, std::string_view expected,
                                                const std::set<std::string>& wanted) {
    const std::vector<Event> events = quillet_client::yaml::read_events(text);
    // Empty or comment-only text has no events and no document.
    if (events.empty()) {
        throw quillet_client::Error("EOF while parsing a value");
    }
    MappingReader reader(events, expected, wanted);
    // Anything after the first document's end is another document.
    if (reader.read_document(0) < events.size()) {
        throw quillet_client::Error("deserializing from YAML containing more than one document is not supported");
    }
    return reader.take();
}

}  // namespace quillet_config::flat_yaml
