/*
 * Drives paged reads: read_pages requests successive pages with $top and $skip, calls keep after
 * each page, and ends on a short page or when keep says stop. Two guards stop a read that would
 * never end. A cap of MAX_PAGES raises an error, and so does a page whose body repeats the
 * previous page's body.
 */
#include "quillet_client/api/paging.hpp"

#include <fmt/format.h>

#include "api/support.hpp"

namespace quillet_client::api::detail {

namespace {

std::string page_path(std::string_view path, std::uint64_t skip) {
    // For example, "/api/x?fields=a" gets "&$top=…", while "/api/x" gets "?$top=…".
    const char separator = path.find('?') == std::string_view::npos ? '?' : '&';
    return fmt::format("{}{}$top={}&$skip={}", path, separator, PAGE_SIZE, skip);
}

}  // namespace

void read_pages(std::string_view path, const std::function<PageRead(const std::string& page_path)>& read,
                const std::function<AfterPage(std::uint64_t skip)>& keep) {
    // The collection name is used only in error messages.
    const auto collection = path.substr(0, path.find('?'));
    std::string previous;
    for (std::uint64_t pages = 0;; ++pages) {
        const std::uint64_t skip = pages * PAGE_SIZE;
        // The check runs before the request, so at most MAX_PAGES pages are ever read.
        if (pages == MAX_PAGES) {
            raise(ApiError::invalid(fmt::format("{} goes on past {} pages of {}; the read stops there, since no real "
                                                "collection is that long",
                                                collection, MAX_PAGES, PAGE_SIZE)));
        }
        auto page = via_client([&] { return read(page_path(path, skip)); });
        // A tracker or proxy that drops `$skip` would otherwise be read forever.
        if (skip > 0 && page.body == previous) {
            raise(ApiError::invalid(fmt::format("the page at $skip={} of {} repeats the previous page; "
                                                "the tracker or a proxy ignores $skip",
                                                skip, collection)));
        }
        // keep still runs for the final short page. A last page that is exactly full costs one
        // more request, and that next page ends the loop.
        if (keep(skip) == AfterPage::stop || page.length < PAGE_SIZE) {
            return;
        }
        // Only the body is kept, and only for comparing it with the next page.
        previous = std::move(page.body);
    }
}

}  // namespace quillet_client::api::detail
