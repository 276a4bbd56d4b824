#pragma once

#include <string>

#include "commands/fixture.hpp"

namespace qlt::testing {

// Two instances beside the fixture's own, "dev" the default.
class ConfigCommandTest : public CommandTest {
protected:
    static constexpr const char* token_40 = "perm:abcdefghijklmnopqrstuvwxyz0123456789";

    ConfigCommandTest() {
        files.add_instance("dev", "url: https://dev.example/\ntoken: " + std::string(token_40) + "\nboard_name: Team\n");
        files.add_instance("prod", "url: https://prod.example\ntoken: 12345678\n");
        files.set_pointer("default: dev\n");
    }
};

}  // namespace qlt::testing
