#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet_client::models {
struct Article;
}

// A Knowledge Base article as a local Markdown file: a YAML front matter between "---" lines,
// one empty line, then the body byte for byte. Pure text in, text out; no file access.
namespace quillet_client::article_file {

// The front matter; its fields, in this order, are the keys written. An absent key reads as
// empty text, an empty list or 0.
struct ArticleFrontmatter {
    std::string id;
    std::string id_readable;
    std::string summary;
    std::string project;  // short name
    std::string parent;   // internal id of the parent article
    std::vector<std::string> tags;
    std::int64_t updated = 0;  // epoch milliseconds of the tracker's copy
    std::string content_sha256;  // digest of the body as it was on the tracker

    // The front matter of a fetched article; the digest is of its content.
    [[nodiscard]] static ArticleFrontmatter from_article(const models::Article& article);

    bool operator==(const ArticleFrontmatter&) const = default;
};

struct ArticleFileText {
    ArticleFrontmatter frontmatter;
    std::string body;

    bool operator==(const ArticleFileText&) const = default;
};

// The whole file. Throws Error "serialize frontmatter" (over the cause) when a value cannot be
// written, such as text that is not UTF-8.
[[nodiscard]] std::string write(const ArticleFrontmatter& frontmatter, std::string_view body);

// Splits a file's text. Throws Error with the fence messages, or "parse YAML frontmatter" over
// the reader's message; the caller adds the file name.
[[nodiscard]] ArticleFileText read(std::string_view text);

}  // namespace quillet_client::article_file
