/*
 * Checks `auth use`. The store holds dev while the pointer names prod, and each flag combination
 * runs from that state to check what is printed and whether the pointer file is rewritten. A name
 * is refused when no such instance exists or when it breaks the lowercase-first rule.
 */
#include <gmock/gmock.h>

#include "commands/fixture.hpp"

namespace qlt::testing {
namespace {

class AuthUse : public CommandTest {
protected:
    AuthUse() {
        files.add_instance("dev", "url: d\n");
        // The pointer names an instance that has no file, so a switch shows up plainly in the
        // pointer's contents.
        files.set_pointer("default: prod\n");
    }
};

TEST_F(AuthUse, SwitchesTheDefaultByTheFlags) {
    const std::string dry_line =
        "DRY-RUN: would set default instance to 'dev' (write " + files.pointer_file().string() + ")\n";
    struct Case {
        std::vector<std::string> flags;
        std::string out;
        bool writes;
    };
    const Case cases[] = {
        {{"--dry-run"}, dry_line, false},
        {{"--dry-run", "-q"}, "", false},
        {{"-q"}, "", true},
        {{}, "Default instance is now 'dev'.\n", true},
    };
    for (const auto& c : cases) {
        // Resetting before every case keeps one case's write from hiding another case's lack of
        // one.
        files.set_pointer("default: prod\n");
        std::vector<std::string> line = c.flags;
        line.insert(line.end(), {"auth", "use", "dev"});
        const Output result = qlt(line);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.out, c.out) << ::testing::PrintToString(c.flags);
        EXPECT_EQ(StoreFiles::read(files.pointer_file()), c.writes ? "default: dev\n" : "default: prod\n");
    }
    // After the writing cases, the pointer file is readable and writable by its owner only.
    EXPECT_EQ(StoreFiles::mode(files.pointer_file()), 0600U);
}

TEST_F(AuthUse, RefusesNamesThatAreMissingOrBreakTheNameRule) {
    EXPECT_EQ(qlt({"--dry-run", "auth", "use", "nope"}).error,
              "Error: instance 'nope' does not exist; run `qlt auth login --base-url <url>` first or "
              "`qlt auth list` to see what's available\n");
    files.add_instance("Upper", "url: u\n");
    // The instance file exists, yet the name rule still refuses it, and the pointer stays
    // unchanged.
    EXPECT_EQ(qlt({"auth", "use", "Upper"}).error, "Error: instance name must start with a lowercase letter: 'Upper'\n");
    EXPECT_EQ(StoreFiles::read(files.pointer_file()), "default: prod\n");
}

}  // namespace
}  // namespace qlt::testing
