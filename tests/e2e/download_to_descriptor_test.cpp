// `issue attachment get --output /dev/stdout` in the shell's pipes and redirections: the bytes
// go where the shell pointed standard output, among what others wrote there, and standard
// output carries nothing else.
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

const std::string sketch("qlt issue attachment get\n\x01\xff binary too\n", 39);

class DownloadToDescriptor : public TrackerSession {
protected:
    DownloadToDescriptor() {
        tracker.answer("GET", "/api/issues/DEMO-2/attachments",
                       Reply::json(R"([{"id":"8-2","name":"command-sketch.txt","url":"/api/files/8-2?sign=s"}])"));
        Reply file = Reply::text(200, sketch);
        file.content_type = "application/octet-stream";
        tracker.answer("GET", "/api/files/8-2", file);
    }

    // Runs the script in bash after defining `get`, the download with --output and the rest
    // of the arguments; OUT names the file the script redirects into.
    [[nodiscard]] RunResult bash(const std::string& script) const {
        RunOptions options;
        options.env = home.env();
        options.env.insert({{"QLT", QLT_BINARY}, {"CONFIG", config_file().string()}, {"OUT", out().string()}});
        const std::string get =
            "get() { \"$QLT\" --config \"$CONFIG\" issue attachment get DEMO-2 command-sketch.txt --output \"$@\"; }\n";
        return run_program("bash", {"-c", get + script}, options);
    }

    [[nodiscard]] std::filesystem::path out() const { return home.root() / "out"; }

    [[nodiscard]] std::string out_bytes() const {
        std::ifstream in(out(), std::ios::binary);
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
        std::string script;
        std::string output;  // as --output names it
        std::string file;    // OUT afterwards; it held "kept\n" before
        Line saved;
    };
    const Case cases[] = {
        {R"(get /dev/stdout | cat >> "$OUT")", "/dev/stdout", "kept\n" + sketch, Line::on_error},
        {R"(get /dev/stdout >> "$OUT")", "/dev/stdout", "kept\n" + sketch, Line::on_error},
        {R"({ echo header; get /dev/stdout; echo footer; } > "$OUT")", "/dev/stdout", "header\n" + sketch + "footer\n",
         Line::on_error},
        {R"(get /dev/fd/1 --quiet >> "$OUT")", "/dev/fd/1", "kept\n" + sketch, Line::on_error},
        {R"({ echo header; get /proc/self/fd/1; } >> "$OUT")", "/proc/self/fd/1", "kept\nheader\n" + sketch,
         Line::on_error},
        {R"(get /dev/fd/3 >> "$OUT" 3>&1)", "/dev/fd/3", "kept\n" + sketch, Line::on_error},  // a duplicate of it
        {R"(get /dev/fd/3 3>> "$OUT")", "/dev/fd/3", "kept\n" + sketch, Line::on_output},     // another file
    };
    for (const Case& c : cases) {
        std::ofstream(out(), std::ios::binary) << "kept\n";
        const ino_t inode = out_inode();

        const RunResult result = bash(c.script);

        const std::string saved = "Saved command-sketch.txt (" + std::to_string(sketch.size()) + " bytes) to " +
                                  c.output + ".\n";
        EXPECT_EQ(result.status, 0) << c.script << "\n" << result.err;
        EXPECT_EQ(out_bytes(), c.file) << c.script;
        EXPECT_EQ(out_inode(), inode) << c.script;
        EXPECT_EQ(result.err, c.saved == Line::on_error ? saved : "") << c.script;
        EXPECT_EQ(result.out, c.saved == Line::on_output ? saved : "") << c.script;
    }
}

}  // namespace
}  // namespace qlt::testing
