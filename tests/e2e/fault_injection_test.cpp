#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "every_command.hpp"
#include "release_server.hpp"
#include "transport_texts.hpp"

namespace qlt::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Escapes, a bell and a bidirectional override, raw in a web page and escaped in JSON.
constexpr std::string_view raw_hostile = "\x1b[31mred\x1b]0;title\x07\xe2\x80\xae" "flip";
constexpr std::string_view json_hostile = "\\u001b[31mred\\u001b]0;title\\u0007\\u202eflip";

// A tracker whose answers let every line of the table run to its end: a GET with `$top` reads a
// collection of one, as does an upload, any other request an entity; attachment urls lead to
// file bytes.
Reply healthy_reply(const RecordedRequest& request) {
    if (request.path.starts_with("/files/")) {
        Reply file = Reply::text(200, "attached bytes\n");
        file.content_type = "application/octet-stream";
        return file;
    }
    const bool sprints = request.path.find("/sprints") != std::string::npos;
    const std::string name = sprints ? "S1" : request.path.starts_with("/api/agiles") ? "B1" : "N1";
    const std::string object =
        R"({"id":"1-1","idReadable":"X-1","summary":"A summary","description":"text","name":")" + name +
        R"(","login":"u1","fullName":"U One","email":"u@example.com","text":"words","presentation":"p",)"
        R"("shortName":"P1","content":"body\n","url":"/files/1-1?sign=s","size":15,"mimeType":"text/plain",)"
        R"("updated":1700000000000,"created":1700000000000,"currentSprint":{"id":"1-1"},)"
        R"("author":{"login":"u1","fullName":"U One"},"project":{"id":"0-1","shortName":"P1","name":"Project"}})";
    const bool collection = (request.method == "GET" && request.target.find("$top=") != std::string::npos) ||
                            (request.method == "POST" && request.path.ends_with("/attachments"));
    return Reply::json(collection ? "[" + object + "]" : object);
}

// Every member a record reads, with a type no record accepts.
constexpr std::string_view wrong_types =
    R"({"id":7,"idReadable":[],"summary":{},"description":1,"name":true,"login":[1],"fullName":{},)"
    R"("text":2,"shortName":[],"content":{},"url":3,"size":"big","updated":"soon","created":[],)"
    R"("isCurrent":"yes","author":"u1","project":5,"date":"today","duration":7,"plugins":[],"customFields":{}})";

bool always(const RecordedRequest&, const Reply&) { return true; }

struct Fault {
    std::string name;
    // The reply sent instead of `healthy`; `elsewhere` is another origin's address.
    std::function<Reply(const RecordedRequest&, Reply healthy, const std::string& elsewhere)> reply;
    // Whether it can stand in for `healthy` (a file's bytes have no member types).
    bool (*applies)(const RecordedRequest&, const Reply& healthy) = always;
    // A transport failure the line fails with, whatever it meets it in: its error says so.
    std::string_view transport_cause = {};
    // `elsewhere` is never asked, even by a read.
    bool leaves_elsewhere_alone = false;
};

bool is_json(const RecordedRequest&, const Reply& reply) { return reply.content_type.starts_with("application/json"); }

bool is_sidecar(const RecordedRequest& request, const Reply&) { return request.path.ends_with(".sha256"); }


Reply error_reply(int status) {
    return Reply::json(R"({"error":"Refused","error_description":")" + std::string(json_hostile) + R"("})", status);
}

