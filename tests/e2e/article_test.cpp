/*
 * End-to-end tests of the `article` commands, running the qlt program against the fake tracker
 * that TrackerSession provides. ArticleCommands adds qlt_in, which runs qlt with the session's
 * config file and home environment in a chosen working directory, so relative file names resolve
 * there. Each test scripts tracker replies with answer or queue, runs a command, and checks the
 * exit status, the output, the recorded requests and the files left on disk. pull writes front
 * matter recording id, summary, project, parent, tags, updated time and a content digest. push
 * compares those with the file body and with the remote copy before it posts.
 */
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// The field list that single-article GET and POST requests carry; expected targets append it to
// the path.
const std::string article_fields =
    "?fields=id,idReadable,summary,content,updated,created,hasChildren,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name),tags(id,name),visibility,reporter(login,fullName)";

// A minimal article record. updated defaults to a fixed millisecond time that tests vary for the
// stale check.
Json article_json(std::string content, std::int64_t updated = 1700000000000) {
    return {{"id", "226-0"},
            {"idReadable", "KB-A-1"},
            {"summary", "Team handbook"},
            {"content", std::move(content)},
            {"updated", updated},
            {"created", 1600000000000},
            {"project", {{"id", "0-1"}, {"shortName", "KB"}, {"name", "Knowledge"}}},
            {"tags", Json::array()}};
}

// Reads the whole file in binary mode; a missing file gives an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ArticleCommands : public TrackerSession {
protected:
    // args is taken by value so that --config can be put in front without changing the caller's
    // vector.
    [[nodiscard]] RunResult qlt_in(const std::filesystem::path& directory, std::vector<std::string> args,
                                   std::optional<std::string> stdin_text = std::nullopt) const {
        // The global --config option goes before the subcommand.
        args.insert(args.begin(), {"--config", config_file().string()});
        RunOptions options;
        // The run uses the session home's environment, not the test process's own.
        options.env = home.env();
        options.working_directory = directory;
        options.stdin_text = std::move(stdin_text);
        return run_qlt(args, options);
    }

    // create_directories does nothing if the directory already exists, so repeated calls return
    // the same ready directory.
    [[nodiscard]] std::filesystem::path work_dir() const {
        const auto directory = home.root() / "work";
        std::filesystem::create_directories(directory);
        return directory;
    }
};

// Every value an unquoted YAML scalar could misread, and the characters YAML allows only as
// escapes, read back by Python's own YAML reader.
TEST_F(ArticleCommands, PulledFileReadsTheSameInAnIndependentYamlReader) {
    // The tags include words YAML reads as booleans, nulls, numbers or dates, YAML syntax
    // characters, quotes, line breaks, non-ASCII text and control characters. Each must be quoted
    // or escaped so that the reader returns it unchanged.
    const Json tags = Json::array({"", "yes", "no", "NULL", "~", "123", "1e3", "-x", ": x", "#x", "'q'", "\"dq\"",
                                   "two\nlines", "Größe ☃", "a, b", "2026-01-01", "0x1F", "<<", "csi \xC2\x9B",
                                   "\xC2\x80\xC2\x9F", "\xC2\x85", "\xEF\xBF\xBE\xEF\xBF\xBF", "\xC2\xA0\xEF\xBF\xBD"});
    Json article = article_json("# Title\n\nBody with --- and \"quotes\"\n");
    // A multi-line summary whose second line looks like a mapping entry.
    article["summary"] = "first line\n  second: indented\n";
    // The project short name is itself a YAML truth word.
    article["project"]["shortName"] = "yes";
    // The parent's id contains a line break and characters that need escapes, while its idReadable
    // is empty; the front matter's parent is compared with this id.
    article["parentArticle"] = {{"id", "two\nlines \xC2\x9B\xEF\xBF\xBF\n"}, {"idReadable", ""}, {"summary", ""}};
    Json tag_records = Json::array();
    for (const auto& name : tags) {
        tag_records.push_back({{"id", "t"}, {"name", name}});
    }
    article["tags"] = tag_records;
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article.dump()));
    const auto file = work_dir() / "a.md";
    // --out names the file; without it, pull uses the readable id as the name.
    const auto pulled = qlt_in(work_dir(), {"article", "pull", "226-0", "--out", file.string()});
    ASSERT_EQ(pulled.status, 0) << pulled.err;
    EXPECT_EQ(pulled.out, "Pulled article KB-A-1 to " + file.string() + "\n");

    // The reader script in the source tree prints JSON holding the front matter, the body and the
    // body's SHA-256.
    const auto reader = std::filesystem::path(QLT_E2E_SOURCE_DIR) / "article_file_reader.py";
    const auto python = run_program("python3", {reader.string(), file.string()});
    ASSERT_EQ(python.status, 0) << python.err;
    const auto read_back = Json::parse(python.out);
    // Front matter keys are in snake_case.
    const auto& frontmatter = read_back["frontmatter"];
    EXPECT_EQ(frontmatter["id"], "226-0");
    EXPECT_EQ(frontmatter["id_readable"], "KB-A-1");
    EXPECT_EQ(frontmatter["summary"], article["summary"]);
    EXPECT_EQ(frontmatter["project"], "yes");
    EXPECT_EQ(frontmatter["parent"], article["parentArticle"]["id"]);
    EXPECT_EQ(frontmatter["tags"], tags);
    EXPECT_EQ(frontmatter["updated"], 1700000000000);
    // The stored digest must equal the digest of the body as the independent reader sees it.
    EXPECT_EQ(frontmatter["content_sha256"], read_back["body_sha256"]);
    EXPECT_EQ(read_back["body"], article["content"]);
}

