/*
 * Checks `auth list` against an instance store that starts empty. With no instances it prints a
 * hint, or an empty JSON array. With instances it prints a table or JSON sorted by name, with the
 * default marked, and it marks nothing when the pointer names a missing instance.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class AuthList : public CommandTest {
protected:
    // Removing the store gives each test a start with no instances and no pointer.
    AuthList() { std::filesystem::remove_all(files.store()); }
};

TEST_F(AuthList, ShowsInstancesAndMarksTheDefault) {
    EXPECT_EQ(qlt({"auth", "list"}).out, "No instances. Run `qlt auth login --base-url <url>`.\n");
    EXPECT_EQ(qlt({"auth", "list", "--json"}).out, "[]\n");

    files.add_instance("prod", "url: p\n");
    files.add_instance("dev", "url: d\n");
    files.set_pointer("default: prod\n");
    // Rows come out sorted by name, dev before prod, whatever the order in which they were added.
    EXPECT_EQ(qlt({"-q", "auth", "list"}).out,
              "+---------+------+\n"
              "| DEFAULT | NAME |\n"
              "+================+\n"
              "|         | dev  |\n"
              "|---------+------|\n"
              "| *       | prod |\n"
              "+---------+------+\n");
    EXPECT_EQ(qlt({"auth", "list", "--json"}).out,
              "[\n  {\n    \"name\": \"dev\",\n    \"default\": false\n  },\n"
              "  {\n    \"name\": \"prod\",\n    \"default\": true\n  }\n]\n");

    files.set_pointer("default: gone\n");
    // A pointer to an instance that does not exist leaves every row unmarked.
    EXPECT_THAT(qlt({"auth", "list"}).out, ::testing::Not(::testing::HasSubstr("*")));
}

}  // namespace
}  // namespace qlt::testing
