/*
 * Tests of user me and user show cover the text forms and their escaping of control characters,
 * the JSON form, and the fields asked for.
 */
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

constexpr const char* fields = "?fields=id,login,fullName,email,banned";
// Holds a $type, which the --json output leaves out.
constexpr const char* kes = R"({"$type":"User","id":"1-2","login":"k7","fullName":"Kes Trel","email":"k@x.org","banned":true})";
// An empty fullName prints the login alone.
constexpr const char* anon = R"({"id":"1-3","login":"anon","fullName":"","email":"","banned":false})";

class UserCommands : public TrackerSession {};

TEST_F(UserCommands, MePrintsTheLoginAndFullName) {
    // Queued replies are used one per request, in order, so the two runs get kes and then anon.
    tracker.queue("GET", "/api/users/me", Reply::json(kes));
    tracker.queue("GET", "/api/users/me", Reply::json(anon));
    EXPECT_EQ(qlt({"user", "me"}).out, "k7 (Kes Trel)\n");
    EXPECT_EQ(qlt({"user", "me"}).out, "anon\n");
    tracker.queue("GET", "/api/users/me", Reply::json(kes));
    EXPECT_EQ(qlt({"user", "me", "--json"}).out, R"({
  "id": "1-2",
  "login": "k7",
  "fullName": "Kes Trel",
  "email": "k@x.org",
  "banned": true
}
)");
    EXPECT_EQ(targets().front(), std::string("GET /api/users/me") + fields);
}

TEST_F(UserCommands, MeAndShowEscapeControlCharacters) {
    const char* odd = R"({"id":"1\u0007","login":"m\u001b[2J","fullName":"M\nWARN x","email":"e\u202e","banned":false})";
    tracker.answer("GET", "/api/users/me", Reply::json(odd));
    tracker.answer("GET", "/api/users/m", Reply::json(odd));
    EXPECT_EQ(qlt({"user", "me"}).out, "m\\u{1b}[2J (M\\u{a}WARN x)\n");
    EXPECT_EQ(qlt({"user", "show", "m"}).out,
              "login:     m\\u{1b}[2J\nfull name: M\\u{a}WARN x\nemail:     e\\u{202e}\nbanned:    false\nid:        1\\u{7}\n");
}

}  // namespace
}  // namespace qlt::testing