// The body of the last POST to the article, or the marker `no POST` when none was sent.
std::string post_body(const FakeTracker& tracker) {
    const auto posts = tracker.requests("POST", "/api/articles/226-0");
    return posts.empty() ? std::string("no POST") : posts.back().body;
}

// pull, push with no edit, edit and push, push again: the file follows the tracker's copy.
TEST_F(ArticleCommands, PullEditPushRoundTrip) {
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("Line one\n").dump()));
    const auto dir = work_dir();
    const auto pulled = qlt_in(dir, {"article", "pull", "226-0"});
    ASSERT_EQ(pulled.status, 0) << pulled.err;
    EXPECT_EQ(pulled.out, "Pulled article KB-A-1 to KB-A-1.md\n");
    const auto file = dir / "KB-A-1.md";
    // The front matter's closing `---` is followed by a blank line and then the content as the
    // tracker sent it.
    EXPECT_THAT(read_file(file), ::testing::EndsWith("---\n\nLine one\n"));

    // An unchanged body means no POST, only the stale check's GET.
    EXPECT_EQ(qlt_in(dir, {"article", "push", "KB-A-1.md"}).out, "No changes to push for 226-0 (KB-A-1.md).\n");
    EXPECT_EQ(post_body(tracker), "no POST");

    // Appending a line makes the body differ from the digest stored in the front matter.
    std::ofstream(file, std::ios::app) << "Line two\n";
    // The POST reply carries a later updated time, which should end up in the file.
    tracker.answer("POST", "/api/articles/226-0",
                   Reply::json(article_json("Line one\nLine two\n", 1700000009000).dump()));
    const auto pushed = qlt_in(dir, {"article", "push", "KB-A-1.md"});
    ASSERT_EQ(pushed.status, 0) << pushed.err;
    // The 18 bytes are the pushed content: `Line one\n` is 9 bytes and `Line two\n` is 9 more.
    EXPECT_EQ(pushed.out, "Pushed KB-A-1.md (18 bytes) to KB-A-1.\n");
    // The POST body carries only the summary and the content.
    EXPECT_EQ(post_body(tracker), R"({"summary":"Team handbook","content":"Line one\nLine two\n"})");
    EXPECT_EQ(tracker.requests("POST", "/api/articles/226-0").back().target, "/api/articles/226-0" + article_fields);
    const auto rewritten = read_file(file);
    // The front matter is refreshed from the reply, so its updated time matches the tracker's.
    EXPECT_THAT(rewritten, HasSubstr("updated: 1700000009000\n"));
    EXPECT_THAT(rewritten, ::testing::EndsWith("---\n\nLine one\nLine two\n"));

    // The tracker now holds the pushed text and time, so a further push finds nothing to send.
    tracker.answer("GET", "/api/articles/226-0",
                   Reply::json(article_json("Line one\nLine two\n", 1700000009000).dump()));
    EXPECT_EQ(qlt_in(dir, {"article", "push", "KB-A-1.md"}).out, "No changes to push for 226-0 (KB-A-1.md).\n");
    // There is still only one POST in all.
    EXPECT_EQ(tracker.requests("POST", "/api/articles/226-0").size(), 1U);
}

// A file as pull writes it for a tracker body of "body\n", with the given values.
std::string pulled_text(const std::string& id, const std::string& summary, std::int64_t updated,
                        const std::string& body) {
    // Only id, summary and updated vary, and body follows the blank line after the closing fence.
    // The digest is fixed, so any other body counts as edited.
    return "---\nid: '" + id + "'\nid_readable: KB-A-1\nsummary: '" + summary +
           "'\nproject: KB\nparent: ''\ntags: []\nupdated: " + std::to_string(updated) +
           "\ncontent_sha256: 9e2ec912af5dff2a72300863864fc4da04e81999339d9fac5c7590ba8a3f4e11\n---\n\n" + body;
}

