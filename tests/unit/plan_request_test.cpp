#include "plan/plan_request.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

TEST(PlanRequest, OrdinaryValuesGoAsTheyAre) {
    AccessValues a{"401046", "s", "x", "6imi"};
    EXPECT_EQ(planRequest("http://plan.example", a),
              "http://plan.example/cgi-bin/supp.pl?id=401046&user=s&pwd=x&find=6imi");
}

TEST(PlanRequest, ValuesThatWouldBreakTheQueryAreEncoded) {
    AccessValues a{"0x10", "anna maria", "a&b#c%d e+", "6ä"};
    EXPECT_EQ(planRequest("http://h:1", a),
              "http://h:1/cgi-bin/supp.pl?id=0x10&user=anna%20maria&pwd=a%26b%23c%25d%20e%2B"
              "&find=6%C3%A4");
}

TEST(PlanRequest, MaskedRequestHidesEachCharacterOfThePassword) {
    AccessValues a{"-1", "s", "g&heim", "6imi"};
    EXPECT_EQ(maskedPlanRequest("http://h", a),
              "http://h/cgi-bin/supp.pl?id=-1&user=s&pwd=******&find=6imi");
}

TEST(PercentEncode, KeepsTheUnreservedSet) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(percentEncode(std::string("\0/?=", 4)), "%00%2F%3F%3D");
}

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
