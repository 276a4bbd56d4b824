// A small tracker to try qlt against: a few projects, boards, sprints, issues and users.
// Prints its address, then serves until interrupted. Usage: demo_tracker [--port N]
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "fake_tracker.hpp"

namespace {

using qlt::testing::FakeTracker;
using qlt::testing::Reply;

constexpr const char* users = R"([
  {"id":"1-1","login":"demo","fullName":"Dana Demo","email":"dana@example.com","banned":false,"$type":"User"},
  {"id":"1-2","login":"sam","fullName":"Sam Builder","email":"sam@example.com","banned":false,"$type":"User"},
  {"id":"1-3","login":"old","fullName":"Old Account","email":"","banned":true,"$type":"User"}])";

constexpr const char* projects = R"([
  {"id":"0-1","shortName":"DEMO","name":"Demo Project","description":"Where the demo happens","archived":false,
   "leader":{"id":"1-1","login":"demo","fullName":"Dana Demo","email":"dana@example.com","banned":false},
   "$type":"Project"},
  {"id":"0-2","shortName":"OPS","name":"Operations","description":"","archived":false,
   "leader":{"id":"1-2","login":"sam","fullName":"Sam Builder","email":"sam@example.com","banned":false},
   "$type":"Project"}])";

constexpr const char* boards = R"([
  {"id":"108-1","name":"Demo Board","currentSprint":{"id":"109-2","$type":"Sprint"},"$type":"Agile"},
  {"id":"108-2","name":"Ops Kanban","currentSprint":{"id":"109-2","$type":"Sprint"},"$type":"Agile"}])";

constexpr const char* sprints = R"([
  {"id":"109-1","name":"Sprint 1","start":1735689600000,"finish":1736899200000,"archived":true,"$type":"Sprint"},
  {"id":"109-2","name":"Sprint 2","start":1736899200000,"finish":1738108800000,"archived":false,"$type":"Sprint"}])";

constexpr const char* issues = R"([
  {"idReadable":"DEMO-1","summary":"Set up the build","$type":"Issue","customFields":[
    {"name":"State","value":{"name":"Done","$type":"StateBundleElement"},"$type":"StateIssueCustomField"},
    {"name":"Assignee","value":{"login":"sam","fullName":"Sam Builder","$type":"User"},"$type":"SingleUserIssueCustomField"},
    {"name":"Type","value":{"name":"Task","$type":"EnumBundleElement"},"$type":"SingleEnumIssueCustomField"},
    {"name":"Estimation","value":{"minutes":480,"presentation":"1d 2h","$type":"PeriodValue"},"$type":"PeriodIssueCustomField"},
    {"name":"Spent time","value":{"minutes":360,"presentation":"1d","$type":"PeriodValue"},"$type":"PeriodIssueCustomField"}]},
  {"idReadable":"DEMO-2","summary":"Write the first command","$type":"Issue","customFields":[
    {"name":"State","value":{"name":"In Progress","$type":"StateBundleElement"},"$type":"StateIssueCustomField"},
    {"name":"Assignee","value":{"login":"demo","fullName":"Dana Demo","$type":"User"},"$type":"SingleUserIssueCustomField"},
    {"name":"Type","value":{"name":"Feature","$type":"EnumBundleElement"},"$type":"SingleEnumIssueCustomField"}]},
  {"idReadable":"OPS-7","summary":"Rotate the certificates","$type":"Issue","customFields":[
    {"name":"State","value":{"name":"Open","$type":"StateBundleElement"},"$type":"StateIssueCustomField"},
    {"name":"Assignee","value":null,"$type":"SingleUserIssueCustomField"},
    {"name":"Type","value":{"name":"Task","$type":"EnumBundleElement"},"$type":"SingleEnumIssueCustomField"}]}])";

void add_demo_routes(FakeTracker& tracker) {
    tracker.answer("GET", "/api/users/me", Reply::json(R"({"id":"1-1","login":"demo","fullName":"Dana Demo",)"
                                                       R"("email":"dana@example.com","banned":false,"$type":"Me"})"));
    tracker.answer("GET", "/api/users", Reply::json(users));
    tracker.answer("GET", "/api/users/sam", Reply::json(R"({"id":"1-2","login":"sam","fullName":"Sam Builder",)"
                                                        R"("email":"sam@example.com","banned":false})"));
    tracker.answer("GET", "/api/admin/projects", Reply::json(projects));
    tracker.answer("GET", "/api/agiles", Reply::json(boards));
    for (const char* board : {"108-1", "108-2"}) {
        tracker.answer("GET", std::string("/api/agiles/") + board + "/sprints", Reply::json(sprints));
    }
    tracker.answer("GET", "/api/issues", Reply::json(issues));
    for (const char* issue : {"DEMO-1", "DEMO-2", "OPS-7"}) {
        const bool in_sprint = std::strncmp(issue, "DEMO", 4) == 0;
        tracker.answer("GET", std::string("/api/issues/") + issue + "/sprints",
                       Reply::json(in_sprint ? R"([{"id":"109-2","name":"Sprint 2"}])" : "[]"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    if (argc == 3 && std::string(argv[1]) == "--port") {
        port = std::stoi(argv[2]);
    } else if (argc != 1) {
        std::cerr << "usage: demo_tracker [--port N]\n";
        return 2;
    }
    // Blocked before the server threads start, so only sigwait below sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    FakeTracker tracker(port);
    add_demo_routes(tracker);
    std::cout << tracker.url() << std::endl;

    int received = 0;
    sigwait(&stop_signals, &received);
    return 0;
}