// One push scenario: the front matter values, whether the body is edited, extra flags, the remote
// updated time, and the expected status, output and requests.
struct PushCase {
    std::string name;
    std::string id;
    std::string summary;
    std::int64_t local_updated;
    bool edit_body;
    std::vector<std::string> flags;
    std::int64_t remote_updated;
    int status;
    std::string output;  // standard output, or the start of standard error on failure
    // The method and target of each request the command sends, in order.
    std::vector<std::string> requests;
};

TEST_F(ArticleCommands, PushDecisions) {
    const std::string get = "GET /api/articles/226-0" + article_fields;
    const std::string post = "POST /api/articles/226-0" + article_fields;
    const std::string missing_id =
        "Error: frontmatter is missing `id:`; cannot push without an article id. Use `qlt article create` for new "
        "articles.\n";
    const std::string empty_summary =
        "Error: frontmatter has an empty `summary:`; cannot push an article without a title\n";
    // The push is refused when the remote time is later than the local one, even for an unchanged
    // body, unless --ignore-stale is given; an equal or older remote time lets it through. A
    // missing id or blank summary fails before any request, and a dry run sends nothing, not even
    // the stale GET. Byte counts are of the pushed body, 5 for `body\n` and 6 for `body\n\n`, so a
    // changed summary alone still posts.
    const std::vector<PushCase> cases = {
        {"unchanged", "226-0", "Team handbook", 100, false, {}, 100, 0, "No changes to push for 226-0 (a.md).\n", {get}},
        {"unchanged json", "226-0", "Team handbook", 100, false, {"--json"}, 100, 0,
         "No changes to push for 226-0 (a.md).\n", {get}},
        {"summary only", "226-0", "New title", 100, false, {}, 100, 0, "Pushed a.md (5 bytes) to KB-A-1.\n", {get, post}},
        {"older remote", "226-0", "Team handbook", 100, true, {}, 99, 0, "Pushed a.md (6 bytes) to KB-A-1.\n", {get, post}},
        {"stale remote", "226-0", "Team handbook", 100, true, {}, 101, 1,
         "Error: remote article 226-0 was updated after local snapshot (remote: 101, local: 100); pass "
         "--ignore-stale to push anyway\n",
         {get}},
        {"stale ignored", "226-0", "Team handbook", 100, true, {"--ignore-stale"}, 101, 0,
         "Pushed a.md (6 bytes) to KB-A-1.\n", {get, post}},
        {"stale unchanged", "226-0", "Team handbook", 100, false, {}, 101, 1, "Error: remote article 226-0 was updated", {get}},
        {"missing id", "", "Team handbook", 100, true, {}, 100, 1, missing_id, {}},
        {"missing id dry run", "", "Team handbook", 100, true, {"--dry-run"}, 100, 1, missing_id, {}},
        {"empty summary", "226-0", "", 100, true, {}, 100, 1, empty_summary, {}},
        {"blank summary dry run", "226-0", "  ", 100, true, {"--dry-run"}, 100, 1, empty_summary, {}},
        {"dry run unchanged", "226-0", "New title", 100, false, {"--dry-run"}, 101, 0,
         "DRY-RUN: body unchanged for 226-0 (a.md); would skip POST\n", {}},
        {"dry run changed", "226-0", "Team handbook", 100, true, {"--dry-run", "--json"}, 101, 0,
         "DRY-RUN: would POST /api/articles/226-0 with updated content from a.md\n", {}},
        {"quiet dry run", "226-0", "Team handbook", 100, true, {"--dry-run", "-q"}, 101, 0, "", {}},
        {"quiet", "226-0", "Team handbook", 100, true, {"-q"}, 100, 0, "", {get, post}},
    };
    const auto dir = work_dir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The replies are set again for each case, so the stale check sees this case's remote
        // time.
        tracker.answer("GET", "/api/articles/226-0",
                                       Reply::json(article_json("body\n", c.remote_updated).dump()));
        tracker.answer("POST", "/api/articles/226-0", Reply::json(article_json("body\n", 200).dump()));
        // The extra newline makes the body differ from the one the fixed digest was made for.
        const std::string body = c.edit_body ? "body\n\n" : "body\n";
        std::ofstream(dir / "a.md") << pulled_text(c.id, c.summary, c.local_updated, body);
        // The tracker keeps every request, so the count taken here separates this case's requests
        // from earlier ones.
        const auto before = tracker.requests().size();
        std::vector<std::string> args = {"article", "push", "a.md"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // A successful run is checked on standard output and a failed one on standard error,
        // comparing only the expected prefix.
        const auto& shown = c.status == 0 ? result.out : result.err;
        EXPECT_EQ(shown.substr(0, c.output.size()), c.output);
        std::vector<std::string> sent;
        // targets() lists every request so far; only those after `before` belong to this case.
        for (auto all = targets(); const auto& target : std::vector(all.begin() + before, all.end())) {
            sent.push_back(target);
        }
        EXPECT_EQ(sent, c.requests);
    }
}

