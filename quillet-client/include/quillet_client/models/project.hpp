#pragma once

#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace quillet_client::models {

struct Project {
    std::string id;         // the id that paths under /api/admin/projects/ take
    std::string shortName;  // prefixes the ids of the project's issues
    std::string name;
    std::string description;
    bool archived = false;
    std::optional<User> leader;

    bool operator==(const Project&) const = default;
};

// One value of a project's State field.
struct BundleValue {
    std::string name;
    std::string description;
    bool isResolved = false;

    bool operator==(const BundleValue&) const = default;
};

// One VCS server configured in the tracker.
struct VcsServer {
    std::string id;
    std::string url;

    bool operator==(const VcsServer&) const = default;
};

// One VCS integration processor of a project, its server flattened into two fields.
struct VcsProcessor {
    std::string id;
    std::string type;  // the tracker's "$type", e.g. GiteaChangesProcessor
    bool enabled = false;
    std::string path;
    std::string branchSpecification;
    std::string committers;
    std::string serverUrl;
    std::string serverId;

    bool operator==(const VcsProcessor&) const = default;
};

}  // namespace quillet_client::models

namespace quillet_client {
extern template struct Codec<models::Project>;
extern template struct Codec<models::BundleValue>;
extern template struct Codec<models::VcsServer>;
extern template struct Codec<models::VcsProcessor>;
}  // namespace quillet_client
