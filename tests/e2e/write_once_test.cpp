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
#include "transport_texts.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

// GET and HEAD count as reads; every other method is a write, the kind that must reach the tracker
// only once.
bool is_write_request(const RecordedRequest& request) { return request.method != "GET" && request.method != "HEAD"; }

// Everything a write carried, so that a second sending of it shows.
std::string carried(const RecordedRequest& request) {
    // Method, target, body and each multipart part's name, file name and content go into one text,
    // so two sendings of the same write give equal texts and counting them in a map shows a
    // duplicate.
    std::string text = request.method + " " + request.target + "\n" + request.body;
    for (const RecordedPart& part : request.parts) {
        text += "\n[" + part.name + " " + part.file_name + "]" + part.content;
    }
    return text;
}

// True when more than one logged request came from this request's client port, meaning the
// connection had already carried a request.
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
    // Appends numbered lines until the text reaches at least 300,000 characters. Because the lines
    // are numbered, a body that is cut short or sent out of order no longer equals this text.
    for (int i = 0; text.size() < 300'000; ++i) text += "line " + std::to_string(i) + " of the notes\n";
    return text;
}

class WrittenOnce : public ::testing::Test {
protected:
    // The config is written first, so the article pull reaches the demo tracker with its token.
    // The pull runs before any gate or filter is set, so DEMO-A-1.md exists for `article push`,
    // and the appended line gives the push a change to send.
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
        // Every run is given --config. NO_COLOR keeps colour codes out of the compared error text,
        // and the work directory lets relative names such as notes.txt resolve.
        args.insert(args.begin(), {"--config", config().string()});
        RunOptions options;
        options.env = home.env();
        options.env["NO_COLOR"] = "1";
        options.working_directory = work();
        return run_qlt(args, options);
    }

    // Keeps only the write requests at index `logged` or later, where `logged` is the log size
    // taken by logged() before a run.
    [[nodiscard]] std::vector<RecordedRequest> writes_since(std::size_t logged) const {
        const auto log = tracker.server().requests();
        std::vector<RecordedRequest> writes;
        for (std::size_t i = logged; i < log.size(); ++i) {
            if (is_write_request(log[i])) writes.push_back(log[i]);
        }
        return writes;
    }

    [[nodiscard]] std::size_t logged() const { return tracker.server().requests().size(); }

    // Counts the occurrences of the "name" key in the JSON listing, taking each one as one
    // attachment.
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
        // The state is shared so that the gate lambda keeps it across calls. It is locked because
        // requests may reach the gate from separate connections.
        struct Redirected {
            std::mutex mutex;
            std::optional<int> port;
        };
        auto redirected = std::make_shared<Redirected>();
        tracker.server().set_gate([redirected, status, elsewhere](const RecordedRequest& request) -> std::optional<Reply> {
            const std::lock_guard lock(redirected->mutex);
            // Once a port has carried the redirect, every later request on that connection is
            // dropped.
            if (redirected->port == request.client_port) return Reply::dropped();
            // Reads pass through, and so does every write after the first redirect was given.
            if (!is_write_request(request) || redirected->port) return std::nullopt;
            redirected->port = request.client_port;
            // With `elsewhere` empty, the Location is the bare target, so the redirect points back
            // at the tracker itself.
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
    // Each line makes at least one write of its own, so there are at least as many distinct texts
    // as lines.
    EXPECT_GE(sent.size(), write_lines.size());
    // A write that was dropped and then sent again would be counted twice here.
    for (const auto& [write, times] : sent) EXPECT_EQ(times, 1) << write.substr(0, write.find('\n'));
}

TEST_F(WrittenOnce, AWriteWhoseConnectionDiesBeforeTheReplyFailsAndIsNotSentAgain) {
    // The tracker takes the write whole, makes its change, and the connection dies.
    auto armed = std::make_shared<std::atomic<bool>>(false);
    // The filter sees the reply the tracker already built, so the change is made before the
    // connection dies. exchange(false) disarms the filter, so it hits only the first write after
    // arming.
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
        // Exactly one write was sent, so the client did not retry after the failure.
        EXPECT_EQ(writes_since(start).size(), 1U) << line_text(line);
    }
}