TEST_F(ArticleCommands, PushJsonPrintsTheEnvelopeEvenWhenQuiet) {
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("body\n", 100).dump()));
    tracker.answer("POST", "/api/articles/226-0", Reply::json(article_json("body\n\n", 200).dump()));
    std::ofstream(work_dir() / "a.md") << pulled_text("226-0", "Team handbook", 100, "body\n\n");
    // A -q placed before the subcommand does not silence the JSON result, and its updated value
    // comes from the POST reply.
    const auto result = qlt_in(work_dir(), {"-q", "article", "push", "a.md", "--json"});
    EXPECT_EQ(result.out, R"({
  "action": "article_push",
  "id": "226-0",
  "id_readable": "KB-A-1",
  "summary": "Team handbook",
  "updated": 200,
  "file": "a.md",
  "ok": true
}
)");
}

// An editor's save while the request is in flight is kept: just before the rename the file is
// compared with what was read, by size, modification time and digest.
TEST_F(ArticleCommands, AFileSavedWhileTheRequestIsInFlightIsLeftAsItIs) {
    const auto dir = work_dir();
    const auto file = dir / "a.md";
    // Rewrites the file but restores its modification time, so a check based on time alone would
    // miss the change.
    const auto rewrite_keeping_time = [&](const std::string& text) {
        const auto time = std::filesystem::last_write_time(file);
        std::ofstream(file, std::ios::trunc) << text;
        std::filesystem::last_write_time(file, time);
    };
    struct Case {
        std::string name;
        std::string command;  // push or create
        std::function<void()> save;
    };
    const std::vector<Case> cases = {
        {"edited", "push", [&] { std::ofstream(file, std::ios::app) << "autosaved\n"; }},
        {"same size and time", "push", [&] {
             auto text = read_file(file);
             text.back() = 'X';
             rewrite_keeping_time(text);
         }},
        {"touched", "push",
         [&] { std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1)); }},
        {"removed", "push", [&] { std::filesystem::remove(file); }},
        {"edited", "create", [&] { std::ofstream(file, std::ios::app) << "autosaved\n"; }},
    };
    // create looks up the project list to turn the short name into an id.
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("body\n", 100).dump()));
    tracker.answer("GET", "/api/admin/projects",
                   Reply::json(R"([{"id":"0-1","shortName":"KB","name":"Knowledge","archived":false}])"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.name);
        // The reply handler runs c.save while the command waits on the POST, so the change lands
        // between reading the file and renaming the new one into place.
        const auto saving = [&](const RecordedRequest&) {
            c.save();
            return Reply::json(article_json("body\n\n", 200).dump());
        };
        // The update and the create endpoints both answer through this handler.
        tracker.answer("POST", "/api/articles/226-0", saving);
        tracker.answer("POST", "/api/articles", saving);
        // push needs front matter as pull writes it; create takes a plain file that starts with a
        // heading.
        std::ofstream(file) << (c.command == "push" ? pulled_text("226-0", "Team handbook", 100, "body\n\n")
                                                    : "# Title\nbody\n\n");
        std::vector<std::string> args = {"article", c.command, "a.md"};
        if (c.command == "create") {
            args.insert(args.end(), {"--project", "KB"});
        }
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, 1);
        // The run fails with status 1 even though the tracker took the update, and for create the
        // message also names the new article.
        EXPECT_EQ(result.err, "Error: a.md changed while it was pushed; the tracker has the pushed version, the file "
                              "was left as it is (front matter not updated)" +
                                  std::string(c.command == "create" ? "; the new article is KB-A-1" : "") + "\n");
        EXPECT_EQ(result.out, "");
        std::vector<std::string> names;
        // Nothing may remain beside a.md, and no file may hold the reply's updated time.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
            EXPECT_THAT(read_file(entry.path()), ::testing::Not(HasSubstr("updated: 200")));
        }
        // In the removed case the directory must stay empty.
        EXPECT_EQ(names, c.name == "removed" ? std::vector<std::string>{} : std::vector<std::string>{"a.md"});
    }
}

