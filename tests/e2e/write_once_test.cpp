// A write reaches the tracker once, whatever becomes of the connection it could go on: a
// kept-alive connection closed once a write on it was read, a connection that dies before the
// reply, a redirect answered on a connection that drops whatever comes after it.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "demo/demo_tracker.hpp"
#include "process_runner.hpp"
#include "temp_home.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

bool is_write_request(const RecordedRequest& request) { return request.method != "GET" && request.method != "HEAD"; }

// Everything a write carried, so that a second sending of it shows.
std::string carried(const RecordedRequest& request) {
    std::string text = request.method + " " + request.target + "\n" + request.body;
    for (const RecordedPart& part : request.parts) {
        text += "\n[" + part.name + " " + part.file_name + "]" + part.content;
    }
    return text;
}

bool used_before(const std::vector<RecordedRequest>& log, const RecordedRequest& request) {
    return std::count_if(log.begin(), log.end(),
                         [&](const RecordedRequest& r) { return r.client_port == request.client_port; }) > 1;
}

// Each line makes one or more writes; the first is the one the faults meet.
const std::vector<std::vector<std::string>> write_lines = {
    {"issue", "create", "--project", "DEMO", "--summary", "Sent once"},
    {"issue", "daily-sync", "DEMO-2", "--minutes", "30", "--comment", "notes"},
    {"issue", "update", "DEMO-3", "--summary", "Renamed once", "--state", "Open"},
    {"work", "add", "DEMO-2", "30", "fixing"},
    {"work", "delete", "DEMO-5", "8-3", "-y"},
    {"article", "push", "DEMO-A-1.md"},
    {"issue", "attachment", "add", "DEMO-3", "notes.txt"},
};

// Large enough to be sent in many pieces.
std::string file_content() {
    std::string text;
    for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i) + " of the notes\n";
    return text;
}

class WrittenOnce : public ::testing::Test {
protected:
    WrittenOnce() {
        std::filesystem::create_directories(work());
        std::ofstream(config()) << "url: \"" << tracker.url() << "\"\ntoken: \"" << DemoTracker::token << "\"\n";
        std::ofstream(work() / "notes.txt") << file_content();
        EXPECT_EQ(qlt({"article", "pull", "DEMO-A-1"}).status, 0);
        std::ofstream(work() / "DEMO-A-1.md", std::ios::app) << "Pushed once.\n";
    }

    [[nodiscard]] std::filesystem::path work() const { return home.root() / "work"; }
    [[nodiscard]] std::filesystem::path config() const { return home.root() / "demo.yml"; }

    [[nodiscard]] RunResult qlt(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--config", config().string()});
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        options.working_directory = work();
        return run_qlt(args, options);
    }

    [[nodiscard]] std::vector<RecordedRequest> writes_since(std::size_t logged) const {
        const auto log = tracker.server().requests();
        std::vector<RecordedRequest> writes;
        for (std::size_t i = logged; i < log.size(); ++i) {
            if (is_write_request(log[i])) writes.push_back(log[i]);
        }
        return writes;
    }

    [[nodiscard]] std::size_t logged() const { return tracker.server().requests().size(); }

    [[nodiscard]] std::size_t attachments_of(const std::string& issue) const {
        const std::string listed = qlt({"issue", "attachment", "list", issue, "--json"}).out;
        std::size_t count = 0;
        for (auto at = listed.find("\"name\""); at != std::string::npos; at = listed.find("\"name\"", at + 1)) ++count;
        return count;
    }

    // From now on, the first write is answered with a redirect of `status` to its own target on
    // `elsewhere` (by default the tracker itself); a request on the connection that carried that
    // answer is dropped.
    void redirect_first_write(int status, std::string elsewhere = {}) {
        struct Redirected {
            std::mutex mutex;
            std::optional<int> port;
        };
        auto redirected = std::make_shared<Redirected>();
        tracker.server().set_gate([redirected, status, elsewhere](const RecordedRequest& request) -> std::optional<Reply> {
            const std::lock_guard lock(redirected->mutex);
            if (redirected->port == request.client_port) return Reply::dropped();
            if (!is_write_request(request) || redirected->port) return std::nullopt;
            redirected->port = request.client_port;
            return Reply::redirect(elsewhere + request.target, status);
        });
    }

    TempHome home;
    DemoTracker tracker;
};

std::string line_text(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

TEST_F(WrittenOnce, AWriteNeverGoesOnAConnectionThatCarriedARequest) {
    // As a server that closes a kept-alive connection once it has read a write on it.
    tracker.server().set_gate([&server = tracker.server()](const RecordedRequest& request) -> std::optional<Reply> {
        if (is_write_request(request) && used_before(server.requests(), request)) return Reply::dropped();
        return std::nullopt;
    });
    const std::size_t start = logged();
    for (const auto& line : write_lines) {
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 0) << line_text(line) << "\n" << result.err;
    }
    std::map<std::string, int> sent;
    for (const RecordedRequest& write : writes_since(start)) ++sent[carried(write)];
    EXPECT_GE(sent.size(), write_lines.size());
    for (const auto& [write, times] : sent) EXPECT_EQ(times, 1) << write.substr(0, write.find('\n'));
}

TEST_F(WrittenOnce, AWriteWhoseConnectionDiesBeforeTheReplyFailsAndIsNotSentAgain) {
    // The tracker takes the write whole, makes its change, and the connection dies.
    auto armed = std::make_shared<std::atomic<bool>>(false);
    tracker.server().set_filter([armed](const RecordedRequest& request, Reply reply) {
        return is_write_request(request) && armed->exchange(false) ? Reply::dropped() : reply;
    });
    for (const auto& line : write_lines) {
        const std::size_t start = logged();
        *armed = true;
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 1) << line_text(line);
        EXPECT_THAT(result.err, HasSubstr(": the connection closed before the tracker answered; the change may have "
                                          "been made, so check before you retry"))
            << line_text(line);
        EXPECT_EQ(writes_since(start).size(), 1U) << line_text(line);
    }
}

