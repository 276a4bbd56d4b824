// A failed reply's body is read only as far as its message needs, however much the tracker sends.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "tracker_session.hpp"

namespace qlt::testing {
namespace {

using ::testing::HasSubstr;

class ErrorBody : public TrackerSession {};

TEST_F(ErrorBody, AHundredMegabyteBodyGivesAShortErrorInLittleMemory) {
    // One mebibyte of 'x' sent 100 times makes a 100 MiB reply body.
    Reply huge = Reply::text(500, std::string(1024 * 1024, 'x'));
    huge.body_repeats = 100;
    tracker.answer("POST", "/api/issues/X-1/comments", huge);
    tracker.answer("GET", "/api/issues/X-1/attachments",
                   Reply::json(R"([{"id":"9-1","name":"core.dump","url":"/api/files/9-1","size":1}])"));
    // The same body, now with status 404, answers the download of the attachment listed above.
    huge.status = 404;
    tracker.answer("GET", "/api/files/9-1", huge);
    const std::string saved = (home.root() / "core.dump").string();
    for (const std::vector<std::string>& args : {std::vector<std::string>{"issue", "comment", "X-1", "hello"},
                                                 {"issue", "attachment", "get", "X-1", "core.dump", "--output", saved}}) {
        const auto result = qlt(args);
        SCOPED_TRACE(args[1]);
        EXPECT_EQ(result.status, 1);
        // Each command must fail and show only the first 64 KiB, followed by the marker.
        EXPECT_THAT(result.err, HasSubstr("xxx [only the first 64 KiB of the reply are shown]\n"));
        EXPECT_LT(result.err.size(), 70U * 1024);
        // Peak memory must stay under 64 MiB (64 * 1024 KiB), well below the body's size.
        EXPECT_LT(result.peak_rss_kib, 64 * 1024);
    }
    // The failed download leaves no file at the --output path.
    EXPECT_FALSE(std::filesystem::exists(saved));
}

}  // namespace
}  // namespace qlt::testing