// A 2xx reply that does not name the article would leave the file without its identity.
TEST_F(ArticleCommands, AReplyWithoutTheArticlesIdentityLeavesTheFileAsItIs) {
    const auto dir = work_dir();
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("body\n", 100).dump()));
    tracker.answer("GET", "/api/admin/projects",
                   Reply::json(R"([{"id":"0-1","shortName":"KB","name":"Knowledge","archived":false}])"));
    // A reply that names a different article id than the one pushed.
    Json other = article_json("body\n\n", 200);
    other["id"] = "226-9";
    const std::string left = "a.md was left as it is";
    const std::string look = "; a.md was left as it is: the article may exist on the tracker, look for it before "
                             "creating it again\n";
    struct Case {
        std::string command;
        std::string reply;
        std::string err;
    };
    // push rejects a reply with no id or with the wrong id. create rejects a reply with no id,
    // repeats any readable id and summary it did carry, and warns that the article may exist
    // anyway.
    const std::vector<Case> cases = {
        {"push", "{}", "Error: the tracker answered the update of article 226-0 with no article id; " + left +
                           " (front matter not updated)\n"},
        {"push", other.dump(), "Error: the tracker answered the update of article 226-0 with article 226-9; " + left +
                                   " (front matter not updated)\n"},
        {"create", "{}", "Error: the tracker's reply to the create names no article id" + look},
        {"create", R"({"idReadable":"KB-A-7","summary":"Title"})",
         "Error: the tracker's reply to the create names no article id (readable id KB-A-7, summary 'Title')" + look},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.reply);
        tracker.answer("POST", c.command == "push" ? "/api/articles/226-0" : "/api/articles", Reply::json(c.reply));
        const auto text = c.command == "push" ? pulled_text("226-0", "Team handbook", 100, "body\n\n")
                                              : std::string("# Title\nbody\n");
        std::ofstream(dir / "a.md") << text;
        std::vector<std::string> args = {"article", c.command, "a.md", "--json"};
        if (c.command == "create") {
            args.insert(args.end(), {"--project", "KB"});
        }
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        // The file is left byte for byte as it was written.
        EXPECT_EQ(read_file(dir / "a.md"), text);
    }
}

TEST_F(ArticleCommands, PullRefusesAnExistingFileAndAnIdThatIsNoFileName) {
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("new\n").dump()));
    const auto dir = work_dir();
    // A file already sits at the name pull would choose.
    std::ofstream(dir / "KB-A-1.md") << "old";
    const auto refused = qlt_in(dir, {"article", "pull", "226-0"});
    EXPECT_EQ(refused.status, 1);
    // Without --overwrite, pull refuses and the old content stays.
    EXPECT_EQ(refused.err, "Error: KB-A-1.md already exists; pass --overwrite to replace it\n");
    EXPECT_EQ(read_file(dir / "KB-A-1.md"), "old");
    // A dry run still reports the file it would write, even though that file exists.
    EXPECT_EQ(qlt_in(dir, {"--dry-run", "article", "pull", "226-0"}).out,
              "DRY-RUN: would write article KB-A-1 to KB-A-1.md\n");

    // A replaced file keeps its mode.
    std::filesystem::permissions(dir / "KB-A-1.md", std::filesystem::perms(0640));
    // -q silences the success line.
    ASSERT_EQ(qlt_in(dir, {"-q", "article", "pull", "226-0", "--overwrite"}).out, "");
    EXPECT_THAT(read_file(dir / "KB-A-1.md"), ::testing::EndsWith("\n\nnew\n"));
    EXPECT_EQ(std::filesystem::status(dir / "KB-A-1.md").permissions(), std::filesystem::perms(0640));

    Json nested = article_json("x");
    // A readable id with a path part cannot become a file name by itself.
    nested["idReadable"] = "../KB-A-1";
    tracker.answer("GET", "/api/articles/226-1", Reply::json(nested.dump()));
    // The refusal happens in a dry run too.
    for (const auto& flags : {std::vector<std::string>{}, std::vector<std::string>{"--dry-run"}}) {
        std::vector<std::string> args = flags;
        args.insert(args.end(), {"article", "pull", "226-1"});
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "Error: article id '../KB-A-1' cannot be used as a file name; pass --out <FILE>\n");
    }
    // An explicit --out avoids the readable id.
    EXPECT_EQ(qlt_in(dir, {"article", "pull", "226-1", "--out", "nested.md"}).status, 0);
}

