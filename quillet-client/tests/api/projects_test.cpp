/*
 * Tests project lookup and state listing through the ProjectsTest fixture. Its serve_projects call
 * answers the admin project list, which maps short names to internal ids. Each test sends calls
 * through client_ to the fake tracker_ and then reads the recorded request targets, so replies
 * must be registered before the call that needs them. Lookups match short names exactly and keep
 * the first match, and state listing reads a single project's custom fields.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
namespace api = quillet_client::api;

using Projects = quillet_client::testing::ProjectsTest;

// get_project returns the first project whose short name equals the key, and resolve_project_id
// returns that project's internal id, which here contains a space. A key that differs only in case
// matches nothing and fails as invalid.
TEST_F(Projects, ProjectLookupIsExactAndFirstWins) {
    serve_projects();
    EXPECT_EQ(api::get_project(client_, "ABC").name, "First");
    EXPECT_EQ(api::resolve_project_id(client_, "A-B"), "0 3");
    try {
        (void)api::resolve_project_id(client_, "abc");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_STREQ(error.what(), "project 'abc' not found");
    }
    // The first recorded target shows the project list is read in pages of 100, starting at skip
    // 0.
    EXPECT_EQ(targets().front(),
              "GET /api/admin/projects?fields=id,shortName,name,description,archived,leader(id,login,fullName,email,banned)"
              "&$top=100&$skip=0");
}

// Only a field named exactly "State" whose bundle holds a values array counts. The lower-case
// "state" field and the State field with an empty bundle are passed over, and the later State
// field holding "Later" is never used.
TEST_F(Projects, StatesComeFromTheFirstStateFieldWithAValuesArray) {
    serve_projects();
    tracker_.answer("GET", "/api/admin/projects/0 3/customFields", Reply::json(R"([
        {"field":{"name":"Priority"},"bundle":{"values":[{"name":"High"}]}},
        {"field":{"name":"state"},"bundle":{"values":[{"name":"lower case"}]}},
        {"field":{"name":"State"},"bundle":{}},
        {"field":{"name":"State"},"bundle":{"values":[{"name":"Open","description":null},{"name":"Done","isResolved":true,"description":"d"}]}},
        {"field":{"name":"State"},"bundle":{"values":[{"name":"Later"}]}}])"));
    const auto states = api::list_project_states(client_, "A-B");
    // A null description decodes as empty text, and a missing isResolved decodes as false.
    EXPECT_EQ(states, (std::vector<quillet_client::models::BundleValue>{{"Open", "", false}, {"Done", "d", true}}));
    // The reply was registered under the raw path, but the sent target percent-encodes the space
    // in the internal id as %20.
    EXPECT_EQ(targets().back(), "GET /api/admin/projects/0%203/customFields?fields=field(name),bundle(values(name,description,isResolved))&$top=100&$skip=0");
}

// Three queued replies are used one per call, in order. A project without a State field gives an
// empty list. A value whose name is a number fails the whole call with a "decode state value: "
// message. An object where an array is expected surfaces as an ApiError wrapping a client decode
// error.
TEST_F(Projects, StatesWithoutAStateFieldAreEmptyAndABadValueFailsThemAll) {
    serve_projects();
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields", Reply::json(R"([{"field":{"name":"Type"}}])"));
    EXPECT_TRUE(api::list_project_states(client_, "ABC").empty());
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields",
                   Reply::json(R"([{"field":{"name":"State"},"bundle":{"values":[{"name":"Open"},{"name":7}]}}])"));
    try {
        (void)api::list_project_states(client_, "ABC");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
        EXPECT_THAT(error.what(), testing::StartsWith("decode state value: "));
    }
    tracker_.queue("GET", "/api/admin/projects/0-1/customFields", Reply::json(R"({"State":[]})"));
    try {
        (void)api::list_project_states(client_, "ABC");
        FAIL() << "expected ApiError";
    } catch (const ApiError& error) {
        ASSERT_NE(error.client_error(), nullptr);
        EXPECT_EQ(error.client_error()->kind(), quillet_client::ClientError::Kind::decode);
    }
}

}  // namespace