// A redirect whose head stops after its Location line (or at `cut`), leading to `location`.
Reply cut_redirect(std::string location, int status, HeadCut cut = HeadCut::after_headers) {
    return head_cut(Reply::redirect(std::move(location), status), cut);
}

// Returns the query from '?' on, or an empty string; for example, "/a?x=1" gives "?x=1".
std::string query_of(const std::string& target) {
    const auto question = target.find('?');
    return question == std::string::npos ? "" : target.substr(question);
}

// What a write is answered with instead of the tracker's reply: after the tracker made the
// change, or, `before_routes`, by a proxy in front of it, so that nothing is made. `elsewhere`
// is another origin's address.
struct CutReply {
    std::string name;
    std::function<Reply(const RecordedRequest&, Reply, const std::string& elsewhere)> cut;
    // When set, the cut is installed as a gate, so the tracker never handles the write and no
    // change is made.
    bool before_routes = false;
    // The substring the error output must contain besides the change warning.
    std::string says = std::string(cut_head);  // the cause the line fails with
};

const CutReply cut_replies[] = {
    {"after_its_status_line",
     [](const RecordedRequest&, Reply reply, const std::string&) { return head_cut(std::move(reply), HeadCut::after_status_line); }},
    {"inside_its_headers",
     [](const RecordedRequest&, Reply reply, const std::string&) { return head_cut(std::move(reply), HeadCut::inside_headers); }},
    {"inside_its_body",
     [](const RecordedRequest&, Reply reply, const std::string&) {
         if (reply.body.empty()) reply.body = "{}";  // an empty body has nothing to cut
         reply.cut_body_short = true;
         return reply;
     },
     false, "transfer closed with "},
    {"by_a_proxy_after_a_status_line",
     [](const RecordedRequest&, Reply reply, const std::string&) { return head_cut(std::move(reply), HeadCut::after_status_line); },
     true},
    {"after_a_line_of_blanks",
     [](const RecordedRequest&, Reply reply, const std::string&) { return head_cut(std::move(reply), HeadCut::after_a_line_of_blanks); }},
    {"by_a_proxy_after_a_line_of_blanks",
     [](const RecordedRequest&, Reply reply, const std::string&) { return head_cut(std::move(reply), HeadCut::after_a_line_of_blanks); },
     true},
    {"as_a_redirect_to_its_own_address_cut_after_its_location",
     [](const RecordedRequest& request, Reply, const std::string&) { return cut_redirect(request.target, 307); }},
    {"as_a_redirect_to_its_own_address_cut_after_a_line_of_blanks",
     [](const RecordedRequest& request, Reply, const std::string&) {
         return cut_redirect(request.target, 307, HeadCut::after_a_line_of_blanks);
     }},
    {"as_a_redirect_to_another_origin_cut_after_its_location",
     [](const RecordedRequest& request, Reply, const std::string& elsewhere) {
         return cut_redirect(elsewhere + request.target, 307);
     }},
    {"by_a_proxy_as_a_see_other_to_an_issue_cut_after_its_location",
     [](const RecordedRequest& request, Reply, const std::string&) {
         // The 303 points at an issue and keeps the write's query. The test then checks that no
         // request follows the write, so the client must not follow this redirect.
         return cut_redirect("/api/issues/DEMO-2" + query_of(request.target), 303);
     },
     true},
    {"by_bytes_that_are_not_http",
     [](const RecordedRequest&, Reply, const std::string&) {
         Reply reply;
         // The status line does not start with HTTP, so the client cannot read it as an HTTP
         // reply.
         reply.raw = "XTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
         return reply;
     },
     false, "Received HTTP/0.9 when not allowed"},
    {"by_a_web_page",
     [](const RecordedRequest&, Reply, const std::string&) {
         // A 200 answer carrying HTML instead of JSON; the only expected cause text is the change
         // warning itself.
         Reply page = Reply::text(200, "<html><body>Signed out</body></html>");
         page.content_type = "text/html";
         return page;
     },
     false, std::string(change_warning)},
};

// Names each parameter in gtest output by its case name.
void PrintTo(const CutReply& cut, std::ostream* out) { *out << cut.name; }

