#pragma once

#include <string>
#include <string_view>

#include "fake_tracker.hpp"

namespace qlt::testing {

// Escape sequences (colour, a terminal title, a bell), bidirectional overrides, a C1 control
// and line breaks.
inline constexpr std::string_view hostile_text = "A\\u001b[31mB\\u001b]0;t\\u0007C\\u202eD\\u2066E\\r\\nF\\u009bG";

// One object carrying hostile text in every text member a record reads, so any record decodes
// from it; a GET of a collection gets an array of one. A path ends in an entity when its last
// part holds a digit or a capital letter, or is "me" or "current" (the test ids all do).
inline Reply hostile_reply(const RecordedRequest& request) {
    const std::string h = "\"" + std::string(hostile_text) + "\"";
    const std::string object =
        "{\"id\":\"1-1\",\"idReadable\":" + h + ",\"summary\":" + h + ",\"description\":" + h + ",\"name\":" + h +
        ",\"login\":" + h + ",\"fullName\":" + h + ",\"email\":" + h + ",\"text\":" + h + ",\"presentation\":" + h +
        ",\"shortName\":" + h + ",\"content\":" + h + ",\"title\":" + h + ",\"localizedName\":" + h +
        ",\"goal\":" + h + ",\"author\":{\"login\":" + h + ",\"fullName\":" + h + "}" + ",\"assignee\":{\"login\":" +
        h + ",\"fullName\":" + h + "}" + ",\"project\":{\"id\":\"0-1\",\"shortName\":" + h + ",\"name\":" + h + "}" +
        ",\"tags\":[{\"id\":\"6-1\",\"name\":" + h + "}]" + "}";
    const auto slash = request.path.find_last_of('/');
    const std::string last = request.path.substr(slash == std::string::npos ? 0 : slash + 1);
    const bool entity = last == "me" || last == "current" ||
                        last.find_first_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
    return Reply::json(request.method == "GET" && !entity ? "[" + object + "]" : object);
}

}  // namespace qlt::testing
