#include <nlohmann/json.hpp>

#include <ostream>

#include "qlt/io.hpp"
#include "qlt/presentation.hpp"
#include "qlt/runtime.hpp"

namespace qlt::presentation {

std::string pretty_json(const nlohmann::ordered_json& value) {
    return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void print_table(Io& io, const Table& table) { io.out() << table.render(io.table_width()) << '\n'; }

void print_json(Io& io, const nlohmann::ordered_json& value) { io.out() << pretty_json(value) << '\n'; }

void print_status(Io& io, std::string_view line) {
    if (!runtime::is_quiet()) {
        io.out() << line << '\n';
    }
}

void print_dry_run(Io& io, std::string_view what) {
    if (!runtime::is_quiet()) {
        io.out() << "DRY-RUN: " << what << '\n';
    }
}

}  // namespace qlt::presentation
