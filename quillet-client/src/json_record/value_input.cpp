/*
 * Serves an already parsed nlohmann::ordered_json as a JsonInput, so record readers fill records
 * from a generic value through the same calls they use for reply text. Each member or element gets
 * a child ValueInput on the stack, one level deeper, that only borrows its part of the value, so
 * the value must outlive the whole read.
 */
#include "json_record/input.hpp"

#include "quillet_client/json_record.hpp"

#include <nlohmann/json.hpp>

namespace quillet_client::json_record {

namespace {

class ValueInput final : public JsonInput {
public:
    ValueInput(const nlohmann::ordered_json& value, std::size_t depth) : JsonInput(depth), value_(value) {}

    Kind kind() override {
        using Type = nlohmann::ordered_json::value_t;
        switch (value_.type()) {
        case Type::null:
            return Kind::null;
        case Type::boolean:
            return Kind::boolean;
        case Type::number_integer:
        case Type::number_unsigned:
        case Type::number_float:
            return Kind::number;
        case Type::string:
            return Kind::string;
        case Type::array:
            return Kind::array;
        case Type::object:
            return Kind::object;
        case Type::binary:
        case Type::discarded:
            break;
        }
        // Binary and discarded values have no JSON shape, so they fall through to an error instead
        // of a kind.
        fail("invalid type: not a JSON value");
    }

    std::string_view read_string() override { return value_.get_ref<const std::string&>(); }

    Number read_number() override {
        Number number;
        number.text = value_.dump();
        // Unsigned is tested first because nlohmann also answers true to is_number_integer for an
        // unsigned value; 18446744073709551615, held unsigned, would otherwise go through
        // get<std::int64_t>.
        if (value_.is_number_unsigned()) {
            number.type = Number::Type::unsigned_integer;
            number.unsigned_value = value_.get<std::uint64_t>();
        } else if (value_.is_number_integer()) {
            number.type = Number::Type::signed_integer;
            number.signed_value = value_.get<std::int64_t>();
        } else {
            number.type = Number::Type::floating_point;
            number.floating_value = value_.get<double>();
        }
        return number;
    }

    bool read_boolean() override { return value_.get<bool>(); }

    // No literal has to be consumed here, so there is nothing to read or check.
    void read_null() override {}

    void read_members(MemberSink sink) override {
        check_nesting();
        for (auto it = value_.begin(); it != value_.end(); ++it) {
            ValueInput child(it.value(), depth() + 1);
            sink(it.key(), child);
        }
    }

    void read_elements(ElementSink sink) override {
        check_nesting();
        for (const auto& element : value_) {
            ValueInput child(element, depth() + 1);
            sink(child);
        }
    }

private:
    // A generic value has no text, so the message carries no line or column.
    [[nodiscard]] DecodeError error(const std::string& message) const override {
        return DecodeError(message);
    }

    const nlohmann::ordered_json& value_;
};

}  // namespace

void with_value_input(const nlohmann::ordered_json& value, RootReader read) {
    ValueInput root(value, 0);
    read(root);
}

}  // namespace quillet_client::json_record
