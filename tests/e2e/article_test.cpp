#include <filesystem>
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

const std::string article_fields =
    "?fields=id,idReadable,summary,content,updated,created,hasChildren,parentArticle(id,idReadable,summary),"
    "project(id,shortName,name),tags(id,name),visibility,reporter(login,fullName)";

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

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ArticleCommands : public TrackerSession {
protected:
    [[nodiscard]] RunResult qlt_in(const std::filesystem::path& directory, std::vector<std::string> args,
                                   std::optional<std::string> stdin_text = std::nullopt) const {
        args.insert(args.begin(), {"--config", config_file().string()});
        RunOptions options;
        options.env = home.env();
        options.working_directory = directory;
        options.stdin_text = std::move(stdin_text);
        return run_qlt(args, options);
    }

    [[nodiscard]] std::filesystem::path work_dir() const {
        const auto directory = home.root() / "work";
        std::filesystem::create_directories(directory);
        return directory;
    }
};

// Every value an unquoted YAML scalar could misread, read back by Python's own YAML reader.
TEST_F(ArticleCommands, PulledFileReadsTheSameInAnIndependentYamlReader) {
    const Json tags = Json::array({"", "yes", "no", "NULL", "~", "123", "1e3", "-x", ": x", "#x", "'q'",
                                   "\"dq\"", "two\nlines", "Größe ☃", "a, b", "2026-01-01", "0x1F", "<<"});
    Json article = article_json("# Title\n\nBody with --- and \"quotes\"\n");
    article["summary"] = "first line\n  second: indented\n";
    article["project"]["shortName"] = "yes";
    article["parentArticle"] = {{"id", "1e3"}, {"idReadable", ""}, {"summary", ""}};
    Json tag_records = Json::array();
    for (const auto& name : tags) {
        tag_records.push_back({{"id", "t"}, {"name", name}});
    }
    article["tags"] = tag_records;
    tracker.answer("GET", "/api/articles/226-0", Reply::json(article.dump()));
    const auto file = work_dir() / "a.md";
    const auto pulled = qlt_in(work_dir(), {"article", "pull", "226-0", "--out", file.string()});
    ASSERT_EQ(pulled.status, 0) << pulled.err;
    EXPECT_EQ(pulled.out, "Pulled article KB-A-1 to " + file.string() + "\n");

    const auto reader = std::filesystem::path(QLT_E2E_SOURCE_DIR) / "article_file_reader.py";
    const auto python = run_program("python3", {reader.string(), file.string()});
    ASSERT_EQ(python.status, 0) << python.err;
    const auto read_back = Json::parse(python.out);
    const auto& frontmatter = read_back["frontmatter"];
    EXPECT_EQ(frontmatter["id"], "226-0");
    EXPECT_EQ(frontmatter["id_readable"], "KB-A-1");
    EXPECT_EQ(frontmatter["summary"], article["summary"]);
    EXPECT_EQ(frontmatter["project"], "yes");
    EXPECT_EQ(frontmatter["parent"], "1e3");
    EXPECT_EQ(frontmatter["tags"], tags);
    EXPECT_EQ(frontmatter["updated"], 1700000000000);
    EXPECT_EQ(frontmatter["content_sha256"], read_back["body_sha256"]);
    EXPECT_EQ(read_back["body"], article["content"]);
}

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
    EXPECT_THAT(read_file(file), ::testing::EndsWith("---\n\nLine one\n"));

    EXPECT_EQ(qlt_in(dir, {"article", "push", "KB-A-1.md"}).out, "No changes to push for 226-0 (KB-A-1.md).\n");
    EXPECT_EQ(post_body(tracker), "no POST");

    std::ofstream(file, std::ios::app) << "Line two\n";
    tracker.answer("POST", "/api/articles/226-0",
                   Reply::json(article_json("Line one\nLine two\n", 1700000009000).dump()));
    const auto pushed = qlt_in(dir, {"article", "push", "KB-A-1.md"});
    ASSERT_EQ(pushed.status, 0) << pushed.err;
    EXPECT_EQ(pushed.out, "Pushed KB-A-1.md (18 bytes) to KB-A-1.\n");
    EXPECT_EQ(post_body(tracker), R"({"summary":"Team handbook","content":"Line one\nLine two\n"})");
    EXPECT_EQ(tracker.requests("POST", "/api/articles/226-0").back().target, "/api/articles/226-0" + article_fields);
    const auto rewritten = read_file(file);
    EXPECT_THAT(rewritten, HasSubstr("updated: 1700000009000\n"));
    EXPECT_THAT(rewritten, ::testing::EndsWith("---\n\nLine one\nLine two\n"));

    tracker.answer("GET", "/api/articles/226-0",
                   Reply::json(article_json("Line one\nLine two\n", 1700000009000).dump()));
    EXPECT_EQ(qlt_in(dir, {"article", "push", "KB-A-1.md"}).out, "No changes to push for 226-0 (KB-A-1.md).\n");
    EXPECT_EQ(tracker.requests("POST", "/api/articles/226-0").size(), 1U);
}

// A file as pull writes it for a tracker body of "body\n", with the given values.
std::string pulled_text(const std::string& id, const std::string& summary, std::int64_t updated,
                        const std::string& body) {
    return "---\nid: '" + id + "'\nid_readable: KB-A-1\nsummary: '" + summary +
           "'\nproject: KB\nparent: ''\ntags: []\nupdated: " + std::to_string(updated) +
           "\ncontent_sha256: 9e2ec912af5dff2a72300863864fc4da04e81999339d9fac5c7590ba8a3f4e11\n---\n\n" + body;
}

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
        tracker.answer("GET", "/api/articles/226-0",
                                       Reply::json(article_json("body\n", c.remote_updated).dump()));
        tracker.answer("POST", "/api/articles/226-0", Reply::json(article_json("body\n", 200).dump()));
        const std::string body = c.edit_body ? "body\n\n" : "body\n";
        std::ofstream(dir / "a.md") << pulled_text(c.id, c.summary, c.local_updated, body);
        const auto before = tracker.requests().size();
        std::vector<std::string> args = {"article", "push", "a.md"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = qlt_in(dir, args);
        EXPECT_EQ(result.status, c.status) << result.err;
        const auto& shown = c.status == 0 ? result.out : result.err;
        EXPECT_EQ(shown.substr(0, c.output.size()), c.output);
        std::vector<std::string> sent;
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

}  // namespace
}  // namespace qlt::testing
