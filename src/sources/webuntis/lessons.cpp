/*
 * Turns the lessons of a timetable answer into plan rows, keeping those with a sign of change. The
 * time grid is built first, from the school's time units; changedLessons looks up a lesson's start
 * in it to find the period number. Dates and times come as plain numbers such as 20170620 and 745,
 * and are split by division.
 */
#include "webuntis/lessons.h"

#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace mirvel {

namespace {

// 20170620 gives 2017, 6, 20. A missing date arrives as 0 and gives day 0, which changedLessons
// drops.
PlanDay dayOf(int yyyymmdd) {
    return {yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100};
}

// 1 Sunday to 7 Saturday.
int weekdayOf(const PlanDay& day) {
    // 1970-01-01 was a Thursday (5).
    return int(((dayNumber(day) + 4) % 7 + 7) % 7) + 1;
}

// 745 gives "07:45". The remainders keep both parts to two digits, so the text fits the buffer.
std::string clock(int hhmm) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (hhmm / 100) % 100, hhmm % 100);
    return text;
}

// Empty where the key is missing or its value is no string.
std::string text(const QJsonObject& object, const char* key) {
    return object.value(key).toString().trimmed().toStdString();
}

// The names of a lesson's elements, joined.
std::string names(const QJsonArray& elements) {
    std::string out;
    for (const QJsonValue& e : elements) {
        const std::string name = text(e.toObject(), "name");
        if (!name.empty())
            out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// The elements now, the former ones (orgname) struck after them.
PlanCell withFormer(const QJsonArray& elements, bool* changed) {
    // Sets changed but never clears it, so the caller starts with false. A teacher "MUE" with the
    // orgname "SCH" gives "MUE SCH" with bytes 4 to 7 struck.
    PlanCell cell(names(elements));
    for (const QJsonValue& e : elements) {
        const QJsonObject element = e.toObject();
        if (!element.contains("orgid") && !element.contains("orgname"))
            continue;
        *changed = true;
        // An orgid without a name still counts as a change; there is just nothing to strike.
        const std::string former = text(element, "orgname");
        if (former.empty())
            continue;
        if (!cell.text.empty())
            cell.text += ' ';
        cell.struck.push_back({cell.text.size(), cell.text.size() + former.size()});
        cell.text += former;
    }
    return cell;
}

} // namespace

TimeGrid timeGridOf(const QJsonValue& units) {
    TimeGrid grid;
    for (const QJsonValue& day : units.toArray()) {
        // A day without a number lands under 0, which no weekday from 1 to 7 looks up.
        std::vector<int>& starts = grid[day.toObject().value("day").toInt()];
        for (const QJsonValue& unit : day.toObject().value("timeUnits").toArray())
            starts.push_back(unit.toObject().value("startTime").toInt());
        // A period's number is its place in this list, so the starts must be in order.
        std::sort(starts.begin(), starts.end());
    }
    return grid;
}

PlanRows changedLessons(const QJsonArray& lessons, const TimeGrid& grid) {
    PlanRows plan({"Klasse", "Datum", "Std.", "Zeit", "Fach", "Lehrer", "Raum", "Art", "Text"}, {});
    struct Lesson {
        int date;
        int start;
        PlanRow row;
    };
    std::vector<Lesson> found;
    for (const QJsonValue& value : lessons) {
        const QJsonObject lesson = value.toObject();
        const std::string code = text(lesson, "code");
        std::string note = text(lesson, "substText");
        bool teacherChanged = false;
        bool roomChanged = false;
        const PlanCell teacher = withFormer(lesson.value("te").toArray(), &teacherChanged);
        const PlanCell room = withFormer(lesson.value("ro").toArray(), &roomChanged);
        // The info text alone does not make a lesson a change; it is only added to the note of one
        // that is kept.
        if (code != "cancelled" && code != "irregular" && note.empty() && !teacherChanged &&
            !roomChanged)
            continue;
        // The first match wins: a cancelled lesson with another teacher is "Entfall", an irregular
        // one with another teacher "Vertretung".
        const std::string kind = code == "cancelled"   ? "Entfall"
                                 : teacherChanged      ? "Vertretung"
                                 : roomChanged         ? "Raumänderung"
                                 : code == "irregular" ? "Änderung"
                                                       : "Hinweis";
        if (const std::string info = text(lesson, "info"); !info.empty())
            note += (note.empty() ? "" : " – ") + info;
        const int date = lesson.value("date").toInt();
        const int start = lesson.value("startTime").toInt();
        const int end = lesson.value("endTime").toInt();
        const PlanDay day = dayOf(date);
        if (!day.known() || day.month > 12 || day.day < 1 || day.day > 31)
            continue;
        std::string period;
        if (const auto units = grid.find(weekdayOf(day)); units != grid.end()) {
            // The start must match exactly. With 745, 835 and 935, a lesson at 835 is period 2;
            // one at 840 gets none.
            const auto at = std::find(units->second.begin(), units->second.end(), start);
            if (at != units->second.end())
                period = std::to_string(at - units->second.begin() + 1);
        }
        PlanRow row({PlanCell(names(lesson.value("kl").toArray())), PlanCell(dateText(day)),
                     PlanCell(period), PlanCell(clock(start) + "–" + clock(end)),
                     PlanCell(names(lesson.value("su").toArray())), teacher, room, PlanCell(kind),
                     PlanCell(note)});
        // Cells 0 and 4 are class and subject by the order of the columns above.
        row.schoolClass = row.cells[0].text;
        row.date = day;
        row.period = period;
        row.subject = row.cells[4].text;
        // 745 becomes 7 * 60 + 45 = 465 minutes after midnight.
        row.startMinute = start / 100 * 60 + start % 100;
        row.endMinute = end / 100 * 60 + end % 100;
        found.push_back({date, start, std::move(row)});
    }
    // Lessons with the same date and start stay in the order of the answer.
    std::stable_sort(found.begin(), found.end(), [](const Lesson& a, const Lesson& b) {
        return std::pair(a.date, a.start) < std::pair(b.date, b.start);
    });
    for (Lesson& lesson : found)
        plan.rows.push_back(std::move(lesson.row));
    return plan;
}

} // namespace mirvel
