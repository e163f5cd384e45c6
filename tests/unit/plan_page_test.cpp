/*
 * Renders a small plan with planPage and looks for pieces of the HTML, often comparing their
 * positions so that the order of headings, messages and rows is checked too. twoDays supplies the
 * plan, and the first test also feeds the page to readPlanRows to show that it reads back. The
 * other tests cover plans without rows and the colours taken from a theme.
 */
#include "plan/plan_page.h"
#include "reading/plan_rows.h"
#include "support/plans.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

PlanRows twoDays() {
    PlanRows plan({"Klasse", "Std.", "Lehrer", "Bemerkung"}, {});
    plan.head = {"Gymnasium Musterhausen <Stand 17.12.>"};
    plan.rows.push_back(test::rowOf({"5a", "2", "MAJ HUB", "Formel a~~b~~c"}));
    plan.rows.back().date = {2026, 12, 17};
    // Strikes the MAJ of MAJ HUB; the tildes in the remark are plain text and must not turn into a
    // strike.
    plan.rows.back().cells[2].struck = {{0, 3}};
    plan.rows.push_back(test::rowOf({"5a", "1", "KRA", "entfällt"}));
    plan.rows.back().date = {2026, 12, 18};
    plan.messages = {PlanMessage("Zeugnisausgabe", {2026, 12, 18}),
                     PlanMessage("Wandertag", {2026, 12, 21})};
    return plan;
}

// Each day under its heading with its messages and rows, as written, the
// struck text struck; a day without rows says so.
TEST(PlanPage, EachDayWithItsMessagesAndRows) {
    // The {1} marks the row at index 1, that of 18.12., as changed; row 0 must stay unmarked.
    const std::string page = planPage(twoDays(), "5a", PlanPageLook{}, {1});
    const auto at = [&](const std::string& text) { return page.find(text); };
    ASSERT_NE(at("<h2>Donnerstag, 17.12.2026</h2>"), std::string::npos) << page;
    EXPECT_LT(at("<h2>Donnerstag, 17.12.2026</h2>"), at("<td><s>MAJ</s> HUB</td>"));
    EXPECT_NE(at("<td>Formel a~~b~~c</td>"), std::string::npos) << "the text as written";
    EXPECT_LT(at("<h2>Freitag, 18.12.2026</h2>"), at("<p class=\"message\">Zeugnisausgabe</p>"));
    EXPECT_LT(at("<p class=\"message\">Zeugnisausgabe</p>"),
              at("<tr class=\"changed\"><td>5a</td><td>1</td>"));
    EXPECT_LT(at("<h2>Montag, 21.12.2026</h2>"), at("Wandertag"));
    EXPECT_LT(at("Wandertag"), at("Keine Vertretungen für 5a"));
    EXPECT_NE(at("Gymnasium Musterhausen &lt;Stand 17.12.&gt;"), std::string::npos);
    EXPECT_EQ(at("<tr class=\"changed\"><td>5a</td><td>2</td>"), std::string::npos);
    // The page reads back as the rows it was made of, dated by its headings.
    const PlanRows back = readPlanRows(page);
    ASSERT_EQ(back.rows.size(), 2u);
    // The date from the headings becomes the first column, so indices are one higher than in
    // twoDays: the teacher moves from 2 to 3, the remark from 3 to 4.
    EXPECT_EQ(back.columns.front(), "Datum");
    EXPECT_EQ(back.rows[0].cells[4].text, "Formel a~~b~~c");
    EXPECT_EQ(struckParts(back.rows[0].cells[3]), std::vector<std::string>{"MAJ"});
}

TEST(PlanPage, APlanWithoutRowsSaysSo) {
    EXPECT_NE(planPage(PlanRows{}, "5a", PlanPageLook{}).find("Keine Vertretungen für 5a"),
              std::string::npos);
    // The < right after the words shows that no class is named when none is given.
    EXPECT_NE(planPage(PlanRows{}, "", PlanPageLook{}).find("Keine Vertretungen<"),
              std::string::npos);
}

TEST(PlanPage, TakesTheThemesColours) {
    Style style;
    style.setTheme(Theme::Olive);
    const PlanPageLook look = pageLookOf(style);
    // Without this difference the search below would also pass with the default colours.
    EXPECT_NE(look.headingTo, PlanPageLook{}.headingTo);
    EXPECT_NE(planPage(twoDays(), "5a", look).find(look.headingTo), std::string::npos);
}

} // namespace
} // namespace mirvel
