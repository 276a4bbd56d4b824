// `issue attachment get --output /dev/stdout` and `article pull --out /dev/stdout` in the
// shell's pipes and redirections: the bytes go where the shell pointed standard output, among
// what others wrote there, and standard output carries nothing else.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

const std::string sketch("qlt issue attachment get\n\x01\xff binary too\n", 39);

enum class Command { attachment_get, article_pull };

class DownloadToDescriptor : public TrackerSession {
protected:
    DownloadToDescriptor() {
        tracker.answer("GET", "/api/issues/DEMO-2/attachments",
                       Reply::json(R"([{"id":"8-2","name":"command-sketch.txt","url":"/api/files/8-2?sign=s"}])"));
        Reply file = Reply::text(200, sketch);
        file.content_type = "application/octet-stream";
        tracker.answer("GET", "/api/files/8-2", file);
        tracker.answer("GET", "/api/articles/DEMO-A-1",
                       Reply::json(R"({"id":"13-1","idReadable":"DEMO-A-1","summary":"Getting started",)"
                                   R"("content":"# Getting started\n\nRun `qlt list`.\n","updated":1700000000000})"));
    }

    // Runs the script in bash after defining `run`, the command with its destination option and
    // the rest of the arguments; OUT names the file the script redirects into.
    [[nodiscard]] RunResult bash(Command command, const std::string& script) const {
        RunOptions options;
        options.env = home.env();
        options.env.insert({{"QLT", QLT_BINARY}, {"CONFIG", config_file().string()}, {"OUT", out().string()}});
        const std::string download = command == Command::attachment_get
                                         ? "issue attachment get DEMO-2 command-sketch.txt --output"
                                         : "article pull DEMO-A-1 --out";
        const std::string run = "run() { \"$QLT\" --config \"$CONFIG\" " + download + " \"$@\"; }\n";
        return run_program("bash", {"-c", run + script}, options);
    }

    // The article as a pull writes it into a new file.
    [[nodiscard]] std::string pulled_article() const {
        const RunResult pulled = bash(Command::article_pull, R"(run "$OUT.md")");
        EXPECT_EQ(pulled.status, 0) << pulled.err;
        return file_bytes(out().string() + ".md");
    }

    [[nodiscard]] std::filesystem::path out() const { return home.root() / "out"; }

    [[nodiscard]] static std::string file_bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    [[nodiscard]] ino_t out_inode() const {
        struct stat info {};
        EXPECT_EQ(::stat(out().c_str(), &info), 0);
        return info.st_ino;
    }
};

TEST_F(DownloadToDescriptor, KeepsWhatTheDestinationHeldAndStandardOutputCarriesTheBytesAlone) {
    enum class Line { on_error, on_output };
    struct Case {
        Command command;
        std::string script;
        std::string named;   // the destination as the script names it
        std::string before;  // OUT afterwards: these, the bytes written, then `after`; it held "kept\n"
        std::string after;
        Line status;
    };
    using enum Command;
    const Case cases[] = {
        {attachment_get, R"(run /dev/stdout | cat >> "$OUT")", "/dev/stdout", "kept\n", "", Line::on_error},
        {attachment_get, R"(run /dev/stdout >> "$OUT")", "/dev/stdout", "kept\n", "", Line::on_error},
        {attachment_get, R"({ echo header; run /dev/stdout; echo footer; } > "$OUT")", "/dev/stdout", "header\n",
         "footer\n", Line::on_error},
        {attachment_get, R"(run /dev/fd/1 --quiet >> "$OUT")", "/dev/fd/1", "kept\n", "", Line::on_error},
        {attachment_get, R"({ echo header; run /proc/self/fd/1; } >> "$OUT")", "/proc/self/fd/1", "kept\nheader\n", "",
         Line::on_error},
        {attachment_get, R"(run /proc/thread-self/fd/1 >> "$OUT")", "/proc/thread-self/fd/1", "kept\n", "",
         Line::on_error},
        {attachment_get, R"(run /proc/thread-self/fd/1 | cat >> "$OUT")", "/proc/thread-self/fd/1", "kept\n", "",
         Line::on_error},
        {attachment_get, R"(run /dev/fd/3 >> "$OUT" 3>&1)", "/dev/fd/3", "kept\n", "", Line::on_error},  // a duplicate
        {attachment_get, R"(run /dev/fd/3 3>> "$OUT")", "/dev/fd/3", "kept\n", "", Line::on_output},  // another file
        {article_pull, R"(run /dev/stdout | cat >> "$OUT")", "/dev/stdout", "kept\n", "", Line::on_error},
        {article_pull, R"(run /dev/stdout >> "$OUT")", "/dev/stdout", "kept\n", "", Line::on_error},
        {article_pull, R"(run /proc/thread-self/fd/1 >> "$OUT")", "/proc/thread-self/fd/1", "kept\n", "",
         Line::on_error},
        {article_pull, R"(run /dev/fd/3 3>> "$OUT")", "/dev/fd/3", "kept\n", "", Line::on_output},
    };
    const std::string article = pulled_article();
    for (const Case& c : cases) {
        std::ofstream(out(), std::ios::binary) << "kept\n";
        const ino_t inode = out_inode();

        const RunResult result = bash(c.command, c.script);

        const bool get = c.command == attachment_get;
        const std::string line = get ? "Saved command-sketch.txt (" + std::to_string(sketch.size()) + " bytes) to " +
                                           c.named + ".\n"
                                     : "Pulled article DEMO-A-1 to " + c.named + "\n";
        EXPECT_EQ(result.status, 0) << c.script << "\n" << result.err;
        EXPECT_EQ(file_bytes(out()), c.before + (get ? sketch : article) + c.after) << c.script;
        EXPECT_EQ(out_inode(), inode) << c.script;
        EXPECT_EQ(result.err, c.status == Line::on_error ? line : "") << c.script;
        EXPECT_EQ(result.out, c.status == Line::on_output ? line : "") << c.script;
    }
}

// A descriptor closed when qlt starts may hold a socket of its own by the time of the write, as
// libcurl's takes the lowest free ones (1 with standard output closed, else 3) while the
// article is fetched: it is refused, never written into.
TEST_F(DownloadToDescriptor, ADescriptorThatIsNotOpenIsNamedAsSuch) {
    struct Case {
        Command command;
        std::string script;
        std::string error;
    };
    using enum Command;
    const Case cases[] = {
        {article_pull, "run /dev/stdout >&-", "descriptor 1 is not open"},
        {attachment_get, "run /dev/stdout >&-", "descriptor 1 is not open"},
        {article_pull, "run /dev/fd/3 3>&-", "descriptor 3 is not open"},
        {article_pull, "run /dev/fd/7 7>&-", "descriptor 7 is not open"},
        {attachment_get, "run /dev/fd/7 7>&-", "descriptor 7 is not open"},
    };
    for (const Case& c : cases) {
        const RunResult result = bash(c.command, c.script);

        EXPECT_EQ(result.status, 1) << c.script;
        EXPECT_THAT(result.err, HasSubstr(c.error)) << c.script;
        EXPECT_EQ(result.out, "") << c.script;
    }
}

}  // namespace
}  // namespace qlt::testing
