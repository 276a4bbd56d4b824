/*
 * Tests choosing one of an issue's links from user text, the error listing the choices, and the
 * decoding of link types. resolve_link_slot and link_slot_not_found work on link lists built
 * locally by the link helper. list_link_types is run against the fake tracker fixture.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "api_fixture.hpp"
#include "quillet_client/api/links.hpp"
#include "quillet_client/models/issue_detail.hpp"

namespace {

using qlt::testing::Reply;
using quillet_client::api::ApiError;
using quillet_client::models::IssueLink;
using quillet_client::models::IssueLinkType;
namespace api = quillet_client::api;

// outward becomes the type's sourceToTarget verb and inward its targetToSource verb; direction and
// the localized name may be absent.
IssueLink link(std::string id, std::optional<std::string> direction, std::string name,
               std::optional<std::string> outward, std::optional<std::string> inward,
               std::optional<std::string> localized = std::nullopt) {
    IssueLink out;
    out.id = std::move(id);
    out.direction = std::move(direction);
    out.linkType = IssueLinkType{.name = std::move(name),
                                 .localizedName = std::move(localized),
                                 .sourceToTarget = std::move(outward),
                                 .targetToSource = std::move(inward)};
    return out;
}

// Text is compared trimmed and without regard to case. Pass one tries each link's own verb:
// sourceToTarget for OUTWARD, targetToSource for INWARD. So "depends on" picks link 2 although
// link 1 comes first. Pass two tries either verb. The last pass tries the name or the localized
// name.
TEST(LinkSlot, TheIssuesOwnVerbThenEitherVerbThenTheName) {
    const std::vector<IssueLink> links{
        link("1", "OUTWARD", "Depend", "is required for", "depends on"),
        link("2", "INWARD", "Depend", "is required for", "depends on"),
        link("3", std::nullopt, "Subtask", "parent for", "subtask of", "Unteraufgabe"),
        link("4", "BOTH", "", "", std::nullopt),
    };
    const struct {
        std::string text;
        std::optional<std::string> id;
    } cases[] = {
        {"DEPENDS ON", "2"},  // link 2 sees itself by its inward verb
        {" is required for ", "1"},
        {"subtask of", "3"},  // verb pass: no link's own verb is that
        {"SUBTASK", "3"},
        {"unteraufgabe", "3"},
        {"  ", "4"},  // only an empty name matches a blank text
        {"relates to", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto* found = api::resolve_link_slot(links, c.text);
        EXPECT_EQ(found ? std::optional<std::string>(found->id) : std::nullopt, c.id) << c.text;
    }
}

// The text is quoted untrimmed. Both verbs of every link are listed whatever its direction,
// sorted, "relates to" only once, and empty or absent verbs are dropped. An empty link list gives
// "(none)".
TEST(LinkSlot, NotFoundListsBothVerbsOfEveryLinkSortedOnce) {
    const std::vector<IssueLink> links{link("1", "INWARD", "Depend", "is required for", "depends on"),
                                       link("2", std::nullopt, "Relates", "relates to", "relates to"),
                                       link("3", std::nullopt, "Odd", "", std::nullopt)};
    const auto error = api::link_slot_not_found(links, " x ");
    EXPECT_EQ(error.kind(), ApiError::Kind::invalid);
    EXPECT_STREQ(error.what(), "link type ' x ' not found; available verbs: depends on, is required for, relates to");
    EXPECT_STREQ(api::link_slot_not_found({}, "x").what(), "link type 'x' not found; available verbs: (none)");
}

class LinkTypes : public quillet_client::testing::ApiTest {};

// A null sourceToTarget compares equal to a default IssueLinkType, so it decodes the same as a
// missing member.
TEST_F(LinkTypes, AbsentAndNullVerbsDecodeAsAbsentAndFailuresAreClientErrors) {
    tracker_.answer("GET", "/api/issueLinkTypes",
                    Reply::json(R"([{"name":"Duplicate","sourceToTarget":null,"directed":true}])"));
    const auto types = api::list_link_types(client_);
    ASSERT_EQ(types.size(), 1U);
    IssueLinkType duplicate;
    duplicate.name = "Duplicate";
    duplicate.directed = true;
    EXPECT_EQ(types[0], duplicate);
    (void)targets();

    // A new answer for the same route replaces the first. A number where a name string belongs
    // fails decoding, which is reported as a client-kind error.
    tracker_.answer("GET", "/api/issueLinkTypes", Reply::json(R"([{"name":1}])"));
    try {
        (void)api::list_link_types(client_);
        ADD_FAILURE() << "decoded a number as a name";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.kind(), ApiError::Kind::client);
    }
}

}  // namespace
