/*
 * Checks how a date is found in loose German text, how a missing year is filled in, and how
 * weekday names are told from other words. A PlanDay with year 0 is a date without a year, which
 * withYear completes from a reference day.
 */
#include "plan/plan_dates.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct DateCase {
    const char* text;
    std::optional<PlanDay> date;
};

class DateIn : public testing::TestWithParam<DateCase> {};

TEST_P(DateIn, Text) {
    EXPECT_EQ(dateIn(GetParam().text), GetParam().date) << GetParam().text;
}

// Without a year 29.2. is accepted, with 2027 it is not. Two year digits mean 20xx, three are
// ignored, so "1.2.345" stays yearless.
const DateCase kDates[] = {
    {"8.3.2018 Donnerstag, Woche B", PlanDay{2018, 3, 8}},
    {"Montag, 14.12.", PlanDay{0, 12, 14}},
    {"Di, 15.12.26", PlanDay{2026, 12, 15}},
    {"Vertretungsplan für Montag, 14. Dezember 2020", PlanDay{2020, 12, 14}},
    {"Freitag, 1. Jan.", PlanDay{0, 1, 1}},
    {"Stand: 08.03. 12:59", PlanDay{0, 3, 8}},
    {"29.2.", PlanDay{0, 2, 29}},
    {"29.2.2027", std::nullopt},
    {"01.01.0000", std::nullopt},
    {"31.4.2026", std::nullopt},
    {"3. Stunde", std::nullopt},
    {"1.2.345 Uhr", PlanDay{0, 2, 1}},
    {"Raum 2.15", std::nullopt},
    {"", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Texts, DateIn, testing::ValuesIn(kDates));

TEST(PlanDates, AYearlessDayTakesTheYearNearestTheReference) {
    std::tm december{};
    december.tm_year = 2026 - 1900;
    december.tm_mon = 11;
    december.tm_mday = 30;
    // From 30 December 2026, 4 January 2027 is 5 days away and 4 January 2026 is 360.
    EXPECT_EQ(withYear({0, 1, 4}, december), (PlanDay{2027, 1, 4}));
    EXPECT_EQ(withYear({0, 12, 14}, december), (PlanDay{2026, 12, 14}));
    EXPECT_EQ(withYear({2018, 3, 8}, december), (PlanDay{2018, 3, 8}));
    EXPECT_EQ(withYear({0, 2, 29}, december), std::nullopt) << "no leap year near";
    EXPECT_EQ(isoDate({2027, 1, 4}), "2027-01-04");
    EXPECT_EQ(dateText({0, 1, 4}), "04.01.");
}

TEST(PlanDates, WeekdaysAreWords) {
    EXPECT_TRUE(namesWeekday("8.3.2018 Donnerstag"));
    EXPECT_TRUE(namesWeekday("Mo, 14.12."));
    EXPECT_FALSE(namesWeekday("Modul 3"));
    EXPECT_FALSE(namesWeekday("14.12."));
}

} // namespace
} // namespace mirvel
