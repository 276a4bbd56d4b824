/*
 * Checks that `config view` prints the configuration as file text with the token masked, and that
 * a --config file without a token prints `token: ''`.
 */
#include <gmock/gmock.h>

#include "commands/config/instances.hpp"

namespace qlt::testing {
namespace {

class ConfigView : public ConfigCommandTest {};

TEST_F(ConfigView, PrintsTheFileFormWithTheTokenMasked) {
    EXPECT_EQ(qlt({"config", "view"}).out, "url: https://dev.example/\ntoken: perm...6789\nboard_name: Team\n");
    const auto path = home.root() / "single.yml";
    StoreFiles::write(path, "url: u\n");
    EXPECT_EQ(qlt({"--config", path.string(), "config", "view"}).out, "url: u\ntoken: ''\n");
}

}  // namespace
}  // namespace qlt::testing
