// A write the tracker answers with a redirect fails and leaves the tracker as it was, rather
// than report a change that was never made.
#include <string>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Adds nothing to TrackerSession; each test sets its own redirecting reply.
class RedirectedWrite : public TrackerSession {};

TEST_F(RedirectedWrite, AMovedWriteIsNotSentAgainAsARead) {
    tracker.answer("POST", "/api/issues/ABC-1", Reply::redirect("/moved/api/issues/ABC-1\x1b[2J", 301));
    const auto result = qlt({"issue", "set-state", "ABC-1", "Done"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("the tracker answered POST " + tracker.url() +
                                      "/api/issues/ABC-1?fields=idReadable,customFields(name,value(name)) with 301 to "
                                      "/moved/api/issues/ABC-1\\u{1b}[2J, which is not an address qlt can use; qlt did not follow it, "
                                      "so the change was probably not made"));
    EXPECT_THAT(result.err, Not(HasSubstr("\x1b")));
    EXPECT_THAT(targets(), ElementsAre("POST /api/issues/ABC-1?fields=idReadable,customFields(name,value(name))"));
}

TEST_F(RedirectedWrite, AWriteIsNotCarriedToAnotherOrigin) {
    // A second tracker whose default reply would accept any request, so only its empty request log
    // shows that nothing was sent there.
    FakeTracker elsewhere;
    elsewhere.set_default(Reply::json("{}"));
    tracker.answer("POST", "/api/issues/X-1/timeTracking/workItems",
                   Reply::redirect(elsewhere.url() + "/api/issues/X-1/timeTracking/workItems", 307));
    const auto result = qlt({"work", "add", "X-1", "30", "fixing"});
    EXPECT_EQ(result.status, 1);
    // A 307 to another origin is reported with its target and not followed.
    EXPECT_THAT(result.err, HasSubstr("with 307 to " + elsewhere.url() + "/api/issues/X-1/timeTracking/workItems"));
    EXPECT_TRUE(elsewhere.requests().empty());
}

}  // namespace
}  // namespace qlt::testing
