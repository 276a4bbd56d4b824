/*
 * Checks `mask_token`: an empty token stays empty, tokens of one to eight characters become "...",
 * and longer ones keep their first and last four characters around "...". Length is counted in
 * characters, not bytes.
 */
#include <gtest/gtest.h>

#include "commands/config/config.hpp"

namespace qlt::commands::config {
namespace {

TEST(MaskToken, ShowsFourAndFourOfLongTokensOnly) {
    // Nine characters is the shortest length whose ends are shown, while eight two-byte characters
    // make sixteen bytes and are still masked fully.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a", "..."},
        {"12345678", "..."},
        {"123456789", "1234...6789"},
        {"perm:abcdefghijklmnopqrstuvwxyz0123456789", "perm...6789"},
        // Cut by characters: each of these takes two or three bytes.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "..."},
    };
    for (const auto& [token, shown] : cases) {
        EXPECT_EQ(mask_token(quillet_client::SecretString(token)), shown) << token;
    }
}

}  // namespace
}  // namespace qlt::commands::config
