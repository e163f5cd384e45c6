#pragma once

#include "plan/plan_dates.h"
#include "text/encoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirvel {

// A part of a text, in bytes: [begin, end).
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const TextSpan&) const = default;
};

// One cell of a plan: its text as a person reads it, and the parts of it
// that the plan strikes through (the teacher or room a substitution
// replaces). The marks are kept beside the text, never in it, so that a
// text holding any characters at all comes out as it was written.
struct PlanCell {
    PlanCell() = default;
    PlanCell(std::string text, std::vector<TextSpan> struck = {})
        : text(std::move(text)), struck(std::move(struck)) {}
    PlanCell(const char* text) : text(text) {}

    std::string text;
    // In order, apart from each other, within the text.
    std::vector<TextSpan> struck;

    bool empty() const { return text.empty(); }
    bool operator==(const PlanCell&) const = default;
};

// The struck parts' texts.
std::vector<std::string> struckParts(const PlanCell& cell);
// The text with each struck part between "~~", as a plain table shows it.
std::string withStrikeMarks(const PlanCell& cell);
// The cells' texts.
std::vector<std::string> cellTexts(const std::vector<PlanCell>& cells);

// Minutes after midnight; kNoTime where the plan does not tell.
inline constexpr int kNoTime = -1;

// One substitution of a plan: a cell per column, and what it is about.
struct PlanRow {
    PlanRow() = default;
    PlanRow(std::vector<PlanCell> cells, std::size_t tagEnd = std::string::npos)
        : cells(std::move(cells)), tagEnd(tagEnd) {}

    std::vector<PlanCell> cells;
    // Just after the row's "<tr" in the page as read (in UTF-8); npos where
    // the row comes from no page, or the markup left the tag out.
    std::size_t tagEnd = std::string::npos;
    // The class, from the row's class column or the group row above it.
    std::string schoolClass;
    // The group row the row stands under, whatever it names: a class, or
    // on a teacher's plan the teacher.
    std::string group;
    // From the row's date column, else from the day's title above it.
    PlanDay date;
    // The texts of the row's period and subject columns.
    std::string period;
    std::string subject;
    // When the lesson begins and ends, where the plan says so.
    int startMinute = kNoTime;
    int endMinute = kNoTime;
};

// A message of the plan ("Abwesende Lehrer: Mül, Sch"), of the day it
// stands under where the plan tells.
struct PlanMessage {
    PlanMessage() = default;
    PlanMessage(std::string text, PlanDay day = {}) : text(std::move(text)), day(day) {}

    std::string text;
    PlanDay day;

    bool operator==(const PlanMessage&) const = default;
};

// A plan as a person reads it: its substitutions under their column names,
// and the texts around them. Every source of plans gives this.
struct PlanRows {
    PlanRows() = default;
    PlanRows(std::vector<std::string> columns, std::vector<PlanRow> rows)
        : columns(std::move(columns)), rows(std::move(rows)) {}

    std::vector<std::string> columns;
    std::vector<PlanRow> rows;
    // The page's head: the school, the program that made the page, when.
    std::vector<std::string> head;
    // The messages of the day, notes across the table included.
    std::vector<PlanMessage> messages;
};

// The messages' texts.
std::vector<std::string> messageTexts(const std::vector<PlanMessage>& messages);

// A plan as its source brings it: what it says, and the page it is shown
// as where the source has one of its own.
struct Plan {
    PlanRows rows;
    // Whether the rows could be read: a page too big or too deep for the
    // reader is shown, but holds no rows that could be compared or printed.
    bool rowsRead = true;
    // The page as the source serves it (the plan service's plan document),
    // byte for byte; empty where the window shows a page made from the rows.
    std::string page;
    // What the answer declared the page's code page to be.
    Charset pageCharset = Charset::Undeclared;
    // It came from this machine or the local network: its images may too.
    bool localPeer = false;
};

// The page in UTF-8 where its code page was declared, as the view reads it;
// its rows and their places are read from this text.
std::string readablePage(const Plan& plan);

} // namespace mirvel