class WrittenOnceCut : public WrittenOnce, public ::testing::WithParamInterface<CutReply> {
protected:
    // A second origin that cut redirects may point at; the test requires that it receives nothing.
    FakeTracker elsewhere;
};

// The user cannot tell whether the change was made, so is told to check; nothing is sent on to
// where a cut redirect pointed.
TEST_P(WrittenOnceCut, AWriteWhoseReplyIsCutFailsSayingTheChangeMayHaveBeenMade) {
    const CutReply& cut = GetParam();
    auto armed = std::make_shared<std::atomic<bool>>(false);
    // True only for the first write after arming, because exchange clears the flag.
    const auto hits = [armed](const RecordedRequest& request) { return is_write_request(request) && armed->exchange(false); };
    const std::string other = elsewhere.url();
    // Proxy cases build the cut from an empty JSON reply before the tracker routes the write. The
    // other cases alter the tracker's real reply after the change was made.
    if (cut.before_routes) {
        tracker.server().set_gate([hits, &cut, other](const RecordedRequest& request) -> std::optional<Reply> {
            return hits(request) ? std::optional(cut.cut(request, Reply::json("{}"), other)) : std::nullopt;
        });
    } else {
        tracker.server().set_filter([hits, &cut, other](const RecordedRequest& request, Reply reply) {
            return hits(request) ? cut.cut(request, std::move(reply), other) : reply;
        });
    }
    for (const auto& line : write_lines) {
        SCOPED_TRACE(line_text(line));
        const std::size_t start = logged();
        *armed = true;
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_THAT(result.err, HasSubstr(cut.says));
        EXPECT_THAT(result.err, HasSubstr(change_warning));
        EXPECT_EQ(writes_since(start).size(), 1U);
        // The write being the last logged request shows that nothing followed it, such as a
        // request to a redirect target.
        EXPECT_TRUE(is_write_request(tracker.server().requests().back())) << "a request followed the write";
        if (cut.before_routes) {
            // A proxy cut leaves nothing made, so nothing may be printed on standard output.
            EXPECT_EQ(result.out, "");
        }
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Cuts, WrittenOnceCut, ::testing::ValuesIn(cut_replies),
                         [](const ::testing::TestParamInfo<CutReply>& info) { return info.param.name; });

TEST_F(WrittenOnce, ARedirectedWriteIsSentAgainOnAConnectionOfItsOwn) {
    for (const auto& line : write_lines) {
        const std::size_t start = logged();
        // A new gate each round replaces the previous gate and its port, so each line's first
        // write gets its own redirect.
        redirect_first_write(307);
        const RunResult result = qlt(line);
        EXPECT_EQ(result.status, 0) << line_text(line) << "\n" << result.err;
        const auto writes = writes_since(start);
        ASSERT_GE(writes.size(), 2U) << line_text(line);
        // The second write is the resend of the first, unchanged and on a different port, that is,
        // on a new connection. Every later write differs from the first, so it was not sent a
        // third time.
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
            // Comparing with == keeps a failure from printing two texts of 300,000 characters.
            EXPECT_TRUE(upload.parts[0].content == content);
        }
        // Removes the gate so that the listing and the next round start without it.
        tracker.server().set_gate(nullptr);
        EXPECT_EQ(attachments_of("DEMO-3"), before + 1);
    }
}

TEST_F(WrittenOnce, AnUploadRedirectedToAnotherOriginIsRefused) {
    FakeTracker elsewhere;
    // Answering everything means a followed redirect would succeed, so only the empty request log
    // shows that it was refused.
    elsewhere.set_default(Reply::json("[]"));
    redirect_first_write(307, elsewhere.url());
    const RunResult result = qlt({"issue", "attachment", "add", "DEMO-3", "notes.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("with 307 to " + elsewhere.url() + "/api/issues/DEMO-3/attachments"));
    EXPECT_THAT(result.err, HasSubstr("qlt did not follow it, so the change was probably not made"));
    EXPECT_TRUE(elsewhere.requests().empty());
    tracker.server().set_gate(nullptr);
    // The gate answered the only upload with a redirect before the tracker routed it, so no
    // attachment was stored.
    EXPECT_EQ(attachments_of("DEMO-3"), 0U);
}

}  // namespace
}  // namespace qlt::testing
