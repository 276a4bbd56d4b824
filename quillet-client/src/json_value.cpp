/*
 * Keeps a JSON value as one pointer to a heap block holding its compact encoding, and writes and
 * reads that encoding. A generic value is written through a Writer into a per-thread scratch
 * buffer, then copied into a block sized to fit; copies copy the bytes, moves pass the pointer,
 * and null owns no block. The generic form is rebuilt from the bytes only when json() is first
 * asked for, then cached in the block.
 */
#include "quillet_client/json_value.hpp"

#include "json_value_encoding.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace quillet_client {

namespace {

using Json = nlohmann::ordered_json;
using json_encoding::Tag;

// The whole encoding of null, one tag byte: encoded() returns it for an empty JsonValue and
// from_encoded turns it back into one, so null never allocates.
constexpr char encoded_null[] = {static_cast<char>(Tag::null)};

}  // namespace

static_assert(sizeof(JsonValue) == sizeof(void*), "a JsonValue is one pointer to its buffer");

// The buffer's bytes follow the block in the same allocation.
struct JsonValue::Block {
    // Filled by the first json() call and released with the block.
    std::unique_ptr<Json> built;
    std::size_t size = 0;

    [[nodiscard]] char* bytes() noexcept { return reinterpret_cast<char*>(this + 1); }

    [[nodiscard]] static Block* make(std::string_view encoded) {
        // Header and bytes share one allocation; a signed integer, one tag byte and eight number
        // bytes, takes sizeof(Block) + 9.
        void* memory = ::operator new(sizeof(Block) + encoded.size());
        auto* block = ::new (memory) Block{nullptr, encoded.size()};
        std::memcpy(block->bytes(), encoded.data(), encoded.size());
        return block;
    }

    // Destroying the block releases the cached generic value before the raw memory goes back to
    // operator delete.
    static void free(Block* block) noexcept {
        if (block != nullptr) {
            std::destroy_at(block);
            ::operator delete(block);
        }
    }
};

JsonValue::JsonValue(const Json& value) {
    // The scratch buffer keeps its capacity between values on the same thread; the Writer writes
    // from its start, and the bytes are copied into the block before the buffer can be reused.
    thread_local std::string buffer;
    json_encoding::Writer writer(buffer);
    json_encoding::write(writer, value);
    *this = from_encoded(writer.bytes());
}

// Copies only the encoded bytes, so the copy starts without a cached generic value.
JsonValue::JsonValue(const JsonValue& other) : JsonValue(from_encoded(other.encoded())) {}

JsonValue::JsonValue(JsonValue&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) {
        *this = from_encoded(other.encoded());
    }
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    // Frees the old block after taking the other's. On self-move the inner exchange nulls the
    // pointer first, so the outer one puts the block back and frees null.
    Block::free(std::exchange(block_, std::exchange(other.block_, nullptr)));
    return *this;
}

JsonValue::~JsonValue() { Block::free(block_); }

JsonValue JsonValue::from_encoded(std::string_view encoded) {
    if (encoded == std::string_view(encoded_null, sizeof encoded_null)) {
        return {};
    }
    return JsonValue(Block::make(encoded));
}

const Json& JsonValue::json() const {
    if (block_ == nullptr) {
        static const Json null;
        return null;
    }
    // Built once and cached; later calls return the same object until the value is assigned or
    // destroyed.
    if (!block_->built) {
        block_->built = std::make_unique<Json>(json_encoding::view(*this).json());
    }
    return *block_->built;
}

std::string_view JsonValue::encoded() const noexcept {
    if (block_ == nullptr) {
        return {encoded_null, sizeof encoded_null};
    }
    return {block_->bytes(), block_->size};
}

// Equal generic values may be encoded apart (an integer held signed or unsigned).
bool JsonValue::operator==(const JsonValue& other) const {
    // The byte test is the fast path; 5 written with Tag::signed_integer and 5 with
    // Tag::unsigned_integer differ in their tag byte, yet their generic forms compare equal.
    return encoded() == other.encoded() || json() == other.json();
}

}  // namespace quillet_client

