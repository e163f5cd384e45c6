#pragma once

#include "plan/plan_changes.h"
#include "plan/plan_model.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace mirvel {

// The plan's rows in the forms that scripts and calendars read. All of them
// are UTF-8.

// An aligned table, the column names over a rule; at most `width` columns
// of characters a line (0: no limit), long cells cut with "…".
std::string planAsText(const PlanRows& plan, std::size_t width);
// {"fetched": local time in ISO 8601, "columns": [...], "messages": [the
// page's head, then the day's messages], "rows": [{"class", "date" (ISO 8601,
// a missing year taken nearest the fetch), "period" (each null where the
// page does not tell), "cells": [...], "struck": [texts struck through, when
// any]}, ...]}. Cells come as they are; what is struck in them is told in
// "struck".
std::string planAsJson(const PlanRows& plan, std::time_t fetchedAt);
// RFC 4180: CR LF after every record, the column names first when known.
std::string planAsCsv(const PlanRows& plan);
// An iCalendar with one event per row that carries a date, at the
// lesson's own time where the row tells it, else all day long (the
// row's own, else on a page that tells none the first in its cells; a date
// without a year takes the one that puts it nearest the fetch). Rows in `cancelled` are sent as
// cancelled events, so that a calendar drops what it had from an earlier export.
std::string planAsIcs(const PlanRows& plan, std::time_t fetchedAt,
                      const std::vector<PlanRow>& cancelled = {});

// The changes as rows, a column "Änderung" first: "neu", "geändert",
// "entfällt nicht mehr".
PlanRows changesAsRows(const PlanChanges& changes, const std::vector<std::string>& columns);

} // namespace mirvel
