/*
 * Checks the line-breaking helpers the table renderer builds on, each through a table of cases
 * whose failure message quotes the input. for_each_piece cuts a line into pieces, and each piece
 * carries the run of blanks before it as its gap. longest_head takes the widest prefix of a piece
 * that fits a width and reports that width, which covers a piece wider than its column. append_gap
 * writes a gap as a line shows it, and gap_width measures it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "presentation/line_breaks.hpp"
#include "presentation/utf8.hpp"

namespace qlt::presentation::line_breaks {
namespace {

// Each piece as (gap, text).
using Cut = std::vector<std::pair<std::string, std::string>>;

// Copies each piece's gap and text into strings in the order for_each_piece reports them, so a
// whole cut compares with one EXPECT_EQ.
Cut pieces_of(std::string_view line) {
    Cut cut;
    for_each_piece(line, [&](Piece piece) { cut.emplace_back(piece.gap, piece.text); });
    return cut;
}

TEST(Pieces, ALineBreaksAtBlanksAndAfterRunsOfMarksButNotBesideALoneCharacterNorInsideANumber) {
    struct Case {
        const char* line;
        Cut pieces;
    };
    // Blank-only lines give no pieces, trailing blanks are dropped, and a leading gap stays on the
    // first piece. In "re-run" the hyphen follows two characters, so the line breaks after "re-".
    // In "e-mail" and "N/A" a lone character stands beside the mark, and in "2026-12-14" each
    // hyphen precedes a digit, so these stay whole. A U+FE0F between blanks joins the gap.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a long  summary ", {{"", "a"}, {" ", "long"}, {"  ", "summary"}}},
        {"  lead", {{"  ", "lead"}}},
        {"proxy-based reads", {{"", "proxy-"}, {"", "based"}, {" ", "reads"}}},
        {"a/b/c/d", {{"", "a/b/c/d"}}},
        {"N/A e-mail re-run", {{"", "N/A"}, {" ", "e-mail"}, {" ", "re-"}, {"", "run"}}},
        {"2026-12-14 CVE-2024-6197", {{"", "2026-12-14"}, {" ", "CVE-2024-6197"}}},
        {"tracker.example.com/issue/X-1/attachments",
         {{"", "tracker.example.com/"}, {"", "issue/"}, {"", "X-1/"}, {"", "attachments"}}},
        {"Fix /api/users", {{"", "Fix"}, {" ", "/api/"}, {"", "users"}}},
        {"DEMO-2, DEMO-3,DEMO-4", {{"", "DEMO-2,"}, {" ", "DEMO-3,"}, {"", "DEMO-4"}}},
        {"ab-\u0301cd", {{"", "ab-\u0301"}, {"", "cd"}}},
        {"ready \uFE0F now \uFE0F", {{"", "ready"}, {" \uFE0F ", "now"}}},
        {"--force --name=value //server/share -/x",
         {{"", "--force"}, {" ", "--name=value"}, {" ", "//server/"}, {"", "share"}, {" ", "-/x"}}},
        {"-v/--verbose ab--cd ab--\u0301cd a--1",
         {{"", "-v/--verbose"}, {" ", "ab--"}, {"", "cd"}, {" ", "ab--\u0301"}, {"", "cd"}, {" ", "a--1"}}},
        {"ab-\U0001F1E9\U0001F1EA \U0001F1E9\U0001F1EA-cd", {{"", "ab-\U0001F1E9\U0001F1EA"}, {" ", "\U0001F1E9\U0001F1EA-cd"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieces_of(c.line), c.pieces) << '"' << c.line << '"';
    }
}

TEST(LongestHead, APieceWiderThanItsLineBreaksAfterItsLastRunOfMarksThatFitsElseAsManyClustersAsFit) {
    struct Case {
        std::string_view piece;
        std::size_t width;
        std::string_view head;
    };
    // A cluster of 100,000 characters, read only as far as its first line needs.
    std::string zwj_chain;
    for (int i = 0; i < 50'000; ++i) {
        zwj_chain += "\U0001F468\u200D";
    }
    // "2026-12-14" in 9 ends after its last hyphen that fits, 8 cells. "-6197" has only a leading
    // hyphen, which is no break point, so it falls back to clusters, "-619". In "ab----cd" the
    // four hyphens break as one run, so "ab----" needs 6 and "ab" is kept. Three wide characters
    // in 5 give two, 4 cells.
    const Case cases[] = {
        {"2026-12-14", 9, "2026-12-"},
        {"CVE-2024-6197", 4, "CVE-"},
        {"-6197", 4, "-619"},
        {"DEMO-2,", 6, "DEMO-2"},
        {"abcdefgh", 3, "abc"},
        {"\u65E5\u672C\u8A9E", 5, "\u65E5\u672C"},
        {"\u65E5\u672C", 1, "\u65E5"},
        {"ab-\u0301cd", 4, "ab-\u0301"},
        {"abc\u0301\u0301d", 3, "abc\u0301\u0301"},
        {"--force", 4, "--fo"},
        {"ab----cd", 4, "ab"},
        {"a------b", 4, "a---"},
        {"-v/--verbose", 8, "-v/--"},
        {"x\U0001F1E9\U0001F1EA", 2, "x"},
        {"\u0939\u093F\u0902\u0926\u0940", 2, "\u0939\u093F\u0902"},
        {"\u0915\u093F\u0301\u093F\u093F", 2, "\u0915\u093F\u0301"},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 4, "\U0001F468\u200D\U0001F469\u200D"},
        {"-\U0001F9D1\U0001F3FE\u200D\U0001F4BB", 3, "-\U0001F9D1"},
        {"\u1100\u1100\u093F", 4, "\u1100"},
        {"x\U0001F468\u200D\U0001F469\u200D\U0001F467\u0600y", 6, "x"},
        {zwj_chain, 5, "\U0001F468\u200D\U0001F468\u200D"},
    };
    for (const Case& c : cases) {
        const Head head = longest_head(c.piece, c.width);
        // Caps the quoted piece at 40 bytes so the 100,000-character case cannot flood the
        // message; substr stops at the end of shorter pieces.
        const std::string_view shown = c.piece.substr(0, 40);
        EXPECT_EQ(head.text, c.head) << '"' << shown << "\" in " << c.width;
        // The reported width must equal utf8::width of the expected head, so callers can use
        // head.width without measuring again.
        EXPECT_EQ(head.width, utf8::width(c.head)) << '"' << shown << "\" in " << c.width;
    }
}

TEST(Gaps, ARunOfBlanksIsOneBlankOnALine) {
    struct Case {
        const char* gap;
        const char* on_a_line;
    };
    // Runs of blanks shrink to one on each side of a U+FE0F or a combining mark, which stays; an
    // empty gap writes nothing.
    const Case cases[] = {{"", ""}, {" ", " "}, {"   ", " "}, {" \uFE0F ", " \uFE0F "}, {"  \u0301  ", " \u0301 "}};
    for (const Case& c : cases) {
        std::string line;
        append_gap(line, c.gap);
        EXPECT_EQ(line, c.on_a_line) << '"' << c.gap << '"';
        // The raw gap and its shown form must measure the same, so gap_width counts the collapsed
        // run rather than the blanks as written.
        EXPECT_EQ(gap_width(c.gap), line_breaks::gap_width(c.on_a_line)) << '"' << c.gap << '"';
    }
}

}  // namespace
}  // namespace qlt::presentation::line_breaks