const std::vector<Fault>& faults() {
    static const std::vector<Fault> all = {
        {"cut short with a length", [](const RecordedRequest&, Reply healthy, const std::string&) {
             healthy.cut_body_short = true;
             return healthy;
         }},
        {"cut short in chunks", [](const RecordedRequest&, Reply healthy, const std::string&) {
             healthy.cut_body_short = true;
             healthy.chunked = true;
             return healthy;
         }},
        {"reset mid-body", [](const RecordedRequest&, Reply healthy, const std::string&) {
             healthy.reset_mid_body = true;
             return healthy;
         }},
        {"connection dropped", [](const RecordedRequest&, Reply, const std::string&) { return Reply::dropped(); }},
        {"cut after its status line",
         [](const RecordedRequest&, Reply healthy, const std::string&) {
             return head_cut(std::move(healthy), HeadCut::after_status_line);
         },
         always, cut_head},
        {"cut inside its headers",
         [](const RecordedRequest&, Reply healthy, const std::string&) {
             return head_cut(std::move(healthy), HeadCut::inside_headers);
         },
         always, cut_head},
        {"redirect to another origin cut after its Location",
         [](const RecordedRequest& request, Reply, const std::string& elsewhere) {
             return head_cut(Reply::redirect(elsewhere + request.target, 302), HeadCut::after_headers);
         },
         always, cut_head, true},
        {"cut after a line of blanks",
         [](const RecordedRequest&, Reply healthy, const std::string&) {
             return head_cut(std::move(healthy), HeadCut::after_a_line_of_blanks);
         },
         always, cut_head},
        {"redirect to another origin cut after a line of blanks",
         [](const RecordedRequest& request, Reply, const std::string& elsewhere) {
             return head_cut(Reply::redirect(elsewhere + request.target, 302), HeadCut::after_a_line_of_blanks);
         },
         always, cut_head, true},
        {"web page", [](const RecordedRequest&, Reply, const std::string&) {
             Reply page = Reply::text(200, "<html><body>" + std::string(raw_hostile) + "</body></html>");
             page.content_type = "text/html; charset=utf-8";
             return page;
         }},
        {"wrong member types",
         [](const RecordedRequest&, Reply healthy, const std::string&) {
             healthy.body = healthy.body.starts_with("[") ? "[" + std::string(wrong_types) + "]" : std::string(wrong_types);
             return healthy;
         },
         is_json},
        {"redirect to another origin",
         [](const RecordedRequest& request, Reply, const std::string& elsewhere) {
             return Reply::redirect(elsewhere + request.target, 307);
         }},
        {"oversized sidecar",
         [](const RecordedRequest&, Reply healthy, const std::string&) {
             healthy.body += std::string(std::size_t{1} << 20, ' ');
             return healthy;
         },
         is_sidecar},
        {"401", [](const RecordedRequest&, Reply, const std::string&) { return error_reply(401); }},
        {"403", [](const RecordedRequest&, Reply, const std::string&) { return error_reply(403); }},
        {"404", [](const RecordedRequest&, Reply, const std::string&) { return error_reply(404); }},
        {"500", [](const RecordedRequest&, Reply, const std::string&) {
             Reply page = Reply::text(500, "<html>" + std::string(raw_hostile) + "</html>");
             page.content_type = "text/html";
             return page;
         }},
    };
    return all;
}

// The first raw escape, bell, carriage return, C1 control or bidirectional control in `text`.
std::string first_raw_control(std::string_view text) {
    for (const std::string_view raw : {"\x1b", "\x07", "\r", "\xc2\x9b", "\u202e"}) {
        if (const auto at = text.find(raw); at != std::string_view::npos) {
            return "raw control at byte " + std::to_string(at) + " in:\n" + std::string(text);
        }
    }
    return "";
}

std::string read_whole(const fs::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// Every file and directory under `root` with its bytes (a large file's by their hash): a
// half-written file or a leftover temporary changes it.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string bytes = entry.is_regular_file() ? read_whole(entry.path()) : "";
        if (bytes.size() > 4096) bytes = "hash " + std::to_string(std::hash<std::string>{}(bytes));
        files[fs::relative(entry.path(), root).string()] = std::move(bytes);
    }
    return files;
}

// Which request a fault hits: the first, or the last one a healthy run sends.
enum class At { first, last };

// Serves the fault to the `at`-th request and to every later one of the same target (its
// retries), and the healthy reply to the others.
class FaultFilter {
public:
    FaultFilter(const Fault& fault, std::size_t at, std::string elsewhere)
        : fault_(fault), at_(at), elsewhere_(std::move(elsewhere)) {}

    Reply operator()(const RecordedRequest& request, Reply healthy) {
        const std::lock_guard lock(mutex_);
        if (++seen_ == at_ && fault_.applies(request, healthy)) hit_ = request.method + " " + request.target;
        if (!hit_ || *hit_ != request.method + " " + request.target) return healthy;
        ++(request.method == "GET" ? gets_served_ : writes_served_);
        return fault_.reply(request, std::move(healthy), elsewhere_);
    }

    [[nodiscard]] bool served() const {
        const std::lock_guard lock(mutex_);
        return hit_.has_value();
    }

    // How many times a GET was given the fault: its attempts.
    [[nodiscard]] std::size_t gets_served() const {
        const std::lock_guard lock(mutex_);
        return gets_served_;
    }

