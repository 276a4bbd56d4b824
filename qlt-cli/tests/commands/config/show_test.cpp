/*
 * Checks `config show`: the token is masked, -q does not suppress the output, QUILLET_CONFIG
 * selects the file, and each resolution failure names its cause.
 */
#include <gmock/gmock.h>

#include "commands/config/instances.hpp"

namespace qlt::testing {
namespace {

using ::testing::StartsWith;

class ConfigShow : public ConfigCommandTest {};

TEST_F(ConfigShow, MasksTheTokenAndIgnoresQuiet) {
    // dev's 40-character token shows four and four, while prod's eight-character token shows only
    // "...".
    EXPECT_EQ(qlt({"-q", "config", "show"}).out, "YouTrack URL: https://dev.example/\nAPI Token: perm...6789\n"
                                                 "Default Board: Team\nDefault Sprint: \n");
    EXPECT_EQ(qlt({"--instance", "prod", "config", "show"}).out,
              "YouTrack URL: https://prod.example\nAPI Token: ...\nDefault Board: \nDefault Sprint: \n");
}

TEST_F(ConfigShow, QuilletConfigSelectsTheFile) {
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: from-env\n");
    ::setenv("QUILLET_CONFIG", path.c_str(), 1);
    // QUILLET_CONFIG alone, with no --config flag, selects the file that is shown.
    EXPECT_THAT(qlt({"config", "show"}).out, StartsWith("YouTrack URL: from-env\n"));
}

TEST_F(ConfigShow, ResolutionFailuresNameTheCause) {
    ::setenv("QUILLET_INSTANCE", "../prod", 1);
    // A name taken from QUILLET_INSTANCE is held to the same name rule as one given by flag.
    EXPECT_EQ(qlt({"config", "show"}).error, "Error: instance name '../prod' cannot be used: it must not start with '.' or contain '/' or a NUL "
              "character\n");
    ::unsetenv("QUILLET_INSTANCE");
    // A missing instance file is reported with its path and a cause chain.
    EXPECT_THAT(qlt({"--instance", "gone", "config", "show"}).error,
                StartsWith("Error: load instance 'gone' from " + files.instance_file("gone").string() +
                           "\n\nCaused by:\n    0: config file not found at "));
    // With the pointer gone and no instance given, resolution finds nothing to use, and `config
    // view` fails with the no-instance hint.
    std::filesystem::remove(files.pointer_file());
    EXPECT_EQ(qlt({"config", "view"}).error,
              "Error: no instance configured. Run `qlt auth login --base-url <url>` to create one.\n");
}

}  // namespace
}  // namespace qlt::testing
