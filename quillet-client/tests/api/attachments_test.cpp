/*
 * Tests attachment upload, download and delete against fake trackers, along with the HTML
 * detection that downloads rely on. Each AttachmentTransfer test gets its own temporary directory,
 * named from the run's random seed and the test name. The constructor creates it and the
 * destructor removes it with everything inside; file() writes upload bytes there. The download
 * helpers gather streamed chunks into a string, or return the ApiError message prefixed with
 * "error: ", so one comparison covers both outcomes.
 */
#include "quillet_client/api/attachments.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "api_fixture.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue_detail.hpp"

namespace quillet_client::testing {
namespace {

using qlt::testing::FakeTracker;
using qlt::testing::Reply;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using models::Attachment;

// The message of the ApiError `call` throws.
template <class Call>
std::string api_error_of(Call&& call) {
    // Returns the message of the first ApiError the call throws; any other exception propagates,
    // and a call that throws nothing records a failure and yields an empty string.
    try {
        call();
    } catch (const api::ApiError& error) {
        return error.message();
    }
    ADD_FAILURE() << "no ApiError thrown";
    return {};
}

TEST(ResponseIsHtml, ByContentTypeElseByTheFirst64Bytes) {
    struct Case {
        std::optional<std::string> content_type;
        std::string body;
        bool html;
    };
    // A present content type decides alone, even when it is empty or blank. Case, surrounding
    // spaces and parameters are ignored, so text/html wins even over PDF bytes and another type
    // wins over an HTML body. Only an absent type lets the body be sniffed: leading whitespace is
    // skipped and a doctype or html tag matches in any case. "<htm>" and "<htmx" do not match, and
    // 64 spaces push the tag past the bytes looked at.
    const Case cases[] = {
        {"  Text/HTML; charset=UTF-8", "", true},
        {"text/html", "%PDF", true},
        {"application/octet-stream", "<html><body>", false},
        {"", "<html>", false},
        {"   ", "<!doctype html>", false},
        {std::nullopt, "\n  <!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", true},
        {std::nullopt, "<HTML>", true},
        {std::nullopt, "<htm>", false},
        {std::nullopt, "<htmx", false},
        {std::nullopt, std::string(64, ' ') + "<html>", false},
        {std::nullopt, "\xFF\xFE<html>", false},
        {std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(response_is_html(c.content_type, c.body), c.html)
            << c.content_type.value_or("(none)") << " / " << c.body;
    }
}

class AttachmentTransfer : public ApiTest {
protected:
    AttachmentTransfer() { std::filesystem::create_directory(dir); }
    ~AttachmentTransfer() override { std::filesystem::remove_all(dir); }

    std::filesystem::path file(const std::string& name, const std::string& bytes) const {
        // The temporary ofstream flushes and closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    }

    // An attachment as a listing without its size shows it.
    static Attachment listed(const std::string& url, const std::string& mime_type = "") {
        // Size is left at its default, which the download treats as not listed, so no size check
        // applies.
        Attachment attachment;
        attachment.name = "file.bin";
        attachment.url = url;
        attachment.mimeType = mime_type;
        return attachment;
    }

    // The download's bytes, or its error message.
    std::string download(const std::string& url, std::optional<DownloadedFile>* result = nullptr) {
        return download(listed(url), result);
    }
    std::string download(const Attachment& attachment, std::optional<DownloadedFile>* result = nullptr) {
        std::string bytes;
        // Chunks are appended as they arrive; on an ApiError the bytes gathered so far are dropped
        // and only the message is returned.
        try {
            const auto downloaded =
                api::download_attachment(client_, attachment, [&](std::string_view chunk) { bytes += chunk; });
            // The result is filled only when the download succeeds.
            if (result != nullptr) {
                *result = downloaded;
            }
        } catch (const api::ApiError& error) {
            return "error: " + error.message();
        }
        return bytes;
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qlt-attach-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AttachmentTransfer, TheUploadSendsOnePartNamedFileWithTheBytesAndNoContentType) {
    // The issue id holds a space; the route is registered decoded, and the target shows it as %20.
    tracker_.answer("POST", "/api/issues/A-1 x/attachments",
                    Reply::json(R"([{"id":"8-1","name":"log.txt","url":"/api/files/8-1","size":5,"created":1}])"));
    // CR LF and a NUL, kept by building the string with an explicit length of 11, plus 200000
    // bytes of padding, so the part content must arrive byte for byte.
    const std::string bytes = std::string("line\r\n\0tail", 11) + std::string(200'000, 'z');

    const auto attached = api::upload_attachment(client_, "A-1 x", file("log.txt", bytes));

    ASSERT_EQ(attached.size(), 1U);
    EXPECT_EQ(attached[0].name, "log.txt");
    EXPECT_THAT(targets(), ElementsAre("POST /api/issues/A-1%20x/attachments?fields=id,name,url,size,mimeType,created,"
                                       "author(login,fullName)"));
    const auto request = tracker_.requests().at(0);
    ASSERT_EQ(request.parts.size(), 1U);
    EXPECT_EQ(request.parts[0].name, "file");
    EXPECT_EQ(request.parts[0].file_name, "log.txt");
    EXPECT_EQ(request.parts[0].content_type, "");
    EXPECT_EQ(request.parts[0].content, bytes);
}

TEST_F(AttachmentTransfer, AnUploadIsSentOnceAndAnEmptyReplyIsNoError) {
    // A 503 is queued ahead of a success. The upload fails on the 503 with one request and no
    // retry, and the next upload takes the queued empty array.
    tracker_.queue("POST", "/api/issues/A-1/attachments", Reply::json(R"({"error":"busy"})", 503));
    tracker_.queue("POST", "/api/issues/A-1/attachments", Reply::json("[]"));
    const auto path = file("a.bin", "x");

    EXPECT_THAT(api_error_of([&] { static_cast<void>(api::upload_attachment(client_, "A-1", path)); }),
                HasSubstr("HTTP 503 from "));
    EXPECT_EQ(tracker_.requests().size(), 1U);
    // An empty array reply yields no attachments and no error.
    EXPECT_TRUE(api::upload_attachment(client_, "A-1", path).empty());
}

TEST_F(AttachmentTransfer, AnUnreadableFileFailsBeforeAnyRequest) {
    // Reading fails with the path and the system's error text, for a directory as well as a
    // missing path, and no request is sent for either.
    EXPECT_EQ(api_error_of([&] { static_cast<void>(api::upload_attachment(client_, "A-1", dir)); }),
              "read " + dir.string() + ": Is a directory");
    EXPECT_EQ(api_error_of([&] { static_cast<void>(api::upload_attachment(client_, "A-1", dir / "gone")); }),
              "read " + (dir / "gone").string() + ": No such file or directory");
    EXPECT_TRUE(tracker_.requests().empty());
}

TEST_F(AttachmentTransfer, DownloadsResolveTheAddressAndTheTokenStaysAtItsOrigin) {
    // A second tracker on another origin, which must never receive the token.
    FakeTracker elsewhere;
    elsewhere.answer("GET", "/files/9", Reply::text(200, "far"));
    tracker_.answer("GET", "/api/files/8-1", Reply::text(200, "near"));
    tracker_.answer("GET", "/api/files/away", Reply::redirect(elsewhere.url() + "/files/9"));

    std::optional<DownloadedFile> result;
    // A relative address keeps its query string and resolves against the client's base URL, and
    // size counts the 4 bytes received.
    EXPECT_EQ(download("/api/files/8-1?sign=s", &result), "near");
    EXPECT_EQ(result->url, tracker_.url() + "/api/files/8-1?sign=s");
    EXPECT_EQ(result->size, 4U);
    EXPECT_EQ(download(elsewhere.url() + "/files/9"), "far");
    // Without a leading slash the address still resolves on the client's origin, and the redirect
    // there is followed to the other tracker.
    EXPECT_EQ(download("api/files/away"), "far");

    EXPECT_EQ(tracker_.requests().at(0).header("Authorization"), "Bearer perm:test-token");
    EXPECT_EQ(tracker_.requests().at(0).header("Accept"), "*/*");
    // The other origin got two requests, the direct one and the redirected one, and neither
    // carries an Authorization header.
    ASSERT_EQ(elsewhere.requests().size(), 2U);
    for (const auto& request : elsewhere.requests()) {
        EXPECT_EQ(request.header("Authorization"), std::nullopt);
    }
}

TEST_F(AttachmentTransfer, ABaseUrlPathIsNotRepeated) {
    // A base URL that has a path and a trailing slash.
    const Client under_path(tracker_.url() + "/youtrack/", SecretString("perm:test-token"), no_pause());
    tracker_.answer("GET", "/youtrack/api/files/1", Reply::text(200, "a"));

    // An address already under the base path and one without it both end at the same target.
    for (const char* url : {"/youtrack/api/files/1", "/api/files/1"}) {
        static_cast<void>(api::download_attachment(under_path, listed(url), [](std::string_view) {}));
    }

    ASSERT_EQ(tracker_.requests().size(), 2U);
    EXPECT_EQ(tracker_.requests()[0].target, "/youtrack/api/files/1");
    EXPECT_EQ(tracker_.requests()[1].target, "/youtrack/api/files/1");
}

TEST_F(AttachmentTransfer, AWebPageInsteadOfTheFileIsRefused) {
    // Mixed case and a charset parameter still mark the reply as HTML, and the error quotes the
    // type exactly as sent.
    Reply page = Reply::text(200, "<html>sign in</html>");
    page.content_type = "Text/HTML; charset=utf-8";
    tracker_.answer("GET", "/api/files/page", page);
    Reply sniffed = Reply::text(200, "\n <!doctype html><p>");
    sniffed.content_type = "text/plain; name=\xC3\xA9";  // unusable, so none: the fake always sends one
    tracker_.answer("GET", "/api/files/sniffed", sniffed);

    EXPECT_EQ(download("/api/files/page"),
              "error: attachment download from " + tracker_.url() +
                  "/api/files/page returned an HTML page (Content-Type: Text/HTML; charset=utf-8) instead of file "
                  "bytes; the YouTrack web UI was served rather than the file endpoint");
    // With an unusable type the body is sniffed, and the error leaves out the Content-Type part.
    EXPECT_THAT(download("/api/files/sniffed"), HasSubstr("/api/files/sniffed returned an HTML page instead of"));
}

TEST_F(AttachmentTransfer, AWebPageListedAsOneIsTheFile) {
    Reply page = Reply::text(200, "<!doctype html><h1>report</h1>");
    page.content_type = "text/html; charset=utf-8";
    tracker_.answer("GET", "/api/files/report", page);

    // When the listing itself gives an HTML type, padded and in another case, the page counts as
    // the file; a listed PDF type does not excuse it.
    EXPECT_EQ(download(listed("/api/files/report", " Text/HTML")), "<!doctype html><h1>report</h1>");
    EXPECT_THAT(download(listed("/api/files/report", "application/pdf")), HasSubstr("returned an HTML page"));
}

TEST_F(AttachmentTransfer, NoAddressIsRefusedBeforeAnyRequest) {
    Attachment attachment = listed("");
    attachment.name = "notes\x1b.txt";

    // An empty address is refused before any request, and the name is quoted raw in the message,
    // control byte included.
    EXPECT_EQ(download(attachment), "error: the tracker lists no download address for attachment `notes\x1b.txt`");
    EXPECT_TRUE(tracker_.requests().empty());
}

// Without a length header a body cut short arrives as a whole reply; only the listed size tells.
TEST_F(AttachmentTransfer, ABodyOfAnotherSizeThanListedFails) {
    tracker_.answer("GET", "/api/files/1", Reply::text(200, "0123456789"));
    struct Case {
        std::int64_t size;
        std::string result;
    };
    // Worked cases for a 10-byte body: a listed 10 passes, while 11, 4 and 0 each fail naming both
    // counts, so a listed zero is still checked.
    const Case cases[] = {
        {10, "0123456789"},
        {11, "error: received 10 of 11 bytes"},
        {4, "error: received 10 of 4 bytes"},
        {0, "error: received 10 of 0 bytes"},
    };
    for (const Case& c : cases) {
        Attachment attachment = listed("/api/files/1");
        attachment.size = {c.size, true};
        EXPECT_EQ(download(attachment), c.result) << c.size;
    }
    EXPECT_EQ(download(listed("/api/files/1")), "0123456789");  // no size listed, none checked
}

TEST_F(AttachmentTransfer, ServerErrorsAreTriedAgainButACutBodyIsNot) {
    // A 502 followed by a success shows that a download GET is retried. The body cut short fails
    // as a transport error and is requested just once.
    tracker_.queue("GET", "/api/files/1", Reply::text(502, "busy"));
    tracker_.queue("GET", "/api/files/1", Reply::text(200, "bytes"));
    Reply cut = Reply::text(200, "0123456789abcdef");
    cut.cut_body_short = true;
    tracker_.answer("GET", "/api/files/2", cut);

    EXPECT_EQ(download("/api/files/1"), "bytes");
    EXPECT_THAT(download("/api/files/2"), HasSubstr("error: transport error to "));
    EXPECT_EQ(tracker_.requests("GET", "/api/files/2").size(), 1U);
}

TEST_F(AttachmentTransfer, DeleteSendsOneRequestWithBothIdsEncoded) {
    // Only the attachment id holds a space; the target shows it encoded as %20.
    tracker_.answer("DELETE", "/api/issues/A-1/attachments/8 1", Reply::text(200, ""));

    api::delete_attachment(client_, "A-1", "8 1");

    EXPECT_THAT(targets(), ElementsAre("DELETE /api/issues/A-1/attachments/8%201"));
}

}  // namespace
}  // namespace quillet_client::testing
