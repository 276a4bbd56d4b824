/*
 * Logs in to a tracker. It normalizes the base URL, reads the token from the terminal, and checks
 * it with a GET on the users/me endpoint before choosing where to save. The target is either the
 * --config file or a named instance in the store. The source is locked before its configuration is
 * loaded, and the lock is held until the save ends. When the store has no default yet, the new
 * instance becomes the default. A failed token check stops the login before anything is written.
 */
#include <fmt/format.h>

#include <utility>

#include "commands/auth/auth.hpp"
#include "commands/auth/token_prompt.hpp"
#include "commands/toolkit/context.hpp"
#include "commands/toolkit/report.hpp"
#include "quillet_client/client.hpp"
#include "quillet_client/error.hpp"
#include "quillet_client/http.hpp"
#include "quillet_client/output.hpp"
#include "quillet_client/text.hpp"
#include "quillet_client/token.hpp"
#include "quillet_client/url.hpp"
#include "quillet_config/instances.hpp"

namespace qlt::commands::auth::login {

namespace {

using quillet_config::Config;
using quillet_config::ConfigSource;
using quillet_config::instances::Instances;
using quillet_client::http::status_text;
using quillet_client::url::for_display;

// Where a login saves, and whether the default pointer is to name this instance.
struct Target {
    // Loaded from the target, or defaulted when there is none, then given the new url and token
    // before saving.
    Config config;
    ConfigSource source;
    // True only for an instance target while the store has no default pointer.
    bool sets_default = false;
};

quillet_client::SecretString prompt_for_token() {
    const quillet_client::SecretString line =
        quillet_client::with_context("read token from stdin", [] { return read_hidden_line("API token: "); });
    // The trimmed copy goes into a new secret holder. A token of only white space ends up empty
    // and is refused.
    quillet_client::SecretString token(std::string(quillet_client::text::trim_white_space(line.expose())));
    if (token.empty()) {
        throw quillet_client::Error("token is empty");
    }
    return token;
}

// A non-blank --instance wins; a blank one falls through to a name derived from the URL. A failed
// derivation is reported with the hint to pass --instance.
std::string instance_name_for(const Context& context, const std::string& base_url) {
    if (context.instance) {
        if (const auto name = quillet_client::text::trim_white_space(*context.instance); !name.empty()) {
            return std::string(name);
        }
    }
    return quillet_client::with_context("could not derive instance name from --base-url; pass --instance <name> explicitly",
                                        [&] { return quillet_config::instances::derive_instance_from_url(base_url); });
}

ConfigSource target_source(const Context& context, const std::string& base_url) {
    // A --config file outranks any instance name.
    if (context.config_path) {
        return ConfigSource{ConfigSource::File{*context.config_path}};
    }
    (void)Instances::on_disk();  // "HOME not set" comes before a name that cannot be derived
    return ConfigSource{ConfigSource::Instance{instance_name_for(context, base_url)}};
}

// Reads what the login keeps; the caller holds the source's lock.
Target prepare_target(ConfigSource source) {
    // Loading before assigning url and token keeps the target's other existing settings in the
    // saved file.
    Config config = Config::load_or_default_from(source);
    // A --config file target never sets the default pointer.
    const bool sets_default = std::holds_alternative<ConfigSource::Instance>(source.value) &&
                              !Instances::on_disk().read_default_pointer().has_value();
    return {std::move(config), std::move(source), sets_default};
}

// The instance file goes first, so a failed save never leaves a pointer to a missing file;
// a name the pointer cannot take stops the login before either is written.
void save(const Target& target, const quillet_config::WriteLock& lock) {
    // Validation comes before save_to, so an unusable name fails with nothing written.
    if (target.sets_default) {
        quillet_config::instances::validate_instance_name(std::get<ConfigSource::Instance>(target.source.value).name);
    }
    target.config.save_to(target.source, lock);
    if (target.sets_default) {
        Instances::on_disk().write_default_pointer(std::get<ConfigSource::Instance>(target.source.value).name, lock);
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

Me verify_token(const std::string& base_url, const quillet_client::SecretString& token,
                std::chrono::milliseconds time_limit) {
    // The token is checked before any request is built.
    quillet_client::check_token(token);
    const std::string url = base_url + "/api/users/me?fields=login,fullName";
    quillet_client::http::Request request;
    request.method = quillet_client::http::Method::get;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    request.bearer_token = &token;
    // Bounded as a whole like every JSON read, so a tracker dripping its answer cannot hold
    // the login for ever.
    request.limits = quillet_client::http::WholeRequest{time_limit};
    request.max_body = quillet_client::http::json_reply_limit;

    const quillet_client::http::Response response = quillet_client::with_context("GET " + for_display(url), [&] {
        quillet_client::http::Session session;
        return session.send(request);
    });
    // The token is never carried to another origin, so an answer from there proves nothing.
    if (const auto elsewhere = quillet_client::url::answered_elsewhere(url, response.final_url)) {
        throw quillet_client::Error(
            fmt::format("the token check was answered by another origin, {}; not saved", *elsewhere));
    }
    // 401 and 403 both count as rejection. Other statuses outside 2xx fall through to the generic
    // error that quotes the reply body.
    if (response.status == 401 || response.status == 403) {
        throw quillet_client::Error(fmt::format("token rejected by {} (HTTP {}); not saved", for_display(base_url),
                                                status_text(response.status)));
    }
    if (response.status >= 200 && response.status <= 299) {
        return quillet_client::with_context(fmt::format("parse {} response", for_display(url)), [&] {
            // A body read error is rethrown inside the parse context, so it is reported against
            // this URL.
            if (response.body_error) {
                std::rethrow_exception(response.body_error);
            }
            return quillet_client::decode_json<Me>(response.body);
        });
    }
    throw quillet_client::Error(fmt::format("unexpected response from {} (HTTP {}): {}", for_display(base_url),
                                            status_text(response.status),
                                            quillet_client::failure_body_text(response)));
}

void run(const cli::AuthLoginArgs& args, const Context& context) {
    const std::string base_url = normalize_base_url(args.base_url);
    const quillet_client::SecretString token = prompt_for_token();
    const Me me = verify_token(base_url, token, quillet_client::json_request_limit);

    // The target is chosen only after the token is accepted, so a rejected token fails before the
    // store is touched.
    ConfigSource source = target_source(context, base_url);
    // Taken before prepare_target so the load, the default check and the save all see the same
    // state.
    const auto lock = quillet_config::lock_source(source);
    Target target = prepare_target(std::move(source));
    target.config.url = base_url;
    target.config.token = token;
    save(target, lock);

    const auto who = quillet_client::output::user_display_name(me.login, me.fullName.value_or(""));
    auto lines = fmt::format("Authenticated as {} on {}\nSaved credentials to {}", quillet_client::text::sanitize(who),
                             for_display(base_url), target.source.label());
    // This line appears only when save also wrote the default pointer.
    if (target.sets_default) {
        lines += fmt::format("\nSet default instance to '{}'",
                             std::get<ConfigSource::Instance>(target.source.value).name);
    }
    report(context.io, status_line(std::move(lines), false, Quiet::ignored_by_both));
}

}  // namespace qlt::commands::auth::login
