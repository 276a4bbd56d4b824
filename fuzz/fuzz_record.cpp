// The reply reader: the first byte picks the record type (a record, a list of them, or the
// generic value), the rest is the reply. What reads is written back the way --json prints it.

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

namespace models = quillet_client::models;
using Json = nlohmann::ordered_json;
using quillet_client::DecodeError;

void write(const Json& value) { (void)value.dump(2); }

void write(const models::CustomField& field) {
    write(quillet_client::to_json(field));
    (void)quillet_client::output::custom_field_value_presentation(field);
}

void write(const quillet_client::api::RawTimelineIssue& issue) {
    quillet_client::api::TimelineConfig config;
    write(quillet_client::to_json(quillet_client::api::timeline_entry_from_issue(issue, config)));
    config.minutes_per_day = 0;
    write(quillet_client::to_json(quillet_client::api::timeline_entry_from_issue(issue, config)));
}

// Records the program only reads, never prints.
void write(const models::Me&) {}
void write(const models::VcsServer&) {}
void write(const quillet_client::api::AssignedIssue&) {}
void write(const quillet_client::api::WorkItemDateOnly&) {}

template <class T>
void write(const T& record) {
    write(quillet_client::to_json(record));
}

template <class T>
void write(const std::vector<T>& records) {
    for (const auto& record : records) {
        write(record);
    }
}

template <class T>
void write(const std::optional<T>& record) {
    if (record) {
        write(*record);
    }
}

template <class T>
void read_text(std::string_view text) {
    try {
        write(quillet_client::decode_json<T>(text));
    } catch (const DecodeError&) {
    }
}

// As the program reads a record out of a generic value it already holds.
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

using Reader = void (*)(std::string_view);

constexpr std::array readers{
    &read_text<Json>,
    &read_text<std::vector<Json>>,
    &read_text<models::Sprint>,
    &read_text<std::vector<models::Sprint>>,
    &read_text<models::AgileBoard>,
    &read_text<std::vector<models::AgileBoard>>,
    &read_text<models::Article>,
    &read_text<std::vector<models::Article>>,
    &read_text<models::Issue>,
    &read_text<std::vector<models::Issue>>,
    &read_text<std::vector<models::CustomField>>,
    &read_text<models::User>,
    &read_text<std::vector<models::User>>,
    &read_text<std::optional<models::User>>,
    &read_text<models::Author>,
    &read_text<std::optional<models::Author>>,
    &read_text<std::vector<models::IssueLinkType>>,
    &read_text<std::vector<models::IssueLink>>,
    &read_text<std::vector<models::Attachment>>,
    &read_text<std::vector<models::IssueComment>>,
    &read_text<models::Me>,
    &read_text<models::Project>,
    &read_text<std::vector<models::Project>>,
    &read_text<std::vector<models::VcsServer>>,
    &read_text<std::vector<models::WorkItem>>,
    &read_text<std::vector<models::WorkItemFull>>,
    &read_text<std::vector<models::Activity>>,
    &read_text<std::vector<quillet_client::api::AssignedIssue>>,
    &read_text<std::vector<quillet_client::api::WorkItemDateOnly>>,
    &read_text<quillet_client::api::RawTimelineIssue>,
    &read_value<models::Sprint>,
    &read_value<std::vector<models::Sprint>>,
    &read_value<models::Issue>,
    &read_value<std::vector<models::Issue>>,
    &read_value<std::vector<models::CustomField>>,
    &read_value<models::BundleValue>,
    &read_value<models::IssueLink>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const Reader read = readers[data[0] % readers.size()];
    read(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
