/*
 * Standard input or a file that qlt can't read to the end must fail the command with an error
 * rather than be taken as empty text. Each case runs qlt from a shell prepared by a setup line and
 * checks the exit status and the exact error. No case may send a request.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using TextInput = TrackerSession;

// One refused run: the shell setup, the qlt arguments and the whole expected stderr.
struct Refusal {
    std::string setup;  // shell lines run before qlt starts
    std::vector<std::string> args;
    std::string err;
};

// Builds qlt's error layout: the context, a blank line, then the cause indented under Caused by.
std::string report(const std::string& context, const std::string& cause) {
    return "Error: " + context + "\n\nCaused by:\n    " + cause + "\n";
}

TEST_F(TextInput, StandardInputThatCannotBeReadIsAnErrorNotEmptyText) {
    const std::vector<std::string> description = {"issue", "update", "ABC-1", "--description-file", "-"};
    const std::vector<std::string> comment = {"issue", "comment", "ABC-1", "--comment-file", "-"};
    const std::vector<std::string> question = {"issue", "delete", "ABC-1"};
    const std::string body = "read body from stdin";
    const std::string answer = "read confirmation from stdin";
    // A closed descriptor 0 must not be taken over by the configuration file qlt opens first.
    const std::string closed = "exec <&-";
    // Standard input is opened on the root directory, so reading it fails with "Is a directory".
    const std::string directory = "exec < /";
    for (const auto& c : std::vector<Refusal>{
             {closed, description, report(body, "Bad file descriptor")},
             {closed, comment, report(body, "Bad file descriptor")},
             {closed, question, report(answer, "Bad file descriptor")},
             {directory, description, report(body, "Is a directory")},
             {directory, comment, report(body, "Is a directory")},
             {directory, question, report(answer, "Is a directory")},
         }) {
        const auto result = qlt_after(c.setup, c.args);
        // The setup and the subcommand name the failing case.
        EXPECT_EQ(result.status, 1) << c.setup << ": " << c.args[1];
        EXPECT_EQ(result.err, c.err) << c.setup << ": " << c.args[1];
    }
    EXPECT_THAT(targets(), ::testing::IsEmpty());
}

TEST_F(TextInput, AnEndlessInputFailsAtOnce) {
    // /dev/zero never ends, so each read must stop at the 64 MiB limit. A file and standard input
    // are reported in different words.
    const std::string larger = "the file is larger than 64 MiB";
    for (const auto& c : std::vector<Refusal>{
             {"", {"issue", "create", "--project", "P", "--summary", "s", "--description-file", "/dev/zero"},
              report("read body file '/dev/zero'", larger)},
             {"", {"article", "push", "/dev/zero"}, report("read /dev/zero", larger)},
             {"", {"article", "create", "/dev/zero", "--project", "P"}, report("read /dev/zero", larger)},
             {"exec < /dev/zero", {"issue", "comment", "ABC-1", "--comment-file", "-"},
              report("read body from stdin", "standard input is larger than 64 MiB")},
         }) {
        const auto result = qlt_after(c.setup, c.args);
        EXPECT_EQ(result.status, 1) << c.args[1];
        EXPECT_EQ(result.err, c.err) << c.args[1];
    }
    EXPECT_THAT(targets(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace qlt::testing