TEST_F(ArticleCommands, PullReplacesFilesWhole) {
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("new\n").dump()));
    const auto dir = work_dir();
    // A link is kept and its target replaced.
    std::ofstream(dir / "target.md") << "old";
    std::filesystem::create_symlink("target.md", dir / "link.md");
    // The link is relative, so its target resolves inside the working directory.
    ASSERT_EQ(qlt_in(dir, {"article", "pull", "226-0", "--out", "link.md", "--overwrite"}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.md"));
    EXPECT_THAT(read_file(dir / "target.md"), ::testing::EndsWith("\n\nnew\n"));

    // A write that cannot be completed leaves what was there and no temporary beside it.
    std::filesystem::create_directories(dir / "taken.md" / "inside");
    const auto failed = qlt_in(dir, {"article", "pull", "226-0", "--out", "taken.md", "--overwrite"});
    EXPECT_EQ(failed.status, 1);
    // The error names the write with the path as it was given.
    EXPECT_THAT(failed.err, ::testing::StartsWith("Error: write taken.md\n"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.md" / "inside"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Only the three entries remain, with no temporary file left from the failed write.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("target.md", "link.md", "taken.md"));
}

// A name from the tracker is never followed through a link, a dangling link exists, another
// user's link in a shared directory is not followed, and a FIFO is written into.
TEST_F(ArticleCommands, PullDestinationsThatAreNoPlainFiles) {
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article_json("new\n").dump()));
    const auto dir = work_dir();
    std::filesystem::create_directories(dir / "victim");
    // The default name KB-A-1.md is taken by a link into victim whose target does not exist.
    std::filesystem::create_symlink("victim/planted", dir / "KB-A-1.md");
    // A dangling link that the user names with --out.
    std::filesystem::create_symlink("victim/mine", dir / "mine.md");
    // Only root can lchown a link to another uid, so the shared-directory case is added only when
    // running as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        std::filesystem::create_directories(dir / "shared");
        // 01777 makes the directory world-writable and sticky.
        std::filesystem::permissions(dir / "shared", std::filesystem::perms(01777));
        std::filesystem::create_symlink("../victim/theirs", dir / "shared" / "a.md");
        ASSERT_EQ(::lchown((dir / "shared" / "a.md").c_str(), 54321, 54321), 0);
    }
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // A derived name that is a link is refused even with --overwrite. A link the user names counts
    // as existing although its target is missing.
    std::vector<Case> cases = {
        {{}, "Error: `KB-A-1.md` is a symbolic link; choose where to save it with --out\n"},
        {{"--overwrite"}, "Error: `KB-A-1.md` is a symbolic link; choose where to save it with --out\n"},
        {{"--out", "mine.md"}, "Error: mine.md already exists; pass --overwrite to replace it\n"},
    };
    if (root) {
        cases.push_back({{"--out", "shared/a.md", "--overwrite"},
                         "Error: write shared/a.md\n\nCaused by:\n    shared/a.md is a symbolic link of another user "
                         "(uid 54321) in a sticky, world-writable directory; it is not followed\n"});
    }
    for (const Case& c : cases) {
        std::vector<std::string> args{"article", "pull", "226-0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.error);
        // No case may create anything through the links.
        EXPECT_TRUE(std::filesystem::is_empty(dir / "victim"));
    }

    ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);
    // Opening the read end first, without blocking, lets the writer's open go ahead; opening a
    // FIFO for writing with no reader would block.
    const int reader = ::open((dir / "pipe.md").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(qlt_in(dir, {"article", "pull", "226-0", "--out", "pipe.md", "--overwrite"}).status, 0);
    std::string piped(4096, '\0');
    // A single read, which the test relies on to receive the whole short file.
    const ssize_t got = ::read(reader, piped.data(), piped.size());
    ::close(reader);
    // A failed read counts as nothing read.
    piped.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    EXPECT_THAT(piped, ::testing::EndsWith("\n\nnew\n"));
    // The FIFO is written into, not replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.md"));
}

TEST_F(ArticleCommands, DeleteAsksFirst) {
    // Status 200 with an empty body answers the DELETE.
    tracker.answer("DELETE", "/api/articles/KB-A-1", Reply::json("", 200));
    const auto dir = work_dir();
    struct Case {
        std::vector<std::string> args;
        std::string answer;
        std::string out;
        bool deletes;
    };
    const std::string question = "Delete article KB-A-1? [y/N] ";
    // Answers are trimmed and case-insensitive: `y` or `yes` confirms, and anything else,
    // including no input, aborts. -q keeps the question and `Aborted.` but drops the success line.
    // -y skips the question, and a dry run asks nothing and sends nothing.
    const std::vector<Case> cases = {
        {{"article", "delete", "KB-A-1"}, " YES \n", question + "Deleted article KB-A-1.\n", true},
        {{"article", "delete", "KB-A-1"}, "Y\n", question + "Deleted article KB-A-1.\n", true},
        {{"-q", "article", "delete", "KB-A-1"}, "yes\n", question, true},
        {{"article", "delete", "KB-A-1"}, "yep\n", question + "Aborted.\n", false},
        {{"article", "delete", "KB-A-1"}, "", question + "Aborted.\n", false},
        {{"-q", "article", "delete", "KB-A-1"}, "n\n", question + "Aborted.\n", false},
        {{"article", "delete", "KB-A-1", "-y"}, "", "Deleted article KB-A-1.\n", true},
        {{"--dry-run", "article", "delete", "KB-A-1"}, "", "DRY-RUN: would DELETE /api/articles/KB-A-1\n", false},
        {{"--dry-run", "-q", "article", "delete", "KB-A-1"}, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " / " + c.answer);
        const auto before = tracker.requests().size();
        // The answer is fed to standard input.
        const auto result = qlt_in(dir, c.args, c.answer);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, c.out);
        // Exactly one request is sent for each confirmed delete.
        EXPECT_EQ(tracker.requests().size() - before, c.deletes ? 1U : 0U);
    }
}

