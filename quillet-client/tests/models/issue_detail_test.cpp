/*
 * Tests the records behind an issue's detail view: link types, links, attachments, comments, and
 * the IssueInspect bundle that gathers them. Most are read from text with decode_json. Inspection
 * link entries arrive as parsed ordered_json and go through decode_json_value, which keeps the
 * same rules. When printed, absent strings and lists get defaults, while optional members are left
 * out.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/issue_detail.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::Attachment;
using models::IssueComment;
using models::IssueInspect;
using models::IssueLink;
using models::IssueLinkType;
using nlohmann::ordered_json;

// A null name reads as empty and a null directed as false. Null or absent localizedName and verb
// strings are left out when printed. A non-boolean directed is still an error.
TEST(IssueLinkTypeRecord, AbsentVerbsAreLeftOutAndDirectedTakesNull) {
    const auto types = decode_json<std::vector<IssueLinkType>>(R"([
      {"name":"Depend","localizedName":null,"sourceToTarget":"depends on",
       "targetToSource":"is required for","directed":true,"$type":"IssueLinkType"},
      {"name":null},
      {"name":"Relates","directed":null}
    ])");
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(to_json(types[0]).dump(),
              R"({"name":"Depend","sourceToTarget":"depends on","targetToSource":"is required for","directed":true})");
    EXPECT_EQ(to_json(types[1]).dump(), R"({"name":"","directed":false})");
    EXPECT_FALSE(types[2].directed);
    EXPECT_THAT(decode_failure<std::vector<IssueLinkType>>(R"([{"directed":"yes"}])"),
                ::testing::StartsWith("invalid type: string \"yes\", expected a boolean"));
}

TEST(IssueLinkRecord, InspectionEntriesConvertFromGenericValues) {
    const auto entry = ordered_json::parse(R"({
      "linkType": {"name": "Depend", "localizedName": "Depend", "sourceToTarget": "depends on",
                   "targetToSource": "is required for", "directed": true, "$type": "IssueLinkType"},
      "issues": [{"idReadable": "DEMO-2", "summary": "Backend", "resolved": 1704067200000,
                  "$type": "Issue"}],
      "$type": "IssueLink"
    })");
    // A linked issue prints summary, description and customFields with defaults, and prints
    // resolved only because the entry has it.
    EXPECT_EQ(to_json(decode_json_value<IssueLink>(entry)).dump(),
              R"({"linkType":{"name":"Depend","localizedName":"Depend","sourceToTarget":"depends on",)"
              R"("targetToSource":"is required for","directed":true},"issues":[{"idReadable":"DEMO-2",)"
              R"("summary":"Backend","description":"","resolved":1704067200000,"customFields":[]}]})");
    // An issue inside a link still needs idReadable, so the generic reader throws as well.
    EXPECT_THROW((void)decode_json_value<IssueLink>(ordered_json::parse(R"({"issues":[{"summary":"x"}]})")),
                 DecodeError);
}

TEST(IssueLinkRecord, TimelineLinksCarryIdAndDirection) {
    const auto links = decode_json<std::vector<IssueLink>>(
        R"([{"id":"94-1","direction":"OUTWARD","linkType":{"name":"Depend","sourceToTarget":"depends on"},)"
        R"("issues":[{"idReadable":"DEMO-3"}]}, {}])");
    // Timeline links keep id and direction, which the inspection entry above lacks. directed still
    // defaults to false.
    EXPECT_EQ(to_json(links[0]).dump(),
              R"({"id":"94-1","direction":"OUTWARD","linkType":{"name":"Depend","sourceToTarget":"depends on",)"
              R"("directed":false},"issues":[{"idReadable":"DEMO-3","summary":"","description":"","customFields":[]}]})");
    // An empty object decodes, printing linkType and issues with their defaults.
    EXPECT_EQ(to_json(links[1]).dump(), R"({"linkType":{"name":"","directed":false},"issues":[]})");
    // id may be absent but must not be null.
    EXPECT_THAT(decode_failure<std::vector<IssueLink>>(R"([{"id":null}])"),
                ::testing::StartsWith("invalid type: null, expected a string"));
}

TEST(AttachmentRecord, ReadsTheTrackerShapeAndRejectsNull) {
    const auto attachments = decode_json<std::vector<Attachment>>(R"([{
      "id": "8-12", "name": "log.txt", "url": "/api/files/8-12?sign=abc", "size": 2048,
      "mimeType": "text/plain", "created": 1704067200000, "extension": "txt",
      "author": {"login": "dev1", "fullName": "Dev One", "$type": "User"}, "$type": "IssueAttachment"
    }])");
    EXPECT_EQ(to_json(attachments).dump(),
              R"([{"id":"8-12","name":"log.txt","url":"/api/files/8-12?sign=abc","size":2048,)"
              R"("mimeType":"text/plain","created":1704067200000,"author":{"login":"dev1","fullName":"Dev One"}}])");
    // ListedSize pairs the size with whether the reply contained it, so a real 0 and a missing
    // size can be told apart.
    EXPECT_EQ(attachments.at(0).size, (models::ListedSize{2048, true}));
    EXPECT_EQ(to_json(decode_json<std::vector<Attachment>>("[]")).dump(), "[]");
    // The array form fills fields by position; here only id is given.
    const auto short_form = decode_json<std::vector<Attachment>>(R"([["8-1"]])").at(0);
    EXPECT_EQ(short_form.id, "8-1");
    EXPECT_FALSE(short_form.size.listed);  // a size the reply left out is never checked
    // An unlisted size still prints 0, so only the listed flag shows that it was missing.
    EXPECT_EQ(to_json(short_form)["size"], 0);
    EXPECT_THAT(decode_failure<std::vector<Attachment>>(R"([{"id":"8-1","size":null}])"),
                ::testing::StartsWith("invalid type: null, expected "));
    // An empty positional array is rejected, although one holding just id is accepted.
    EXPECT_EQ(decode_failure<std::vector<Attachment>>("[[]]"),
              "invalid length 0, expected struct Attachment with 7 elements at line 1 column 2");
    // mimeType may be absent but not null.
    EXPECT_THAT(decode_failure<std::vector<Attachment>>(R"([{"id":"8-1","mimeType":null}])"),
                ::testing::StartsWith("invalid type: null, expected a string"));
}

TEST(IssueCommentRecord, MissingTimesPrintAsNull) {
    const auto comments = decode_json<std::vector<IssueComment>>(
        R"([{"id":"4-1","text":null,"created":null,"author":{"login":"dev1"},"$type":"IssueComment"}])");
    // A null created prints as null and so does the absent updated. Null text becomes empty, and
    // the author's missing fullName prints empty.
    EXPECT_EQ(to_json(comments.at(0)).dump(),
              R"({"id":"4-1","created":null,"updated":null,"text":"","author":{"login":"dev1","fullName":""}})");
    EXPECT_EQ(decode_failure<std::vector<IssueComment>>(R"([{"text":"x"}])"),
              "missing field `id` at line 1 column 2");
}

// Built in code rather than decoded. Every part prints in a fixed order with empty lists kept, and
// warnings come last as the given strings.
TEST(IssueInspectRecord, PrintsItsPartsInOrder) {
    IssueInspect inspect;
    inspect.issue.idReadable = "DEMO-1";
    inspect.warnings.push_back("links: boom");
    EXPECT_EQ(to_json(inspect).dump(),
              R"({"issue":{"idReadable":"DEMO-1","summary":"","description":"","customFields":[]},)"
              R"("comments":[],"workItems":[],"sprints":[],"links":[],"warnings":["links: boom"]})");
}

}  // namespace
}  // namespace quillet_client
