#include <fmt/format.h>

#include <ostream>

#include "commands/auth/auth.hpp"
#include "commands/auth/token_prompt.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/http.hpp"
#include "quillet_config/instances.hpp"
#include "quillet_config/text.hpp"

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

std::string_view reason_phrase(std::uint16_t status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 202: return "Accepted";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 304: return "Not Modified";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 413: return "Payload Too Large";
        case 415: return "Unsupported Media Type";
        case 418: return "I'm a teapot";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "<unknown status code>";
    }
}

std::string status_text(std::uint16_t status) { return fmt::format("{} {}", status, reason_phrase(status)); }

quillet_client::SecretString prompt_for_token() {
    const quillet_client::SecretString line =
        quillet_client::with_context("read token from stdin", [] { return read_hidden_line("API token: "); });
    quillet_client::SecretString token(std::string(quillet_config::trim_white_space(line.expose())));
    if (token.empty()) {
        throw quillet_client::Error("token is empty");
    }
    return token;
}

std::string instance_name_for(const Context& context, const std::string& base_url) {
    if (context.instance) {
        if (const auto name = quillet_config::trim_white_space(*context.instance); !name.empty()) {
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

std::string display_name(const Me& me) {
    if (me.fullName && !me.fullName->empty()) {
        return fmt::format("{} ({})", me.login, *me.fullName);
    }
    return me.login;
}

std::string normalize_base_url(std::string_view base_url) {
    std::string_view trimmed = quillet_config::trim_white_space(base_url);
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
    out << "Authenticated as " << display_name(me) << " on " << base_url << '\n';
    out << "Saved credentials to " << target.source.label() << '\n';
    if (target.sets_default) {
        out << "Set default instance to '" << std::get<ConfigSource::Instance>(target.source.value).name << "'\n";
    }
}

}  // namespace qlt::commands::auth::login
