/*
 * Checks recorded requests against a published OpenAPI description that is read once from a fixed
 * file. published_api loads and caches the description. path_matches compares a request path with
 * a path template, and query_names collects the query parameter names. expect_fits_published_api
 * ties these together: it takes the first documented path that matches, requires the method there,
 * and requires every query name to be a documented query parameter. Without the file, every check
 * passes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fake_tracker.hpp"
#include "quillet_client/text.hpp"

// Checks recorded requests against the tracker's published REST description, where that
// description documents the path.
namespace quillet_client::testing {

// A function-local static, so the file is parsed on first use only. A missing file gives null
// JSON, and the nullptr result makes every check a no-op.
inline const nlohmann::json* published_api() {
    static const nlohmann::json description = [] {
        const std::filesystem::path file = "/work/shared/reference/tracker-openapi-2025.3.json";
        std::ifstream in(file);
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }();
    return description.is_null() ? nullptr : &description;
}

// "/api/issues/AB-1/sprints" matches "/issues/{id}/sprints".
inline bool path_matches(std::string_view path, std::string_view pattern) {
    // Each step takes one segment with its leading slash, up to the next '/'. A template segment
    // starting "/{" accepts any non-empty segment; other segments must be equal. Both strings must
    // end together, so "/issues/AB-1" fails against "/issues/{id}/sprints".
    while (!path.empty() && !pattern.empty()) {
        const auto path_end = path.find('/', 1);
        const auto pattern_end = pattern.find('/', 1);
        const auto segment = path.substr(0, path_end);
        const auto wanted = pattern.substr(0, pattern_end);
        if (!(wanted.starts_with("/{") && segment.size() > 1) && segment != wanted) {
            return false;
        }
        path = path_end == std::string_view::npos ? std::string_view{} : path.substr(path_end);
        pattern = pattern_end == std::string_view::npos ? std::string_view{} : pattern.substr(pattern_end);
    }
    return path.empty() && pattern.empty();
}

// Keeps only the names and drops the values, with no percent-decoding; "fields=a&$top=1&x" gives
// {$top, fields, x}, and repeated names count once.
inline std::set<std::string> query_names(std::string_view target) {
    std::set<std::string> names;
    const auto question = target.find('?');
    if (question == std::string_view::npos) {
        return names;
    }
    auto query = target.substr(question + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        names.emplace(pair.substr(0, pair.find('=')));
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    }
    return names;
}

// Fails the test when the request's method, path or query parameters are not in the
// published description. A path it does not document passes.
inline void expect_fits_published_api(const qlt::testing::RecordedRequest& request) {
    // Request paths must begin with "/api/". substr(4) keeps the leading slash, matching the
    // description's paths that are given relative to /api.
    const auto* api = published_api();
    if (api == nullptr) {
        return;
    }
    const std::string_view raw_path = std::string_view(request.target).substr(0, request.target.find('?'));
    ASSERT_TRUE(raw_path.starts_with("/api/")) << raw_path;
    const std::string_view path = raw_path.substr(4);
    // Operation keys in an OpenAPI description are lower-case method names.
    const std::string method = quillet_client::text::lower_ascii(request.method);
    for (const auto& [pattern, operations] : (*api)["paths"].items()) {
        if (!path_matches(path, pattern)) {
            continue;
        }
        // A failed ASSERT returns from this function, so the query check is skipped.
        ASSERT_TRUE(operations.contains(method)) << request.method << " " << pattern;
        std::set<std::string> documented;
        // Only parameters the operation declares with "in":"query" count; a missing list counts as
        // empty.
        for (const auto& parameter : operations[method].value("parameters", nlohmann::json::array())) {
            if (parameter.value("in", "") == "query") {
                documented.insert(parameter.value("name", ""));
            }
        }
        for (const auto& name : query_names(request.target)) {
            EXPECT_TRUE(documented.contains(name)) << name << " is not a parameter of " << pattern;
        }
        // Only the first matching template is checked.
        return;
    }
}

}  // namespace quillet_client::testing
