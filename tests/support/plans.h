#pragma once

#include "plan/plan_cache.h"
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

// A kept plan with its page alone, as older builds kept it.
inline CachedPlan keptPage(std::string page, std::time_t fetchedAt, std::string owner = {}) {
    CachedPlan kept;
    kept.plan.page = std::move(page);
    kept.fetchedAt = fetchedAt;
    kept.owner = std::move(owner);
    kept.rowsKept = false;
    return kept;
}

} // namespace mirvel::test
