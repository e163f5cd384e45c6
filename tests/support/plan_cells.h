#pragma once

#include "plan/plan_model.h"

#include <string>
#include <vector>

namespace mirvel::test {

// A row of plain cells, as tables of cases write them.
inline PlanRow rowOf(const std::vector<std::string>& texts) {
    std::vector<PlanCell> cells;
    for (const std::string& t : texts)
        cells.emplace_back(t);
    return PlanRow(std::move(cells));
}

inline std::vector<std::vector<std::string>> textsOf(const std::vector<PlanRow>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const PlanRow& row : rows)
        out.push_back(cellTexts(row.cells));
    return out;
}

} // namespace mirvel::test
