/*
 * Tests custom field writes and the type discovery they fall back on. Each update posts one
 * customFields entry with a default $type, and only an HTTP 400 reply starts discovery. Discovery
 * takes the project short name from the issue id (the text before the last hyphen) and finds that
 * project's id in /api/admin/projects. It then reads the project's customFields settings and turns
 * the first entry whose field name matches from *ProjectCustomField into *IssueCustomField. A
 * found type that differs from the default is posted once more and that reply decides; otherwise
 * the first 400 is raised.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "api_fixture.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/api/projects.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/models/project.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using testing::ElementsAre;
namespace api = quillet_client::api;

// "A-B" contains a hyphen, so an issue such as "A-B-12" resolves to it through the last-hyphen
// rule.
constexpr const char* projects = R"([{"id":"0-7","shortName":"ABC"},{"id":"0-8","shortName":"A-B"}])";
constexpr const char* state_path = "/api/issues/ABC-12?fields=idReadable,customFields(name,value(name))";

// Gives the exact body a state update sends for the given $type, with keys in the order name,
// $type, value.
std::string state_body(const std::string& type) {
    return R"({"customFields":[{"name":"State","$type":")" + type + R"(","value":{"name":"In Progress"}}]})";
}

class TypeDiscovery : public quillet_client::testing::ApiTest {
protected:
    // Queues a single 400 for the next state POST, which is what makes update_state start
    // discovery.
    void refuse_first_post() { tracker_.queue("POST", "/api/issues/ABC-12", Reply::json(R"({"error":"bad type"})", 400)); }
    // Answers the projects list and the settings of project 0-7, which is the id of short name
    // ABC.
    void serve_field_settings(const std::string& entries) {
        tracker_.answer("GET", "/api/admin/projects", Reply::json(projects));
        tracker_.answer("GET", "/api/admin/projects/0-7/customFields", Reply::json(entries));
    }
    // Also checks that every state POST went to state_path with its projection.
    std::vector<std::string> post_bodies() const {
        std::vector<std::string> bodies;
        for (const auto& request : tracker_.requests("POST", "/api/issues/ABC-12")) {
            EXPECT_EQ(request.target, state_path);
            bodies.push_back(request.body);
        }
        return bodies;
    }
    // Returns the message of the client-kind error, or "no error" when the update succeeded.
    std::string error_of_update() {
        try {
            api::update_state(client_, "ABC-12", "In Progress");
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::client);
            return error.what();
        }
        return "no error";
    }
};

TEST_F(TypeDiscovery, AnAcceptedUpdateIsOneRequestWithKeysInOrder) {
    tracker_.answer("POST", "/api/issues/ABC-12", Reply::json("{}"));
    api::update_state(client_, "ABC-12", "In Progress");
    // StateIssueCustomField is the default type that is tried first.
    EXPECT_THAT(post_bodies(), ElementsAre(state_body("StateIssueCustomField")));
    EXPECT_EQ(tracker_.requests().size(), 1U);
    (void)targets();
}

// A 401, 404 or 500 gives one POST per call, three in all. So no discovery GETs are sent, and a
// failed write is not retried.
TEST_F(TypeDiscovery, OnlyHttp400StartsDiscovery) {
    for (const int status : {401, 404, 500}) {
        tracker_.queue("POST", "/api/issues/ABC-12", Reply::json("{}", status));
        EXPECT_THAT(error_of_update(), testing::StartsWith("HTTP " + std::to_string(status)));
    }
    EXPECT_EQ(tracker_.requests().size(), 3U);
}

TEST_F(TypeDiscovery, DiscoveredTypeIsSentOnceMoreAndItsSuccessWins) {
    refuse_first_post();
    tracker_.queue("POST", "/api/issues/ABC-12", Reply::json("{}"));
    // The Priority entry does not match by name, and the first State entry decides.
    // StateMachineProjectCustomField becomes StateMachineIssueCustomField, and the later Enum
    // entry is never used.
    serve_field_settings(R"([{"$type":"EnumProjectCustomField","field":{"name":"Priority"}},
                             {"$type":"StateMachineProjectCustomField","field":{"name":"State"}},
                             {"$type":"EnumProjectCustomField","field":{"name":"State"}}])");
    api::update_state(client_, "ABC-12", "In Progress");
    EXPECT_THAT(post_bodies(), ElementsAre(state_body("StateIssueCustomField"), state_body("StateMachineIssueCustomField")));
    // The order is the refused POST, the projects lookup, the project's field settings, and then
    // the retried POST.
    EXPECT_THAT(targets(), ElementsAre(std::string("POST ") + state_path,
                                       std::string("GET /api/admin/projects?fields=") + std::string(api::PROJECT_FIELDS) +
                                           "&$top=100&$skip=0",
                                       "GET /api/admin/projects/0-7/customFields?fields=$type,field(name)&$top=100&$skip=0",
                                       std::string("POST ") + state_path));
}

// When the retried POST fails, its error is raised, not the first 400.
TEST_F(TypeDiscovery, AFailedSecondPostIsTheSecondError) {
    refuse_first_post();
    tracker_.queue("POST", "/api/issues/ABC-12", Reply::json(R"({"error":"second"})", 403));
    serve_field_settings(R"([{"$type":"EnumProjectCustomField","field":{"name":"State"}}])");
    EXPECT_THAT(error_of_update(), testing::HasSubstr(R"({"error":"second"})"));
    EXPECT_EQ(post_bodies().size(), 2U);
}

// In each case discovery yields no type that is new and usable, so no second POST is made and the
// first 400 is raised. A match that maps back to the default type counts as no type.
TEST_F(TypeDiscovery, NoUsableTypeReturnsTheFirst400) {
    const char* settings[] = {
        R"([{"$type":"StateProjectCustomField","field":{"name":"State"}}])",          // the default again
        R"([{"$type":"StateBundle","field":{"name":"State"}},
            {"$type":"EnumProjectCustomField","field":{"name":"State"}}])",          // first match decides
        R"([{"field":{"name":"State"}}])",                                            // no $type
        R"([{"$type":"EnumProjectCustomField","field":{"name":"state"}}])",           // case matters
        R"({"not":"a list"})",
    };
    // The settings route is re-answered each round, and refuse_first_post queues a fresh 400 for
    // that round's POST.
    for (const char* entries : settings) {
        refuse_first_post();
        serve_field_settings(entries);
        EXPECT_THAT(error_of_update(), testing::EndsWith(R"({"error":"bad type"})")) << entries;
    }
    // Exactly one POST per case shows that none was retried.
    EXPECT_EQ(post_bodies().size(), std::size(settings));
}

TEST_F(TypeDiscovery, DiscoveryFailuresGiveNothing) {
    tracker_.answer("GET", "/api/admin/projects", Reply::json(projects));
    // NOPE has no project, so the result is nothing.
    EXPECT_EQ(api::discover_issue_field_type(client_, "NOPE-1", "State"), std::nullopt);
    // An empty short name gives nothing.
    EXPECT_EQ(api::discover_issue_field_type(client_, "-12", "State"), std::nullopt);
    // An id without a hyphen gives nothing.
    EXPECT_EQ(api::discover_issue_field_type(client_, "ABC12", "State"), std::nullopt);
    // A 500 on the settings read is turned into nullopt rather than thrown.
    tracker_.answer("GET", "/api/admin/projects/0-7/customFields", Reply::json("{}", 500));
    EXPECT_EQ(api::discover_issue_field_type(client_, "ABC-12", "State"), std::nullopt);
    tracker_.answer("GET", "/api/admin/projects/0-8/customFields",
                    Reply::json(R"([{"$type":"ProjectCustomField","field":{"name":"Due"}}])"));
    // A bare ProjectCustomField maps to IssueCustomField: the suffix is replaced and the empty
    // prefix is kept. "A-B-12" resolves to project 0-8.
    EXPECT_EQ(api::discover_issue_field_type(client_, "A-B-12", "Due"), "IssueCustomField");
    // With an empty field name, an entry without a name matches.
    tracker_.answer("GET", "/api/admin/projects/0-8/customFields",
                    Reply::json(R"([7,{"$type":"DateProjectCustomField","field":{"name":"X"}}])"));
    // The first match decides even when it is not an object. The entry 7 has no $type, so the
    // result is nothing rather than a fall-through to the Date entry.
    EXPECT_EQ(api::discover_issue_field_type(client_, "A-B-1", ""), std::nullopt);
}

TEST_F(TypeDiscovery, AMissingOrMistypedFieldNameCountsAsEmpty) {
    tracker_.answer("GET", "/api/admin/projects", Reply::json(projects));
    struct Case {
        const char* entries;
        const char* field;
        std::optional<std::string> type;
    };
    // The cases are: an entry with no field matches "" and gives Text; a non-string name 5 counts
    // as empty and matches ""; a field given as a string has no name, so it cannot match "Due";
    // and a $type without the ProjectCustomField suffix gives nothing.
    for (const auto& c : {
             Case{R"([{"$type":"DateProjectCustomField","field":{"name":"X"}},{"$type":"TextProjectCustomField"}])", "",
                  "TextIssueCustomField"},
             Case{R"([{"$type":"DateProjectCustomField","field":{"name":5}}])", "", "DateIssueCustomField"},
             Case{R"([{"$type":"DateProjectCustomField","field":"Due"}])", "Due", std::nullopt},
             Case{R"([{"$type":"CustomField","field":{"name":"Due"}}])", "Due", std::nullopt},
         }) {
        // Each queued reply is used by that case's single call.
        tracker_.queue("GET", "/api/admin/projects/0-7/customFields", Reply::json(c.entries));
        EXPECT_EQ(api::discover_issue_field_type(client_, "ABC-1", c.field), c.type) << c.entries;
    }
}

// The short name "A B" is cut from the raw issue id "A B-1". Only the request paths are encoded,
// so the project id "0 9" is sent as 0%209.
TEST_F(TypeDiscovery, DiscoveryTakesTheShortNameFromTheUnencodedId) {
    tracker_.answer("GET", "/api/admin/projects", Reply::json(R"([{"id":"0 9","shortName":"A B"}])"));
    tracker_.answer("GET", "/api/admin/projects/0 9/customFields",
                    Reply::json(R"([{"$type":"StateMachineProjectCustomField","field":{"name":"State"}}])"));
    tracker_.queue("POST", "/api/issues/A B-1", Reply::json("{}", 400));
    tracker_.queue("POST", "/api/issues/A B-1", Reply::json("{}"));
    api::update_state(client_, "A B-1", "Open");
    const std::string path = "/api/issues/A%20B-1?fields=idReadable,customFields(name,value(name))";
    EXPECT_THAT(targets(), ElementsAre("POST " + path,
                                       std::string("GET /api/admin/projects?fields=") + std::string(api::PROJECT_FIELDS) +
                                           "&$top=100&$skip=0",
                                       "GET /api/admin/projects/0%209/customFields?fields=$type,field(name)&$top=100&$skip=0",
                                       "POST " + path));
}

// The split is at the last hyphen. Empty text after it is accepted ("PROJ-" gives "PROJ"), but an
// empty prefix, no hyphen or an empty id gives nullopt.
TEST(ProjectShortFromIssueId, TextBeforeTheLastHyphen) {
    EXPECT_EQ(api::project_short_from_issue_id("PROJ-123"), "PROJ");
    EXPECT_EQ(api::project_short_from_issue_id("MY-PROJ-7"), "MY-PROJ");
    EXPECT_EQ(api::project_short_from_issue_id("PROJ-"), "PROJ");
    EXPECT_EQ(api::project_short_from_issue_id("A-B"), "A");
    EXPECT_EQ(api::project_short_from_issue_id("-12"), std::nullopt);
    EXPECT_EQ(api::project_short_from_issue_id("PROJ123"), std::nullopt);
    EXPECT_EQ(api::project_short_from_issue_id(""), std::nullopt);
}

class FieldUpdates : public quillet_client::testing::ApiTest {};

TEST_F(FieldUpdates, EachOperationSendsItsPathDefaultTypeAndValue) {
    // A single answer under the unencoded path serves all four POSTs. The space and the slash are
    // sent as %20 and %2F.
    tracker_.answer("POST", "/api/issues/AB 1/2", Reply::json("{}"));
    api::update_enum_field(client_, "AB 1/2", "Priority", "Major");
    api::update_estimation(client_, "AB 1/2", 90);
    api::update_estimation(client_, "AB 1/2", 0);
    api::set_date_field(client_, "AB 1/2", "Due date", "1969-12-31");
    const auto requests = tracker_.requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].target, "/api/issues/AB%201%2F2?fields=idReadable,customFields(name,value(name))");
    EXPECT_EQ(requests[0].body,
              R"({"customFields":[{"name":"Priority","$type":"SingleEnumIssueCustomField","value":{"name":"Major"}}]})");
    // An estimation is sent as a PeriodValue whose presentation is the minute count with "m", so
    // 90 becomes "90m" and 0 becomes "0m". It uses its own value(presentation) projection.
    EXPECT_EQ(requests[1].target, "/api/issues/AB%201%2F2?fields=idReadable,customFields(name,value(presentation))");
    EXPECT_EQ(requests[1].body,
              R"({"customFields":[{"name":"Estimation","$type":"PeriodIssueCustomField","value":{"presentation":"90m","$type":"PeriodValue"}}]})");
    EXPECT_THAT(requests[2].body, testing::HasSubstr(R"("presentation":"0m")"));
    // Dates are sent as milliseconds since the epoch. 1969-12-31 is one day before it, giving
    // -86400000.
    EXPECT_EQ(requests[3].target, "/api/issues/AB%201%2F2?fields=idReadable,customFields(name,value)");
    EXPECT_EQ(requests[3].body,
              R"({"customFields":[{"name":"Due date","$type":"DateIssueCustomField","value":-86400000}]})");
    (void)targets();
}

// Both a month of 13 and a non-ISO layout are rejected as kind invalid before any request is made.
TEST_F(FieldUpdates, ABadDateIsInvalidAndSendsNothing) {
    for (const char* date : {"2024-13-01", "13/01/2024"}) {
        try {
            api::set_date_field(client_, "A-1", "Due date", date);
            FAIL() << "expected ApiError";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
            EXPECT_EQ(std::string(error.what()), std::string("expected YYYY-MM-DD, got `") + date + "`");
        }
    }
    EXPECT_TRUE(tracker_.requests().empty());
}

// Date writes share the discovery path. SimpleProjectCustomField becomes SimpleIssueCustomField.
TEST_F(FieldUpdates, ADiscoveredDateTypeIsRetried) {
    tracker_.queue("POST", "/api/issues/ABC-1", Reply::json("{}", 400));
    tracker_.queue("POST", "/api/issues/ABC-1", Reply::json("{}"));
    tracker_.answer("GET", "/api/admin/projects", Reply::json(projects));
    tracker_.answer("GET", "/api/admin/projects/0-7/customFields",
                    Reply::json(R"([{"$type":"SimpleProjectCustomField","field":{"name":"Due date"}}])"));
    api::set_date_field(client_, "ABC-1", "Due date", "2024-01-02");
    const auto posts = tracker_.requests("POST", "/api/issues/ABC-1");
    ASSERT_EQ(posts.size(), 2U);
    // 2024-01-02 at midnight UTC is 1704153600000 ms, which is 1704067200000 for 2024-01-01 plus
    // 86400000.
    EXPECT_EQ(posts[1].body, R"({"customFields":[{"name":"Due date","$type":"SimpleIssueCustomField","value":1704153600000}]})");
}

class IssueCustomFields : public quillet_client::testing::ApiTest {};

// A single GET without paging parameters is sent. Duplicate field names are kept, a null value
// stays JSON null, and the reply's top-level $type is ignored.
TEST_F(IssueCustomFields, OneGetWithTheProjectionAndTheEncodedId) {
    tracker_.answer("GET", "/api/issues/AB 1/2",
                    Reply::json(R"({"$type":"Issue","customFields":[{"name":"P","value":{"name":"Low"}},{"name":"P","value":null}]})"));
    const auto fields = api::list_issue_custom_fields(client_, "AB 1/2");
    ASSERT_EQ(fields.size(), 2U);
    EXPECT_EQ(fields[0].value.json().dump(), R"({"name":"Low"})");
    EXPECT_TRUE(fields[1].value.json().is_null());
    EXPECT_THAT(targets(), ElementsAre("GET /api/issues/AB%201%2F2?fields=customFields(name,value($type,name,"
                                       "presentation,fullName,login,minutes,text))"));
}

TEST_F(IssueCustomFields, ReplyShapes) {
    struct Case {
        const char* reply;
        std::optional<std::size_t> fields;  // none: a decoding error
    };
    // An object without customFields, or an empty array, gives zero fields. A one-element outer
    // array holding the field list is read as that list, while two inner arrays fail. A null
    // customFields, a duplicated key, a bare null or trailing text fails to decode.
    for (const auto& c : {Case{R"({"customFields":[]})", 0}, Case{"{}", 0}, Case{R"({"$type":"Issue"})", 0},
                          Case{"[]", 0}, Case{R"([[{"name":"A","value":1}]])", 1},
                          Case{R"({"customFields":null})", std::nullopt},
                          Case{R"({"customFields":[],"customFields":[]})", std::nullopt},
                          Case{"[[],[]]", std::nullopt}, Case{"null", std::nullopt}, Case{"{} x", std::nullopt}}) {
        tracker_.queue("GET", "/api/issues/A-1", Reply::json(c.reply));
        try {
            const auto fields = api::list_issue_custom_fields(client_, "A-1");
            EXPECT_EQ(c.fields, fields.size()) << c.reply;
        } catch (const ApiError& error) {
            EXPECT_EQ(c.fields, std::nullopt) << c.reply << ": " << error.what();
            // Every decoding failure starts with "decode response from ".
            EXPECT_THAT(std::string(error.what()), testing::StartsWith("decode response from ")) << c.reply;
        }
    }
}

}  // namespace
