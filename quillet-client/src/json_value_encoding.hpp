#pragma once

// The compact form a JsonValue keeps its value in: one buffer, each value a tag byte and its
// payload. Numbers take 8 bytes; a string its 32-bit length and its bytes; an array or object
// its 32-bit count of elements (members) and the 32-bit length of what follows, so a reader
// steps over it at once; each member is its key, written as a string without the tag, then its
// value. Keys in one object are distinct. Sizes are native-endian and read unaligned.

#include "quillet_client/json_value.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quillet_client::json_encoding {

enum class Tag : std::uint8_t {
    null,
    boolean_false,
    boolean_true,
    signed_integer,
    unsigned_integer,
    floating_point,
    string,
    array,
    object,
};

inline constexpr std::size_t size_bytes = sizeof(std::uint32_t);
inline constexpr std::size_t number_bytes = 8;
inline constexpr std::size_t container_header = 1 + 2 * size_bytes;

// The value of the member `name` among `count` members written from `first` on; null when
// none has that name.
[[nodiscard]] const char* find_member(const char* first, std::size_t count, std::string_view name) noexcept;

// Writes values one after another into a buffer, from its start, growing it as needed; the
// buffer may be kept from one value to the next so that it is rarely grown.
class Writer {
public:
    explicit Writer(std::string& buffer) noexcept : buffer_(buffer) {}

    // What has been written.
    [[nodiscard]] std::string_view bytes() const noexcept { return {buffer_.data(), used_}; }

    void null() { *reserve(1) = tag_byte(Tag::null); }
    void boolean(bool value) { *reserve(1) = tag_byte(value ? Tag::boolean_true : Tag::boolean_false); }
    void signed_integer(std::int64_t value) { number(Tag::signed_integer, value); }
    void unsigned_integer(std::uint64_t value) { number(Tag::unsigned_integer, value); }
    void floating_point(double value) { number(Tag::floating_point, value); }

    void string(std::string_view text) {
        char* at = reserve(1 + size_bytes + text.size());
        *at = tag_byte(Tag::string);
        put_text(at + 1, text);
    }

    // Comes before each member's value.
    void key(std::string_view name) { put_text(reserve(size_bytes + name.size()), name); }

    // Starts an array or object; `close` it with the count of elements (members) written since.
    [[nodiscard]] std::size_t open(Tag container) {
        *reserve(container_header) = tag_byte(container);
        return used_ - container_header;
    }

    // Whether the object opened at `opened`, with `count` members written so far, has one
    // named `name`.
    [[nodiscard]] bool has_member(std::size_t opened, std::size_t count, std::string_view name) const noexcept {
        return count != 0 && find_member(buffer_.data() + opened + container_header, count, name) != nullptr;
    }

    // Drops the container opened at `opened` and all written since.
    void drop(std::size_t opened) noexcept { used_ = opened; }

    void close(std::size_t opened, std::size_t count) {
        char* at = buffer_.data() + opened + 1;
        put_size(at, count);
        put_size(at + size_bytes, used_ - opened - container_header);
    }

private:
    [[nodiscard]] static char tag_byte(Tag tag) noexcept { return static_cast<char>(tag); }

    template <class Number>
    void number(Tag tag, Number value) {
        static_assert(sizeof(Number) == number_bytes);
        char* at = reserve(1 + number_bytes);
        *at = tag_byte(tag);
        std::memcpy(at + 1, &value, number_bytes);
    }

    static void put_text(char* at, std::string_view text) {
        put_size(at, text.size());
        std::memcpy(at + size_bytes, text.data(), text.size());
    }

    static void put_size(char* at, std::size_t value) {
        if (value > std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
            too_large();
        }
        const auto narrow = static_cast<std::uint32_t>(value);
        std::memcpy(at, &narrow, size_bytes);
    }

    [[nodiscard]] char* reserve(std::size_t count) {
        if (buffer_.size() - used_ < count) [[unlikely]] {
            grow(count);
        }
        char* at = buffer_.data() + used_;
        used_ += count;
        return at;
    }

    void grow(std::size_t count);
    [[noreturn]] static void too_large();

    std::string& buffer_;
    std::size_t used_ = 0;
};

// Writes a generic value; binary and discarded values have no JSON form and throw.
void write(Writer& writer, const nlohmann::ordered_json& value);

// One encoded value, read in place; the buffer outlives the view.
class View {
public:
    explicit View(const char* at) noexcept : at_(at) {}

    [[nodiscard]] Tag tag() const noexcept { return static_cast<Tag>(*at_); }
    // The text of a string value.
    [[nodiscard]] std::string_view string() const noexcept;
    // The member `name` of an object; absent when this is no object or lacks it.
    [[nodiscard]] std::optional<View> member(std::string_view name) const noexcept;
    // The member `name` when it is a string; absent otherwise.
    [[nodiscard]] std::optional<std::string_view> string_member(std::string_view name) const noexcept;

    // Calls `visit(element)` for each element of an array, in order.
    template <class Visit>
    void for_each_element(Visit&& visit) const {
        const char* next = contents();
        for (std::size_t index = count(); index > 0; --index) {
            const View element(next);
            visit(element);
            next += element.byte_size();
        }
    }

    // The value built as a generic one.
    [[nodiscard]] nlohmann::ordered_json json() const;
    // How many bytes the value takes.
    [[nodiscard]] std::size_t byte_size() const noexcept;

private:
    [[nodiscard]] std::size_t count() const noexcept;
    [[nodiscard]] const char* contents() const noexcept;

    const char* at_;
};

[[nodiscard]] inline View view(const JsonValue& value) noexcept { return View(value.encoded().data()); }

}  // namespace quillet_client::json_encoding