namespace quillet_client::json_encoding {

namespace {

[[nodiscard]] std::size_t read_size(const char* at) noexcept {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class Number>
[[nodiscard]] Number read_number(const char* at) noexcept {
    static_assert(sizeof(Number) == number_bytes);
    Number value{};
    std::memcpy(&value, at + 1, sizeof value);
    return value;
}

}  // namespace

void Writer::grow(std::size_t count) {
    constexpr std::size_t least = 256;
    // At least 256 bytes, otherwise doubling, or more when one write needs it: reserving 9 bytes
    // in an empty buffer gives 256, and 300 bytes with 10 used of 256 gives max(256, 512, 310) =
    // 512.
    buffer_.resize(std::max({least, 2 * buffer_.size(), used_ + count}));
}

void Writer::too_large() { throw std::length_error("JSON value too large to keep"); }

void write(Writer& writer, const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        writer.null();
        return;
    case Json::value_t::boolean:
        writer.boolean(value.get<bool>());
        return;
    case Json::value_t::number_integer:
        writer.signed_integer(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        writer.unsigned_integer(value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        writer.floating_point(value.get<double>());
        return;
    case Json::value_t::string:
        writer.string(value.get_ref<const std::string&>());
        return;
    case Json::value_t::array: {
        // The header is written first and filled by close once the children are written, since
        // only then are the count and byte length known.
        const std::size_t opened = writer.open(Tag::array);
        for (const auto& element : value) {
            write(writer, element);
        }
        writer.close(opened, value.size());
        return;
    }
    case Json::value_t::object: {
        const std::size_t opened = writer.open(Tag::object);
        for (const auto& [name, member] : value.items()) {
            writer.key(name);
            write(writer, member);
        }
        writer.close(opened, value.size());
        return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    throw std::invalid_argument("not a JSON value");
}

std::string_view View::string() const noexcept { return {at_ + 1 + size_bytes, read_size(at_ + 1)}; }

// Scans the members in order, stepping over each value by its byte size, and returns the value of
// the first key that matches.
const char* find_member(const char* first, std::size_t count, std::string_view name) noexcept {
    const char* next = first;
    for (; count > 0; --count) {
        const std::string_view key(next + size_bytes, read_size(next));
        const char* value = key.data() + key.size();
        if (key == name) {
            return value;
        }
        next = value + View(value).byte_size();
    }
    return nullptr;
}

std::optional<View> View::member(std::string_view name) const noexcept {
    if (tag() != Tag::object) {
        return std::nullopt;
    }
    const char* found = find_member(contents(), count(), name);
    return found == nullptr ? std::nullopt : std::optional<View>(View(found));
}

std::optional<std::string_view> View::string_member(std::string_view name) const noexcept {
    const auto found = member(name);
    if (!found || found->tag() != Tag::string) {
        return std::nullopt;
    }
    return found->string();
}

Json View::json() const {
    switch (tag()) {
    case Tag::null:
        return nullptr;
    case Tag::boolean_false:
        return false;
    case Tag::boolean_true:
        return true;
    case Tag::signed_integer:
        return read_number<std::int64_t>(at_);
    case Tag::unsigned_integer:
        return read_number<std::uint64_t>(at_);
    case Tag::floating_point:
        return read_number<double>(at_);
    case Tag::string:
        return std::string(string());
    case Tag::array: {
        Json::array_t elements;
        elements.reserve(count());
        for_each_element([&](View element) { elements.push_back(element.json()); });
        return Json(std::move(elements));
    }
    case Tag::object: {
        Json result = Json::object();
        auto& members = result.get_ref<Json::object_t&>();
        members.reserve(count());
        const char* next = contents();
        for (std::size_t index = count(); index > 0; --index) {
            const std::string_view key(next + size_bytes, read_size(next));
            const View value(key.data() + key.size());
            // Members go straight into the ordered map's storage without a duplicate check, which
            // holds because keys in one object are distinct.
            members.emplace_back(std::string(key), value.json());
            next = value.at_ + value.byte_size();
        }
        return result;
    }
    }
    return nullptr;
}

std::size_t View::byte_size() const noexcept {
    switch (tag()) {
    case Tag::null:
    case Tag::boolean_false:
    case Tag::boolean_true:
        return 1;
    case Tag::signed_integer:
    case Tag::unsigned_integer:
    case Tag::floating_point:
        return 1 + number_bytes;
    case Tag::string:
        return 1 + size_bytes + read_size(at_ + 1);
    case Tag::array:
    case Tag::object:
        // A container's size is its 9-byte header plus the stored length of its contents: the
        // array [1] takes 9 + 9 = 18 bytes.
        return container_header + read_size(at_ + 1 + size_bytes);
    }
    return 1;
}

std::size_t View::count() const noexcept { return read_size(at_ + 1); }

const char* View::contents() const noexcept { return at_ + container_header; }

}  // namespace quillet_client::json_encoding
