#pragma once

// The reader's view of one JSON value, whether it comes from reply text or from a parsed
// generic value. The record reader is written once against this interface.

#include "quillet_client/json_record.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillet_client::json_encoding {
class Writer;
}  // namespace quillet_client::json_encoding

namespace quillet_client::json_record {

enum class Kind { null, boolean, number, string, array, object };

struct Number {
    enum class Type { signed_integer, unsigned_integer, floating_point };
    Type type = Type::signed_integer;
    std::int64_t signed_value = 0;
    std::uint64_t unsigned_value = 0;
    double floating_value = 0;
    std::string text;  // as written, for messages
};

// A non-owning callable reference; the callee never outlives the call it is passed to.
template <class Signature>
class FunctionRef;

template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                 std::is_invocable_r_v<Result, F&, Args...>)
    FunctionRef(F&& callable)  // NOLINT: implicit on purpose, like a function pointer
        : object_(const_cast<void*>(static_cast<const void*>(&callable))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<F>*>(object))(
                  std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    Result (*call_)(void*, Args...);
};

// How deeply objects and arrays may nest in one value; deeper input is refused before the
// reader, which recurses once per level, could run out of stack.
inline constexpr std::size_t max_nesting = 128;

class JsonInput {
public:
    using MemberSink = FunctionRef<void(std::string_view key, JsonInput& value)>;
    using ElementSink = FunctionRef<void(JsonInput& element)>;

    // Looks at the value without consuming it.
    [[nodiscard]] virtual Kind kind() = 0;

    // Each of these consumes the value; the kind must have been checked.
    // The view lasts until the next value is read.
    [[nodiscard]] virtual std::string_view read_string() = 0;
    [[nodiscard]] virtual Number read_number() = 0;
    [[nodiscard]] virtual bool read_boolean() = 0;
    virtual void read_null() = 0;
    // Every member (element) must be consumed by the sink, in order.
    virtual void read_members(MemberSink sink) = 0;
    virtual void read_elements(ElementSink sink) = 0;
    // Consumes a value of any shape, checking that it is well-formed and not nested too deeply.
    virtual void skip();
    // The whole value as a generic one; by default built through the calls above.
    virtual void read_json(nlohmann::ordered_json& out);
    // The whole value in JsonValue's compact form; by default through read_json.
    virtual void read_encoded(json_encoding::Writer& out);

    // Throws DecodeError with `message`, positioned at the start of this value where the
    // input has positions.
    [[noreturn]] void fail(const std::string& message) { throw error(message); }

protected:
    [[nodiscard]] virtual DecodeError error(const std::string& message) const = 0;

    // Containers around this value: 0 for the root.
    [[nodiscard]] std::size_t depth() const { return depth_; }
    // Call before opening this value as an object or array.
    void check_nesting() {
        if (depth_ >= max_nesting) {
            fail("recursion limit exceeded");
        }
    }

    explicit JsonInput(std::size_t depth) : depth_(depth) {}
    JsonInput(const JsonInput&) = default;
    JsonInput& operator=(const JsonInput&) = default;
    ~JsonInput() = default;

private:
    std::size_t depth_ = 0;
};

using RootReader = FunctionRef<void(JsonInput& root)>;

// A value of simdjson's DOM; the same reader instantiated on it calls it directly.
class DomInput;
using DomRootReader = FunctionRef<void(DomInput& root)>;

// Values read one by one gather in a buffer each thread keeps, so that the container they
// end in is allocated once, at its size, rather than grown. A list read inside another of
// the same type stacks its values above the outer one's.
template <class T>
class Gathered {
public:
    Gathered() : base_(pending().size()) {}
    ~Gathered() { pending().erase(pending().begin() + static_cast<std::ptrdiff_t>(base_), pending().end()); }
    Gathered(const Gathered&) = delete;
    Gathered& operator=(const Gathered&) = delete;

    void push(T&& value) { pending().push_back(std::move(value)); }

    [[nodiscard]] std::span<T> values() { return std::span<T>(pending()).subspan(base_); }

private:
    static std::vector<T>& pending() {
        thread_local std::vector<T> values;
        return values;
    }

    std::size_t base_;
};

// Parses `text` as exactly one JSON value and hands it to `read_dom`; when that fails, reads
// it again through `read` for the failure's position. Syntax errors, trailing characters and
// an empty text throw DecodeError with the line and column. Each reader may be called more
// than once (on a prefix of the text) and must start afresh each time.
void with_text_input(std::string_view text, DomRootReader read_dom, RootReader read);

// Hands a parsed generic value to `read`; failures carry no position.
void with_value_input(const nlohmann::ordered_json& value, RootReader read);

}  // namespace quillet_client::json_record
