/*
 * Turns each record's field table into its reading and writing code at compile time. Codec calls
 * read_text or read_value, which call read_into; its overloads pick lists, optionals, records or
 * scalars by type and recurse, while RecordReader matches object members to fields by name, or
 * array elements by position. Each reader is a template over its input, so one body serves both
 * the virtual JsonInput and the direct DomInput. Writing walks the same table in declared order
 * and builds ordered JSON, dropping fields whose write rule says so.
 */
#pragma once

// Field tables and the one generic reader and writer of records.
//
// A record declares its fields once, in declared order, by specialising RecordTraits:
//
//   template <> struct RecordTraits<models::AgileBoard> {
//       static constexpr std::string_view name = "AgileBoard";
//       static constexpr auto fields = std::tuple{
//           required("id", &models::AgileBoard::id),
//           required("name", &models::AgileBoard::name),
//       };
//   };
//
// and instantiates every entry point of the record once, in its .cpp file:
//
//   template struct Codec<models::AgileBoard>;
//
// beside one `extern template struct Codec<models::AgileBoard>;` after the record's type.
//
// Reading rules: required (missing is an error), defaulted (missing keeps the default),
// null_as_empty (missing or null keep the default), optional (std::optional member; missing
// or null give absent), raw (JsonValue member; missing gives null). A null
// anywhere else is a type error. Writing: every field in declared order, except those marked
// skipped_when_absent (an absent optional) or skipped_when_empty (an empty text or list).

#include "json_record/dom_input.hpp"
#include "json_record/input.hpp"
#include "json_record/scalars.hpp"

#include "quillet_client/json_record.hpp"
#include "quillet_client/json_value.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillet_client::json_record {

// The reader itself tests only required and null_as_empty; the other rules hold because a missing
// field is never touched and read_into already accepts null for optional and JsonValue members.
enum class Read { required, defaulted, null_as_empty, optional, raw };
// Tested only by is_skipped.
enum class Write { always, skipped_when_absent, skipped_when_empty };

template <class T>
concept Emptiable = requires(const T& value) {
    { value.empty() } -> std::convertible_to<bool>;
};

// One table entry: the JSON key, the member it fills and its two rules, all usable in a constant
// expression.
template <class Record, class Member>
struct Field {
    using record_type = Record;
    using member_type = Member;

    std::string_view name;
    Member Record::*member;
    Read read;
    Write write = Write::always;

    // Returns a changed copy so it chains onto a constant table entry; a non-optional member fails
    // to compile.
    [[nodiscard]] constexpr Field skipped_when_absent() const {
        static_assert(is_optional_v<Member>, "only an optional field can be absent");
        Field field = *this;
        field.write = Write::skipped_when_absent;
        return field;
    }

    // Optional members are refused because their absence is handled by skipped_when_absent.
    [[nodiscard]] constexpr Field skipped_when_empty() const {
        static_assert(Emptiable<Member> && !is_optional_v<Member>,
                      "only a text or a list can be empty");
        Field field = *this;
        field.write = Write::skipped_when_empty;
        return field;
    }
};

template <class Record, class Member>
[[nodiscard]] constexpr Field<Record, Member> required(std::string_view name,
                                                       Member Record::*member) {
    static_assert(!is_optional_v<Member>);
    return {name, member, Read::required};
}

template <class Record, class Member>
[[nodiscard]] constexpr Field<Record, Member> defaulted(std::string_view name,
                                                        Member Record::*member) {
    // A JsonValue member must be declared with raw(), and an optional one with optional().
    static_assert(!is_optional_v<Member> && !std::is_same_v<Member, JsonValue>);
    return {name, member, Read::defaulted};
}

template <class Record, class Member>
[[nodiscard]] constexpr Field<Record, Member> null_as_empty(std::string_view name,
                                                            Member Record::*member) {
    static_assert(!is_optional_v<Member> && !std::is_same_v<Member, JsonValue>);
    return {name, member, Read::null_as_empty};
}

