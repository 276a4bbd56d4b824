#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quillet_client/api_error.hpp"
#include "quillet_client/client.hpp"

// Whole collections. Asked without `$top`, the tracker answers with at most the first 42
// entities of a collection, so every collection is read page by page.
namespace quillet_client::api {

inline constexpr std::uint32_t PAGE_SIZE = 100;
// A million entities: no real collection is that long, so a tracker or proxy that keeps
// answering full pages is not read forever.
inline constexpr std::uint64_t MAX_PAGES = 10'000;

// Whether a paged read goes on after a full page (a short page always ends it).
enum class AfterPage { read_on, stop };

// Sees each page, with the offset it was read at, before the page joins the result.
template <class Record>
using PageVisitor = std::function<void(std::span<Record> page, std::uint64_t skip)>;

namespace detail {

struct PageRead {
    std::size_t length = 0;
    std::string body;  // the reply's bytes
};

// The page loop of every paged read: `read` fetches and decodes the page at the path it is
// given and holds it; `keep` takes the held page once it is known to be new. Throws ApiError:
// the client kind for a failing page, invalid for a page that repeats the previous one or a
// collection longer than MAX_PAGES pages.
void read_pages(std::string_view path, const std::function<PageRead(const std::string& page_path)>& read,
                const std::function<AfterPage(std::uint64_t skip)>& keep);

}  // namespace detail

// The collection at `path` page by page, under read_pages' rules: `take` gets each new page
// (its records may be moved out) with its offset, and says whether to read on.
template <class Record>
void read_paged(const Client& client, std::string_view path,
                const std::function<AfterPage(std::vector<Record>& page, std::uint64_t skip)>& take) {
    std::vector<Record> page;
    detail::read_pages(
        path,
        [&](const std::string& page_path) {
            auto [decoded, body] = client.get_json_and_body<std::vector<Record>>(page_path);
            page = std::move(decoded);
            return detail::PageRead{page.size(), std::move(body)};
        },
        [&](std::uint64_t skip) { return take(page, skip); });
}

// Every record of the collection at `path`, a path that carries its own query (its `fields`
// and any other parameters): "$top=100&$skip=N" pages, one after another, until a page shorter
// than PAGE_SIZE. Each page is decoded strictly. Throws ApiError: the client kind for any
// failing page (nothing is returned), invalid when a page repeats the previous one or the
// collection runs past MAX_PAGES pages.
template <class Record>
[[nodiscard]] std::vector<Record> read_all(const Client& client, std::string_view path,
                                           const PageVisitor<Record>& visit = {}) {
    std::vector<Record> records;
    read_paged<Record>(client, path, [&](std::vector<Record>& page, std::uint64_t skip) {
        if (visit) {
            visit(std::span<Record>(page), skip);
        }
        records.insert(records.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        return AfterPage::read_on;
    });
    return records;
}

}  // namespace quillet_client::api
