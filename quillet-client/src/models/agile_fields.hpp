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
