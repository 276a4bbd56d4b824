/*
 * Field lists for projects, bundle values, version control servers and processors. A project needs
 * its id and short name, while its leader is optional. Bundle values and servers have no required
 * key, every string being null_as_empty.
 */
#pragma once

#include "json_record/record.hpp"
#include "models/issue_fields.hpp"
#include "quillet_client/models/project.hpp"

namespace quillet_client::json_record {

template <>
struct RecordTraits<models::Project> {
    using R = models::Project;
    static constexpr std::string_view name = "Project";
    static constexpr auto fields = std::tuple{
        required("id", &R::id),
        required("shortName", &R::shortName),
        null_as_empty("name", &R::name),
        null_as_empty("description", &R::description),
        defaulted("archived", &R::archived),
        optional("leader", &R::leader),
    };
};

template <>
struct RecordTraits<models::BundleValue> {
    using R = models::BundleValue;
    static constexpr std::string_view name = "BundleValue";
    static constexpr auto fields = std::tuple{
        null_as_empty("name", &R::name),
        null_as_empty("description", &R::description),
        defaulted("isResolved", &R::isResolved),
    };
};

template <>
struct RecordTraits<models::VcsServer> {
    using R = models::VcsServer;
    static constexpr std::string_view name = "VcsServer";
    static constexpr auto fields = std::tuple{
        null_as_empty("id", &R::id),
        null_as_empty("url", &R::url),
    };
};

// Never read: built member by member from the tracker's processor object.
template <>
struct RecordTraits<models::VcsProcessor> {
    using R = models::VcsProcessor;
    static constexpr std::string_view name = "VcsProcessor";
    static constexpr auto fields = std::tuple{
        defaulted("id", &R::id),
        defaulted("$type", &R::type).skipped_when_empty(),
        defaulted("enabled", &R::enabled),
        defaulted("path", &R::path),
        defaulted("branchSpecification", &R::branchSpecification),
        defaulted("committers", &R::committers),
        defaulted("serverUrl", &R::serverUrl),
        defaulted("serverId", &R::serverId).skipped_when_empty(),
    };
};

}  // namespace quillet_client::json_record
