#include <fmt/format.h>

#include <array>
#include <ostream>
#include <utility>

#include "commands/auth/auth.hpp"
#include "commands/auth/token_prompt.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/http.hpp"
#include "quillet_client/output.hpp"
#include "quillet_config/instances.hpp"
#include "quillet_client/text.hpp"

namespace qlt::commands::auth::login {

namespace {

using quillet_config::Config;
using quillet_config::ConfigSource;
using quillet_config::instances::Instances;

// Where a login saves, and whether the default pointer is to name this instance.
struct Target {
    Config config;
    ConfigSource source;
    bool sets_default = false;
};

// The standard reason phrases of HTTP status codes.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 61> reason_phrases = {{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
}};

std::string_view reason_phrase(std::uint16_t status) {
    for (const auto& [code, phrase] : reason_phrases) {
        if (code == status) {
            return phrase;
        }
    }
    return "<unknown status code>";
}

std::string status_text(std::uint16_t status) { return fmt::format("{} {}", status, reason_phrase(status)); }

quillet_client::SecretString prompt_for_token() {
    const quillet_client::SecretString line =
        quillet_client::with_context("read token from stdin", [] { return read_hidden_line("API token: "); });
    quillet_client::SecretString token(std::string(quillet_client::text::trim_white_space(line.expose())));
    if (token.empty()) {
        throw quillet_client::Error("token is empty");
    }
    return token;
}

std::string instance_name_for(const Context& context, const std::string& base_url) {
    if (context.instance) {
        if (const auto name = quillet_client::text::trim_white_space(*context.instance); !name.empty()) {
            return std::string(name);
        }
    }
    return quillet_client::with_context("could not derive instance name from --base-url; pass --instance <name> explicitly",
                                        [&] { return quillet_config::instances::derive_instance_from_url(base_url); });
}

Target prepare_target(const Context& context, const std::string& base_url) {
    if (context.config_path) {
        return {Config::load_or_default(*context.config_path), ConfigSource{ConfigSource::File{*context.config_path}}};
    }
    const auto store = Instances::on_disk();
    std::string name = instance_name_for(context, base_url);
    // The name becomes a file name, so it must pass the name rule before anything is read.
    Config config = Config::load_or_default(store.instance_path(name));
    const bool sets_default = !store.read_default_pointer().has_value();
    return {std::move(config), ConfigSource{ConfigSource::Instance{std::move(name)}}, sets_default};
}

// The instance file goes first, so a failed save never leaves a pointer to a missing file.
void save(const Target& target) {
    target.config.save_to(target.source);
    if (target.sets_default) {
        Instances::on_disk().write_default_pointer(std::get<ConfigSource::Instance>(target.source.value).name);
    }
}

}  // namespace

std::string normalize_base_url(std::string_view base_url) {
    std::string_view trimmed = quillet_client::text::trim_white_space(base_url);
    while (!trimmed.empty() && trimmed.back() == '/') {
        trimmed.remove_suffix(1);
    }
    return std::string(trimmed);
}

Me verify_token(const std::string& base_url, const quillet_client::SecretString& token) {
    const std::string url = base_url + "/api/users/me?fields=login,fullName";
    quillet_client::http::Request request;
    request.method = quillet_client::http::Method::get;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    request.bearer_token = &token;
    request.limits = quillet_client::http::NoLimit{};

    const quillet_client::http::Response response = quillet_client::with_context("GET " + url, [&] {
        quillet_client::http::Session session;
        return session.send(request);
    });
    if (response.status == 401 || response.status == 403) {
        throw quillet_client::Error(
            fmt::format("token rejected by {} (HTTP {}); not saved", base_url, status_text(response.status)));
    }
    if (response.status >= 200 && response.status <= 299) {
        return quillet_client::with_context(fmt::format("parse {} response", url), [&] {
            if (response.body_error) {
                std::rethrow_exception(response.body_error);
            }
            return quillet_client::decode_json<Me>(response.body);
        });
    }
    const std::string body = response.body_error ? std::string() : response.body;
    throw quillet_client::Error(
        fmt::format("unexpected response from {} (HTTP {}): {}", base_url, status_text(response.status), body));
}

void run(const cli::AuthLoginArgs& args, const Context& context) {
    const std::string base_url = normalize_base_url(args.base_url);
    const quillet_client::SecretString token = prompt_for_token();
    const Me me = verify_token(base_url, token);

    Target target = prepare_target(context, base_url);
    target.config.url = base_url;
    target.config.token = token;
    save(target);

    std::ostream& out = context.io.out();
    const auto who = quillet_client::output::user_display_name(me.login, me.fullName.value_or(""));
    out << "Authenticated as " << quillet_client::text::sanitize(who) << " on " << base_url << '\n';
    out << "Saved credentials to " << target.source.label() << '\n';
    if (target.sets_default) {
        out << "Set default instance to '" << std::get<ConfigSource::Instance>(target.source.value).name << "'\n";
    }
}

}  // namespace qlt::commands::auth::login
