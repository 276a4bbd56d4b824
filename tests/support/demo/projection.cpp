/*
 * Decodes query strings and applies a fields projection to JSON replies. query_parameters splits a
 * target's query into decoded name-value pairs. project parses a projection such as
 * "id,project(shortName)" into a tree of Field entries and walks the JSON value with it, mapping
 * arrays element by element and passing scalars through unchanged.
 */
#include "demo/projection.hpp"

#include <optional>
#include <vector>

namespace qlt::testing::demo {

namespace {

// One name in a projection. members is set only when the name was followed by parentheses, and it
// holds the sub-projection inside them.
struct Field {
    std::string name;
    std::optional<std::vector<Field>> members;
};

// The value of one hexadecimal digit in either case, or -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns '+' into a space and %XX into the byte it spells. A '%' not followed by two hex digits is
// kept as written, so "100%" stays "100%".
std::string decode(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && at + 2 < text.size() && hex_digit(text[at + 1]) >= 0 && hex_digit(text[at + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[at + 1]) * 16 + hex_digit(text[at + 2]));
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads "a,b(c,d)" from `at` up to the closing parenthesis of the enclosing level or the end.
std::vector<Field> parse(std::string_view text, std::size_t& at) {
    std::vector<Field> fields;
    std::string name;
    // Adds the pending name at each comma, group or end. A doubled or trailing comma adds nothing,
    // since an empty name without members is dropped.
    const auto flush = [&](std::optional<std::vector<Field>> members) {
        if (!name.empty() || members) {
            fields.push_back({name, std::move(members)});
        }
        name.clear();
    };
    while (at < text.size()) {
        const char c = text[at++];
        if (c == ',') {
            flush(std::nullopt);
        } else if (c == '(') {
            auto members = parse(text, at);
            flush(std::move(members));
            if (at < text.size() && text[at] == ',') {
                ++at;
            }
        } else if (c == ')') {
            break;
        } else if (c != ' ') {
            name += c;
        }
    }
    flush(std::nullopt);
    return fields;
}

Json project(const Json& value, const std::vector<Field>& fields);

// A member named without parentheses is projected with an empty field list, so an object comes
// back as its $type alone (or {} without one) and a scalar comes back unchanged.
Json project(const Json& value, const std::vector<Field>& fields) {
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& element : value) {
            out.push_back(project(element, fields));
        }
        return out;
    }
    if (!value.is_object()) {
        return value;
    }
    Json out = Json::object();
    for (const auto& field : fields) {
        // $type is skipped here and copied last below, so it appears once, after the requested
        // members, in the ordered output.
        if (field.name == "$type" || !value.contains(field.name)) {
            continue;
        }
        out[field.name] = project(value[field.name], field.members.value_or(std::vector<Field>{}));
    }
    if (value.contains("$type")) {
        out["$type"] = value["$type"];
    }
    return out;
}

}  // namespace

// Everything after the first '?' is split on '&' and then at the first '='. A pair without '='
// maps to an empty string, a repeated name keeps its last value, and names are decoded as well as
// values.
std::map<std::string, std::string> query_parameters(std::string_view target) {
    std::map<std::string, std::string> parameters;
    const auto question = target.find('?');
    if (question == std::string_view::npos) {
        return parameters;
    }
    std::string_view rest = target.substr(question + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto equals = pair.find('=');
        parameters[decode(pair.substr(0, equals))] =
            equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return parameters;
}

Json project(const Json& value, std::string_view fields) {
    std::size_t at = 0;
    return project(value, parse(fields, at));
}

}  // namespace qlt::testing::demo