    // How many times a write was given the fault: it is never sent again.
    [[nodiscard]] std::size_t writes_served() const {
        const std::lock_guard lock(mutex_);
        return writes_served_;
    }

private:
    const Fault& fault_;
    std::size_t at_;
    std::string elsewhere_;
    mutable std::mutex mutex_;
    std::size_t seen_ = 0;
    std::size_t gets_served_ = 0;
    std::size_t writes_served_ = 0;
    std::optional<std::string> hit_;  // "METHOD target" of the request hit
};

// Every fault at once, in `FamilyLine::succeeds`.
constexpr std::string_view any_fault = "*";

// One line of each command family, and the faults of its last request after which it still
// succeeds, as its behaviour says: the fault's name (or `any_fault`) and a text it prints then.
struct FamilyLine {
    std::string command;  // the first line of every_command whose words begin so
    std::map<std::string, std::string, std::less<>> succeeds;
};

const std::vector<FamilyLine>& family_lines() {
    static const std::vector<FamilyLine> lines = {
        {"auth login", {}},
        {"auth verify", {}},
        {"user me", {}},
        // A sprint list that cannot be read leaves the issue without sprints.
        {"list", {{std::string(any_fault), "1 issue"}}},
        {"search", {{std::string(any_fault), "X-1"}}},
        {"board list", {}},
        {"sprint current", {}},
        {"sprint create", {}},
        {"issue update", {}},
        {"issue inspect", {{std::string(any_fault), "Warnings:"}}},
        {"issue attachment add", {}},
        {"issue attachment get", {}},
        // The reply of a work item is not read.
        {"work add", {{"wrong member types", "Work item added"}}},
        {"work check", {}},
        {"project show", {}},
        // Settings of another shape are a project without processors.
        {"project vcs list", {{"wrong member types", "No VCS integration configured"}}},
        {"article pull", {}},
        {"article push", {}},
        {"version update", {}},
    };
    return lines;
}

std::vector<CommandLine> family_command_lines() {
    std::vector<CommandLine> found;
    for (const FamilyLine& family : family_lines()) {
        const auto& every = every_command();
        const auto line = std::find_if(every.begin(), every.end(),
                                       [&](const CommandLine& each) { return command_name(each).starts_with(family.command); });
        if (line != every.end()) found.push_back(*line);
    }
    return found;
}

class FaultInjection : public CommandSweep {
protected:
    FaultInjection() {
        elsewhere.set_default(error_reply(401));
        tracker.set_default(healthy_reply);
        std::ofstream(work_dir() / "N1") << "the earlier download\n";
        static_cast<void>(arguments({}, ""));  // writes the configuration file every run rewrites
        if (is_version()) {
            fs::create_directories(home.root() / "bin");
            fs::copy_file(QLT_BINARY, executable());
            original_executable = read_whole(executable());
        }
    }

    [[nodiscard]] const FamilyLine& family() const {
        const std::string name = command_name(GetParam());
        return *std::find_if(family_lines().begin(), family_lines().end(),
                             [&](const FamilyLine& each) { return name.starts_with(each.command); });
    }

    [[nodiscard]] bool is_version() const { return family().command.starts_with("version"); }
    [[nodiscard]] bool is_login() const { return family().command == "auth login"; }
    [[nodiscard]] fs::path executable() const { return home.root() / "bin" / "qlt"; }
    [[nodiscard]] FakeTracker& server() { return is_version() ? release.http() : tracker; }

    // Files the line works on, as a healthy tracker leaves them.
    void prepare() {
        if (family().command == "article push") {
            const RunResult pulled = run_qlt(
                {"--config", config_file().string(), "article", "pull", "A-1", "--out", "article.md", "--overwrite"}, options());
            ASSERT_EQ(pulled.status, 0) << pulled.err;
            std::ofstream(work_dir() / "article.md", std::ios::app) << "an edit\n";
        }
        if (is_version()) release.publish(executable(), "Sun, 06 Nov 1994 08:49:37 GMT");
        if (is_login()) {
            const RunResult first = run_line();
            ASSERT_EQ(first.status, 0) << first.err;
        }
    }

    [[nodiscard]] RunResult run_line() const {
        std::vector<std::string> args = arguments({}, is_version() ? release.base() : tracker.url());
        RunOptions run = options();
        if (is_login()) {
            // Into the store, not a --config file; the token is typed on the terminal.
            args.erase(args.begin(), args.begin() + 2);
            args.insert(args.end(), {"--instance", "local"});
            run.terminal_width = 100;
        }
        if (is_version()) return run_program(executable().string(), args, run);
        return run_as_needed(GetParam(), args, run);
    }

