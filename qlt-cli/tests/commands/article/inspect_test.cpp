/*
 * Checks the text view that `inspect::render` produces for an article: the header line, the Fields
 * block with its N/A and unknown-date fallbacks, the project and parent label forms, and the
 * Content preview with its truncation. `rendered` captures the output through a TestIo, and
 * `numbered_lines` builds content whose lines can be found by number.
 */
#include "commands/article/inspect.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qlt/io.hpp"
#include "quillet_client/models/article.hpp"

namespace qlt::commands::article::inspect {
namespace {

using quillet_client::models::Article;
using ::testing::EndsWith;

// Renders into a fresh TestIo and returns only standard output; `full` is passed through to lift
// the preview limit.
std::string rendered(const Article& article, bool full = false) {
    TestIo io;
    render(io.io(), article, full);
    return io.out();
}

// Builds "l1\n" through "lN\n" so the preview's tail can be matched by line number; a count of 3
// gives "l1\nl2\nl3\n".
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "l" + std::to_string(i) + "\n";
    }
    return text;
}

TEST(ArticleInspectView, BareArticleShowsItsInternalIdAndNA) {
    Article article;
    article.id = "226-0";
    // With only an id set, the header shows the id followed by an empty title, and the same id
    // reappears as the internal id.
    EXPECT_EQ(rendered(article),
              "226-0: \n"
              "\n"
              "Fields:\n"
              "  Project:     N/A\n"
              "  Parent:      N/A\n"
              "  Updated:     unknown-date\n"
              "  Created:     unknown-date\n"
              "  Tags:        N/A\n"
              "  Internal ID: 226-0\n"
              "\n"
              "Content:\n"
              "  (empty)\n");
}

TEST(ArticleInspectView, ProjectAndParentForms) {
    struct Case {
        std::optional<quillet_client::models::ArticleProjectRef> project;
        std::optional<quillet_client::models::ArticleRef> parent;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {{{"0-1", "KB", "Knowledge"}}, {{"226-9", "KB-A-9", "Parent"}},
         "  Project:     Knowledge (KB)\n  Parent:      KB-A-9 (Parent)\n"},
        {{{"0-1", "KB", ""}}, {{"226-9", "", ""}}, "  Project:     KB\n  Parent:      226-9\n"},
        {{{"0-1", "", "Knowledge"}}, {{"226-9", "", "P"}}, "  Project:     Knowledge ()\n  Parent:      226-9 (P)\n"},
    };
    for (const auto& c : cases) {
        Article article;
        article.project = c.project;
        article.parentArticle = c.parent;
        article.tags = {{"t1", "docs"}, {"t2", "wip"}};
        const auto text = rendered(article);
        // The parent line must be followed directly by the Updated line, which pins the field
        // order.
        EXPECT_THAT(text, ::testing::HasSubstr(c.lines + "  Updated:"));
        EXPECT_THAT(text, ::testing::HasSubstr("  Tags:        docs, wip\n"));
    }
}

TEST(ArticleInspectView, ContentPreview) {
    // The preview limit is 20 lines: 21 lines show l1 through l20, then this marker counting the
    // one line left out.
    const std::string marker = "  ... (1 more lines, pass --full or `qlt article pull` to read the rest)\n";
    struct Case {
        std::string content;
        bool full;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {numbered_lines(20), false, "  l19\n  l20\n"},
        {numbered_lines(21), false, "  l20\n" + marker},
        {numbered_lines(21), true, "  l20\n  l21\n"},
        {"a\r\nb\r\n", false, "Content:\n  a\n  b\n"},
        {"\n", false, "Content:\n  \n"},
        {"no break", false, "Content:\n  no break\n"},
    };
    for (const auto& c : cases) {
        Article article;
        article.content = c.content;
        EXPECT_THAT(rendered(article, c.full), EndsWith(c.tail)) << c.content;
    }
}

}  // namespace
}  // namespace qlt::commands::article::inspect
