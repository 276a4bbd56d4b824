#pragma once

// A value of simdjson's DOM as the reader's input. The class is final and its hot calls are
// inline, so the record reader instantiated on it calls them directly, without the virtual
// interface or the sinks' indirection.

#include "json_record/input.hpp"

#include <simdjson.h>

#include <string_view>

namespace quillet_client::json_record {

class DomInput final : public JsonInput {
public:
    DomInput(simdjson::dom::element element, std::size_t depth) : JsonInput(depth), element_(element) {}

    Kind kind() override {
        using Type = simdjson::dom::element_type;
        switch (element_.type()) {
        case Type::ARRAY:
            return Kind::array;
        case Type::OBJECT:
            return Kind::object;
        case Type::INT64:
        case Type::UINT64:
        case Type::DOUBLE:
            return Kind::number;
        case Type::STRING:
            return Kind::string;
        case Type::BOOL:
            return Kind::boolean;
        case Type::NULL_VALUE:
            return Kind::null;
        }
        fail("unknown value");
    }

    // The kind has been checked, so these cannot fail.
    std::string_view read_string() override { return element_.get_string().value_unsafe(); }
    Number read_number() override;
    bool read_boolean() override { return element_.get_bool().value_unsafe(); }
    void read_null() override {}

    void read_members(MemberSink sink) override { read_members<MemberSink&>(sink); }
    void read_elements(ElementSink sink) override { read_elements<ElementSink&>(sink); }

    // `sink(key, DomInput&)` for each member.
    template <class Sink>
    void read_members(Sink&& sink) {
        check_nesting();
        const simdjson::dom::object object = element_.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : object) {
            DomInput child(member.value, depth() + 1);
            sink(member.key, child);
        }
    }

    // How many elements the array has (a lower bound past 16M); the kind must have been checked.
    [[nodiscard]] std::size_t element_count() const { return element_.get_array().value_unsafe().size(); }

    // `sink(DomInput&)` for each element.
    template <class Sink>
    void read_elements(Sink&& sink) {
        check_nesting();
        const simdjson::dom::array array = element_.get_array().value_unsafe();
        for (const simdjson::dom::element element : array) {
            DomInput child(element, depth() + 1);
            sink(child);
        }
    }

    // The DOM parse has checked the value's form; only its nesting is left to check.
    void skip() override {
        const Kind shape = kind();
        if (shape == Kind::array || shape == Kind::object) {
            check_nesting_within(element_, depth());
        }
    }

    void read_json(nlohmann::ordered_json& out) override;
    void read_encoded(json_encoding::Writer& out) override;

private:
    void check_nesting_within(simdjson::dom::element element, std::size_t depth);
    void encode(json_encoding::Writer& out, simdjson::dom::element element, std::size_t depth);
    [[nodiscard]] nlohmann::ordered_json generic(simdjson::dom::element element, std::size_t depth);
    void check_depth(std::size_t depth);
    [[nodiscard]] DecodeError error(const std::string& message) const override { return DecodeError(message); }

    simdjson::dom::element element_;
};

// Parses `padded_text` whole (SIMDJSON_PADDING readable bytes must follow it) and hands the
// value to `read`, whose failures carry no position. False when the text does not parse or
// `read` throws DecodeError: the caller then reads the text again with positions.
[[nodiscard]] bool read_parsed(simdjson::dom::parser& parser, std::string_view padded_text, DomRootReader read);

}  // namespace quillet_client::json_record