    // Requests of a healthy run, whose files it then leaves as they were.
    [[nodiscard]] std::size_t healthy_requests() {
        const auto before = snapshot(home.root());
        const std::size_t start = server().requests().size();
        const RunResult healthy = run_line();
        EXPECT_EQ(healthy.status, 0) << healthy.out << healthy.err;
        const std::size_t count = server().requests().size() - start;
        restore(before);
        return count;
    }

    // Puts back the small files of `files` and the executable, and removes what was not there.
    void restore(const std::map<std::string, std::string>& files) const {
        for (const auto& [name, bytes] : snapshot(home.root())) {
            if (!files.contains(name)) fs::remove_all(home.root() / name);
        }
        for (const auto& [name, bytes] : files) {
            const fs::path path = home.root() / name;
            if (fs::is_regular_file(path) && !bytes.starts_with("hash ")) {
                std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
            }
        }
        if (is_version()) {
            std::ofstream(executable(), std::ios::binary | std::ios::trunc) << original_executable;
            fs::permissions(executable(), fs::perms(0755));
        }
    }

    // What the line prints when it succeeds despite `fault` at its last request, if it does.
    [[nodiscard]] std::optional<std::string> success_despite(const Fault& fault) const {
        for (const std::string_view name : {std::string_view(fault.name), any_fault}) {
            if (const auto found = family().succeeds.find(name); found != family().succeeds.end()) {
                return found->second;
            }
        }
        return std::nullopt;
    }

    void expect_a_clear_failure(const RunResult& result, const std::optional<std::string>& success) const {
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(first_raw_control(result.out), "");
        EXPECT_EQ(first_raw_control(result.err), "");
        if (success) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_THAT(result.out, HasSubstr(*success));
            return;
        }
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_THAT(result.err, StartsWith("Error: ")) << result.out;
    }

    // The client tries a GET three times over, the login check and the release reads once; a
    // write once, saying its change may have been made.
    void expect_a_transport_failure(const RunResult& result, const Fault& fault, const FaultFilter& filter) const {
        if (result.status != 0) {
            EXPECT_THAT(result.err, HasSubstr(fault.transport_cause));
            EXPECT_THAT(result.err, Not(HasSubstr("decode response")));
        }
        if (filter.gets_served() > 0) {
            EXPECT_EQ(filter.gets_served(), is_login() || is_version() ? 1U : 3U);
        }
        if (filter.writes_served() > 0) {
            EXPECT_EQ(filter.writes_served(), 1U);
            EXPECT_THAT(result.err, HasSubstr(change_warning));
        }
    }

    ReleaseServer release;
    FakeTracker elsewhere;
    std::string original_executable;
};

TEST_P(FaultInjection, EachFaultFailsClearlyAndLeavesEveryFileAsItWas) {
    prepare();
    const std::size_t last = healthy_requests();
    ASSERT_GT(last, 0U);
    for (const At at : {At::first, At::last}) {
        if (at == At::last && last == 1) continue;
        bool any_served = false;
        for (const Fault& fault : faults()) {
            SCOPED_TRACE(fault.name + (at == At::first ? " at the first request" : " at the last request"));
            const auto filter = std::make_shared<FaultFilter>(fault, at == At::first ? 1 : last, elsewhere.url());
            server().set_filter([filter](const RecordedRequest& request, Reply healthy) {
                return (*filter)(request, std::move(healthy));
            });
            const auto before = snapshot(home.root());
            const std::size_t asked_elsewhere = elsewhere.requests().size();
            const RunResult result = run_line();
            if (!filter->served()) continue;
            if (fault.leaves_elsewhere_alone) {
                EXPECT_EQ(elsewhere.requests().size(), asked_elsewhere);
            }
            any_served = true;
            const bool at_last = at == At::last || last == 1;
            expect_a_clear_failure(result, at_last ? success_despite(fault) : std::nullopt);
            if (!fault.transport_cause.empty()) expect_a_transport_failure(result, fault, *filter);
            EXPECT_EQ(snapshot(home.root()), before);
            restore(before);
        }
        EXPECT_TRUE(any_served) << "no fault reached the request";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, FaultInjection, ::testing::ValuesIn(family_command_lines()), sweep_test_name);

}  // namespace
}  // namespace qlt::testing
