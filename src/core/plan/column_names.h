#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mirvel {

// The words that name a plan's columns, in one place: what reads a page,
// what compares plans and what filters a class all go by them.

// A column's name as compared: lower case, without the "." or ":" after it,
// the brackets around it or the "(n)" of a plural.
std::string columnWord(std::string_view name);

// What a column says of its rows, by its name.
enum class ColumnRole { Other, Class, Date, Period, Subject, Teacher, Room };
ColumnRole roleOfColumn(std::string_view name);

// Whether the name is of a table of break supervisions ("Pausenaufsicht",
// "Aufsichtsort"): teachers' duties, no lessons.
bool namesSupervision(std::string_view name);

// Whether the name heads a column of a substitution plan.
bool namesPlanColumn(std::string_view name);
// The messages' own headings ("Nachrichten zum Tag", "Abwesende Lehrer"):
// a table that starts with one holds the day's messages.
bool headsMessages(std::string_view name);

// Which column says what; npos where no column does. The first of each
// role counts, but every teacher column is listed.
struct ColumnRoles {
    static constexpr std::size_t kNone = std::string::npos;
    std::size_t schoolClass = kNone;
    std::size_t date = kNone;
    std::size_t period = kNone;
    std::size_t subject = kNone;
    std::size_t room = kNone;
    std::vector<std::size_t> teachers;
};
ColumnRoles rolesOf(const std::vector<std::string>& columns);

} // namespace mirvel
