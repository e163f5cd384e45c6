#include "net/release.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct BodyCase {
    const char* name;
    const char* body;
    bool newer;
};

void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionBody : public testing::TestWithParam<BodyCase> {};

TEST_P(VersionBody, NamesANewerReleaseOnlyAsAWholeNumberAboveEight) {
    EXPECT_EQ(namesNewerRelease(GetParam().body), GetParam().newer);
}

const BodyCase kBodies[] = {
    {"nine", "9", true},
    {"eight", "8", false},
    {"negative", "-3", false},
    {"blanks_before", "   12", true},
    {"line_break_after", "12\n", false},
    {"blank_after", "12 ", false},
    {"dollar_hex", "$10", true},
    {"0x_hex", "0x9", true},
    {"all_f_is_minus_one", "$FFFFFFFF", false},
    {"empty", "", false},
    {"status_text", "Status:404", false},
    {"html_page", "<html>9</html>", false},
    {"overflow", "99999999999", false},
};

INSTANTIATE_TEST_SUITE_P(Table, VersionBody, testing::ValuesIn(kBodies),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mirvel
