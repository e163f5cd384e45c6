/*
 * Builds the HTML page shown for a plan from its rows, with colours taken from a window style.
 * pageLookOf turns the style into CSS colours, and planPage writes them into the style sheet and
 * then goes through the days daysOf found, each with its heading, messages and table. Texts from
 * the plan are escaped on the way out, while the look's strings go in as they are and so must be
 * valid CSS.
 */
#include "plan/plan_page.h"

#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <tuple>

namespace mirvel {

namespace {

// A cell as HTML: its text escaped, its struck parts struck.
void appendCell(std::string& out, const PlanCell& cell) {
    std::size_t from = 0;
    for (const TextSpan& s : cell.struck) {
        // Spans count bytes of the raw text, so each piece is cut out first and escaped after;
        // escaping the whole cell first would shift them. A span that doesn't fit is skipped, and
        // its text follows unstruck with a later piece.
        if (s.begin < from || s.end > cell.text.size() || s.end <= s.begin)
            continue;
        out += escapedHtml(std::string_view(cell.text).substr(from, s.begin - from));
        out += "<s>";
        out += escapedHtml(std::string_view(cell.text).substr(s.begin, s.end - s.begin));
        out += "</s>";
        from = s.end;
    }
    out += escapedHtml(std::string_view(cell.text).substr(from));
}

// Known days in order, then the rows and messages that tell none.
std::vector<PlanDay> daysOf(const PlanRows& plan) {
    std::vector<PlanDay> days;
    auto add = [&](const PlanDay& day) {
        // Days are compared with their year, so "15.12." and "15.12.2026" are two days with a
        // heading each.
        if (std::find(days.begin(), days.end(), day) == days.end())
            days.push_back(day);
    };
    for (const PlanRow& row : plan.rows)
        add(row.date);
    for (const PlanMessage& message : plan.messages)
        add(message.day);
    std::stable_sort(days.begin(), days.end(), [](const PlanDay& a, const PlanDay& b) {
        // An unknown day is all zeros and would sort first by its numbers, so this test comes
        // before them.
        if (a.known() != b.known())
            return a.known();
        return std::tuple(a.year, a.month, a.day) < std::tuple(b.year, b.month, b.day);
    });
    return days;
}

std::string noSubstitutions(std::string_view audience) {
    return audience.empty() ? "Keine Vertretungen"
                            : "Keine Vertretungen für " + escapedHtml(audience);
}

} // namespace

PlanPageLook pageLookOf(const Style& style) {
    auto css = [](Color color) {
        // The two system colours are markers, not colour values, so they are matched before the
        // bytes are taken apart.
        if (color == kSystemWindowColor)
            return std::string("#ffffff");
        if (color == kSystemTextColor)
            return std::string("#000000");
        // Red is in the lowest byte, so the bytes are written from the low end: 0x336699 gives
        // "#996633".
        const auto c = static_cast<std::uint32_t>(color);
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF,
                      (c >> 16) & 0xFF);
        return std::string(text);
    };
    auto dark = [](Color color) {
        if (color == kSystemWindowColor || color == kSystemTextColor)
            return color == kSystemTextColor;
        const auto c = static_cast<std::uint32_t>(color);
        // The weights add up to 1000, so brightness runs from 0 to 255000 and the limit is about
        // half. Pure red gives 76245 and is dark, pure green 149685 and is light.
        return 299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF) < 128000;
    };
    PlanPageLook look;
    look.headingFrom = css(style.color(Slot::HeaderColorFrom));
    look.headingTo = css(style.color(Slot::HeaderColorTo));
    // Judged by the gradient's end colour, which planPage also sets as the plain background under
    // the gradient.
    look.headingText = dark(style.color(Slot::HeaderColorTo)) ? "#ffffff" : "#000000";
    look.columnNames = css(style.color(Slot::ToolPanelHeaderColorFrom));
    look.frame = css(style.color(Slot::FrameColor));
    return look;
}

