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

// Sees each page, with the offset it was read at, before the page joins the result.
template <class Record>
using PageVisitor = std::function<void(std::span<Record> page, std::uint64_t skip)>;

namespace detail {

struct PageRead {
    std::size_t length = 0;
    std::string body;  // the reply's bytes
};

// The page loop of read_all: `read` fetches and decodes the page at the path it is given
// and holds it; `keep` takes the held page once it is known to be new.
void read_pages(std::string_view path, const std::function<PageRead(const std::string& page_path)>& read,
                const std::function<void(std::uint64_t skip)>& keep);

}  // namespace detail

// Every record of the collection at `path`, a path that carries its own query (its `fields`
// and any other parameters): "$top=100&$skip=N" pages, one after another, until a page shorter
// than PAGE_SIZE. Each page is decoded strictly. Throws ApiError: the client kind for any
// failing page (nothing is returned), invalid when a page repeats the previous one.
template <class Record>
[[nodiscard]] std::vector<Record> read_all(const Client& client, std::string_view path,
                                           const PageVisitor<Record>& visit = {}) {
    std::vector<Record> records;
    std::vector<Record> page;
    detail::read_pages(
        path,
        [&](const std::string& page_path) {
            auto [decoded, body] = client.get_json_and_body<std::vector<Record>>(page_path);
            page = std::move(decoded);
            return detail::PageRead{page.size(), std::move(body)};
        },
        [&](std::uint64_t skip) {
            if (visit) {
                visit(std::span<Record>(page), skip);
            }
            records.insert(records.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
        });
    return records;
}

}  // namespace quillet_client::api
