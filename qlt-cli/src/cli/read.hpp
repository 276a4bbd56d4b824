#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "qlt/cli/grammar.hpp"

// One reader for every command variant: the selected sub-command's name picks the alternative
// that carries the same `name`, and the alternative's record is read by the overload
// `read(matches, Into<Record>{})` its group declares. An alternative without a name, or a record
// without a reader, does not compile.
namespace qlt::cli {

// Selects the reader of one record type.
template <class Record>
using Into = std::type_identity<Record>;

template <class Group>
[[nodiscard]] Group read_group(const Matches& matches);

namespace reading {

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// An alternative holds its record (`args`), a nested group (`command`) or nothing.
template <class Alternative>
[[nodiscard]] Alternative read_alternative(const Matches& matches) {
    if constexpr (requires(Alternative alternative) { alternative.args; }) {
        return {read(matches, Into<decltype(Alternative::args)>{})};
    } else if constexpr (requires(Alternative alternative) { alternative.command; }) {
        return {read_group<decltype(Alternative::command)>(matches)};
    } else {
        return {};
    }
}

template <class Variant, std::size_t... index>
[[nodiscard]] Variant read_named(const std::string& name, const Matches& matches, std::index_sequence<index...>) {
    std::optional<Variant> read;
    const auto try_one = [&]<std::size_t at>(std::integral_constant<std::size_t, at>) {
        using Alternative = std::variant_alternative_t<at, Variant>;
        if (name != Alternative::name) return false;
        read.emplace(std::in_place_index<at>, read_alternative<Alternative>(matches));
        return true;
    };
    if (!(try_one(std::integral_constant<std::size_t, index>{}) || ...)) Matches::unknown_subcommand(name);
    return std::move(*read);
}

}  // namespace reading

// The alternative of `Variant` the selected sub-command names, read from that sub-command's level.
// Throws ReadError when no sub-command was selected.
template <class Variant>
[[nodiscard]] Variant read_variant(const Matches& matches) {
    const auto [name, sub] = matches.required_subcommand();
    return reading::read_named<Variant>(name, *sub, std::make_index_sequence<std::variant_size_v<Variant>>{});
}

// A group record (a struct of one variant, `command`), or none when optional and no sub-command
// was given.
template <class Group>
Group read_group(const Matches& matches) {
    if constexpr (reading::is_optional<Group>) {
        if (!matches.subcommand) return std::nullopt;
        return read_group<typename Group::value_type>(matches);
    } else {
        return Group{read_variant<decltype(Group::command)>(matches)};
    }
}

}  // namespace qlt::cli
