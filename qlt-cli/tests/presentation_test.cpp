/*
 * Tests how records become terminal output. Table collects a header and rows. Its render draws
 * them with borders, either at each column's natural width or within a given total width, where
 * columns share the space and cells wrap at the break points of the line-breaking helpers.
 * print_table passes a width only when its TestIo reports a terminal. pretty_json is held to
 * nlohmann's own dump, and compact_text to a byte budget. runtime::install sets flags that silence
 * status and dry-run lines, so the fixture that sets them resets them after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "qlt/io.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"

namespace qlt::presentation {
namespace {

// Both EMAIL cells are empty, so that column is as wide as its header alone, 5 cells. LOGIN takes
// 5 from its header and "alpha", and FULL NAME takes 11 from "Second User".
Table users_table() {
    Table table({"LOGIN", "FULL NAME", "EMAIL"});
    table.add_row({"alpha", "First User", ""});
    table.add_row({"beta", "Second User", ""});
    return table;
}

// Joins `times` copies of text; zero copies give an empty string.
std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

constexpr std::string_view users_rendered =
    "+-------+-------------+-------+\n"
    "| LOGIN | FULL NAME   | EMAIL |\n"
    "+=============================+\n"
    "| alpha | First User  |       |\n"
    "|-------+-------------+-------|\n"
    "| beta  | Second User |       |\n"
    "+-------+-------------+-------+";

TEST(Table, WithoutAWidthEveryColumnIsAsWideAsItsWidestCell) {
    EXPECT_EQ(users_table().render(), users_rendered);
}

// 31 is exactly the natural width of users_rendered, so any width at or above it leaves the layout
// as it is.
TEST(Table, AWidthThatHoldsTheTableChangesNothing) {
    EXPECT_EQ(users_table().render(31), users_rendered);
    EXPECT_EQ(users_table().render(200), users_rendered);
}

// Two columns spend 7 cells on borders and padding, so 20 leaves 13: ID keeps its natural 3 and
// SUMMARY gets 10. "that must" (9) shares a line, while "summary" cannot take "that" because 7+1+4
// = 12.
TEST(Table, NarrowWidthWrapsLongCellsAtWordsInsideTheirColumn) {
    Table table({"ID", "SUMMARY"});
    table.add_row({"X-1", "a long summary that must wrap"});
    EXPECT_EQ(table.render(20),
              "+-----+------------+\n"
              "| ID  | SUMMARY    |\n"
              "+==================+\n"
              "| X-1 | a long     |\n"
              "|     | summary    |\n"
              "|     | that must  |\n"
              "|     | wrap       |\n"
              "+-----+------------+");
}

TEST(Table, EveryLineFitsANarrowWidthEvenWhenAllColumnsAreLong) {
    Table table({"FIRST COLUMN", "SECOND COLUMN", "THIRD"});
    table.add_row({"an averylongwordwithoutanybreak here", "some more text in the middle", "end"});
    // Three columns spend 10 cells on borders and padding, leaving 20 for content that naturally
    // needs far more.
    const std::string rendered = table.render(30);
    std::istringstream lines(rendered);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // Every cell here is ASCII, so byte size equals cells; exactly 30 shows each line is
        // padded out to the requested width.
        EXPECT_EQ(line.size(), 30u) << line;
    }
    // An unwrapped one-row table has five lines (top border, header, rule, row, bottom), so more
    // than five proves something wrapped.
    EXPECT_GT(count, 5u);
    // The long word has no break point, so it starts a line of the first column and is cut inside
    // it.
    EXPECT_NE(rendered.find("| averylo"), std::string::npos) << rendered;
}

// How a narrow terminal's width is shared: each column gets at least its longest piece of
// text (pieces end at spaces and after "-", "/" and ",", but not at a "-" or "/" before a
// digit, nor beside a lone character), its header's pieces too when all those floors fit;
// short columns keep their natural width; the rest goes to the long columns in proportion to
// their natural widths. Floors that do not fit shrink in the columns of words while each keeps
// six cells, and otherwise all level down, the widest first. A piece wider than its column
// breaks after its last run of "-" and "/" that fits and does not begin it. A line breaks only
// between grapheme clusters, unless one alone is wider than its column, and between a letter's
// marks only where they make it wider than its column; a run of "-" and "/" breaks as one, and
// one that begins a word stays with it. A character of no width stays with the one before it,
// and a line is never only "-" or "/" where a character beside the mark fits with it.
TEST(Table, NarrowWidthsAreSharedSoShortColumnsStayWholeAndWordsAreNotBroken) {
    // One table and the exact drawing expected from it at one width.
    struct Case {
        // Streamed as the failure message, so a failing case is named.
        const char* name;
        // Header cells wrap like row cells, and a wide character in either keeps its column at two
        // cells. For example, nine columns in 40 spend 28 cells on borders and padding. The 12
        // left come out as 2 for the first, second and last columns and 1 for each of the six
        // others.
        std::vector<std::string> header;
        // Cells wrap at their pieces' gaps. In the width-30 U+FE0F case the summary fits its 20
        // cells exactly: ",", "-" and "/" stay one cell with U+FE0F after them, while U+2714 with
        // it takes two. That gives 3+1+2+1+1+7+2+3 = 20.
        std::vector<std::vector<std::string>> rows;
        // The whole table's width. n columns spend 3n+1 cells on borders and padding, so the first
        // case's 60 leaves 47. ID, Start and State keep 7, 10 and 11, and Summary gets the other
        // 19.
        std::size_t width;
        // Compared byte for byte, with no trailing newline. It may be wider than width: in the
        // six-cell case the columns cannot go below 2 and 1 cells, and with 7 cells of borders and
        // padding the table is 10 wide.
        std::string_view rendered;
    };
    // The demo tracker's timeline.
    const std::vector<std::string> timeline = {"ID",       "SUMMARY",    "START",  "END",     "EST (MIN)",
                                               "ASSIGNEE", "DEPENDS ON", "PARENT", "CHILDREN"};
    // Nine cells per row in the order of timeline's nine headers; "-" fills an empty field.
    const std::vector<std::string> demo1 = {"DEMO-1", "Set up the build", "2026-11-27", "2026-12-01", "480",
                                            "Sam Builder", "-", "-", "-"};
    const std::vector<std::string> demo2 = {"DEMO-2", "Write the first command", "2026-12-12", "2026-12-14", "960",
                                            "Dana Demo", "-", "-", "-"};
    const std::vector<std::string> demo3 = {"DEMO-3", "Page through long issue lists", "2026-12-18", "2026-12-21",
                                            "480", "Dana Demo", "DEMO-2", "-", "-"};
    const std::vector<std::string> demo5 = {"DEMO-5", "Crash when the token file is empty", "2026-12-16", "2026-12-17",
                                            "120", "Dana Demo", "-", "-", "-"};
    const std::vector<std::string> demo6 = {"DEMO-6", "Document the configuration keys", "-", "-", "240",
                                            "Sam Builder", "-", "-", "-"};
    const std::vector<std::string> demo7 = {"DEMO-7", "Release notes for the first version", "2026-12-25", "2026-12-29",
                                            "-", "Dana Demo", "-", "-", "DEMO-8"};
    const std::vector<std::string> demo8 = {"DEMO-8", "Collect the merged changes", "2026-12-25", "2026-12-26", "240",
                                            "Dana Demo", "-", "DEMO-7", "-"};
    // OPS-1 leaves START and every field after END empty, so its row adds nothing wide to those
    // columns.
    const std::vector<std::string> ops1 = {"OPS-1", "Rotate the certificates", "-", "2026-12-27", "-", "-", "-", "-", "-"};
    const std::vector<std::string> ops2 = {"OPS-2", "Move the backups to the new disk", "-", "-", "-", "Sam Builder",
                                           "-", "-", "-"};
    const std::vector<std::string> ops3 = {"OPS-3", "Alert when the disk is nearly full", "2026-12-14", "2026-12-19",
                                           "180", "Dana Demo", "-", "-", "-"};
    // A copy, so demo7 stays unchanged for the cases that use it.
    std::vector<std::string> demo7_cve = demo7;
    // "CVE-2024-6197" is a 13-cell piece with no break point, since each hyphen precedes a digit.
    // In 80 columns it makes the summary level with the dates, which then break after a hyphen.
    demo7_cve[1] = "Fix CVE-2024-6197 in the parser";
    // A letter with a hundred spacing marks, wider than any column: ten cells on each line.
    const std::string hundred_marks = "\u0915" + repeated("\u093F", 100);
    // The 10 content cells (14 minus 4 of borders and padding) hold the letter and nine marks,
    // then nine lines of ten marks, then the last mark: 9 + 90 + 1 = 100.
    const std::string hundred_marks_rendered = "+------------+\n| ID         |\n+============+\n| \u0915" +
                                               repeated("\u093F", 9) + " |\n" +
                                               repeated("| " + repeated("\u093F", 10) + " |\n", 9) +
                                               "| \u093F          |\n+------------+";
    // In the last case three columns in 25 leave 15 cells, but their unbreakable words need 12, 8
    // and 3, 23 in all. Shrinking the widest first takes A from 12 to 8, then A and B together
    // from 8 to 6, freeing the 8 cells needed: 6+6+3 = 15. Each long word then breaks by clusters.
    const Case cases[] = {
        {"short columns keep their width, the long one wraps at words",
         {"ID", "Start", "State", "Summary"},
         {{"DEMO-12", "2026-12-16", "In Progress", "A summary long enough to need a few lines of this column, with words"}},
         60,
         "+---------+------------+-------------+---------------------+\n"
         "| ID      | Start      | State       | Summary             |\n"
         "+==========================================================+\n"
         "| DEMO-12 | 2026-12-16 | In Progress | A summary long      |\n"
         "|         |            |             | enough to need a    |\n"
         "|         |            |             | few lines of this   |\n"
         "|         |            |             | column, with words  |\n"
         "+---------+------------+-------------+---------------------+"},
        {"ids and dates stay whole: a hyphen before a digit is no place to wrap",
         {"ID", "Start", "Due", "Assignee"},
         {{"DEMO-1", "2026-12-16", "2026-12-18", "Alexandra Smith"}, {"DEMO-2", "2026-12-19", "", "Bob Lee"}},
         48,
         "+--------+------------+------------+-----------+\n"
         "| ID     | Start      | Due        | Assignee  |\n"
         "+==============================================+\n"
         "| DEMO-1 | 2026-12-16 | 2026-12-18 | Alexandra |\n"
         "|        |            |            | Smith     |\n"
         "|--------+------------+------------+-----------|\n"
         "| DEMO-2 | 2026-12-19 |            | Bob Lee   |\n"
         "+--------+------------+------------+-----------+"},
        {"eighty columns: ids, dates and id lists whole, header words broken as the floors fit without them",
         {"ID", "SUMMARY", "START", "END", "EST (MIN)", "ASSIGNEE", "DEPENDS ON", "PARENT", "CHILDREN"},
         {{"DEMO-2", "Write the first command", "2026-12-12", "2026-12-14", "960", "Dana Demo", "-", "-", "-"},
          {"DEMO-3", "Page through long issue lists", "2026-12-18", "2026-12-21", "480", "Dana Demo", "DEMO-2, DEMO-5",
           "-", "-"}},
         80,
         "+--------+----------+------------+------------+-----+------+---------+----+----+\n"
         "| ID     | SUMMARY  | START      | END        | EST | ASSI | DEPENDS | PA | CH |\n"
         "|        |          |            |            | (MI | GNEE | ON      | RE | IL |\n"
         "|        |          |            |            | N)  |      |         | NT | DR |\n"
         "|        |          |            |            |     |      |         |    | EN |\n"
         "+==============================================================================+\n"
         "| DEMO-2 | Write    | 2026-12-12 | 2026-12-14 | 960 | Dana | -       | -  | -  |\n"
         "|        | the      |            |            |     | Demo |         |    |    |\n"
         "|        | first    |            |            |     |      |         |    |    |\n"
         "|        | command  |            |            |     |      |         |    |    |\n"
         "|--------+----------+------------+------------+-----+------+---------+----+----|\n"
         "| DEMO-3 | Page     | 2026-12-18 | 2026-12-21 | 480 | Dana | DEMO-2, | -  | -  |\n"
         "|        | through  |            |            |     | Demo | DEMO-5  |    |    |\n"
         "|        | long     |            |            |     |      |         |    |    |\n"
         "|        | issue    |            |            |     |      |         |    |    |\n"
         "|        | lists    |            |            |     |      |         |    |    |\n"
         "+--------+----------+------------+------------+-----+------+---------+----+----+"},
        {"a hundred columns: the listing's header words whole where their floors fit",
         {"#", "ID", "Type", "Status", "Estimation", "Spent Time", "Sprint", "Assignee", "Title"},
         {{"1", "DEMO-2", "Feature", "In Progress", "2d", "2h", "Sprint 2", "Dana Demo", "Write the first command"},
          {"2", "DEMO-5", "Bug", "In Progress", "2h", "45m", "Sprint 2", "Dana Demo", "Crash when the token file is empty"},
          {"3", "OPS-3", "Feature", "In Progress", "3h", "N/A", "Ongoing", "Dana Demo", "Alert when the disk is nearly full"}},
         100,
         "+---+--------+---------+-------------+------------+-------+----------+-----------+-----------------+\n"
         "| # | ID     | Type    | Status      | Estimation | Spent | Sprint   | Assignee  | Title           |\n"
         "|   |        |         |             |            | Time  |          |           |                 |\n"
         "+==================================================================================================+\n"
         "| 1 | DEMO-2 | Feature | In Progress | 2d         | 2h    | Sprint 2 | Dana Demo | Write the first |\n"
         "|   |        |         |             |            |       |          |           | command         |\n"
         "|---+--------+---------+-------------+------------+-------+----------+-----------+-----------------|\n"
         "| 2 | DEMO-5 | Bug     | In Progress | 2h         | 45m   | Sprint 2 | Dana Demo | Crash when the  |\n"
         "|   |        |         |             |            |       |          |           | token file is   |\n"
         "|   |        |         |             |            |       |          |           | empty           |\n"
         "|---+--------+---------+-------------+------------+-------+----------+-----------+-----------------|\n"
         "| 3 | OPS-3  | Feature | In Progress | 3h         | N/A   | Ongoing  | Dana Demo | Alert when the  |\n"
         "|   |        |         |             |            |       |          |           | disk is nearly  |\n"
         "|   |        |         |             |            |       |          |           | full            |\n"
         "+---+--------+---------+-------------+------------+-------+----------+-----------+-----------------+"},
        {"a word longer than its column wraps after '/' where it can",
         {"ID", "URL"},
         {{"X-1", "https://tracker.example.com/issue/X-1/attachments"}},
         30,
         "+-----+----------------------+\n"
         "| ID  | URL                  |\n"
         "+============================+\n"
         "| X-1 | https://             |\n"
         "|     | tracker.example.com/ |\n"
         "|     | issue/X-1/           |\n"
         "|     | attachments          |\n"
         "+-----+----------------------+"},
        {"forty columns: words wider than their column are broken, the others wrap whole",
         {"LOGIN", "FULL NAME", "EMAIL"},
         {{"alexandra.smith", "Alexandra Smith", "alexandra.smith@example.com"}, {"bob", "Bob Lee", "bob@example.com"}},
         40,
         "+-------------+-----------+------------+\n"
         "| LOGIN       | FULL NAME | EMAIL      |\n"
         "+======================================+\n"
         "| alexandra.s | Alexandra | alexandra. |\n"
         "| mith        | Smith     | smith@exam |\n"
         "|             |           | ple.com    |\n"
         "|-------------+-----------+------------|\n"
         "| bob         | Bob Lee   | bob@exampl |\n"
         "|             |           | e.com      |\n"
         "+-------------+-----------+------------+"},
        {"wide characters take two cells",
         {"NAME", "NOTE"},
         {{"日本語のテキスト", "混在 text ok"}},
         20,
         "+-----------+------+\n"
         "| NAME      | NOTE |\n"
         "+==================+\n"
         "| 日本語の  | 混在 |\n"
         "| テキスト  | text |\n"
         "|           | ok   |\n"
         "+-----------+------+"},
        {"eighty columns, floors one cell too many: a column of words gives it up, the dates stay whole",
         timeline, {demo2, demo3, demo7}, 80,
         "+--------+--------+------------+------------+-----+------+--------+---+--------+\n"
         "| ID     | SUMMAR | START      | END        | EST | ASSI | DEPEND | P | CHILDR |\n"
         "|        | Y      |            |            | (MI | GNEE | S ON   | A | EN     |\n"
         "|        |        |            |            | N)  |      |        | R |        |\n"
         "|        |        |            |            |     |      |        | E |        |\n"
         "|        |        |            |            |     |      |        | N |        |\n"
         "|        |        |            |            |     |      |        | T |        |\n"
         "+==============================================================================+\n"
         "| DEMO-2 | Write  | 2026-12-12 | 2026-12-14 | 960 | Dana | -      | - | -      |\n"
         "|        | the    |            |            |     | Demo |        |   |        |\n"
         "|        | first  |            |            |     |      |        |   |        |\n"
         "|        | comman |            |            |     |      |        |   |        |\n"
         "|        | d      |            |            |     |      |        |   |        |\n"
         "|--------+--------+------------+------------+-----+------+--------+---+--------|\n"
         "| DEMO-3 | Page   | 2026-12-18 | 2026-12-21 | 480 | Dana | DEMO-2 | - | -      |\n"
         "|        | throug |            |            |     | Demo |        |   |        |\n"
         "|        | h long |            |            |     |      |        |   |        |\n"
         "|        | issue  |            |            |     |      |        |   |        |\n"
         "|        | lists  |            |            |     |      |        |   |        |\n"
         "|--------+--------+------------+------------+-----+------+--------+---+--------|\n"
         "| DEMO-7 | Releas | 2026-12-25 | 2026-12-29 | -   | Dana | -      | - | DEMO-8 |\n"
         "|        | e      |            |            |     | Demo |        |   |        |\n"
         "|        | notes  |            |            |     |      |        |   |        |\n"
         "|        | for    |            |            |     |      |        |   |        |\n"
         "|        | the    |            |            |     |      |        |   |        |\n"
         "|        | first  |            |            |     |      |        |   |        |\n"
         "|        | versio |            |            |     |      |        |   |        |\n"
         "|        | n      |            |            |     |      |        |   |        |\n"
         "+--------+--------+------------+------------+-----+------+--------+---+--------+"},
        {"eighty columns, floors too many for the words alone: every column levels down, the widest first",
         timeline, {demo2, demo3, demo7, demo8}, 80,
         "+--------+---------+---------+---------+-----+------+--------+--------+--------+\n"
         "| ID     | SUMMARY | START   | END     | EST | ASSI | DEPEND | PARENT | CHILDR |\n"
         "|        |         |         |         | (MI | GNEE | S ON   |        | EN     |\n"
         "|        |         |         |         | N)  |      |        |        |        |\n"
         "+==============================================================================+\n"
         "| DEMO-2 | Write   | 2026-   | 2026-   | 960 | Dana | -      | -      | -      |\n"
         "|        | the     | 12-12   | 12-14   |     | Demo |        |        |        |\n"
         "|        | first   |         |         |     |      |        |        |        |\n"
         "|        | command |         |         |     |      |        |        |        |\n"
         "|--------+---------+---------+---------+-----+------+--------+--------+--------|\n"
         "| DEMO-3 | Page    | 2026-   | 2026-   | 480 | Dana | DEMO-2 | -      | -      |\n"
         "|        | through | 12-18   | 12-21   |     | Demo |        |        |        |\n"
         "|        | long    |         |         |     |      |        |        |        |\n"
         "|        | issue   |         |         |     |      |        |        |        |\n"
         "|        | lists   |         |         |     |      |        |        |        |\n"
         "|--------+---------+---------+---------+-----+------+--------+--------+--------|\n"
         "| DEMO-7 | Release | 2026-   | 2026-   | -   | Dana | -      | -      | DEMO-8 |\n"
         "|        | notes   | 12-25   | 12-29   |     | Demo |        |        |        |\n"
         "|        | for the |         |         |     |      |        |        |        |\n"
         "|        | first   |         |         |     |      |        |        |        |\n"
         "|        | version |         |         |     |      |        |        |        |\n"
         "|--------+---------+---------+---------+-----+------+--------+--------+--------|\n"
         "| DEMO-8 | Collect | 2026-   | 2026-   | 240 | Dana | -      | DEMO-7 | -      |\n"
         "|        | the     | 12-25   | 12-26   |     | Demo |        |        |        |\n"
         "|        | merged  |         |         |     |      |        |        |        |\n"
         "|        | changes |         |         |     |      |        |        |        |\n"
         "+--------+---------+---------+---------+-----+------+--------+--------+--------+"},
        {"a summary that holds an id levels with the dates: the others keep their words, a date breaks after '-'",
         timeline, {demo2, demo3, demo7_cve}, 80,
         "+--------+-----------+-----------+----------+-----+------+--------+---+--------+\n"
         "| ID     | SUMMARY   | START     | END      | EST | ASSI | DEPEND | P | CHILDR |\n"
         "|        |           |           |          | (MI | GNEE | S ON   | A | EN     |\n"
         "|        |           |           |          | N)  |      |        | R |        |\n"
         "|        |           |           |          |     |      |        | E |        |\n"
         "|        |           |           |          |     |      |        | N |        |\n"
         "|        |           |           |          |     |      |        | T |        |\n"
         "+==============================================================================+\n"
         "| DEMO-2 | Write the | 2026-12-  | 2026-12- | 960 | Dana | -      | - | -      |\n"
         "|        | first     | 12        | 14       |     | Demo |        |   |        |\n"
         "|        | command   |           |          |     |      |        |   |        |\n"
         "|--------+-----------+-----------+----------+-----+------+--------+---+--------|\n"
         "| DEMO-3 | Page      | 2026-12-  | 2026-12- | 480 | Dana | DEMO-2 | - | -      |\n"
         "|        | through   | 18        | 21       |     | Demo |        |   |        |\n"
         "|        | long      |           |          |     |      |        |   |        |\n"
         "|        | issue     |           |          |     |      |        |   |        |\n"
         "|        | lists     |           |          |     |      |        |   |        |\n"
         "|--------+-----------+-----------+----------+-----+------+--------+---+--------|\n"
         "| DEMO-7 | Fix       | 2026-12-  | 2026-12- | -   | Dana | -      | - | DEMO-8 |\n"
         "|        | CVE-2024- | 25        | 29       |     | Demo |        |   |        |\n"
         "|        | 6197 in   |           |          |     |      |        |   |        |\n"
         "|        | the       |           |          |     |      |        |   |        |\n"
         "|        | parser    |           |          |     |      |        |   |        |\n"
         "+--------+-----------+-----------+----------+-----+------+--------+---+--------+"},
        {"sixty columns, ten issues: the summary is never narrower than the dates",
         timeline, {demo1, demo2, demo3, demo5, demo6, demo7, demo8, ops1, ops2, ops3}, 60,
         "+------+------+------+------+-----+------+-----+-----+-----+\n"
         "| ID   | SUMM | STAR | END  | EST | ASSI | DEP | PAR | CHI |\n"
         "|      | ARY  | T    |      | (MI | GNEE | END | ENT | LDR |\n"
         "|      |      |      |      | N)  |      | S   |     | EN  |\n"
         "|      |      |      |      |     |      | ON  |     |     |\n"
         "+==========================================================+\n"
         "| DEMO | Set  | 2026 | 2026 | 480 | Sam  | -   | -   | -   |\n"
         "| -1   | up   | -11- | -12- |     | Buil |     |     |     |\n"
         "|      | the  | 27   | 01   |     | der  |     |     |     |\n"
         "|      | buil |      |      |     |      |     |     |     |\n"
         "|      | d    |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Writ | 2026 | 2026 | 960 | Dana | -   | -   | -   |\n"
         "| -2   | e    | -12- | -12- |     | Demo |     |     |     |\n"
         "|      | the  | 12   | 14   |     |      |     |     |     |\n"
         "|      | firs |      |      |     |      |     |     |     |\n"
         "|      | t    |      |      |     |      |     |     |     |\n"
         "|      | comm |      |      |     |      |     |     |     |\n"
         "|      | and  |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Page | 2026 | 2026 | 480 | Dana | DEM | -   | -   |\n"
         "| -3   | thro | -12- | -12- |     | Demo | O-2 |     |     |\n"
         "|      | ugh  | 18   | 21   |     |      |     |     |     |\n"
         "|      | long |      |      |     |      |     |     |     |\n"
         "|      | issu |      |      |     |      |     |     |     |\n"
         "|      | e    |      |      |     |      |     |     |     |\n"
         "|      | list |      |      |     |      |     |     |     |\n"
         "|      | s    |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Cras | 2026 | 2026 | 120 | Dana | -   | -   | -   |\n"
         "| -5   | h    | -12- | -12- |     | Demo |     |     |     |\n"
         "|      | when | 16   | 17   |     |      |     |     |     |\n"
         "|      | the  |      |      |     |      |     |     |     |\n"
         "|      | toke |      |      |     |      |     |     |     |\n"
         "|      | n    |      |      |     |      |     |     |     |\n"
         "|      | file |      |      |     |      |     |     |     |\n"
         "|      | is   |      |      |     |      |     |     |     |\n"
         "|      | empt |      |      |     |      |     |     |     |\n"
         "|      | y    |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Docu | -    | -    | 240 | Sam  | -   | -   | -   |\n"
         "| -6   | ment |      |      |     | Buil |     |     |     |\n"
         "|      | the  |      |      |     | der  |     |     |     |\n"
         "|      | conf |      |      |     |      |     |     |     |\n"
         "|      | igur |      |      |     |      |     |     |     |\n"
         "|      | atio |      |      |     |      |     |     |     |\n"
         "|      | n    |      |      |     |      |     |     |     |\n"
         "|      | keys |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Rele | 2026 | 2026 | -   | Dana | -   | -   | DEM |\n"
         "| -7   | ase  | -12- | -12- |     | Demo |     |     | O-8 |\n"
         "|      | note | 25   | 29   |     |      |     |     |     |\n"
         "|      | s    |      |      |     |      |     |     |     |\n"
         "|      | for  |      |      |     |      |     |     |     |\n"
         "|      | the  |      |      |     |      |     |     |     |\n"
         "|      | firs |      |      |     |      |     |     |     |\n"
         "|      | t    |      |      |     |      |     |     |     |\n"
         "|      | vers |      |      |     |      |     |     |     |\n"
         "|      | ion  |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| DEMO | Coll | 2026 | 2026 | 240 | Dana | -   | DEM | -   |\n"
         "| -8   | ect  | -12- | -12- |     | Demo |     | O-7 |     |\n"
         "|      | the  | 25   | 26   |     |      |     |     |     |\n"
         "|      | merg |      |      |     |      |     |     |     |\n"
         "|      | ed   |      |      |     |      |     |     |     |\n"
         "|      | chan |      |      |     |      |     |     |     |\n"
         "|      | ges  |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| OPS- | Rota | -    | 2026 | -   | -    | -   | -   | -   |\n"
         "| 1    | te   |      | -12- |     |      |     |     |     |\n"
         "|      | the  |      | 27   |     |      |     |     |     |\n"
         "|      | cert |      |      |     |      |     |     |     |\n"
         "|      | ific |      |      |     |      |     |     |     |\n"
         "|      | ates |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| OPS- | Move | -    | -    | -   | Sam  | -   | -   | -   |\n"
         "| 2    | the  |      |      |     | Buil |     |     |     |\n"
         "|      | back |      |      |     | der  |     |     |     |\n"
         "|      | ups  |      |      |     |      |     |     |     |\n"
         "|      | to   |      |      |     |      |     |     |     |\n"
         "|      | the  |      |      |     |      |     |     |     |\n"
         "|      | new  |      |      |     |      |     |     |     |\n"
         "|      | disk |      |      |     |      |     |     |     |\n"
         "|------+------+------+------+-----+------+-----+-----+-----|\n"
         "| OPS- | Aler | 2026 | 2026 | 180 | Dana | -   | -   | -   |\n"
         "| 3    | t    | -12- | -12- |     | Demo |     |     |     |\n"
         "|      | when | 14   | 19   |     |      |     |     |     |\n"
         "|      | the  |      |      |     |      |     |     |     |\n"
         "|      | disk |      |      |     |      |     |     |     |\n"
         "|      | is   |      |      |     |      |     |     |     |\n"
         "|      | near |      |      |     |      |     |     |     |\n"
         "|      | ly   |      |      |     |      |     |     |     |\n"
         "|      | full |      |      |     |      |     |     |     |\n"
         "+------+------+------+------+-----+------+-----+-----+-----+"},
        {"a date and an id wider than their columns break after their last '-' that fits",
         {"END", "ISSUE"}, {{"2026-12-14", "CVE-2024-6197"}}, 25,
         "+-----------+-----------+\n"
         "| END       | ISSUE     |\n"
         "+=======================+\n"
         "| 2026-12-  | CVE-2024- |\n"
         "| 14        | 6197      |\n"
         "+-----------+-----------+"},
        {"in five cells, so do they and a word of a lone character",
         {"END", "ISSUE", "NOTE"}, {{"2026-12-14", "CVE-2024-6197", "e-mail"}}, 25,
         "+-------+-------+-------+\n"
         "| END   | ISSUE | NOTE  |\n"
         "+=======================+\n"
         "| 2026- | CVE-  | e-    |\n"
         "| 12-14 | 2024- | mail  |\n"
         "|       | 6197  |       |\n"
         "+-------+-------+-------+"},
        {"in four cells a break after '-' keeps a character before it, and the rest joins the next word",
         {"ID"}, {{"CVE-2024-6197 in"}}, 8,
         "+------+\n"
         "| ID   |\n"
         "+======+\n"
         "| CVE- |\n"
         "| 2024 |\n"
         "| -619 |\n"
         "| 7 in |\n"
         "+------+"},
        {"in three cells too: a lone '-' is never a line",
         {"ID"}, {{"CVE-2024-6197"}}, 7,
         "+-----+\n"
         "| ID  |\n"
         "+=====+\n"
         "| CVE |\n"
         "| -20 |\n"
         "| 24- |\n"
         "| 619 |\n"
         "| 7   |\n"
         "+-----+"},
        {"a mark that a break would leave alone takes the character before it down",
         {"ID"}, {{"Check proxy-based reads"}}, 9,
         "+-------+\n"
         "| ID    |\n"
         "+=======+\n"
         "| Check |\n"
         "| prox  |\n"
         "| y-    |\n"
         "| based |\n"
         "| reads |\n"
         "+-------+"},
        {"and again where that leaves another mark alone",
         {"ID"}, {{"v1.2-rc3/\u2714\uFE0F-"}}, 7,
         "+-----+\n"
         "| ID  |\n"
         "+=====+\n"
         "| v1. |\n"
         "| 2-  |\n"
         "| rc  |\n"
         "| 3/  |\n"
         "| \u2714\uFE0F- |\n"
         "+-----+"},
        {"a '/' that begins a word stays with what follows it",
         {"ID"}, {{"Fix /api/users"}}, 8,
         "+------+\n"
         "| ID   |\n"
         "+======+\n"
         "| Fix  |\n"
         "| /ap  |\n"
         "| i/   |\n"
         "| user |\n"
         "| s    |\n"
         "+------+"},
        {"a mark between characters too wide to share its line with it stands alone",
         {"ID"}, {{"\u65E5-\u2714\uFE0F"}}, 6,
         "+----+\n"
         "| ID |\n"
         "+====+\n"
         "| \u65E5 |\n"
         "| -  |\n"
         "| \u2714\uFE0F |\n"
         "+----+"},
        {"an id of a list stays whole when only its comma does not fit",
         {"ID", "DEPENDS"}, {{"X-1", "DEMO-2, DEMO-3"}}, 16,
         "+-----+--------+\n"
         "| ID  | DEPEND |\n"
         "|     | S      |\n"
         "+==============+\n"
         "| X-1 | DEMO-2 |\n"
         "|     | ,      |\n"
         "|     | DEMO-3 |\n"
         "+-----+--------+"},
        {"an emoji form is two cells wide, after eight bytes of ASCII too, at exactly the table's width",
         {"ID", "OK"}, {{"X-1", "\u2714\uFE0F"}, {"X-2", "\u2764\uFE0F yes"}, {"X-3", "Keycap #\uFE0F"}}, 19,
         "+-----+-----------+\n"
         "| ID  | OK        |\n"
         "+=================+\n"
         "| X-1 | \u2714\uFE0F        |\n"
         "|-----+-----------|\n"
         "| X-2 | \u2764\uFE0F yes    |\n"
         "|-----+-----------|\n"
         "| X-3 | Keycap #\uFE0F |\n"
         "+-----+-----------+"},
        {"U+FE0F widens only a character with an emoji form, at exactly the table's width",
         {"ID", "SUMMARY"}, {{"X-1", "x,\uFE0Fy -\uFE0Fz /\uFE0F w and \u2714\uFE0F ok"}}, 30,
         "+-----+----------------------+\n"
         "| ID  | SUMMARY              |\n"
         "+============================+\n"
         "| X-1 | x,\uFE0Fy -\uFE0Fz /\uFE0F w and \u2714\uFE0F ok |\n"
         "+-----+----------------------+"},
        {"a U+FE0F on a blank is dropped with it at a break; one that begins its text line goes on with the word after it",
         {"ID", "NOTE"}, {{"X-1", "ready \uFE0F now\n\uFE0F sooner"}}, 15,
         "+-----+-------+\n"
         "| ID  | NOTE  |\n"
         "+=============+\n"
         "| X-1 | ready |\n"
         "|     | now   |\n"
         "|     | \uFE0Fsoone |\n"
         "|     | r     |\n"
         "+-----+-------+"},
        {"a U+FE0F on a blank never joins the character before it, which it would make an emoji form",
         {"ID", "NOTE"}, {{"X-1", "ab # \uFE0F cd"}}, 14,
         "+-----+------+\n"
         "| ID  | NOTE |\n"
         "+============+\n"
         "| X-1 | ab # |\n"
         "|     | cd   |\n"
         "+-----+------+"},
        {"a U+FE0F on the last blank goes with it: no line of nothing visible",
         {"ID"}, {{"Release build 42 \uFE0F"}}, 20,
         "+------------------+\n"
         "| ID               |\n"
         "+==================+\n"
         "| Release build 42 |\n"
         "+------------------+"},
        {"a character of no width stays with the one before it; a run joined by U+200D breaks after one",
         {"A", "B"}, {{"ab-\u0301cd", "\U0001F468\u200D\U0001F469\u200D\U0001F467"}}, 14,
         "+-----+------+\n"
         "| A   | B    |\n"
         "+============+\n"
         "| ab-\u0301 | \U0001F468\u200D\U0001F469\u200D |\n"
         "| cd  | \U0001F467   |\n"
         "+-----+------+"},
        {"a column holding an emoji form keeps two cells",
         {"ID", "OK"}, {{"X-1", "\u2714\uFE0F"}, {"X-2", "\u2764\uFE0F yes"}}, 10,
         "+---+----+\n"
         "| I | OK |\n"
         "| D |    |\n"
         "+========+\n"
         "| X | \u2714\uFE0F |\n"
         "| - |    |\n"
         "| 1 |    |\n"
         "|---+----|\n"
         "| X | \u2764\uFE0F |\n"
         "| - | ye |\n"
         "| 2 | s  |\n"
         "+---+----+"},
        {"a lone character beside '-', '/' or ',' holds on to it; a run of them breaks after its last mark that fits",
         {"ID", "SPENT", "NOTE"},
         {{"X-1", "N/A", "re-run e-mail a/b/c/d/e/f"}},
         21,
         "+-----+-----+-------+\n"
         "| ID  | SPE | NOTE  |\n"
         "|     | NT  |       |\n"
         "+===================+\n"
         "| X-1 | N/A | re-   |\n"
         "|     |     | run   |\n"
         "|     |     | e-    |\n"
         "|     |     | mail  |\n"
         "|     |     | a/b/  |\n"
         "|     |     | c/d/  |\n"
         "|     |     | e/f   |\n"
         "+-----+-----+-------+"},
        {"a column with a wide character, in its header or its rows, keeps two cells when the others get one",
         {"名", "B", "C", "D", "E", "F", "G", "H", "I"},
         {{"-", "cd", "ef", "gh", "ij", "kl", "mn", "op", "日本"}},
         40,
         "+----+----+---+---+---+---+---+---+----+\n"
         "| 名 | B  | C | D | E | F | G | H | I  |\n"
         "+======================================+\n"
         "| -  | cd | e | g | i | k | m | o | 日 |\n"
         "|    |    | f | h | j | l | n | p | 本 |\n"
         "+----+----+---+---+---+---+---+---+----+"},
        {"narrower than every column's minimum: the minimums stay",
         {"NAME", "X"},
         {{"日本語", "abc"}},
         6,
         "+----+---+\n"
         "| NA | X |\n"
         "| ME |   |\n"
         "+========+\n"
         "| 日 | a |\n"
         "| 本 | b |\n"
         "| 語 | c |\n"
         "+----+---+"},
        {"a flag is one character: it is never split, and the word breaks after it",
         {"ID"}, {{"\U0001F1E9\U0001F1EA-flag"}}, 6,
         "+----+\n"
         "| ID |\n"
         "+====+\n"
         "| \U0001F1E9\U0001F1EA |\n"
         "| -f |\n"
         "| la |\n"
         "| g  |\n"
         "+----+"},
        {"a run of marks that begins a word stays with it: the word goes to the next line whole",
         {"ID"}, {{"Options -abc --force -- and --name=value"}}, 20,
         "+------------------+\n"
         "| ID               |\n"
         "+==================+\n"
         "| Options -abc     |\n"
         "| --force -- and   |\n"
         "| --name=value     |\n"
         "+------------------+"},
        {"a letter keeps its spacing marks, which take a cell each",
         {"ID"}, {{"\u0939\u093F\u0902\u0926\u0940"}}, 6,
         "+----+\n"
         "| ID |\n"
         "+====+\n"
         "| \u0939\u093F\u0902 |\n"
         "| \u0926\u0940 |\n"
         "+----+"},
        {"a letter with spacing marks wider than its column breaks between them",
         {"ID"}, {{"\u09AC\u09BE\u0982\u09B2\u09BE"}}, 6,
         "+----+\n"
         "| ID |\n"
         "+====+\n"
         "| \u09AC\u09BE |\n"
         "| \u0982  |\n"
         "| \u09B2\u09BE |\n"
         "+----+"},
        {"as many of its marks as fit go on each line, after what stands before the letter",
         {"ID"}, {{"x\u0915\u093E\u093F\u093E\u093F\u093E\u093F"}}, 8,
         "+------+\n"
         "| ID   |\n"
         "+======+\n"
         "| x\u0915\u093E\u093F |\n"
         "| \u093E\u093F\u093E\u093F |\n"
         "+------+"},
        {"a letter's marks never make its column wider than two cells", {"ID"}, {{hundred_marks}}, 14,
         hundred_marks_rendered},
        {"a run that begins a word goes with the first character of a cluster wider than the column",
         {"ID"}, {{"-\U0001F9D1\U0001F3FE\u200D\U0001F4BB"}}, 7,
         "+-----+\n"
         "| ID  |\n"
         "+=====+\n"
         "| -\U0001F9D1 |\n"
         "| \U0001F3FE\u200D  |\n"
         "| \U0001F4BB  |\n"
         "+-----+"},
        {"floors that do not fit together shrink the widest first",
         {"A", "B", "C"},
         {{"abcdefghijkl", "abcdefgh", "abc"}},
         25,
         "+--------+--------+-----+\n"
         "| A      | B      | C   |\n"
         "+=======================+\n"
         "| abcdef | abcdef | abc |\n"
         "| ghijkl | gh     |     |\n"
         "+--------+--------+-----+"},
    };
    // Each case builds a new Table from its header and rows and renders it at the case's width.
    for (const Case& c : cases) {
        Table table(c.header);
        for (const auto& row : c.rows) {
            table.add_row(row);
        }
        EXPECT_EQ(table.render(c.width), c.rendered) << c.name;
    }
}

// The listing's nine columns in an 80-column terminal: nothing wider than the terminal, and
// neither an id nor a word of the status, assignee or title broken.
TEST(Table, TheIssueListingFitsEightyColumnsWithoutBreakingWords) {
    Table table({"#", "ID", "Type", "Status", "Estimation", "Spent Time", "Sprint", "Assignee", "Title"});
    // Both titles and one assignee are far wider than any share of the 52 cells left after nine
    // columns spend 28 on borders and padding, so they must wrap at blanks.
    const std::vector<std::vector<std::string>> rows = {
        {"10", "DEMO-112", "Bug", "In Progress", "1d 2h", "N/A", "Sprint 3", "Alexandra Smith",
         "Crash when the command palette opens after resuming from standby"},
        {"11", "DEMO-7", "Task", "Open", "3h", "30m", "Sprint 3", "Bob Lee",
         "Export the timeline with its links and estimates"},
    };
    for (const auto& row : rows) {
        table.add_row(row);
    }
    const std::string rendered = table.render(80);
    std::vector<std::string> lines;
    std::istringstream stream(rendered);
    for (std::string line; std::getline(stream, line);) {
        // Bytes count cells because every cell here is ASCII; EXPECT_LE allows a table narrower
        // than 80.
        EXPECT_LE(line.size(), 80U) << line;
        lines.push_back(line);
    }
    // A word counts as whole when some line holds it with a blank on each side. Cell padding puts
    // a blank before and after every cell's text, so a word at the edge of its cell still matches.
    const auto whole_in_some_line = [&](const std::string& word) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" " + word + " ") != std::string::npos;
        });
    };
    for (const auto& row : rows) {
        // Columns 1, 3, 7 and 8 are ID, Status, Assignee and Title; the other columns are not
        // checked.
        for (const std::size_t column : {1U, 3U, 7U, 8U}) {
            std::istringstream words(row[column]);
            // operator>> splits the cell at whitespace, so each blank-separated word is looked for
            // on its own.
            for (std::string word; words >> word;) {
                EXPECT_TRUE(whole_in_some_line(word)) << word << "\n" << rendered;
            }
        }
    }
}

TEST(Table, LineBreakInsideACellStartsANewLineInTheCell) {
    Table table({"KEY", "VALUE"});
    table.add_row({"k", "first\nsecond line"});
    // The newline ends the cell's first line. With no width, VALUE is as wide as its longest line,
    // "second line" (11), not the whole cell.
    EXPECT_EQ(table.render(),
              "+-----+-------------+\n"
              "| KEY | VALUE       |\n"
              "+===================+\n"
              "| k   | first       |\n"
              "|     | second line |\n"
              "+-----+-------------+");
}

TEST(Table, ControlAndBidiCharactersInACellNeitherBreakTheBordersNorReachTheTerminal) {
    Table table({"KEY", "VALUE"});
    table.add_row({"tab", "a\tb"});
    table.add_row({"crlf", "first\r\nsecond\r"});
    table.add_row({"esc", "\x1b[2Jx\x7f\u0085"});
    table.add_row({"bidi", "\u202Eab"});
    table.add_row({"both", "a\tb\x1b"});
    EXPECT_EQ(table.render(),
              "+------+------------------------+\n"
              "| KEY  | VALUE                  |\n"
              "+===============================+\n"
              "| tab  | a b                    |\n"
              "|------+------------------------|\n"
              "| crlf | first                  |\n"
              "|      | second\\u{d}            |\n"
              "|------+------------------------|\n"
              "| esc  | \\u{1b}[2Jx\\u{7f}\\u{85} |\n"
              "|------+------------------------|\n"
              "| bidi | \\u{202e}ab             |\n"
              "|------+------------------------|\n"
              "| both | a b\\u{1b}              |\n"
              "+------+------------------------+");
}

// As glibc's wcwidth counts them: a wide character two cells, a combining mark none, a spacing
// mark (Devanagari's vowel signs) one, a Hangul vowel or final jamo none, so "हिंदी" is four
// cells and a syllable of jamo two.
TEST(Table, CharactersTakeTheColumnsATerminalGivesThem) {
    Table table({"NAME", "ID"});
    table.add_row({"日本語", "1"});
    table.add_row({"é", "2"});
    table.add_row({"\u0939\u093F\u0902\u0926\u0940", "3"});
    table.add_row({"\u1100\u1161\u11A8", "4"});
    // NAME is 6 cells for "日本語", and shorter names are padded to it; "é" of one cell gets five
    // blanks before the padding blank.
    EXPECT_EQ(table.render(),
              "+--------+----+\n"
              "| NAME   | ID |\n"
              "+=============+\n"
              "| 日本語 | 1  |\n"
              "|--------+----|\n"
              "| é      | 2  |\n"
              "|--------+----|\n"
              "| \u0939\u093F\u0902\u0926\u0940   | 3  |\n"
              "|--------+----|\n"
              "| \u1100\u1161\u11A8     | 4  |\n"
              "+--------+----+");

    // A letter with its spacing mark is the narrowest a column of it gets: two cells.
    Table narrow({"ID"});
    narrow.add_row({"\u0939\u093F\u0902\u0926\u0940"});
    // One column spends 4 cells on borders and padding, so 5 leaves 1 and 6 leaves 2. Both render
    // the same 2-cell column, since that floor does not give way.
    EXPECT_EQ(narrow.render(5), narrow.render(6));
}

TEST(Table, HeaderOnlyAndShortRows) {
    // With no rows, the "=" rule is followed directly by the bottom border, with no row separator.
    EXPECT_EQ(Table({"BOARD NAME", "ID"}).render(),
              "+------------+----+\n"
              "| BOARD NAME | ID |\n"
              "+=================+\n"
              "+------------+----+");
    Table table({"A", "B"});
    // A row shorter than the header is padded with empty cells.
    table.add_row({"x"});
    EXPECT_EQ(table.render(),
              "+---+---+\n"
              "| A | B |\n"
              "+=======+\n"
              "| x |   |\n"
              "+---+---+");
}

TEST(PrintTable, FitsTheTerminalWidthOnlyWhenOutputIsATerminal) {
    Table table({"ID", "SUMMARY"});
    table.add_row({"X-1", "a long summary that must wrap"});

    // A TestIo built without arguments reports no terminal, so print_table renders at natural
    // width and adds one newline.
    TestIo piped;
    print_table(piped.io(), table);
    EXPECT_EQ(piped.out(), table.render() + "\n");

    // The second argument gives TestIo a 20-cell terminal, which print_table passes on to render.
    TestIo terminal({}, 20);
    print_table(terminal.io(), table);
    EXPECT_EQ(terminal.out(), table.render(20) + "\n");
}

TEST(PrettyJson, TwoSpaceIndentInsertionOrderAndUnescapedUtf8) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    records.push_back({{"zeta", "é €"}, {"alpha", 1}});
    records.push_back({{"id", "2"}, {"tags", nlohmann::ordered_json::array()}, {"extra", nlohmann::ordered_json::object()}});
    EXPECT_EQ(pretty_json(records),
              "[\n"
              "  {\n"
              "    \"zeta\": \"é €\",\n"
              "    \"alpha\": 1\n"
              "  },\n"
              "  {\n"
              "    \"id\": \"2\",\n"
              "    \"tags\": [],\n"
              "    \"extra\": {}\n"
              "  }\n"
              "]");
    EXPECT_EQ(pretty_json(nlohmann::ordered_json::array()), "[]");
    // A bare string is quoted, with its quote and newline escaped.
    EXPECT_EQ(pretty_json("quote \" and \n"), "\"quote \\\" and \\n\"");
}

TEST(PrettyJson, BytesThatAreNotUtf8DoNotFailTheOutput) {
    // The invalid 0xFF comes out as U+FFFD's three bytes, EF BF BD, where nlohmann's default
    // strict error handler would throw instead.
    EXPECT_EQ(pretty_json(std::string("a\xff" "b")), "\"a\xEF\xBF\xBD" "b\"");
}

TEST(PrettyJson, WritesExactlyWhatTheJsonLibraryWrites) {
    using Json = nlohmann::ordered_json;
    std::string controls;
    for (int c = 0; c < 0x20; ++c) {
        controls += static_cast<char>(c);
    }
    // Malformed UTF-8 of each kind the texts name, and a truncated sequence at the very end.
    // U+2028 and a four-byte emoji are included too, so replacement and pass-through are both
    // compared.
    const std::vector<std::string> texts = {
        "", "plain", controls, "quote \" backslash \\ slash /", "é 漢 😀 \u2028",
        "lone \x80 continuation", "cut \xE2\x82", "overlong \xC0\xAF", "surrogate \xED\xA0\x80",
        "beyond \xF4\x90\x80\x80", "mixed \xFF\n\x01", "\xF0\x9F\x98",
    };
    Json values = Json::array();
    for (const auto& text : texts) {
        values.push_back(text);
        // Each text also goes in as an object key and inside a nested array, so keys and nested
        // values are escaped like bare strings.
        values.push_back(Json{{text, Json::array({text, Json::object(), Json::array()})}});
    }
    // Integer extremes, negative zero and 1e300 check number formatting, alongside true, false and
    // null.
    values.push_back(Json::array({0, -1, std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                  1.5, -0.0, 1e300, true, false, nullptr}));
    values.push_back(Json{{"nested", {{"deeper", {{"deepest", Json::array({Json::array({1})})}}}}}});
    // Indents beyond the ones written in one piece, and escapes at every place in a word of text.
    Json deep = 1;
    // Forty wraps put the innermost 1 at depth 40, indented 80 spaces.
    for (int level = 0; level < 40; ++level) {
        deep = Json::array({deep});
    }
    values.push_back(deep);
    // Offsets 0 through 8 move the quote, the control byte and the two-byte é along by one byte
    // each time.
    for (std::size_t offset = 0; offset < 9; ++offset) {
        values.push_back(std::string(offset, 'a') + "\"" + std::string(8, 'b') + "\x01\u00e9" + std::string(17, 'c'));
    }
    for (const Json& value : values) {
        // The reference is dump with indent 2, no ASCII escaping and replacement of bad bytes. The
        // failure message dumps with ensure_ascii so that odd bytes show as escapes.
        EXPECT_EQ(pretty_json(value), value.dump(2, ' ', false, Json::error_handler_t::replace)) << value.dump(-1, ' ', true, Json::error_handler_t::replace);
    }
    // The whole array at once also covers the separators and indentation between the values.
    EXPECT_EQ(pretty_json(values), values.dump(2, ' ', false, Json::error_handler_t::replace));
}

TEST(PrintJson, EndsWithExactlyOneNewline) {
    TestIo io;
    print_json(io.io(), nlohmann::ordered_json::array());
    EXPECT_EQ(io.out(), "[]\n");
}

TEST(CompactText, CollapsesWhiteSpaceAndCutsToTheByteBudget) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // Runs of ASCII whitespace and of the Unicode spaces and separators in the second case
    // collapse to one blank, and both ends are trimmed. A cut ends in "...", counted in the
    // budget. "hello world" in 8 keeps "hello", 5+3, and in 4 only "h". "hé" needs 3 bytes, so 5
    // give "h..." and 6 give "hé...". Text that collapses to nothing gives an empty result at any
    // budget.
    const Case cases[] = {
        {" \t\n a  \t b\n\r\n c \t ", 100, "a b c"},
        {"a\u00a0b\u2003c\u3000d\u2028e\u0085f", 100, "a b c d e f"},
        {"hello world", 11, "hello world"},
        {"hello world", 8, "hello..."},
        {"hello world", 4, "h..."},
        {"héllo world", 5, "h..."},
        {"héllo world", 6, "hé..."},
        {"abcdef", 3, "abc"},
        {"éé€x", 2, "éé"},
        {"abcdef", 0, ""},
        {"", 5, ""},
        {" \t\n ", 0, ""},
        {" \t\n ", 10, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compact_text(c.text, c.max), c.expected) << '"' << c.text << "\" max " << c.max;
    }
}

TEST(CompactText, ResultNeverExceedsTheBudget) {
    const std::string text = "日本語のテキスト with € and é mixed";
    // Runs from 4 up to one byte short of the text's size, so every budget forces a cut through a
    // mix of one-, two- and three-byte characters.
    for (std::size_t max = 4; max < text.size(); ++max) {
        EXPECT_LE(compact_text(text, max).size(), max) << max;
    }
}

class QuietLines : public ::testing::Test {
protected:
    // Sets both runtime flags back to false after each test, so a test that sets them cannot
    // silence output in later tests.
    void TearDown() override { runtime::install(false, false); }
};

TEST_F(QuietLines, StatusAndDryRunLinesPrintUnlessQuiet) {
    TestIo io;
    print_status(io.io(), "Deleted issue X-1.");
    print_dry_run(io.io(), "would DELETE /api/issues/X-1");
    // By default each line is printed with one newline, and a dry-run line gets the "DRY-RUN: "
    // prefix.
    EXPECT_EQ(io.out(), "Deleted issue X-1.\nDRY-RUN: would DELETE /api/issues/X-1\n");

    // With both flags set, status and dry-run lines are dropped while print_json still writes, so
    // "{}\n" is all that reaches the output.
    runtime::install(true, true);
    TestIo quiet;
    print_status(quiet.io(), "Deleted issue X-1.");
    print_dry_run(quiet.io(), "would DELETE /api/issues/X-1");
    print_json(quiet.io(), nlohmann::ordered_json::object());
    EXPECT_EQ(quiet.out(), "{}\n");
}

}  // namespace
}  // namespace qlt::presentation