// "/api/articles/.." would reach "/api" itself: such ids are refused, typed or from a file.
TEST_F(ArticleCommands, IdsThatAreNoPathSegmentAreRefusedBeforeAnythingIsSent) {
    const auto dir = work_dir();
    // A file in the pulled format whose front matter id is `.`.
    std::ofstream(dir / "dot.md") << pulled_text(".", "Team handbook", 100, "body\n");
    // Each command wraps the refusal in its own context, and an empty id is refused too.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"article", "delete", "..", "-y"}, "Error: delete article ..\n\nCaused by:\n    `..` is not an id\n"},
        {{"article", "inspect", ""}, "Error: inspect article \n\nCaused by:\n    `` is not an id\n"},
        {{"article", "pull", ".."}, "Error: fetch article ..\n\nCaused by:\n    `..` is not an id\n"},
        {{"article", "push", "dot.md"},
         "Error: fetch remote article . for stale check\n\nCaused by:\n    `.` is not an id\n"},
    };
    for (const auto& [args, err] : cases) {
        SCOPED_TRACE(args[1]);
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, err);
    }
    // No request reached the tracker in any of the cases.
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(ArticleCommands, ListReadsEveryPageWithoutTop) {
    Json all = Json::array();
    // 160 articles: more than one page of 100 but fewer than two.
    for (int i = 0; i < 160; ++i) {
        all.push_back({{"id", "226-" + std::to_string(i)}, {"idReadable", "KB-A-" + std::to_string(i)},
                       {"summary", "S"}, {"updated", 0}});
    }
    // The fake tracker pages a list by `$top` and `$skip`, and sends 42 without `$top`.
    tracker.answer("GET", "/api/articles", Reply::json(all.dump()));
    const auto listed = qlt({"article", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Json::parse(listed.out).size(), 160U);
    const std::string list =
        "GET /api/articles?fields=id,idReadable,summary,updated,parentArticle(id,idReadable,summary),"
        "project(id,shortName,name)";
    // Without --top, list reads pages of 100 until a short one: 100 items and then 60, so two
    // requests.
    EXPECT_THAT(targets(), ElementsAre(list + "&$top=100&$skip=0", list + "&$top=100&$skip=100"));
    EXPECT_EQ(Json::parse(qlt({"article", "list", "--top", "3", "--json"}).out).size(), 3U);
    // With --top a single request is made, with no $skip.
    EXPECT_EQ(targets().back(), list + "&$top=3");
}

TEST_F(ArticleCommands, ListTableAndEmptyList) {
    Json article = article_json("");
    // The parent has an empty readable id, so the table shows its id instead.
    article["parentArticle"] = {{"id", "226-9"}, {"idReadable", ""}, {"summary", ""}};
    tracker.queue("GET", "/api/articles", Reply::json(Json::array({article}).dump()));
    EXPECT_EQ(qlt({"article", "list"}).out,
              "+--------+---------------+---------+--------+------------------+\n"
              "| ID     | SUMMARY       | PROJECT | PARENT | UPDATED          |\n"
              "+==============================================================+\n"
              "| KB-A-1 | Team handbook | KB      | 226-9  | 2023-11-14 22:13 |\n"
              "+--------+---------------+---------+--------+------------------+\n");
    tracker.answer("GET", "/api/articles", Reply::json("[]"));
    // An empty list prints a message even with -q, and JSON output prints an empty array.
    EXPECT_EQ(qlt({"-q", "article", "list"}).out, "No articles.\n");
    EXPECT_EQ(qlt({"-q", "article", "list", "--json"}).out, "[]\n");
}

TEST_F(ArticleCommands, InspectShowsHostileTrackerTextEscapedAndJsonExact) {
    Json article = article_json("line \x1b[2J one\r\nsecond \xE2\x80\xAE line\n");
    // The summary holds an escape sequence and a line break that would start a forged output line.
    article["summary"] = "Evil\x1b]0;title\x07\nforged line";
    tracker.answer("GET", "/api/articles/KB-A-1", Reply::json(article.dump()));
    const auto shown = qlt({"article", "inspect", "KB-A-1"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.out.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(shown.out.find("\nforged line"), std::string::npos);
    EXPECT_THAT(shown.out, HasSubstr("\nContent:\n  line \\u{1b}[2J one\n  second \\u{202e} line\n"));
    EXPECT_THAT(shown.out, HasSubstr("  Project:     Knowledge (KB)\n  Parent:      N/A\n"));
    // The JSON output keeps the raw text exactly.
    EXPECT_EQ(Json::parse(qlt({"article", "inspect", "KB-A-1", "--json"}).out)["summary"], article["summary"]);
}

TEST_F(ArticleCommands, CreateTakesOptionsThenFrontmatterThenTheFirstHeading) {
    const auto dir = work_dir();
    // The front matter sets project, summary and parent, and the heading after it is overridden by
    // the front matter summary.
    const std::string fenced = "---\nproject: FM\nsummary: From file\nparent: 226-5\n---\n\n# Heading\n";
    const auto padding = [](int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i) {
            text += "\n";
        }
        return text;
    };
    struct Case {
        std::string file;
        std::vector<std::string> options;
        std::string out;  // or the error on failure
    };
    const std::string project_error =
        "Error: project short name is required: pass --project or set `project:` in the file's frontmatter\n";
    const std::string summary_error =
        "Error: article summary is required: pass --summary, set `summary:` in the file's frontmatter, or start "
        "the body with a `# Heading` line\n";
    const auto line = [](const std::string& project, const std::string& summary) {
        return "DRY-RUN: would POST /api/articles for project '" + project + "' with summary '" + summary + "'\n";
    };
    // Values are taken from a non-blank option first, then the front matter, then the first `# `
    // heading. A blank --summary falls through, but a blank --project is used as given. Level-two
    // headings, a tab after `#` and an empty heading are skipped, while leading spaces before `#`
    // are allowed. Front matter must open on the first line.
    const std::vector<Case> cases = {
        {"# Plain title\nbody\n", {"--project", "KB"}, line("KB", "Plain title")},
        {"# Plain title\n", {}, project_error},
        {fenced, {}, line("FM", "From file")},
        {fenced, {"--project", "OP", "--summary", "Option"}, line("OP", "Option")},
        {fenced, {"--summary", "   "}, line("FM", "From file")},
        {fenced, {"--project", "   "}, line("   ", "From file")},
        {"## Two\n#\tTab\n#   \n  # Found  \n", {"--project", "KB"}, line("KB", "Found")},
        {padding(50) + "# Too late\n", {"--project", "KB"}, summary_error},
        {padding(49) + "# Just in\r\n", {"--project", "KB"}, line("KB", "Just in")},
        {"\n---\nproject: FM\n---\n", {},
         "Error: parse frontmatter in a.md\n\nCaused by:\n    missing opening `---` frontmatter fence"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(dir / "a.md") << c.file;
        std::vector<std::string> args = {"--dry-run", "article", "create", "a.md"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto result = qlt_in(dir, args);
        const auto& shown = result.status == 0 ? result.out : result.err;
        EXPECT_EQ(shown.substr(0, c.out.size()), c.out);
        // A dry run leaves the file untouched.
        EXPECT_EQ(read_file(dir / "a.md"), c.file);
    }
    // Dry runs send nothing, not even the project lookup.
    EXPECT_TRUE(tracker.requests().empty());
}

TEST_F(ArticleCommands, CreateRewritesThePlainFileWithFrontmatter) {
    tracker.answer("GET", "/api/admin/projects",
                   Reply::json(R"([{"id":"0-1","shortName":"KB","name":"Knowledge","archived":false}])"));
    Json created = article_json("# Title\nbody\n");
    created["summary"] = "Title";
    // The create reply supplies the id that goes into the new front matter.
    tracker.answer("POST", "/api/articles", Reply::json(created.dump()));
    const auto dir = work_dir();
    std::ofstream(dir / "new.md") << "# Title\nbody\n";
    const auto result = qlt_in(dir, {"article", "create", "new.md", "--project", "KB", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, R"({
  "action": "article_create",
  "id": "226-0",
  "id_readable": "KB-A-1",
  "summary": "Title",
  "project": "KB",
  "file": "new.md",
  "ok": true
}
)");
    // The project is sent by the id found in the project list, with the file's content as it was.
    EXPECT_EQ(tracker.requests("POST", "/api/articles").back().body,
              R"({"project":{"id":"0-1"},"summary":"Title","content":"# Title\nbody\n"})");
    const auto text = read_file(dir / "new.md");
    // The plain file is rewritten with front matter in front of the unchanged body.
    EXPECT_THAT(text, ::testing::StartsWith("---\nid: '226-0'\nid_readable: KB-A-1\nsummary: Title\nproject: KB\n"));
    EXPECT_THAT(text, ::testing::EndsWith("---\n\n# Title\nbody\n"));

    tracker.answer("GET", "/api/articles/226-0", Reply::json(created.dump()));
    // The rewritten file matches the tracker, so a push finds no change.
    EXPECT_EQ(qlt_in(dir, {"article", "push", "new.md"}).out, "No changes to push for 226-0 (new.md).\n");

    const auto unknown = qlt_in(dir, {"article", "create", "new.md", "--project", "NOPE"});
    // An unknown short name fails under the create context.
    EXPECT_EQ(unknown.err, "Error: create article\n\nCaused by:\n    project 'NOPE' not found\n");
}

}  // namespace
}  // namespace qlt::testing
