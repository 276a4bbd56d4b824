// The reply reader. The first byte picks the record type (or the generic value), the second
// how it is read: one, a list, an optional one, or either of the first two out of a generic
// value already parsed. The rest is the reply. What reads is written back as --json prints it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/work_check_records.hpp"
#include "quillet_client/api/timeline.hpp"
#include "quillet_client/json_record.hpp"
#include "quillet_client/models.hpp"
#include "quillet_client/models/me.hpp"
#include "quillet_client/output.hpp"

namespace {

namespace api = quillet_client::api;
namespace models = quillet_client::models;
using Json = nlohmann::ordered_json;
using quillet_client::DecodeError;

// What the program goes on to do with some records besides printing them.
template <class T>
void use(const T&) {}

void use(const models::CustomField& field) { (void)quillet_client::output::custom_field_value_presentation(field); }

void use(const api::RawTimelineIssue& issue) {
    api::TimelineConfig config;
    (void)quillet_client::to_json(api::timeline_entry_from_issue(issue, config)).dump();
    config.minutes_per_day = 0;
    (void)quillet_client::to_json(api::timeline_entry_from_issue(issue, config)).dump();
}

template <class T>
void use(const std::vector<T>& records) {
    for (const auto& record : records) {
        use(record);
    }
}

template <class T>
void use(const std::optional<T>& record) {
    if (record) {
        use(*record);
    }
}

template <class T>
void write(const T& value) {
    (void)quillet_client::to_json(value).dump(2);
    use(value);
}

template <class T>
void read_text(std::string_view text) {
    try {
        write(quillet_client::decode_json<T>(text));
    } catch (const DecodeError&) {
    }
}

template <class T>
void read_value(std::string_view text) {
    Json value;
    try {
        value = quillet_client::decode_json<Json>(text);
    } catch (const DecodeError&) {
        return;
    }
    try {
        write(quillet_client::decode_json_value<T>(value));
    } catch (const DecodeError&) {
    }
}

template <class R>
void read(std::uint8_t form, std::string_view text) {
    switch (form % 5) {
    case 0: return read_text<R>(text);
    case 1: return read_text<std::vector<R>>(text);
    case 2: return read_text<std::optional<R>>(text);
    case 3: return read_value<R>(text);
    default: return read_value<std::vector<R>>(text);
    }
}

using Reader = void (*)(std::uint8_t form, std::string_view text);

constexpr std::array readers{
    &read<Json>,
    &read<models::Sprint>,
    &read<models::AgileBoard>,
    &read<models::Article>,
    &read<models::Issue>,
    &read<models::CustomField>,
    &read<models::User>,
    &read<models::Author>,
    &read<models::IssueLinkType>,
    &read<models::IssueLink>,
    &read<models::Attachment>,
    &read<models::IssueComment>,
    &read<models::IssueInspect>,
    &read<models::Me>,
    &read<models::Project>,
    &read<models::BundleValue>,
    &read<models::VcsServer>,
    &read<models::VcsProcessor>,
    &read<models::Timeline>,
    &read<models::TimelineEntry>,
    &read<models::WorkItem>,
    &read<models::WorkItemFull>,
    &read<models::WorkDuration>,
    &read<models::Activity>,
    &read<api::RawTimelineIssue>,
    &read<api::AssignedIssue>,
    &read<api::WorkItemDateOnly>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const Reader read_record = readers[data[0] % readers.size()];
    read_record(data[1], std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    return 0;
}