template <class Record, class Member>
[[nodiscard]] constexpr Field<Record, Member> optional(std::string_view name,
                                                       Member Record::*member) {
    static_assert(is_optional_v<Member>, "an optional field is a std::optional member");
    return {name, member, Read::optional};
}

template <class Record>
[[nodiscard]] constexpr Field<Record, JsonValue> raw(std::string_view name,
                                                    JsonValue Record::*member) {
    return {name, member, Read::raw};
}

// Specialised once per record, next to the record's other rules.
template <class Record>
struct RecordTraits;

// Selects the record overloads of read_into and write_json.
template <class T>
concept JsonRecord = requires {
    { RecordTraits<T>::name } -> std::convertible_to<std::string_view>;
    RecordTraits<T>::fields;
};

template <JsonRecord R>
inline constexpr std::size_t field_count_v =
    std::tuple_size_v<std::remove_cvref_t<decltype(RecordTraits<R>::fields)>>;

// How many fields lead the table as required; more than the field count when a required
// field follows one that is not.
template <JsonRecord R>
[[nodiscard]] consteval std::size_t leading_required_count() {
    constexpr auto rules = std::apply(
        [](const auto&... field) { return std::array<Read, sizeof...(field)>{field.read...}; },
        RecordTraits<R>::fields);
    std::size_t count = 0;
    while (count < rules.size() && rules[count] == Read::required) {
        ++count;
    }
    // A required field after the first non-required one makes the result exceed the field count,
    // which RecordReader's static_assert rejects: rules {required, optional, required} give 1,
    // then index 2 returns 4.
    for (std::size_t index = count; index < rules.size(); ++index) {
        if (rules[index] == Read::required) {
            return rules.size() + 1;
        }
    }
    return count;
}

template <JsonRecord R>
[[nodiscard]] std::string expectation_text() {
    return fmt::format("struct {}", RecordTraits<R>::name);
}

template <JsonRecord R>
[[nodiscard]] std::string array_length_text() {
    // Counts every field, not only required ones: two fields give "struct AgileBoard with 2
    // elements".
    constexpr std::size_t count = field_count_v<R>;
    return fmt::format("struct {} with {} {}", RecordTraits<R>::name, count,
                       count == 1 ? "element" : "elements");
}

// Written once over `Input`: the virtual JsonInput, or DomInput, whose calls are direct.
template <class Input, class T>
void read_into(Input& input, std::vector<T>& out);
template <class Input, class T>
void read_into(Input& input, std::optional<T>& out);
template <class Input, JsonRecord R>
void read_into(Input& input, R& out);

