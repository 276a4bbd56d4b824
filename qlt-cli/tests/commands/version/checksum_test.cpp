/*
 * Checks parse_sha256_sidecar, which pulls a SHA-256 hex digest out of a sidecar file's text. Also
 * checks verify_checksum, which fetches '<asset url>.sha256' and compares that digest with the
 * hash of the downloaded bytes. A failed check throws, and failure() returns its messages through
 * error_chain, outermost first, or an empty list when the check passes.
 */
#include "commands/version/checksum.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_tracker.hpp"
#include "quillet_client/digest.hpp"
#include "quillet_client/error.hpp"

namespace qlt::commands::version::update {
namespace {

using qlt::testing::FakeTracker;
using qlt::testing::Reply;

// The digest of the bytes 'asset', which failure() verifies by default.
const std::string digest = quillet_client::sha256_hex("asset");

// Upper-cases byte by byte; the cast to unsigned char keeps toupper defined for bytes above 0x7f.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(ChecksumSidecar, ReadsTheFormsToolsWrite) {
    const std::string d = digest;
    // The text after the last '=' is tried first; if that fails, each line is scanned for a 64-hex
    // digest at its start. Case and white space, Unicode included, do not matter, and the digest
    // comes back in lower case. 'sha=' fails both ways because '42' follows the last '=' and no
    // line starts with the digest; 63 or 65 hex characters, or a non-hex letter, are refused.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {d + "  qlt-linux-x86_64\n", d},                           // sha256sum
        {d, d},                                                    // bare
        {upper(d) + "\n", d},                                      // upper case
        {d + "  qlt-linux-x86_64\r\n", d},                         // CRLF
        {"SHA256 (qlt-linux-x86_64) = " + d + "\n", d},            // BSD style
        {"sha=" + d + "\nsize=42\n", std::nullopt},                // only the last "=" is tried
        {"note: a=b\n" + d + "\n", d},                             // line scan after a failed "="
        {"qlt-linux-x86_64  " + d + "\n", std::nullopt},          // digest not first on its line
        {"\r\n\t\u3000" + d + "\u3000x\n", d},                     // Unicode white space
        {"", std::nullopt},
        {d.substr(1), std::nullopt},
        {d + "0", std::nullopt},
        {"g" + d.substr(1), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parse_sha256_sidecar(text), expected) << text;
    }
}

// The messages of a failed check, outermost first.
std::vector<std::string> failure(FakeTracker& server, Reply reply, std::string_view bytes = "asset") {
    // Each call replaces the sidecar answer, so one server serves every case in turn while its
    // recorded requests pile up.
    server.answer("GET", "/latest/a.sha256", std::move(reply));
    try {
        // The sidecar URL is the asset URL with '.sha256' appended.
        verify_checksum(server.url() + "/latest/a", bytes);
    } catch (const std::exception& error) {
        return quillet_client::error_chain(error);
    }
    return {};
}

TEST(VerifyChecksum, InstallsOnlyWhatTheSidecarVouchesFor) {
    FakeTracker server;
    const std::string sidecar = server.url() + "/latest/a.sha256";

    EXPECT_THAT(failure(server, Reply::text(200, digest + "  a\n")), ::testing::IsEmpty());
    // The sidecar request carries no Authorization header.
    EXPECT_FALSE(server.requests().at(0).header("Authorization"));

    // 'assed' hashes differently, so the message gives both digests and the sidecar URL and
    // refuses to install.
    EXPECT_THAT(failure(server, Reply::text(200, digest + "  a\n"), "assed"),
                ::testing::ElementsAre("checksum mismatch: expected " + digest + " (from " + sidecar + "), got " +
                                       quillet_client::sha256_hex("assed") +
                                       ". Refusing to install. Re-run `qlt version update` later, or fetch the "
                                       "binary manually."));
    // White space only is not a digest, and the trimmed text after the colon is empty.
    EXPECT_THAT(failure(server, Reply::text(200, " \n")),
                ::testing::ElementsAre("sidecar at " + sidecar + " did not contain a SHA-256 digest: "));
    EXPECT_THAT(failure(server, Reply::text(200, "no\x1b]52;c;eA==\x07\nsum\n")),
                ::testing::ElementsAre("sidecar at " + sidecar +
                                       " did not contain a SHA-256 digest: no\\u{1b}]52;c;eA==\\u{7}\\u{a}sum"));
    // A non-2xx sidecar status fails with that status in the message.
    EXPECT_THAT(failure(server, Reply::text(404, "gone")),
                ::testing::ElementsAre("checksum sidecar " + sidecar + " answered HTTP 404; nothing was installed"));
    // One byte over 64 KiB exceeds the 65536-byte limit, which fails under the fetch context with
    // the size error as its cause.
    const auto too_large = failure(server, Reply::text(200, std::string(64 * 1024 + 1, 'a')));
    ASSERT_EQ(too_large.size(), 2U);
    EXPECT_EQ(too_large[0], "fetch checksum sidecar " + sidecar + "; nothing was installed");
    EXPECT_THAT(too_large[1], ::testing::HasSubstr("larger than the limit of 65536 bytes"));
}

}  // namespace
}  // namespace qlt::commands::version::update
