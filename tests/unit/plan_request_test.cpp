/*
 * Pins the exact request built from the access values, its masked form with the password starred
 * out, and the percent-encoding beneath it. planOwner gives a similar text that ties a kept plan
 * to its access values without holding the password.
 */
#include "service/plan_request.h"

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
    // Six characters give six stars: the mask counts the password as typed, not its encoded form
    // g%26heim, which has eight.
    AccessValues a{"-1", "s", "g&heim", "6imi"};
    EXPECT_EQ(maskedPlanRequest("http://h", a),
              "http://h/cgi-bin/supp.pl?id=-1&user=s&pwd=******&find=6imi");
}

TEST(PercentEncode, KeepsTheUnreservedSet) {
    EXPECT_EQ(percentEncode("AZaz09-._~"), "AZaz09-._~");
    // The length 4 keeps the leading zero byte, which would otherwise end the string at once.
    EXPECT_EQ(percentEncode(std::string("\0/?=", 4)), "%00%2F%3F%3D");
}

// The kept plan belongs to the server it came from, where the user set one;
// without one, plans kept by earlier builds stay this user's.
TEST(PlanOwner, NamesTheServerTheUserSet) {
    AccessValues access{"401046", "s", "geheim", "6imi"};
    const std::string deployments = planOwner(access);
    // The pwd value stays empty, so a new password alone does not make the kept plan a stranger's.
    EXPECT_EQ(deployments, "/cgi-bin/supp.pl?id=401046&user=s&pwd=&find=6imi");
    access.server = "https://plan.schule.at";
    EXPECT_NE(planOwner(access), deployments);
    EXPECT_EQ(planOwner(access).find("geheim"), std::string::npos);
}

} // namespace
} // namespace mirvel