template <class Input, class T>
void read_into(Input& input, std::vector<T>& out) {
    // fail_type consumes a scalar to describe it, then throws.
    if (input.kind() != Kind::array) {
        fail_type(input, "a sequence");
    }
    if constexpr (std::is_same_v<Input, DomInput>) {
        // The DOM knows the length, so the list is filled in place.
        out.clear();
        // element_count is only a lower bound on very long arrays, so the reserve is a hint there;
        // clear drops anything out held before.
        out.reserve(input.element_count());
        input.read_elements([&](DomInput& element) { read_into(element, out.emplace_back()); });
    } else {
        // Elements gather on this thread's buffer for T and move into out in one sized assignment;
        // Gathered's destructor trims the buffer even when a read throws.
        Gathered<T> gathered;
        input.read_elements([&](JsonInput& element) {
            // Value-initialised, so a record starts from its defaulted fields' defaults.
            T value{};
            read_into(element, value);
            gathered.push(std::move(value));
        });
        const auto values = gathered.values();
        out.assign(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    }
}

template <class Input, class T>
void read_into(Input& input, std::optional<T>& out) {
    // A null is consumed and empties out; anything else is read into a freshly emplaced value, so
    // an earlier value never leaks in.
    if (input.kind() == Kind::null) {
        input.read_null();
        out.reset();
        return;
    }
    read_into(input, out.emplace());
}

template <JsonRecord R>
class RecordReader {
public:
    template <class Input>
    static void read(Input& input, R& out) {
        // Other kinds fail with, for example, "invalid type: null, expected struct AgileBoard".
        switch (input.kind()) {
        case Kind::object:
            read_object(input, out);
            return;
        case Kind::array:
            read_array(input, out);
            return;
        default:
            fail_type(input, expectation_text<R>());
        }
    }

private:
    static constexpr std::size_t field_count = field_count_v<R>;
    static constexpr std::size_t required_count = leading_required_count<R>();
    static_assert(required_count <= field_count, "required fields must come first");

    template <class Input, class Member>
    static void read_field(Input& input, R& out, const Field<R, Member>& field) {
        // Only null_as_empty turns a present null into the member's default; under any other rule
        // the null reaches read_into, which fails unless the member is optional, a JsonValue or
        // generic JSON.
        if (field.read == Read::null_as_empty && input.kind() == Kind::null) {
            input.read_null();
            out.*field.member = Member{};
            return;
        }
        read_into(input, out.*field.member);
    }

    // Calls `visit(field, index)` for the field named `key`; false when there is none.
    template <class Visit>
    static bool visit_named(std::string_view key, Visit&& visit) {
        // Folds over the table with ||, stopping at the first field whose name equals key; index
        // counts the fields passed before it. With fields id and name, key "name" visits the
        // second field with index 1; an unknown key visits none and gives false.
        return std::apply(
            [&](const auto&... field) {
                std::size_t index = 0;
                return ((field.name == key ? (visit(field, index), true) : (++index, false)) ||
                        ...);
            },
            RecordTraits<R>::fields);
    }

    template <class Visit>
    static void visit_at(std::size_t wanted, Visit&& visit) {
        // Visits only the field at position wanted; a position past the last field visits nothing.
        std::apply(
            [&](const auto&... field) {
                std::size_t index = 0;
                (void)((index++ == wanted ? (visit(field), true) : false) || ...);
            },
            RecordTraits<R>::fields);
    }

    template <class Input>
    static void read_object(Input& input, R& out) {
        // One bit per field, set on first sight; it finds both duplicates and missing required
        // fields.
        std::bitset<field_count> seen;
        // auto& lets the same body serve JsonInput and DomInput children.
        input.read_members([&](std::string_view key, auto& value) {
            const bool known = visit_named(key, [&](const auto& field, std::size_t index) {
                if (seen[index]) {
                    // Thrown from the repeated member's value, so the error points there where the
                    // input has positions.
                    value.fail(fmt::format("duplicate field `{}`", field.name));
                }
                seen[index] = true;
                read_field(value, out, field);
            });
            if (!known) {
                // Unknown members must still be consumed, as the sink must consume every member.
                value.skip();
            }
        });
        // Given the static_assert, the leading required_count fields are all the required ones;
        // the first missing one throws, positioned at the object.
        for (std::size_t index = 0; index < required_count; ++index) {
            if (!seen[index]) {
                visit_at(index, [&](const auto& field) {
                    input.fail(fmt::format("missing field `{}`", field.name));
                });
            }
        }
    }

    template <class Input>
    static void read_array(Input& input, R& out) {
        std::size_t count = 0;
        input.read_elements([&](auto& element) {
            // Surplus elements are skipped so the whole array is consumed before its length is
            // judged.
            if (count < field_count) {
                visit_at(count, [&](const auto& field) { read_field(element, out, field); });
            } else {
                element.skip();
            }
            ++count;
        });
        // With two required fields, a one-element array fails as "invalid length 1, expected
        // struct AgileBoard with 2 elements".
        if (count < required_count) {
            input.fail(fmt::format("invalid length {}, expected {}", count,
                                   array_length_text<R>()));
        }
        // A table of two fields refuses three elements; a shorter array leaves later fields as
        // they were.
        if (count > field_count) {
            input.fail(
                fmt::format("invalid length {}, expected fewer elements in array", count));
        }
    }
};

template <class Input, JsonRecord R>
void read_into(Input& input, R& out) {
    RecordReader<R>::read(input, out);
}

template <class T>
[[nodiscard]] nlohmann::ordered_json write_json(const std::vector<T>& values);
template <class T>
[[nodiscard]] nlohmann::ordered_json write_json(const std::optional<T>& value);
template <JsonRecord R>
[[nodiscard]] nlohmann::ordered_json write_json(const R& record);

template <class T>
nlohmann::ordered_json write_json(const std::vector<T>& values) {
    auto array = nlohmann::ordered_json::array();
    auto& elements = array.get_ref<nlohmann::ordered_json::array_t&>();
    elements.reserve(values.size());
    for (const auto& value : values) {
        elements.push_back(write_json(value));
    }
    return array;
}

template <class T>
nlohmann::ordered_json write_json(const std::optional<T>& value) {
    // An absent value becomes JSON null unless is_skipped drops its field first.
    return value ? write_json(*value) : nlohmann::ordered_json(nullptr);
}

template <class R, class Member>
[[nodiscard]] bool is_skipped(const R& record, const Field<R, Member>& field) {
    const Member& value = record.*field.member;
    if constexpr (is_optional_v<Member>) {
        return field.write == Write::skipped_when_absent && !value.has_value();
    } else if constexpr (Emptiable<Member>) {
        return field.write == Write::skipped_when_empty && value.empty();
    } else {
        return false;
    }
}

template <JsonRecord R>
nlohmann::ordered_json write_json(const R& record) {
    auto object = nlohmann::ordered_json::object();
    // Field names are distinct, so each member goes straight to the end.
    auto& members = object.get_ref<nlohmann::ordered_json::object_t&>();
    // Members are appended in table order straight to the map's storage, with no per-key lookup.
    members.reserve(field_count_v<R>);
    std::apply(
        [&](const auto&... field) {
            ((is_skipped(record, field)
                  ? void()
                  : void(members.emplace_back(std::string(field.name), write_json(record.*field.member)))),
             ...);
        },
        RecordTraits<R>::fields);
    return object;
}

}  // namespace quillet_client::json_record

