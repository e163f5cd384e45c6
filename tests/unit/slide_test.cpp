/*
 * Pins down the arithmetic of a window that slides out of a tray, without opening one. The step
 * functions take the pixels shown and return the next value with a finished flag; trace feeds each
 * result back in until that flag is set. windowTopFor turns an anchor line and the pixels shown
 * into a top row, and pointerLeft and pointerReturned judge the pointer against that top and the
 * same anchor. The other tests choose the edge, the side and whether the window slides at all.
 */
#include "slide/slide.h"

#include <gtest/gtest.h>
#include <vector>

namespace mirvel {
namespace {

// Runs a slide to its end and returns `shown` after every tick.
template <class Step> std::vector<std::int32_t> trace(std::int32_t shown, Step step) {
    std::vector<std::int32_t> values;
    // The guard bounds a step that fails to finish: it then yields 1000 values and the size checks
    // fail, where an open loop would hang.
    for (int guard = 0; guard < 1000; ++guard) {
        SlideStep s = step(shown);
        shown = s.shown;
        values.push_back(shown);
        if (s.finished)
            break;
    }
    return values;
}

TEST(Slide, FirstSlideInFollowsTheWorkedTrace) {
    auto up = trace(0, [](std::int32_t s) { return slideInStep(s, 610); });
    // A step adds (610 - shown + 15) / 16, a sixteenth of the way left, rounded up: from 0 that is
    // 625 / 16 = 39, from 39 it is 586 / 16 = 36, giving 75. Rounding up still moves the last
    // pixel, 609 to 610; at 610 the result is 15 / 16 = 0, which ends the slide.
    ASSERT_EQ(up.size(), 67u);
    EXPECT_EQ(std::vector<std::int32_t>(up.begin(), up.begin() + 17),
              (std::vector<std::int32_t>{39, 75, 109, 141, 171, 199, 225, 250, 273, 295, 315, 334,
                                         352, 369, 385, 400, 414}));
    EXPECT_EQ(up[up.size() - 3], 609);
    EXPECT_EQ(up[up.size() - 2], 610);
    EXPECT_EQ(up.back(), 610) << "the last tick adds nothing and hands over";
    for (std::size_t i = 1; i < up.size(); ++i)
        EXPECT_LE(up[i], 610);
}

TEST(Slide, SlideOutFollowsTheWorkedTrace) {
    auto down = trace(610, slideOutStep);
    ASSERT_EQ(down.size(), 69u);
    // A step takes shown / 16, rounded down: 610 / 16 = 38 leaves 572, then 572 / 16 = 35 leaves
    // 537.
    EXPECT_EQ(std::vector<std::int32_t>(down.begin(), down.begin() + 8),
              (std::vector<std::int32_t>{572, 537, 504, 473, 444, 417, 391, 367}));
    // From 31 down to 16 the sixteenth is 1. Once 16 or less is left, 4 more go: 17 - 1 - 4 = 12,
    // then 8, 4, 0 and -4. Without the extra 4 the slide would stand still below 16, where the
    // division gives 0.
    EXPECT_EQ(std::vector<std::int32_t>(down.end() - 10, down.end()),
              (std::vector<std::int32_t>{21, 20, 19, 18, 17, 12, 8, 4, 0, -4}));
}

TEST(Slide, NextSlideInStartsFromMinusFour) {
    auto up = trace(-4, [](std::int32_t s) { return slideInStep(s, 610); });
    // From -4 the first step is (610 + 4 + 15) / 16 = 39, which leads to 35.
    EXPECT_EQ(std::vector<std::int32_t>(up.begin(), up.begin() + 4),
              (std::vector<std::int32_t>{35, 71, 105, 137}));
    EXPECT_EQ(up.back(), 610);
}

TEST(Slide, SlideOutEndsBetweenMinusSevenAndMinusFour) {
    for (std::int32_t start = 1; start <= 700; ++start) {
        const std::int32_t end = trace(start, slideOutStep).back();
        // A small start can miss -4: 1 gives -3, which does not end the slide yet, and the next
        // step ends it at -7.
        EXPECT_GE(end, -7) << start;
        EXPECT_LE(end, -4) << start;
        // From 31 down the steps are one pixel, so each of these starts reaches 17 and then takes
        // the path 12, 8, 4, 0, -4.
        if (start >= 17) {
            EXPECT_EQ(end, -4) << start;
        }
    }
}

TEST(Slide, AusblendenWhileDownTakesFourMore) {
    EXPECT_EQ(slideOutStep(-4).shown, -8);
    EXPECT_TRUE(slideOutStep(-4).finished);
    EXPECT_EQ(slideOutStep(0).shown, -4) << "never shown: the hidden window's top becomes 4";
}

TEST(Slide, DivisionTruncatesTowardsZero) {
    // From -17 a slide-in step is (610 + 17 + 15) / 16 = 40; a slide-out step
    // from -17 takes -17 / 16 = -1, so the window first rises by one.
    EXPECT_EQ(slideInStep(-17, 610).shown, 23);
    EXPECT_EQ(slideOutStep(-17).shown, -20);
}

struct WatchCase {
    const char* name;
    int px, py, top;
    bool left, returned;
};

// GoogleTest finds this overload by the argument's type and prints the case name in place of raw
// bytes.
void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class Watch : public testing::TestWithParam<WatchCase> {};

// Window at left 846, anchor line at 788.
TEST_P(Watch, LeaveAndReturnTests) {
    const auto& c = GetParam();
    EXPECT_EQ(pointerLeft(c.px, c.py, 846, c.top, 788), c.left);
    EXPECT_EQ(pointerReturned(c.px, c.py, 846, c.top, 788), c.returned);
}

// The window is up by 788 - top: 610 at top 178, 400 at 388 and 399 at 389, so leaving needs at
// least 400. Returning is for a lower window: up by 288 it returns, up by 488 it does not. A
// pointer on the window's own first column or row does neither.
const WatchCase kWatchCases[] = {
    {"up_pointer_inside", 900, 500, 178, false, false},
    {"up_pointer_left", 800, 500, 178, true, false},
    {"up_pointer_above", 900, 100, 178, true, false},
    {"up_pointer_below_in_taskbar", 900, 790, 178, false, false},
    {"up_pointer_right_of_screen_edge", 2000, 500, 178, false, false},
    {"on_left_column_is_neither", 846, 500, 178, false, false},
    {"on_top_row_is_neither", 900, 178, 178, false, false},
    {"up_by_exactly_400_can_leave", 800, 500, 388, true, false},
    {"up_by_399_cannot_leave", 800, 500, 389, false, false},
    {"low_pointer_back_inside_returns", 900, 600, 500, false, true},
    {"high_pointer_back_inside_does_not_return", 900, 600, 300, false, false},
};

// The case names become part of the test names, so they must be unique within the table and hold
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Watch, testing::ValuesIn(kWatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 610-row window on a screen of rows 0 to 1079.
TEST(SlideEdge, TheWindowLiesOnTheScreenWhereverTheIconSits) {
    struct Case {
        SlideEdge edge;
        std::int32_t anchor;
        std::int32_t expected;
    };
    for (const Case& c : {
             Case{SlideEdge::Bottom, 1068, 1068}, // a bottom panel: the pointer's row
             Case{SlideEdge::Bottom, 600, 610},   // a side panel, icon in the middle
             Case{SlideEdge::Bottom, 1200, 1080}, // past the screen's bottom
             Case{SlideEdge::Top, 12, 12},        // a top panel: the pointer's row
             Case{SlideEdge::Top, 500, 469},      // a side panel, icon in the middle
             Case{SlideEdge::Top, -40, -1},       // above the screen
         }) {
        // The anchor is held to where all 610 rows fit: 610 to 1080 for Bottom, whose window ends
        // on the row above it, and -1 to 469 for Top, whose window begins on the row below it. So
        // 600 becomes 610, with top 0, and 500 becomes 469, with rows 470 to 1079.
        const std::int32_t anchor = anchorOnScreen(c.edge, c.anchor, 610, 0, 1079);
        EXPECT_EQ(anchor, c.expected) << c.anchor;
        const std::int32_t top = windowTopFor(c.edge, anchor, 610, 610);
        EXPECT_GE(top, 0) << c.anchor;
        EXPECT_LE(top + 610 - 1, 1079) << c.anchor;
    }
    // Taller than the screen: the caption stays on it.
    EXPECT_EQ(windowTopFor(SlideEdge::Bottom, anchorOnScreen(SlideEdge::Bottom, 500, 610, 0, 599),
                           610, 610),
              0);
    // On 600 rows the two limits cross, and the one that puts the top at row 0 wins: here an
    // anchor of -1, above 610.
    EXPECT_EQ(
        windowTopFor(SlideEdge::Top, anchorOnScreen(SlideEdge::Top, 10, 610, 0, 599), 610, 610), 0);
}

TEST(SlideEdge, ATrayInTheUpperHalfIsATopTray) {
    EXPECT_EQ(slideEdgeFor(788, 0, 800), SlideEdge::Bottom);
    EXPECT_EQ(slideEdgeFor(12, 0, 800), SlideEdge::Top);
    EXPECT_EQ(slideEdgeFor(412, 400, 800), SlideEdge::Top) << "a second screen below the first";
    EXPECT_EQ(slideEdgeFor(400, 0, 800), SlideEdge::Bottom);
}

TEST(SlideEdge, FromATopTrayTheWindowHangsBelowThePointersRow) {
    EXPECT_EQ(windowTopFor(SlideEdge::Top, 12, 610, 610), 13) << "fully down: first row below";
    EXPECT_EQ(windowTopFor(SlideEdge::Top, 12, 0, 610), 13 - 610) << "up: nothing below the row";
    EXPECT_EQ(windowTopFor(SlideEdge::Top, 12, -4, 610), 13 - 614) << "sunk: 4 more rows up";
    EXPECT_EQ(windowTopFor(SlideEdge::Bottom, 788, 610, 610), 178);
}

struct TopWatchCase {
    const char* name;
    int px, py, shown;
    bool left, returned;
};

void PrintTo(const TopWatchCase& c, std::ostream* os) {
    *os << c.name;
}

class TopWatch : public testing::TestWithParam<TopWatchCase> {};

// A top tray: window at left 846, 610 high, anchor line at 12; it hangs
// `shown` pixels below the line.
TEST_P(TopWatch, LeaveAndReturnMirrored) {
    const auto& c = GetParam();
    // The watch functions see shown through top and the height: shown 400 gives top 13 + 400 - 610
    // = -197 and a last row of 412, which is 400 below the line at 12.
    const int top = windowTopFor(SlideEdge::Top, 12, c.shown, 610);
    EXPECT_EQ(pointerLeft(SlideEdge::Top, c.px, c.py, 846, top, 610, 12), c.left);
    EXPECT_EQ(pointerReturned(SlideEdge::Top, c.px, c.py, 846, top, 610, 12), c.returned);
}

const TopWatchCase kTopWatchCases[] = {
    {"down_pointer_inside", 900, 300, 610, false, false},
    {"down_pointer_left", 800, 300, 610, true, false},
    {"down_pointer_below", 900, 700, 610, true, false},
    {"down_pointer_above_in_the_tray", 900, 5, 610, false, false},
    {"down_by_exactly_400_can_leave", 800, 300, 400, true, false},
    {"down_by_399_cannot_leave", 800, 300, 399, false, false},
    {"high_pointer_back_inside_returns", 900, 50, 100, false, true},
    {"low_pointer_back_inside_does_not_return", 900, 50, 500, false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, TopWatch, testing::ValuesIn(kTopWatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlideSide, ATrayInTheLeftHalfHasTheWindowBesideIt) {
    EXPECT_EQ(slideSideFor(1268, 0, 1280), SlideSide::Right);
    EXPECT_EQ(slideSideFor(12, 0, 1280), SlideSide::Left);
    EXPECT_EQ(slideSideFor(1292, 1280, 1920), SlideSide::Left) << "a second screen to the right";
    // The exact middle goes to Right, as a tie between the edges goes to Bottom.
    EXPECT_EQ(slideSideFor(640, 0, 1280), SlideSide::Right);
}

struct SideWatchCase {
    const char* name;
    SlideEdge edge;
    int px, py, top;
    bool left, returned;
};

void PrintTo(const SideWatchCase& c, std::ostream* os) {
    *os << c.name;
}

class SideWatch : public testing::TestWithParam<SideWatchCase> {};

// Beside a vertical panel 24 wide at the left: the window at left 24, 434
// wide (its last column 457), 610 high.
TEST_P(SideWatch, LeavingIsMovingAwayFromThePanel) {
    const auto& c = GetParam();
    const int anchor = c.edge == SlideEdge::Bottom ? 788 : 12;
    // Leaving sideways is judged at the far column here, so this overload also needs the width: 24
    // + 434 - 1 = 457. A pointer at column 10 is over the panel and does not count as leaving.
    EXPECT_EQ(pointerLeft(c.edge, SlideSide::Left, c.px, c.py, 24, c.top, 434, 610, anchor),
              c.left);
    EXPECT_EQ(pointerReturned(c.edge, SlideSide::Left, c.px, c.py, 24, c.top, 434, 610, anchor),
              c.returned);
}

const SideWatchCase kSideWatchCases[] = {
    {"up_pointer_inside", SlideEdge::Bottom, 200, 500, 178, false, false},
    {"up_pointer_in_the_panel", SlideEdge::Bottom, 10, 500, 178, false, false},
    {"up_pointer_right_of_the_window", SlideEdge::Bottom, 500, 500, 178, true, false},
    {"up_pointer_above", SlideEdge::Bottom, 200, 100, 178, true, false},
    {"on_last_column_is_neither", SlideEdge::Bottom, 457, 500, 178, false, false},
    {"one_past_the_last_column_leaves", SlideEdge::Bottom, 458, 500, 178, true, false},
    {"low_pointer_back_inside_returns", SlideEdge::Bottom, 200, 600, 500, false, true},
    {"down_pointer_in_the_panel", SlideEdge::Top, 10, 300, 13, false, false},
    {"down_pointer_right_of_the_window", SlideEdge::Top, 500, 300, 13, true, false},
    {"down_pointer_below", SlideEdge::Top, 200, 700, 13, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, SideWatch, testing::ValuesIn(kSideWatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The start of the name decides: suffixes such as -egl still toggle, while waylan, one letter
// short, and an empty name slide.
TEST(WindowPlacement, OnlyWaylandPlatformsToggleTheWindow) {
    const struct {
        const char* platform;
        WindowPlacement placement;
    } cases[] = {
        {"xcb", WindowPlacement::Slide},           {"windows", WindowPlacement::Slide},
        {"offscreen", WindowPlacement::Slide},     {"", WindowPlacement::Slide},
        {"wayland", WindowPlacement::Toggle},      {"wayland-egl", WindowPlacement::Toggle},
        {"wayland-brcm", WindowPlacement::Toggle}, {"waylan", WindowPlacement::Slide},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowPlacementFor(c.platform), c.placement) << c.platform;
}

} // namespace
} // namespace mirvel
