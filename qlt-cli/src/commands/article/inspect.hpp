#pragma once

#include <string>
#include <string_view>

namespace qlt {
class Io;
}
namespace quillet_client::models {
struct Article;
}

// The text view of one article: header, labelled fields and a content preview.
namespace qlt::commands::article::inspect {

// Whole content with `full`, else its first 20 lines and a marker line. Tracker text is
// sanitised. Cannot fail.
void render(Io& io, const quillet_client::models::Article& article, bool full);
// "  Label:       value"; an empty value prints as N/A.
void print_field(Io& io, std::string_view label, std::string value);

}  // namespace qlt::commands::article::inspect
