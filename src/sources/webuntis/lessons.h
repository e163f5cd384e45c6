#pragma once

#include "plan/plan_model.h"

#include <QJsonArray>
#include <QJsonValue>
#include <map>
#include <vector>

namespace mirvel {

// The school's periods: for each weekday (1 Sunday to 7 Saturday, as
// WebUntis counts) the start times of its units in order (800 for 08:00).
using TimeGrid = std::map<int, std::vector<int>>;
TimeGrid timeGridOf(const QJsonValue& units);

// The changed lessons of a getTimetable answer as plan rows, by date and
// time: cancelled ("Entfall") or irregular lessons, those with a
// substitution text, those whose teacher ("Vertretung") or room
// ("Raumänderung") was changed. A lesson's period is the place of its start
// time in its weekday's units; the former teacher and room are struck.
// Unchanged lessons are no rows.
PlanRows changedLessons(const QJsonArray& lessons, const TimeGrid& grid);

} // namespace mirvel