namespace quillet_client::json_record {

template <class T>
[[nodiscard]] T read_text(std::string_view text) {
    T result{};
    // Resets result on each call, because with_text_input may run a reader more than once and a
    // failed DOM attempt must not leave partly read fields behind.
    const auto read_fresh = [&](auto& root) {
        result = T{};
        read_into(root, result);
    };
    with_text_input(
        text, [&](DomInput& root) { read_fresh(root); }, [&](JsonInput& root) { read_fresh(root); });
    return result;
}

template <class T>
[[nodiscard]] T read_value(const nlohmann::ordered_json& value) {
    T result{};
    // One pass over an already parsed value, so no reset is needed.
    with_value_input(value, [&](JsonInput& root) { read_into(root, result); });
    return result;
}

}  // namespace quillet_client::json_record

namespace quillet_client {

// Each entry point forwards with its target type; a record's .cpp instantiates them all.
template <class Record>
Record Codec<Record>::read(std::string_view text) {
    return json_record::read_text<Record>(text);
}

template <class Record>
std::vector<Record> Codec<Record>::read_list(std::string_view text) {
    return json_record::read_text<std::vector<Record>>(text);
}

template <class Record>
std::optional<Record> Codec<Record>::read_optional(std::string_view text) {
    return json_record::read_text<std::optional<Record>>(text);
}

template <class Record>
Record Codec<Record>::read_value(const nlohmann::ordered_json& value) {
    return json_record::read_value<Record>(value);
}

template <class Record>
std::vector<Record> Codec<Record>::read_list_value(const nlohmann::ordered_json& value) {
    return json_record::read_value<std::vector<Record>>(value);
}

template <class Record>
std::optional<Record> Codec<Record>::read_optional_value(const nlohmann::ordered_json& value) {
    return json_record::read_value<std::optional<Record>>(value);
}

template <class Record>
nlohmann::ordered_json Codec<Record>::write(const Record& value) {
    return json_record::write_json(value);
}

template <class Record>
nlohmann::ordered_json Codec<Record>::write_list(const std::vector<Record>& values) {
    return json_record::write_json(values);
}

template <class Record>
nlohmann::ordered_json Codec<Record>::write_optional(const std::optional<Record>& value) {
    return json_record::write_json(value);
}

}  // namespace quillet_client
