/*
 * Checks read_text_arg, which takes a command's text from inline text, from a file path, or from
 * standard input when the path is '-'. The file or standard input replaces the inline text. It
 * also checks that read_file_text adds a UTF-8 check over read_file_bytes. Errors go through
 * format_error_report, so whole messages and their causes are compared.
 */
#include "commands/toolkit/input.hpp"

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qlt/error_report.hpp"
#include "qlt/io.hpp"
#include "store_files.hpp"
#include "temp_home.hpp"

namespace qlt::commands {
namespace {

using ::testing::StartsWith;
using testing::StoreFiles;

// Runs step and returns its formatted error report, or 'no error' if it returns normally; only
// std::exception and its subclasses are caught.
std::string failure(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        return format_error_report(error);
    }
    return "no error";
}

class ReadTextArg : public ::testing::Test {
protected:
    // Writes bytes to a file under the temporary home and returns its path as the string a user
    // would type.
    std::string file(const std::string& name, const std::string& bytes) const {
        const auto path = home.root() / name;
        StoreFiles::write(path, bytes);
        return path.string();
    }

    testing::TempHome home;
};

TEST_F(ReadTextArg, InlineTextPassesUnchangedWithoutAFile) {
    TestIo io("ignored");
    // Inline text keeps its spaces and newline, and standard input is not read without '-'.
    EXPECT_EQ(read_text_arg(io.io(), "  two  words\n", std::nullopt), "  two  words\n");
    // With neither argument the result is nullopt, not an empty string.
    EXPECT_EQ(read_text_arg(io.io(), std::nullopt, std::nullopt), std::nullopt);
}

TEST_F(ReadTextArg, AFileOrStandardInputReplacesTheInlineText) {
    TestIo io("from stdin\n\u00e9");
    EXPECT_EQ(read_text_arg(io.io(), "inline", "-"), "from stdin\n\u00e9");
    // File contents are returned byte for byte, CRLF and outer spaces included.
    EXPECT_EQ(read_text_arg(io.io(), "inline", file("d.txt", " body \r\n")), " body \r\n");
    // An empty file or an empty standard input gives an empty string, distinct from nullopt.
    EXPECT_EQ(read_text_arg(io.io(), std::nullopt, file("empty.txt", "")), std::string());
    TestIo empty;
    EXPECT_EQ(read_text_arg(empty.io(), std::nullopt, "-"), std::string());
}

TEST_F(ReadTextArg, FailuresNameTheSourceAsTyped) {
    // The trailing 0xff byte makes standard input invalid UTF-8.
    TestIo bad_stdin("ok \xff");
    EXPECT_EQ(failure([&] { (void)read_text_arg(bad_stdin.io(), std::nullopt, "-"); }),
              "Error: read body from stdin\n\nCaused by:\n    stream did not contain valid UTF-8\n");

    const std::string latin1 = file("latin1.txt", "caf\xe9");
    TestIo io;
    // An undecodable file names the path as typed in the outer message, where standard input says
    // 'from stdin'.
    EXPECT_EQ(failure([&] { (void)read_text_arg(io.io(), std::nullopt, latin1); }),
              "Error: body file '" + latin1 + "' is not valid UTF-8\n\nCaused by:\n    stream did not contain valid UTF-8\n");

    const std::string missing = (home.root() / "missing.txt").string();
    // A missing file fails at open with the system's text as cause; only the start of the report
    // is compared.
    EXPECT_THAT(failure([&] { (void)read_text_arg(io.io(), std::nullopt, missing); }),
                StartsWith("Error: read body file '" + missing + "'\n\nCaused by:\n    open: No such file or directory"));
}

TEST(ReadFileText, RefusesBytesThatAreNotUtf8) {
    const testing::TempHome home;
    const auto path = home.root() / "a.md";
    StoreFiles::write(path, "\xc3(");
    // read_file_bytes returns the invalid sequence untouched; only read_file_text refuses it.
    EXPECT_EQ(read_file_bytes(path), "\xc3(");
    EXPECT_EQ(failure([&] { (void)read_file_text(path); }), "Error: stream did not contain valid UTF-8\n");
}

}  // namespace
}  // namespace qlt::commands
