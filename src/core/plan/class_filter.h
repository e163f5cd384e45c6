#pragma once

#include "plan/column_names.h"
#include "plan/plan_model.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// Whose rows a plan of every class is cut down to, as the options name
// them: one class ("5a"), several ("5a, 6b"), or a teacher's short name.
//
// A row is a class's when its class (its column, or the group row above
// it) names it: compared without case, leading zeros left out ("05a" is
// "5a"), lists split ("5a, 5b", "5a 5b"), the joined form "7abc" read as 7a,
// 7b and 7c, course names ("Q1", "EF", "11") whole. A teacher's name matches
// a word of the teacher columns (real plans write "Daniela betr_L6" there)
// or of a teacher plan's group row.
class ClassFilter {
public:
    explicit ClassFilter(std::string_view wanted);

    // Nothing named: every row is wanted.
    bool all() const { return wanted_.empty(); }
    bool wants(const PlanRow& row, const ColumnRoles& roles) const;

private:
    std::vector<std::string> wanted_;
};

// The plan with the wanted rows alone; its columns, head and messages (the
// day's messages are every class's) stay.
PlanRows filteredPlan(PlanRows plan, const ClassFilter& filter);

// The names a class text stands for, as compared ("05abc" gives "5a", "5b",
// "5c" and "5abc").
std::vector<std::string> classNames(std::string_view text);

} // namespace mirvel
