/*
 * Specializes RecordTraits for the agile records: each gives the record a name and a tuple of
 * field descriptors, pairing a JSON key with a member through a helper such as required, optional
 * or defaulted. The Codec instantiations in agile.cpp compile against these tuples, so the
 * specializations must be seen before those instantiations. SprintOnBoard takes Sprint's
 * descriptors through inherited_fields and adds one of its own.
 */
#pragma once

#include "json_record/record.hpp"
#include "quillet_client/models/agile.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::Sprint> {
    using R = models::Sprint;
    static constexpr std::string_view name = "Sprint";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        required("name", &R::name),
        defaulted("isCurrent", &R::isCurrent),
        optional("start", &R::start),
        optional("finish", &R::finish),
        defaulted("archived", &R::archived),
    };
};

template <>
struct RecordTraits<models::SprintRef> {
    using R = models::SprintRef;
    static constexpr std::string_view name = "SprintRef";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
    };
};

template <>
struct RecordTraits<models::BoardMark> {
    using R = models::BoardMark;
    static constexpr std::string_view name = "BoardMark";
    static constexpr auto fields = std::tuple{
        optional("currentSprint", &R::currentSprint),
    };
};

// The fields of `Base`, read into the `Base` part of `Derived`.
template <class Derived, class Base>
[[nodiscard]] constexpr auto inherited_fields() {
    // Each Base descriptor is rebuilt as a Field of Derived with the same name, member pointer and
    // read and write functions; a pointer to a Base member converts to one for Derived, so the
    // rebuilt descriptors act on the Base part.
    return std::apply(
        [](const auto&... field) {
            return std::tuple{Field<Derived, typename std::remove_cvref_t<decltype(field)>::member_type>{
                field.name, field.member, field.read, field.write}...};
        },
        RecordTraits<Base>::fields);
}

template <>
struct RecordTraits<models::SprintOnBoard> {
    using R = models::SprintOnBoard;
    // A reply that cannot be read names the sprint, as every other sprint read does.
    static constexpr std::string_view name = RecordTraits<models::Sprint>::name;
    static constexpr auto fields =
        std::tuple_cat(inherited_fields<R, models::Sprint>(), std::tuple{optional("agile", &R::agile)});
};

template <>
struct RecordTraits<models::AgileBoard> {
    using R = models::AgileBoard;
    static constexpr std::string_view name = "AgileBoard";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        required("name", &R::name),
        optional("currentSprint", &R::currentSprint).skipped_when_absent(),
    };
};

}  // namespace quillet_client::json_record
