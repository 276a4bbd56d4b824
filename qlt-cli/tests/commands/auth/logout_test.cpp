/*
 * Checks `auth logout` against a store holding dev and prod, with dev as the default. The default
 * is refused without --force, and --dry-run only reports. Removing an instance deletes its file,
 * and removing the default deletes the pointer file as well. Names are checked against the name
 * rule, and -q silences the success output.
 */
#include <filesystem>

#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AuthLogout : public CommandTest {
protected:
    // Clearing first means the file listings checked below contain only the three files created
    // here.
    AuthLogout() {
        std::filesystem::remove_all(files.store());
        files.add_instance("dev", "url: d\n");
        files.add_instance("prod", "url: p\n");
        files.set_pointer("default: dev\n");
    }
};

TEST_F(AuthLogout, ProtectsTheDefaultUnlessForced) {
    EXPECT_EQ(qlt({"auth", "logout"}).error,
              "Error: 'dev' is the default instance; switch the default with `qlt auth use <other>` first or pass "
              "`--force`\n");

    EXPECT_EQ(qlt({"--dry-run", "auth", "logout", "--force"}).out,
              "DRY-RUN: would delete " + files.instance_file("dev").string() + " and clear the default pointer\n");
    EXPECT_EQ(qlt({"--dry-run", "-q", "auth", "logout", "--force"}).out, "");
    // The dry runs left every file in place.
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml", "config-prod.yml", "config.yml"));

    EXPECT_EQ(qlt({"auth", "logout", "prod"}).out, "Removed instance 'prod'.\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml", "config.yml"));

    // Forcing out the default also removes the pointer file, so the store ends empty.
    EXPECT_EQ(qlt({"auth", "logout", "--force"}).out,
              "Removed instance 'dev'.\n(Was the default; no instance is currently default.)\n");
    EXPECT_THAT(StoreFiles::names_in(files.store()), IsEmpty());

    // With no default left, a bare logout has no instance to pick.
    EXPECT_EQ(qlt({"auth", "logout"}).error,
              "Error: no instance name supplied and no default set; pass a name or run `qlt auth list`\n");
}

TEST_F(AuthLogout, ChecksTheNameAndHonoursQuiet) {
    EXPECT_EQ(qlt({"auth", "logout", "nope"}).error, "Error: instance 'nope' does not exist\n");
    // A name containing a path separator is refused by the name rule rather than reported as
    // missing.
    EXPECT_EQ(qlt({"auth", "logout", "../dev"}).error,
              "Error: instance name '../dev' cannot be used: it must not start with '.' or contain '/' or a NUL "
              "character\n");
    const Output quiet = qlt({"-q", "auth", "logout", "prod"});
    EXPECT_EQ(quiet.error, "");
    EXPECT_EQ(quiet.out, "");
    EXPECT_THAT(StoreFiles::names_in(files.store()), ElementsAre("config-dev.yml", "config.yml"));
}

}  // namespace
}  // namespace qlt::testing