constexpr std::string_view change_warning = "; the change may have been made, so check before you retry";

Reply head_cut(Reply reply, HeadCut cut) {
    reply.head_cut = cut;
    return reply;
}

// Where a write's reply is cut. The tracker makes the change, or, `before_routes`, a proxy in
// front of it answers a status line and closes, and nothing is made.
struct CutReply {
    std::string name;
    std::function<Reply(Reply)> cut;
    bool before_routes = false;
    std::string says = {};  // the cause, when not the cut headers'
};

const CutReply cut_replies[] = {
    {"after_its_status_line", [](Reply reply) { return head_cut(std::move(reply), HeadCut::after_status_line); }},
    {"inside_its_headers", [](Reply reply) { return head_cut(std::move(reply), HeadCut::inside_headers); }},
    {"inside_its_body",
     [](Reply reply) {
         if (reply.body.empty()) reply.body = "{}";  // an empty body has nothing to cut
         reply.cut_body_short = true;
         return reply;
     },
     false, "transfer closed with "},
    {"by_a_proxy_after_a_status_line",
     [](Reply reply) { return head_cut(std::move(reply), HeadCut::after_status_line); }, true},
};

void PrintTo(const CutReply& cut, std::ostream* out) { *out << cut.name; }

class WrittenOnceCut : public WrittenOnce, public ::testing::WithParamInterface<CutReply> {};

// The user cannot tell whether the change was made, so is told to check.
TEST_P(WrittenOnceCut, AWriteWhoseReplyIsCutFailsSayingTheChangeMayHaveBeenMade) {
    const CutReply& cut = GetParam();
    const std::string says = cut.says.empty() ? "the reply ended inside its headers" + std::string(change_warning) : cut.says;
    auto armed = std::make_shared<std::atomic<bool>>(false);
    const auto hits = [armed](const RecordedRequest& request) { return is_write_request(request) && armed->exchange(false); };
    if (cut.before_routes) {
        tracker.server().set_gate([hits, &cut](const RecordedRequest& request) -> std::optional<Reply> {
            return hits(request) ? std::optional(cut.cut(Reply::json("{}"))) : std::nullopt;
        });
    } else {
        tracker.server().set_filter([hits, &cut](const RecordedRequest& request, Reply reply) {
            return hits(request) ? cut.cut(std::move(reply)) : reply;
        });
    }
    for (const auto& line : write_lines) {
        SCOPED_TRACE(line_text(line));
        const std::size_t start = logged();
        *armed = true;
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_THAT(result.err, HasSubstr(says));
        EXPECT_THAT(result.err, HasSubstr(change_warning));
        EXPECT_EQ(writes_since(start).size(), 1U);
        if (cut.before_routes) {
            EXPECT_EQ(result.out, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, WrittenOnceCut, ::testing::ValuesIn(cut_replies),
                         [](const ::testing::TestParamInfo<CutReply>& info) { return info.param.name; });

TEST_F(WrittenOnce, ARedirectedWriteIsSentAgainOnAConnectionOfItsOwn) {
    for (const auto& line : write_lines) {
        const std::size_t start = logged();
        redirect_first_write(307);
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 0) << line_text(line) << "\n" << result.err;
        const auto writes = writes_since(start);
        ASSERT_GE(writes.size(), 2U) << line_text(line);
        EXPECT_EQ(carried(writes[1]), carried(writes[0])) << line_text(line);
        EXPECT_NE(writes[1].client_port, writes[0].client_port);
        for (std::size_t i = 2; i < writes.size(); ++i) EXPECT_NE(carried(writes[i]), carried(writes[0]));
    }
}

TEST_F(WrittenOnce, ARedirectedUploadStoresOneAttachmentSendingTheWholeFileEachTime) {
    const std::string content = file_content();
    for (const int status : {307, 308}) {
        SCOPED_TRACE(status);
        const std::size_t before = attachments_of("DEMO-3");
        const std::size_t start = logged();
        redirect_first_write(status);
        const RunResult result = qlt({"issue", "attachment", "add", "DEMO-3", "notes.txt"});
        EXPECT_EQ(result.status, 0) << result.err;
        const auto writes = writes_since(start);
        ASSERT_EQ(writes.size(), 2U);
        for (const RecordedRequest& upload : writes) {
            ASSERT_EQ(upload.parts.size(), 1U);
            EXPECT_TRUE(upload.parts[0].content == content);
        }
        tracker.server().set_gate(nullptr);
        EXPECT_EQ(attachments_of("DEMO-3"), before + 1);
    }
}

TEST_F(WrittenOnce, AnUploadRedirectedToAnotherOriginIsRefused) {
    FakeTracker elsewhere;
    elsewhere.set_default(Reply::json("[]"));
    redirect_first_write(307, elsewhere.url());
    const RunResult result = qlt({"issue", "attachment", "add", "DEMO-3", "notes.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("with 307 to " + elsewhere.url() + "/api/issues/DEMO-3/attachments"));
    EXPECT_THAT(result.err, HasSubstr("qlt did not follow it, so the change was probably not made"));
    EXPECT_TRUE(elsewhere.requests().empty());
    tracker.server().set_gate(nullptr);
    EXPECT_EQ(attachments_of("DEMO-3"), 0U);
}

}  // namespace
}  // namespace qlt::testing
