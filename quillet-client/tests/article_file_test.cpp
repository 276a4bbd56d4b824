/*
 * Tests writing and reading article files: a `---` fenced YAML frontmatter block holding an
 * ArticleFrontmatter record, then a blank line and the body. Helpers flatten an error and its
 * causes into newline-joined text, so a case can match the start of the chain. The tests cover the
 * exact output of write, round trips of awkward values, the fence and separator rules of read, how
 * each YAML value maps to a field, and building a record from an Article.
 */
#include "quillet_client/article_file.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillet_client/error.hpp"
#include "quillet_client/models/article.hpp"

namespace quillet_client::article_file {
namespace {

using ::testing::HasSubstr;

// Appends "\n" after every message, so a prefix such as "parse YAML frontmatter\n" matches the
// outermost message exactly.
std::string chain(const std::exception& error) {
    std::string text;
    for (const auto& message : error_chain(error)) {
        text += message + "\n";
    }
    return text;
}

// The error chain of reading `text`, or "ok".
std::string read_error(std::string_view text) {
    try {
        (void)read(text);
        return "ok";
    } catch (const std::exception& error) {
        return chain(error);
    }
}

// Sets every field to a non-default value, so a round trip that drops or swaps a field shows up;
// the digest is 64 characters, "ab" followed by 62 zeros.
ArticleFrontmatter full_record() {
    ArticleFrontmatter record;
    record.id = "226-0";
    record.id_readable = "KB-A-1";
    record.summary = "Team handbook";
    record.project = "KB";
    record.parent = "226-9";
    record.tags = {"docs", "wip"};
    record.updated = 1700000000000;
    record.content_sha256 = "ab" + std::string(62, '0');
    return record;
}

// Every key is written in a fixed order even when empty: empty text is quoted as '' and updated is
// 0. One blank line follows the closing fence, and the body keeps its CRLF and its missing final
// break.
TEST(ArticleFileWrite, EmptyRecordWritesEveryKeyAndTheBodyUnchanged) {
    EXPECT_EQ(write(ArticleFrontmatter{}, "body\r\nno final break"),
              "---\n"
              "id: ''\n"
              "id_readable: ''\n"
              "summary: ''\n"
              "project: ''\n"
              "parent: ''\n"
              "tags: []\n"
              "updated: 0\n"
              "content_sha256: ''\n"
              "---\n"
              "\n"
              "body\r\nno final break");
}

// A negative timestamp is written plainly, and tags become a block sequence with "- " at column 0
// rather than a flow list.
TEST(ArticleFileWrite, TagsAreABlockSequenceAtTheKeysIndentation) {
    auto record = full_record();
    record.updated = -5;
    EXPECT_THAT(write(record, ""), HasSubstr("parent: '226-9'\ntags:\n- docs\n- wip\nupdated: -5\n"));
}

// Each value, written then read, comes back unchanged, in any text field and as a tag.
TEST(ArticleFileRoundTrip, ValuesReadBackExactly) {
    // The values include words YAML would read as booleans, nulls or numbers, indicator
    // characters, leading and trailing spaces, blank lines, tabs, CR, control bytes, non-ASCII
    // text and a 64-hex digest.
    const std::vector<std::string> values = {
        "", "yes", "no", "NULL", "null", "~", "Off", "Y", "123", "1e3", "0x1F", "-x", "+1", ".5", ": x", "#x",
        "a: b", "a #b", "x:", "trailing ", " leading", "'single'", "\"double\"", "it's", "back\\slash",
        "[flow]", "{map}", "*alias", "&anchor", "!tag", "%directive", "@at", "`tick", "|", ">", "---", "...",
        "line one\nline two", "\n", "\n\n", "two\n\n", "ends\n", "  indented\nfirst", "\nleading break",
        "tab\there", "cr\r\nlf", "bell\x07", "Größe 日本語 ☃", "\xE2\x80\xA8separator", "csi\xC2\x9B",
        "two\nlines \xC2\x80", "\xEF\xBF\xBF\n\xEF\xBF\xBE",
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "a, b, c"};
    // Each value goes into three text fields and the first tag at once; the second tag, "plain",
    // checks that the value does not swallow the next list element.
    for (const auto& value : values) {
        ArticleFrontmatter record = full_record();
        record.summary = value;
        record.id = value;
        record.content_sha256 = value;
        record.tags = {value, "plain"};
        const auto text = write(record, "body");
        try {
            const auto file = read(text);
            EXPECT_EQ(file.frontmatter, record) << text;
            EXPECT_EQ(file.body, "body");
        } catch (const std::exception& error) {
            ADD_FAILURE() << chain(error) << text;
        }
    }
}

// A digest that starts with a digit is quoted, so YAML cannot read it as a number; one that starts
// with a letter is written plain.
TEST(ArticleFileRoundTrip, DigitLeadingDigestIsQuotedAndLetterLeadingIsPlain) {
    auto record = full_record();
    record.content_sha256 = "9f" + std::string(62, 'a');
    EXPECT_THAT(write(record, ""), HasSubstr("content_sha256: '9f"));
    record.content_sha256 = "af" + std::string(62, '9');
    EXPECT_THAT(write(record, ""), HasSubstr("content_sha256: af9"));
}

TEST(ArticleFileRoundTrip, MultiLineTextIsALiteralBlockUnlessItHoldsWhatOnlyEscapesCarry) {
    auto record = full_record();
    record.summary = "one\n  two\n";
    EXPECT_THAT(write(record, ""), HasSubstr("summary: |2\n  one\n    two\nproject: KB\n"));
    record.summary = "one\n\xC2\x9B two";
    EXPECT_THAT(write(record, ""), HasSubstr("summary: \"one\\n\\u009B two\"\nproject: KB\n"));
}

// The body comes back byte for byte, including one that starts with "---\n", because only the
// first fence pair is looked for.
TEST(ArticleFileRoundTrip, BodiesComeBackByteForByte) {
    for (const std::string body : {"", "\n", "\nstarts with a break", "---\nlooks like a fence\n", "no final break",
                                   "crlf\r\nbody\r\n", "\n\ntwo blank lines"}) {
        const auto file = read(write(full_record(), body));
        EXPECT_EQ(file.body, body);
        EXPECT_EQ(file.frontmatter, full_record());
    }
}

// An invalid UTF-8 byte makes write throw, and the outermost message of the chain is "serialize
// frontmatter".
TEST(ArticleFileRoundTrip, UnencodableTextFailsUnderSerialize) {
    auto record = full_record();
    record.summary = "\xFF";
    try {
        (void)write(record, "");
        FAIL() << "written";
    } catch (const std::exception& error) {
        EXPECT_THAT(chain(error), ::testing::StartsWith("serialize frontmatter\n"));
    }
}

// The opening fence must be "---" at byte 0 followed by a line break, so a leading blank line, a
// space, a byte-order mark or four dashes all fail. The closing fence must be exactly "---", with
// or without CRLF or a final break; "--- " does not close. In the case with a later "---", the
// "--- " line becomes YAML content and fails to parse.
TEST(ArticleFileRead, FenceRules) {
    const std::string opening =
        "missing opening `---` frontmatter fence; file was not produced by `qlt article pull`\n";
    const std::string closing = "missing closing `---` frontmatter fence\n";
    struct Case {
        std::string text;
        std::string error;  // "ok" when it reads
    };
    const std::vector<Case> cases = {
        {"", opening},
        {"---", opening},
        {"\n---\n---\n", opening},
        {" ---\n---\n", opening},
        {"\xEF\xBB\xBF---\n---\n", opening},
        {"----\n---\n", opening},
        {"---\n", closing},
        {"---\r\n", closing},
        {"---\nid: x\n--- \nbody\n", closing},
        {"---\nid: x\n--- \nsecond: 1\n---\n", "parse YAML frontmatter\n"},
        {"---\nid: x\n----\n", closing},
        {"---\nid: x\n", closing},
        {"---\n---", "ok"},
        {"---\r\n---\r\r\n", "ok"},
    };
    // Only the start of the chain is compared, so the cause may add detail.
    for (const auto& [text, error] : cases) {
        const auto got = read_error(text);
        EXPECT_EQ(got.substr(0, error.size()), error) << "text: " << text;
    }
}

// Only the one line break after the closing fence is removed, "\r\n" as a unit. Text glued to the
// fence stays whole, and a second blank line stays in the body.
TEST(ArticleFileRead, BodyLosesOnlyTheSeparator) {
    struct Case {
        std::string text;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"---\n---\n", ""},
        {"---\n---\nglued", "glued"},
        {"---\n---\n\n\nbody", "\nbody"},
        {"---\r\nid: a\r\n---\r\n\r\nline\r\n", "line\r\n"},
    };
    for (const auto& [text, body] : cases) {
        try {
            EXPECT_EQ(read(text).body, body) << text;
        } catch (const std::exception& error) {
            ADD_FAILURE() << text << ": " << chain(error);
        }
    }
    // In a CRLF file the values come back without their "\r".
    EXPECT_EQ(read("---\r\nid: a\r\nupdated: 7\r\n---\r\n\r\n").frontmatter.id, "a");
}

// Each block is wrapped in fences. For text fields, scalars of any type keep their spelling, so
// 42, true, null and ~ become those words, while an empty value leaves the field empty. Unknown
// keys, even nested or repeated, are skipped. `updated` accepts hex, 0o, 0b and !!int, and rejects
// quotes, null, empty values, leading zeros, floats and values past INT64_MAX. `tags` must be a
// sequence of scalars or empty. A repeated known key fails, and keys are case-sensitive.
TEST(ArticleFileRead, ValueRules) {
    struct Case {
        std::string block;
        std::string error;  // "ok", or the start of the error chain
        ArticleFrontmatter expected{};
    };
    const auto with = [](auto change) {
        ArticleFrontmatter record;
        change(record);
        return record;
    };
    const std::string parse = "parse YAML frontmatter\n";
    const std::vector<Case> cases = {
        {"", "ok"},
        {"# only a comment\n\n", "ok"},
        {"{}\n", "ok"},
        {"summary: 42\n", "ok", with([](auto& r) { r.summary = "42"; })},
        {"summary: true\nid: null\nproject: ~\nparent:\n", "ok",
         with([](auto& r) { r.summary = "true"; r.id = "null"; r.project = "~"; })},
        {"summary:\nnull: 1\n", "ok"},
        {"{id: a, summary: 'b'}\n", "ok", with([](auto& r) { r.id = "a"; r.summary = "b"; })},
        {"summary: |\n  two\n  lines\n", "ok", with([](auto& r) { r.summary = "two\nlines\n"; })},
        {"other: {nested: [1, 2]}\nlist: [a]\nid: x\n", "ok", with([](auto& r) { r.id = "x"; })},
        {"a: &s shared\nsummary: *s\n", "ok", with([](auto& r) { r.summary = "shared"; })},
        {"updated: 42\n", "ok", with([](auto& r) { r.updated = 42; })},
        {"updated: -42\n", "ok", with([](auto& r) { r.updated = -42; })},
        {"updated: 0x1F\n", "ok", with([](auto& r) { r.updated = 31; })},
        {"updated: 0o17\n", "ok", with([](auto& r) { r.updated = 15; })},
        {"updated: 0b101\n", "ok", with([](auto& r) { r.updated = 5; })},
        {"updated: !!int '9'\n", "ok", with([](auto& r) { r.updated = 9; })},
        {"updated: 9223372036854775807\n", "ok", with([](auto& r) { r.updated = INT64_MAX; })},
        {"updated: 9223372036854775808\n", parse},
        {"updated: '42'\n", parse},
        {"updated:\n", parse},
        {"updated: null\n", parse},
        {"updated: 042\n", parse},
        {"updated: 4.2\n", parse},
        {"updated: 1e3\n", parse},
        {"tags:\n", "ok"},
        {"tags: [wip, docs]\n", "ok", with([](auto& r) { r.tags = {"wip", "docs"}; })},
        {"tags:\n- wip\n- docs\n", "ok", with([](auto& r) { r.tags = {"wip", "docs"}; })},
        {"tags: [a, b]\n", "ok", with([](auto& r) { r.tags = {"a", "b"}; })},
        {"tags: ['a, b']\n", "ok", with([](auto& r) { r.tags = {"a, b"}; })},
        {"tags: wip\n", parse},
        {"tags: a, b\n", parse},
        {"tags: ''\n", parse},
        {"tags: null\n", parse},
        {"tags: [[a]]\n", parse},
        {"summary: [a]\n", parse},
        {"summary: {a: b}\n", parse},
        {"id: a\nid: b\n", parse + "duplicate field `id`"},
        {"x: 1\nx: 2\n", "ok"},
        {"- a\n", parse + "invalid type: sequence, expected struct ArticleFrontmatter"},
        {"just text\n", parse},
        {"id: a\n...\nid: b\n", parse},
        {"id: [unclosed\n", parse},
        {"summary: 'unclosed\n", parse},
        {"summary: \"unclosed\nid: x\n", parse},
        {"Summary: case matters\n", "ok"},
    };
    for (const auto& [block, error, expected] : cases) {
        const std::string text = "---\n" + block + "---\n\n";
        const auto got = read_error(text);
        EXPECT_EQ(got.substr(0, error.size()), error) << "block: " << block;
        // The record is read a second time only when it was expected to read and did, so a failed
        // case never throws out of the loop.
        if (error == "ok" && got == "ok") {
            EXPECT_EQ(read(text).frontmatter, expected) << "block: " << block;
        }
    }
}

// The project takes the second of its reference's three values and the parent takes its first, the
// id. Tags take their second values, the names. Empty content gives the well-known SHA-256 of
// empty input, and an Article without a project gives "".
TEST(ArticleFileFromArticle, TakesIdentityNamesAndTheContentDigest) {
    models::Article article;
    article.id = "226-0";
    article.idReadable = "KB-A-1";
    article.summary = "S";
    article.content = "";
    article.updated = 7;
    article.project = models::ArticleProjectRef{"0-1", "KB", "Knowledge"};
    article.parentArticle = models::ArticleRef{"226-9", "KB-A-9", "Parent"};
    article.tags = {{"t1", "docs"}, {"t2", "wip"}};
    const auto record = ArticleFrontmatter::from_article(article);
    EXPECT_EQ(record.project, "KB");
    EXPECT_EQ(record.parent, "226-9");
    EXPECT_EQ(record.tags, (std::vector<std::string>{"docs", "wip"}));
    EXPECT_EQ(record.content_sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ArticleFrontmatter::from_article(models::Article{}).project, "");
}

}  // namespace
}  // namespace quillet_client::article_file
