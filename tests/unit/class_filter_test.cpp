/*
 * Checks which rows a ClassFilter keeps, first on single rows from a table, then on a whole page.
 * Each table case builds a row, takes the column roles from German headings and asks wants(). The
 * page test goes through readPlanRows() and filteredPlan(), where rows are dropped but columns and
 * messages have to stay.
 */
#include "plan/class_filter.h"
#include "reading/plan_rows.h"
#include "support/plans.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

struct FilterCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    // May list several names, as in "6b, 5a"; a match with one is enough, and an empty text keeps
    // every row.
    const char* wanted;
    // The row's class text, its teacher column and the group row above it.
    const char* rowClass;
    const char* teacher;
    const char* group;
    bool kept;
};

// GoogleTest finds this through the namespace of FilterCase; without it, a failure would print the
// struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class Filter : public testing::TestWithParam<FilterCase> {};

TEST_P(Filter, KeepsTheRowsOfTheClassOrTeacher) {
    const FilterCase& c = GetParam();
    PlanRow row = test::rowOf({c.rowClass, "3", c.teacher});
    row.schoolClass = c.rowClass;
    row.group = c.group;
    // The heading "Vertreter" marks the third cell as the teacher's, which the teacher cases rely
    // on.
    const ColumnRoles roles = rolesOf({"Klasse(n)", "Stunde", "Vertreter"});
    EXPECT_EQ(ClassFilter(c.wanted).wants(row, roles), c.kept);
}

// Many matches stand beside a near miss. "7abc" covers 7a, 7b and 7c but not 7d, "Q1" is not split
// into Q and 1, and "betr" does not match inside "betr_L6".
const FilterCase kFilterCases[] = {
    {"the_class", "5a", "5a", "MAJ", "", true},
    {"another_class", "5a", "5b", "MAJ", "", false},
    {"without_case", "5A", "5a", "", "", true},
    {"leading_zero_in_the_row", "5a", "05a", "", "", true},
    {"leading_zero_asked", "05a", "5a", "", "", true},
    {"ten_is_not_one", "1a", "10a", "", "", false},
    {"in_a_list", "5b", "5a, 5b", "", "", true},
    {"in_a_list_of_blanks", "5b", "5a 5b", "", "", true},
    {"joined_form", "7b", "7abc", "", "", true},
    {"joined_form_whole", "7abc", "7abc", "", "", true},
    {"joined_form_not_another", "7d", "7abc", "", "", false},
    {"course_whole", "Q1", "Q1", "", "", true},
    {"course_not_a_part", "Q", "Q1", "", "", false},
    {"year_whole", "11", "11", "", "", true},
    {"year_not_in_a_class", "1", "11", "", "", false},
    {"one_of_several_asked", "6b, 5a", "5a", "", "", true},
    {"a_teacher", "MAJ", "5a", "MAJ ENE", "", true},
    {"a_teacher_by_word", "betr_L6", "7b", "Daniela betr_L6", "", true},
    {"a_teacher_not_in_a_word", "betr", "7b", "Daniela betr_L6", "", false},
    {"a_teachers_group_row", "kbe", "7b", "", "kbe betr_L1", true},
    {"the_group_of_another", "kbe", "7b", "", "abc betr_L2", false},
    {"nothing_asked_is_all", "", "9z", "", "", true},
};

INSTANTIATE_TEST_SUITE_P(Table, Filter, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The day's messages and the page's head belong to every class.
TEST(FilteredPlan, KeepsTheClassesRowsAndEveryMessage) {
    PlanRows plan = readPlanRows("<div>Dienstag, 15.12.2026</div>"
                                 "<table class='info'><tr><td>Wandertag der 10. Klassen</td>"
                                 "<td>x</td></tr></table>"
                                 "<table><tr><th>Klasse</th><th>Std.</th><th>Fach</th></tr>"
                                 "<tr><td>5a</td><td>1</td><td>M</td></tr>"
                                 "<tr><td>6b</td><td>2</td><td>D</td></tr>"
                                 "<tr><td>5a, 6b</td><td>3</td><td>E</td></tr></table>");
    const PlanRows kept = filteredPlan(plan, ClassFilter("6b"));
    // The date above the table becomes each row's first cell, so three table columns give four
    // texts. The row shared by 5a and 6b stays whole.
    EXPECT_EQ(test::textsOf(kept.rows),
              (std::vector<std::vector<std::string>>{{"15.12.2026", "6b", "2", "D"},
                                                     {"15.12.2026", "5a, 6b", "3", "E"}}));
    EXPECT_EQ(kept.columns, plan.columns);
    EXPECT_EQ(kept.messages, plan.messages);
    // Two empty lists would be equal as well, so the count shows that the message was really read
    // and kept.
    ASSERT_EQ(kept.messages.size(), 1u);
}

} // namespace
} // namespace mirvel
