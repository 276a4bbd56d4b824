// The quick first reading of reply text: simdjson parses the whole text into its DOM, in the
// kernel it picks for this machine at run time, and records are filled from that. The DOM
// keeps no positions, so any failure hands the text to the positioned reader.

#include "json_record/dom_input.hpp"
#include "json_record/scalars.hpp"
#include "json_value_encoding.hpp"

#include "quillet_client/json_record.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace quillet_client::json_record {

namespace dom = simdjson::dom;

namespace {

using Json = nlohmann::ordered_json;
using Tag = json_encoding::Tag;

}  // namespace

// The number keeps the kind simdjson chose: integers that fit int64 come back signed, larger
// positive integers such as 18446744073709551615 come back unsigned, and every other element goes
// through the double branch.
Number DomInput::read_number() {
    Number number;
    switch (element_.type()) {
    case dom::element_type::INT64:
        number.type = Number::Type::signed_integer;
        number.signed_value = element_.get_int64().value_unsafe();
        break;
    case dom::element_type::UINT64:
        number.type = Number::Type::unsigned_integer;
        number.unsigned_value = element_.get_uint64().value_unsafe();
        break;
    default:
        number.type = Number::Type::floating_point;
        number.floating_value = element_.get_double().value_unsafe();
        break;
    }
    return number;
}

// The generic value is built from this element at the input's own depth, so the nesting limit
// counts from where the reader stands rather than from zero.
void DomInput::read_json(nlohmann::ordered_json& out) { out = generic(element_, depth()); }

void DomInput::read_encoded(json_encoding::Writer& out) { encode(out, element_, depth()); }

// The value written straight from the DOM; an object whose keys repeat is written again
// through the generic value, which keeps one member per key.
void DomInput::encode(json_encoding::Writer& out, dom::element element, std::size_t depth) {
    switch (element.type()) {
    case dom::element_type::ARRAY: {
        check_depth(depth);
        const dom::array array = element.get_array().value_unsafe();
        // The position returned by open identifies this container for close, has_member and drop,
        // and close receives the number of items actually written.
        const std::size_t opened = out.open(Tag::array);
        std::size_t count = 0;
        for (const dom::element item : array) {
            encode(out, item, depth + 1);
            ++count;
        }
        out.close(opened, count);
        return;
    }
    case dom::element_type::OBJECT: {
        check_depth(depth);
        const dom::object object = element.get_object().value_unsafe();
        const std::size_t opened = out.open(Tag::object);
        std::size_t count = 0;
        for (const dom::key_value_pair member : object) {
            // has_member looks back over the count members already written under this opening. For
            // {"a":1,"a":2}, after "a":1 is written (count 1), the second "a" is found, everything
            // since the opening is dropped, and the whole object is rewritten once from the
            // generic value, which passes it through add_member.
            if (out.has_member(opened, count, member.key)) {
                out.drop(opened);
                // The same depth is passed because generic checks this object's depth again
                // itself.
                json_encoding::write(out, generic(element, depth));
                return;
            }
            out.key(member.key);
            encode(out, member.value, depth + 1);
            ++count;
        }
        out.close(opened, count);
        return;
    }
    case dom::element_type::INT64:
        out.signed_integer(element.get_int64().value_unsafe());
        return;
    case dom::element_type::UINT64:
        out.unsigned_integer(element.get_uint64().value_unsafe());
        return;
    case dom::element_type::DOUBLE:
        out.floating_point(element.get_double().value_unsafe());
        return;
    case dom::element_type::STRING:
        out.string(element.get_string().value_unsafe());
        return;
    case dom::element_type::BOOL:
        out.boolean(element.get_bool().value_unsafe());
        return;
    case dom::element_type::NULL_VALUE:
        // Null and any element type not listed fall through to the single null write after the
        // switch.
        break;
    }
    out.null();
}

// The value built straight from the DOM, each container at its size.
Json DomInput::generic(dom::element element, std::size_t depth) {
    switch (element.type()) {
    case dom::element_type::ARRAY: {
        check_depth(depth);
        const dom::array array = element.get_array().value_unsafe();
        Json::array_t elements;
        // The DOM knows each container's size up front, so the vector is reserved once instead of
        // growing element by element.
        elements.reserve(array.size());
        for (const dom::element item : array) {
            elements.push_back(generic(item, depth + 1));
        }
        return Json(std::move(elements));
    }
    case dom::element_type::OBJECT: {
        check_depth(depth);
        const dom::object object = element.get_object().value_unsafe();
        Json result = Json::object();
        auto& members = result.get_ref<Json::object_t&>();
        members.reserve(object.size());
        for (const dom::key_value_pair member : object) {
            // add_member is used instead of a plain emplace so that a key that repeats still ends
            // up with one member.
            add_member(members, std::string(member.key), generic(member.value, depth + 1));
        }
        return result;
    }
    case dom::element_type::INT64:
        return element.get_int64().value_unsafe();
    case dom::element_type::UINT64:
        return element.get_uint64().value_unsafe();
    case dom::element_type::DOUBLE:
        return element.get_double().value_unsafe();
    case dom::element_type::STRING:
        return std::string(element.get_string().value_unsafe());
    case dom::element_type::BOOL:
        return element.get_bool().value_unsafe();
    case dom::element_type::NULL_VALUE:
        break;
    }
    return nullptr;
}

// Only depth is checked here; nothing is built or written, and scalars end the walk immediately.
void DomInput::check_nesting_within(dom::element element, std::size_t depth) {
    switch (element.type()) {
    case dom::element_type::ARRAY: {
        check_depth(depth);
        const dom::array array = element.get_array().value_unsafe();
        for (const dom::element item : array) {
            check_nesting_within(item, depth + 1);
        }
        return;
    }
    case dom::element_type::OBJECT: {
        check_depth(depth);
        const dom::object object = element.get_object().value_unsafe();
        for (const dom::key_value_pair member : object) {
            check_nesting_within(member.value, depth + 1);
        }
        return;
    }
    default:
        return;
    }
}

void DomInput::check_depth(std::size_t depth) {
    // The root is at depth 0, so with a max_nesting of 3 the containers at depths 0, 1 and 2 pass
    // and a fourth nested container at depth 3 fails.
    if (depth >= max_nesting) {
        fail("recursion limit exceeded");
    }
}

// Returns false when simdjson rejects the text or the reader raises DecodeError, and true only
// when the whole read succeeds; any other exception propagates to the caller.
bool read_parsed(dom::parser& parser, std::string_view padded_text, DomRootReader read) {
    dom::element root;
    // Passing false stops the parser from copying the text into a padded buffer of its own, so the
    // caller's text must already carry simdjson's padding bytes past its size.
    if (parser.parse(padded_text.data(), padded_text.size(), false).get(root) != simdjson::SUCCESS) {
        return false;
    }
    try {
        DomInput input(root, 0);
        read(input);
    } catch (const DecodeError&) {
        return false;
    }
    return true;
}

}  // namespace quillet_client::json_record
