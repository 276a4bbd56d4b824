/*
 * Reads one custom field of an issue and prints it. The issue's custom fields are fetched, and the
 * first whose name equals the requested one is picked. Its display text is then printed as plain
 * text, or inside a JSON object that also carries the field name, the value's "$type" and the raw
 * value.
 */
#include "commands/issue/get_field.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ostream>

#include "commands/toolkit/context.hpp"
#include "qlt/presentation.hpp"
#include "quillet_client/api/custom_fields.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/models/issue.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_config/config.hpp"

namespace qlt::commands::issue::get_field {

std::string value_type(const nlohmann::ordered_json& raw) {
    // Strings, numbers, arrays and null have no "$type"; for example, a raw value of 5 gives an
    // empty string.
    if (!raw.is_object()) {
        return {};
    }
    const auto type = raw.find("$type");
    return type != raw.end() && type->is_string() ? type->get<std::string>() : std::string{};
}

void run(const quillet_config::Config& config, const cli::IssueGetFieldArgs& args, const Context& context) {
    const auto client = config.client(context.client_options);
    const auto fields = quillet_client::with_context(
        "fetch custom fields", [&] { return quillet_client::api::list_issue_custom_fields(client, args.issue_id); });
    // Names must match exactly, case included; with duplicate names, the first in list order wins.
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&](const quillet_client::models::CustomField& f) { return f.name == args.field; });
    if (field == fields.end()) {
        throw quillet_client::Error(fmt::format("custom field '{}' not found on {}", args.field, args.issue_id));
    }
    const auto text = quillet_client::output::custom_field_value_presentation(*field);
    if (!args.json) {
        // A bare value may run over lines (a text field); it keeps them, nothing else.
        context.io.out() << quillet_client::text::sanitize(text, quillet_client::text::Lines::multi) << '\n';
        return;
    }
    nlohmann::ordered_json described = nlohmann::ordered_json::object();
    described["field"] = field->name;
    const auto& raw = field->value.json();
    // A null raw value gives a JSON null rather than the presentation text, so an unset field is
    // not shown as a string.
    described["value"] = raw.is_null() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
    described["type"] = value_type(raw);
    described["raw"] = raw;
    presentation::print_json(context.io, described);
}

}  // namespace qlt::commands::issue::get_field
