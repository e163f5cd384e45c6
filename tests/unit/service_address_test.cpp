/*
 * Runs two tables of inputs through serviceAddress and withHttpPrefix, one test per row. A row's
 * name becomes the end of its test's name, so names within a table must differ and hold just
 * letters, digits and underscores. The first table expects either a normalised base address or a
 * refusal, the second a text to compare as it stands.
 */
#include "net/service_address.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct AddressCase {
    const char* name;
    const char* typed;
    const char* base; // nullptr: no address
};

// GoogleTest finds this by the argument's namespace, so it must stay beside AddressCase; failures
// then show the row's name instead of raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddress, TypedAsAUserTypesIt) {
    const AddressCase& c = GetParam();
    const auto base = serviceAddress(c.typed);
    // Tests the pointer, not the text: a row with "" goes on to the comparison below, since blank
    // input is accepted and yields an empty base.
    if (!c.base) {
        // The message is built only on failure, when base holds a value, so the dereference is
        // valid.
        EXPECT_FALSE(base) << *base;
        return;
    }
    // Must be ASSERT: it leaves the test before an empty result is dereferenced.
    ASSERT_TRUE(base);
    EXPECT_EQ(*base, c.base);
}

const AddressCase kAddressCases[] = {
    {"empty_is_the_programs_own", "", ""},
    {"blanks_only", "   ", ""},
    {"host", "plan.schule.at", "http://plan.schule.at"},
    {"host_and_port", "plan.schule.at:8080", "http://plan.schule.at:8080"},
    {"http", "http://plan.schule.at", "http://plan.schule.at"},
    {"https_with_port_and_slash", "HTTPS://Plan.Schule.at:8443/", "https://plan.schule.at:8443"},
    {"path", "https://schule.at/vertretung/", "https://schule.at/vertretung"},
    {"loopback_with_blanks", "  127.0.0.1:8642 ", "http://127.0.0.1:8642"},
    {"ipv6", "http://[::1]:8642", "http://[::1]:8642"},
    {"other_scheme", "ftp://plan.schule.at", nullptr},
    {"file", "file:///etc/passwd", nullptr},
    {"query", "plan.schule.at/?id=1", nullptr},
    {"user_in_address", "http://anna@plan.schule.at", nullptr},
    {"blank_inside", "plan schule.at", nullptr},
    {"port_zero", "plan.schule.at:0", nullptr},
    {"port_too_big", "plan.schule.at:65536", nullptr},
    {"port_not_a_number", "plan.schule.at:http", nullptr},
    {"colon_without_port", "plan.schule.at:", nullptr},
    {"scheme_alone", "https://", nullptr},
    {"open_bracket", "http://[::1", nullptr},
    {"leading_dot", ".schule.at", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, ServiceAddress, testing::ValuesIn(kAddressCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    const char* url;
    const char* sent;
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(HttpPrefix, IsAddedOnlyWithoutAScheme) {
    EXPECT_EQ(withHttpPrefix(GetParam().url), GetParam().sent);
}

// Unlike serviceAddress, capitals and a last slash come back untouched, and empty text still gets
// the prefix.
const PrefixCase kPrefixCases[] = {
    {"no_scheme", "host/path", "http://host/path"},
    {"http", "http://host/", "http://host/"},
    {"capital_scheme_kept", "HTTP://Host/A", "HTTP://Host/A"},
    {"https_used_unchanged", "https://host/", "https://host/"},
    {"capital_https", "HTTPS://host/", "HTTPS://host/"},
    {"http_in_query", "host/x?u=http://y", "host/x?u=http://y"},
    {"empty", "", "http://"},
};

INSTANTIATE_TEST_SUITE_P(Table, HttpPrefix, testing::ValuesIn(kPrefixCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirvel
