/*
 * Tests the Project, BundleValue, VcsServer and VcsProcessor records. Projects are read from text
 * and print every key, with a missing leader printed as null. BundleValue is read through
 * decode_json_value from parsed values. VcsProcessor is only printed here, to show which empty
 * fields are left out.
 */
#include "decode_failure.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models/project.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quillet_client {
namespace {

using testing::decode_failure;

using models::BundleValue;
using models::Project;
using models::VcsProcessor;
using models::VcsServer;
using nlohmann::ordered_json;

TEST(ProjectRecord, ReadsTheTrackerShape) {
    const auto projects = decode_json<std::vector<Project>>(R"([
      {"id":"0-1","shortName":"DEMO","name":"Demo","description":null,"archived":false,
       "leader":{"login":"lead","fullName":"Lead","email":null,"id":"1-1","banned":false,
                 "$type":"User"},
       "template":false,"$type":"Project"},
      {"id":"0-2","shortName":"OPS","$type":"Project"}
    ])");
    // A null description reads as empty. The leader prints in the User record's order with id
    // first, and its null email becomes empty.
    EXPECT_EQ(to_json(projects).dump(),
              R"([{"id":"0-1","shortName":"DEMO","name":"Demo","description":"","archived":false,)"
              R"("leader":{"id":"1-1","login":"lead","fullName":"Lead","email":"","banned":false}},)"
              R"({"id":"0-2","shortName":"OPS","name":"","description":"","archived":false,"leader":null}])");
}

TEST(ProjectRecord, Failures) {
    // shortName is required along with id.
    EXPECT_EQ(decode_failure<std::vector<Project>>(R"([{"id":"0-1","name":"Demo"}])"),
              "missing field `shortName` at line 1 column 2");
    // The positional form needs at least id and shortName, although the message counts all six
    // members.
    EXPECT_EQ(decode_failure<Project>(R"(["0-1"])"),
              "invalid length 1, expected struct Project with 6 elements at line 1 column 1");
    // The remaining members take defaults: empty name and description, not archived, and no
    // leader.
    EXPECT_EQ(decode_json<Project>(R"(["0-1","DEMO"])"), (Project{"0-1", "DEMO", "", "", false, {}}));
}

TEST(BundleValueRecord, ReadsOnlyFromGenericValues) {
    const auto open = decode_json_value<BundleValue>(
        ordered_json::parse(R"({"name":"Fixed","isResolved":true,"ordinal":3,"$type":"StateBundleElement"})"));
    // ordinal and $type are dropped, and the absent description prints empty.
    EXPECT_EQ(to_json(open).dump(), R"({"name":"Fixed","description":"","isResolved":true})");
    // The positional form works here too, and a null second element is accepted.
    EXPECT_EQ(decode_json_value<BundleValue>(ordered_json::parse(R"(["Open",null])")).name, "Open");
    try {
        (void)decode_json_value<BundleValue>(ordered_json::parse(R"({"name":"X","isResolved":null})"));
        FAIL() << "decoded";
    } catch (const DecodeError& error) {
        // isResolved may be absent but not null, and the generic reader gives no position.
        EXPECT_STREQ(error.what(), "invalid type: null, expected a boolean");
    }
    EXPECT_THROW((void)decode_json_value<BundleValue>(ordered_json::parse(R"(["a","b",false,1])")),
                 DecodeError);
}

TEST(VcsServerRecord, NullUrlIsEmpty) {
    const auto servers = decode_json<std::vector<VcsServer>>(
        R"([{"id":"77-1","url":null,"$type":"GiteaServer"}])");
    // A null url reads as empty and $type is dropped.
    EXPECT_EQ(servers, (std::vector<VcsServer>{{"77-1", ""}}));
}

TEST(VcsProcessorRecord, EmptyTypeAndServerIdAreLeftOut) {
    // An empty type and serverId are left out, while the other empty strings still print.
    EXPECT_EQ(to_json(VcsProcessor{}).dump(),
              R"({"id":"","enabled":false,"path":"","branchSpecification":"","committers":"","serverUrl":""})");
    const VcsProcessor full{"80-1", "GiteaChangesProcessor", true, "o/r", "+:refs/heads/*",
                            "", "https://git.example", "77-1"};
    // Once set, type prints as $type right after id, and serverId prints last. committers prints
    // although it is empty.
    EXPECT_EQ(to_json(full).dump(),
              R"({"id":"80-1","$type":"GiteaChangesProcessor","enabled":true,"path":"o/r",)"
              R"("branchSpecification":"+:refs/heads/*","committers":"",)"
              R"("serverUrl":"https://git.example","serverId":"77-1"})");
}

}  // namespace
}  // namespace quillet_client
