#include "quillet_client/http.hpp"

#include <gtest/gtest.h>

#include <map>

namespace quillet_client::http {
namespace {

TEST(ProxySettings, TakeTheSchemeVariableThenTheCatchAllInEitherCase) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::string_view scheme;
        std::string_view proxy;
        std::string_view no_proxy;
    };
    const Case cases[] = {
        {{}, "https", "", ""},
        {{{"HTTPS_PROXY", "http://up:3128"}}, "https", "http://up:3128", ""},
        {{{"https_proxy", "http://low:1"}, {"HTTPS_PROXY", "http://up:2"}}, "https", "http://low:1", ""},
        {{{"HTTP_PROXY", "http://up:3128"}}, "http", "http://up:3128", ""},
        {{{"HTTP_PROXY", "http://web:1"}}, "https", "", ""},
        {{{"ALL_PROXY", "socks5://all:1080"}, {"NO_PROXY", "localhost,.corp"}}, "https", "socks5://all:1080", "localhost,.corp"},
        {{{"all_proxy", "http://all:1"}, {"http_proxy", "http://web:2"}}, "http", "http://web:2", ""},
        {{{"https_proxy", ""}, {"ALL_PROXY", "http://all:1"}}, "https", "http://all:1", ""},
        {{{"no_proxy", "a"}, {"NO_PROXY", "b"}}, "http", "", "a"},
    };
    for (const Case& c : cases) {
        const auto lookup = [&c](const std::string& name) -> std::optional<std::string> {
            const auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        const ProxySettings settings = proxy_settings_for(c.scheme, lookup);
        EXPECT_EQ(settings.proxy, c.proxy) << c.scheme << " " << c.env.size();
        EXPECT_EQ(settings.no_proxy, c.no_proxy);
    }
}

}  // namespace
}  // namespace quillet_client::http
