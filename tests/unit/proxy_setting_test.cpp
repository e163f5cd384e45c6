#include "net/proxy_setting.h"

#include <gtest/gtest.h>
#include <map>

namespace mirvel {
namespace {

// The variables as a user's shell sets them, and the proxy each fetch takes.
TEST(ProxySetting, TheEnvironmentNamesTheProxyAsUnixProgramsReadIt) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> variables;
        const char* scheme;
        const char* host;
        std::optional<ProxySetting> proxy;
    } cases[] = {
        {"none set", {}, "http", "schule.at", std::nullopt},
        {"http",
         {{"http_proxy", "http://proxy.schule.at:3128"}},
         "http",
         "plan.at",
         ProxySetting{"proxy.schule.at", 3128}},
        {"upper-case HTTP_PROXY is a request header's",
         {{"HTTP_PROXY", "evil:1"}},
         "http",
         "plan.at",
         std::nullopt},
        {"https",
         {{"HTTPS_PROXY", "proxy:8080"}, {"http_proxy", "other:1"}},
         "https",
         "plan.at",
         ProxySetting{"proxy", 8080}},
        {"http_proxy is not for https",
         {{"http_proxy", "proxy:3128"}},
         "https",
         "plan.at",
         std::nullopt},
        {"all_proxy, curl's default port",
         {{"ALL_PROXY", "proxy"}},
         "https",
         "plan.at",
         ProxySetting{"proxy", 1080}},
        {"with a login",
         {{"http_proxy", "http://anna:g%3Aheim@proxy:3128/"}},
         "http",
         "plan.at",
         ProxySetting{"proxy", 3128, "anna", "g%3Aheim"}},
        {"IPv6",
         {{"http_proxy", "http://[fd00::1]:3128"}},
         "http",
         "plan.at",
         ProxySetting{"fd00::1", 3128}},
        {"socks is not spoken",
         {{"all_proxy", "socks5://proxy:1080"}},
         "http",
         "plan.at",
         std::nullopt},
        {"a port that is none", {{"http_proxy", "proxy:99999"}}, "http", "plan.at", std::nullopt},
        {"no_proxy names the host",
         {{"http_proxy", "proxy:3128"}, {"no_proxy", "localhost, plan.at"}},
         "http",
         "PLAN.at",
         std::nullopt},
        {"no_proxy names a domain above it",
         {{"http_proxy", "proxy:3128"}, {"NO_PROXY", ".schule.at:80"}},
         "http",
         "www.schule.at",
         std::nullopt},
        {"a domain ends at a dot",
         {{"http_proxy", "proxy:3128"}, {"no_proxy", "schule.at"}},
         "http",
         "meineschule.at",
         ProxySetting{"proxy", 3128}},
        {"no_proxy *",
         {{"http_proxy", "proxy:3128"}, {"no_proxy", "*"}},
         "http",
         "plan.at",
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto environment = [&](const char* name) {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? std::string() : found->second;
        };
        const std::optional<ProxySetting> got = proxyFor(c.scheme, c.host, environment);
        ASSERT_EQ(got.has_value(), c.proxy.has_value()) << c.name;
        if (!got)
            continue;
        EXPECT_EQ(got->host, c.proxy->host) << c.name;
        EXPECT_EQ(got->port, c.proxy->port) << c.name;
        EXPECT_EQ(got->user, c.proxy->user) << c.name;
        EXPECT_EQ(got->password, c.proxy->password) << c.name;
    }
}

} // namespace
} // namespace mirvel