std::string dayHeading(const PlanDay& day) {
    // Starts with Thursday because day 0, 1970-01-01, was one.
    static constexpr std::array<const char*, 7> kWeekdays = {
        "Donnerstag", "Freitag", "Samstag", "Sonntag", "Montag", "Dienstag", "Mittwoch"};
    const std::string date = dateText(day);
    if (day.year == 0)
        return date;
    const std::int64_t n = dayNumber(day);
    // In C++ the remainder of a negative number is negative or zero, so 7 is added before the
    // second one: day -1 gives 6, "Mittwoch".
    return std::string(kWeekdays[std::size_t(((n % 7) + 7) % 7)]) + ", " + date;
}

std::string planPage(const PlanRows& plan, std::string_view audience, const PlanPageLook& look,
                     const std::vector<std::size_t>& marked) {
    std::string out = "<html><head><meta charset=\"utf-8\"><style>"
                      "body { font-family: Arial, Helvetica, sans-serif; font-size: 13px; color: " +
                      look.text + "; background: " + look.background +
                      "; margin: 4px; }"
                      " p.head { font-size: 11px; margin: 0 0 4px 0; }"
                      " h2 { font-size: 14px; margin: 10px 0 4px 0; padding: 3px 6px; color: " +
                      look.headingText + "; background-color: " + look.headingTo +
                      "; background-image: linear-gradient(" + look.headingFrom + ", " +
                      look.headingTo +
                      "); }"
                      " p.message { margin: 2px 0 4px 0; }"
                      " p.none { font-weight: bold; margin: 4px 0; }"
                      " table { border-collapse: collapse; width: 100%; }"
                      " th, td { border: 1px solid " +
                      look.frame +
                      "; padding: 2px 4px; text-align: left; }"
                      " th { background: " +
                      look.columnNames +
                      "; }"
                      " tr.changed > td { background: #fff3a6; color: #000; }"
                      "</style></head><body>\n";
    for (const std::string& line : plan.head)
        out += "<p class=\"head\">" + escapedHtml(line) + "</p>\n";
    const std::vector<PlanDay> days = daysOf(plan);
    // With neither rows nor messages there is no day to go through, so the note is written here.
    if (days.empty())
        out += "<p class=\"none\">" + noSubstitutions(audience) + "</p>\n";
    for (const PlanDay& day : days) {
        if (day.known())
            out += "<h2>" + escapedHtml(dayHeading(day)) + "</h2>\n";
        for (const PlanMessage& message : plan.messages)
            if (message.day == day)
                out += "<p class=\"message\">" + escapedHtml(message.text) + "</p>\n";
        bool any = false;
        // Goes through all the rows by index, because `marked` holds positions in plan.rows, not
        // in the day's table.
        for (std::size_t i = 0; i < plan.rows.size(); ++i) {
            const PlanRow& row = plan.rows[i];
            if (!(row.date == day))
                continue;
            // The table is opened at the day's first row, so a day with messages alone gets no
            // empty table.
            if (!any) {
                out += "<table>\n<tr>";
                for (const std::string& name : plan.columns)
                    out += "<th>" + escapedHtml(name) + "</th>";
                out += "</tr>\n";
                any = true;
            }
            const bool changed = std::find(marked.begin(), marked.end(), i) != marked.end();
            out += changed ? "<tr class=\"changed\">" : "<tr>";
            for (const PlanCell& cell : row.cells) {
                out += "<td>";
                appendCell(out, cell);
                out += "</td>";
            }
            out += "</tr>\n";
        }
        // A known day without rows says so below its messages; the group without a date gets no
        // such note.
        if (any)
            out += "</table>\n";
        else if (day.known())
            out += "<p class=\"none\">" + noSubstitutions(audience) + "</p>\n";
    }
    out += "</body></html>\n";
    return out;
}

} // namespace mirvel
