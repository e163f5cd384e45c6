/*
 * Writes plan rows as an aligned text table, JSON, CSV or iCalendar, and turns a set of changes
 * into rows that these writers can take. Each writer appends to one string and passes page text
 * through the escaping its format needs: visibleText for the table and CSV, appendJsonString for
 * JSON, icsText for calendars. Struck text goes between "~~" except in JSON, which lists it beside
 * the cells. JSON and iCalendar also take the fetch time, because a date written without a year
 * gets its year from it.
 */
#include "plan/plan_export.h"

#include "plan/plan_dates.h"
#include "text/encoding.h"
#include "text/time_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace mirvel {

namespace {

// Characters on the screen: every UTF-8 sequence counts one.
std::size_t displayWidth(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a sequence and are passed over: "für" has four bytes and
    // counts three.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The first `width` characters, the last of them "…" when some were left.
std::string cutTo(const std::string& text, std::size_t width) {
    // Text that fits comes back whole, so "…" appears only where something was lost.
    if (displayWidth(text) <= width)
        return text;
    if (width == 0)
        return {};
    std::size_t kept = 0;
    std::size_t bytes = 0;
    // Steps over whole sequences, so a cut never splits one, and stops one character short to
    // leave room for the "…": "Vertretung" at width 5 gives "Vert…", and at width 1 just "…".
    while (bytes < text.size()) {
        std::size_t next = bytes + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        if (kept + 1 == width)
            break;
        ++kept;
        bytes = next;
    }
    return text.substr(0, bytes) + "…";
}

void appendPadded(std::string& line, const std::string& text, std::size_t width) {
    line += text;
    // The min keeps the unsigned subtraction from wrapping when the text is wider than the column;
    // such text gets no padding.
    line.append(width - std::min(width, displayWidth(text)), ' ');
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // DEL and the C1 controls are valid JSON as they stand, but a
            // terminal would obey them.
            if (const auto u = static_cast<unsigned char>(c); u < 0x20 || u == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
                out += escaped;
            } else if (u == 0xC2 && i + 1 < text.size() &&
                       static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                       static_cast<unsigned char>(text[i + 1]) < 0xA0) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x",
                              unsigned(static_cast<unsigned char>(text[++i])));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonList(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            out += ", ";
        appendJsonString(out, texts[i]);
    }
    out += ']';
}

// A control character as a terminal shows it without obeying it: C0 and
// DEL as their Unicode pictures ("␛"), C1 as the replacement character.
// Other text stays as it is, and so do the tab and line breaks where the
// format holds them.
enum class LineBreaks { Shown, Kept };
std::string visibleText(std::string_view text, LineBreaks breaks = LineBreaks::Shown) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Kept is for CSV, where a quoted field may hold line breaks; in the table a line break
        // would tear the row apart, so there it becomes a picture.
        if (breaks == LineBreaks::Kept && (c == '\t' || c == '\r' || c == '\n')) {
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // The pictures follow the order of the C0 codes from U+2400 on, so ESC (0x1B) gives
            // U+241B. DEL has its picture apart from them, at U+2421.
            appendUtf8(out, c == 0x7F ? 0x2421 : 0x2400 + c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            out += kReplacementCharacter;
            // The second byte belongs to the control just replaced; left in, it would make the
            // output invalid UTF-8.
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::vector<std::string> visibleTexts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const std::string& t : texts)
        out.push_back(visibleText(t));
    return out;
}

// The cells as a plain table shows them, struck text between "~~".
std::vector<std::string> markedTexts(const std::vector<PlanCell>& cells) {
    std::vector<std::string> out;
    out.reserve(cells.size());
    for (const PlanCell& c : cells)
        out.push_back(withStrikeMarks(c));
    return out;
}

// A spreadsheet takes a cell that starts like this for a formula.
bool formulaLike(std::string_view cell) {
    return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string::npos;
}

void appendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        // Control characters are replaced before the formula test, so that the test sees the text
        // as it will be written. Tabs and carriage returns are kept here, which is why formulaLike
        // looks for them too.
        const std::string shown = visibleText(fields[i], LineBreaks::Kept);
        // The apostrophe makes a spreadsheet take the cell as text: "=1+1" becomes "'=1+1", and a
        // cell holding only "-" becomes "'-". Column names pass through here as well.
        const std::string f = formulaLike(shown) ? "'" + shown : shown;
        if (f.find_first_of(",\"\r\n") == std::string::npos) {
            out += f;
            continue;
        }
        // Inside the quotes a quote is doubled, so the field a"b is written as "a""b".
        out += '"';
        for (char c : f) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    out += "\r\n";
}

// The length test keeps the insert position, counted back from the end, from wrapping below zero
// on an empty string.
std::string localIsoTime(std::time_t t) {
    std::string out = formatted(localTime(t), "%Y-%m-%dT%H:%M:%S%z");
    // ISO 8601 as most readers take it: +01:00, not +0100.
    if (out.size() >= 5)
        out.insert(out.size() - 2, ":");
    return out;
}

// Text as calendars take it: no control character but the tab, a line
// break escaped.
std::string icsText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        // A carriage return is dropped here while the line feed was escaped above, so CR LF comes
        // out as one break.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            continue;
        out += c;
    }
    return out;
}

// Lines of at most 75 octets, continued with a space; never inside a UTF-8
// sequence.
void appendIcsLine(std::string& out, std::string_view line) {
    std::size_t octets = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        // Folding from 72 octets on leaves room for the longest UTF-8 sequence: one of four bytes
        // that starts at 71 octets ends exactly at 75.
        if (starts && octets >= 72) {
            out += "\r\n ";
            // The space that marks the continuation counts towards the new line.
            octets = 1;
        }
        out += line[i];
        ++octets;
    }
    out += "\r\n";
}

// Gives the same value for the same text in every run and on every platform, which std::hash does
// not promise. The event UIDs rest on that: with another constant here, calendars could no longer
// match events from earlier exports.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

void appendEvent(std::string& out, const PlanRows& plan, const PlanRow& row, const std::tm& fetched,
                 const std::string& dtstamp, bool cancelled) {
    const KeyColumns key = keyColumnsOf(plan.columns);
    // The row's own date; else, on a page that does not tell it, the first
    // date in its cells.
    std::optional<PlanDay> date = withYear(row.date, fetched);
    // Only a row without a date of its own is searched. The search goes on past a cell whose date
    // withYear can't place and ends at the first one it can.
    for (std::size_t i = 0; !row.date.known() && !date && i < row.cells.size(); ++i)
        if (const auto found = dateIn(row.cells[i].text))
            date = withYear(*found, fetched);
    // A date no school plan holds makes no event: calendars reject the
    // years around it.
    if (!date || date->year < 1900 || date->year > 2199)
        return;
    // A copy for the summary, without the date cell, since the event already stands on its day.
    // Erasing a cell shifts those after it against plan.columns, so the description and the UID
    // below must read `row`, not `rest`.
    PlanRow rest = row;
    if (key.date < rest.cells.size() && dateIn(rest.cells[key.date].text))
        rest.cells.erase(rest.cells.begin() + std::ptrdiff_t(key.date));
    // One line per cell that isn't empty, as "name: text", or the text alone where the column has
    // no name. icsText later escapes the line breaks put in here.
    std::string description;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i].empty())
            continue;
        if (!description.empty())
            description += '\n';
        if (i < plan.columns.size() && !plan.columns[i].empty())
            description += plan.columns[i] + ": ";
        description += withStrikeMarks(row.cells[i]);
    }
    char day[16];
    std::snprintf(day, sizeof day, "%04d%02d%02d", date->year, date->month, date->day);
    // DTEND is exclusive, so an all-day event ends on the following day. Counting in day numbers
    // carries over months and years: 31.12.2026 gives 20270101.
    const std::int64_t next = dayNumber(*date) + 1;
    // The separator keeps cell borders in the hash; without it "a", "bc" and "ab", "c" would give
    // the same value.
    std::string all;
    for (const PlanCell& c : row.cells)
        all += withStrikeMarks(c) + '\x1f';
    char uid[64];
    // Made from the day and the cells alone, so an unchanged row keeps its UID from one export to
    // the next, and its cancellation reaches the same event. A row whose cells changed gets a new
    // UID; its earlier form has to come in as a cancelled row to be withdrawn.
    std::snprintf(uid, sizeof uid, "%s-%016llx@mirvel", day,
                  static_cast<unsigned long long>(fnv1a(all)));
    out += "BEGIN:VEVENT\r\n";
    appendIcsLine(out, std::string("UID:") + uid);
    appendIcsLine(out, "DTSTAMP:" + dtstamp);
    if (row.startMinute != kNoTime) {
        // The lesson's own time, in the school's (local) time.
        const int end = row.endMinute > row.startMinute ? row.endMinute : row.startMinute + 45;
        // An end that is missing or not after the start has become 45 minutes after it. The cap at
        // 1439 keeps the time within the day: a start at 1420 (23:40) gives 1465, written as
        // 235900.
        char start[32], stop[32];
        std::snprintf(start, sizeof start, "%sT%02d%02d00", day, row.startMinute / 60,
                      row.startMinute % 60);
        std::snprintf(stop, sizeof stop, "%sT%02d%02d00", day, std::min(end, 1439) / 60,
                      std::min(end, 1439) % 60);
        // With neither a "Z" nor a time zone, calendars read this as local time wherever they run.
        appendIcsLine(out, std::string("DTSTART:") + start);
        appendIcsLine(out, std::string("DTEND:") + stop);
    } else {
        appendIcsLine(out, std::string("DTSTART;VALUE=DATE:") + day);
        appendIcsLine(out, "DTEND;VALUE=DATE:" +
                               formatted(utcTime(std::time_t(next * 86400)), "%Y%m%d"));
    }
    appendIcsLine(out, "SUMMARY:" + icsText(rowSummary(rest)));
    appendIcsLine(out, "DESCRIPTION:" + icsText(description));
    if (cancelled)
        out += "STATUS:CANCELLED\r\n";
    // Transparent events don't make their time count as busy.
    out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
}

} // namespace

std::string planAsText(const PlanRows& shown, std::size_t width) {
    // For a terminal: no control character of the page's acts on it.
    const std::vector<std::string> columns = visibleTexts(shown.columns);
    // The strike marks go in first: the spans count bytes of the original text, and replacing
    // control characters changes its length.
    std::vector<std::vector<std::string>> rows;
    for (const PlanRow& row : shown.rows)
        rows.push_back(visibleTexts(markedTexts(row.cells)));
    // Rows may hold more or fewer cells than there are column names; the longest of them all sets
    // the number of columns.
    std::size_t count = columns.size();
    for (const auto& row : rows)
        count = std::max(count, row.size());
    // Also keeps `count - 1` in total() from wrapping.
    if (count == 0)
        return {};
    // At least one character each, so that an empty column still shows in the rule.
    std::vector<std::size_t> widths(count, 1);
    auto measure = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(cells[i]));
    };
    measure(columns);
    for (const auto& row : rows)
        measure(row);
    constexpr std::size_t kGap = 2;
    auto total = [&] {
        std::size_t sum = kGap * (count - 1);
        for (std::size_t w : widths)
            sum += w;
        return sum;
    };
    // The widest column gives way first: short ones (dates, periods, rooms)
    // stay whole while the long texts can give, then all down to a few
    // characters.
    for (std::size_t floor : {12, 3}) {
        // Takes one character at a time from the widest column, which levels the long ones: widths
        // 30, 20 and 5 with two gaps need 59, and for 49 they become 20, 20 and 5. The break ends
        // a pass once no column is above the floor; without it a width could run down past zero.
        while (width > 0 && total() > width) {
            auto widest = std::max_element(widths.begin(), widths.end());
            if (*widest <= floor)
                break;
            --*widest;
        }
    }
    std::string out;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string cell = i < cells.size() ? cutTo(cells[i], widths[i]) : std::string();
            if (i + 1 < count) {
                appendPadded(text, cell, widths[i]);
                text.append(kGap, ' ');
            } else {
                text += cell;
            }
        }
        // Empty cells at the end of a row leave padding and gaps behind, which are taken off
        // again.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text;
        out += '\n';
    };
    if (!columns.empty()) {
        line(columns);
        std::string rule;
        for (std::size_t i = 0; i < count; ++i) {
            if (i)
                rule.append(kGap, ' ');
            rule.append(widths[i], '-');
        }
        out += rule + '\n';
    }
    for (const auto& row : rows)
        line(row);
    return out;
}

std::string planAsJson(const PlanRows& plan, std::time_t fetchedAt) {
    const std::tm fetched = localTime(fetchedAt);
    std::string out = "{\n  \"fetched\": ";
    appendJsonString(out, localIsoTime(fetchedAt));
    out += ",\n  \"columns\": ";
    appendJsonList(out, plan.columns);
    std::vector<std::string> messages = plan.head;
    for (const PlanMessage& message : plan.messages)
        messages.push_back(message.text);
    out += ",\n  \"messages\": ";
    appendJsonList(out, messages);
    out += ",\n  \"rows\": [";
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const PlanRow& row = plan.rows[i];
        out += i ? ",\n    " : "\n    ";
        out += "{\"class\": ";
        if (row.schoolClass.empty())
            out += "null";
        else
            appendJsonString(out, row.schoolClass);
        out += ", \"date\": ";
        if (const auto date = withYear(row.date, fetched))
            appendJsonString(out, isoDate(*date));
        else
            out += "null";
        out += ", \"period\": ";
        if (row.period.empty())
            out += "null";
        else
            appendJsonString(out, row.period);
        // The texts as they are; what was struck beside them.
        std::vector<std::string> struck;
        // One flat list for the row, in the order of its cells; the key is left out when nothing
        // is struck.
        for (const PlanCell& cell : row.cells)
            for (std::string& part : struckParts(cell))
                struck.push_back(std::move(part));
        out += ", \"cells\": ";
        appendJsonList(out, cellTexts(row.cells));
        if (!struck.empty()) {
            out += ", \"struck\": ";
            appendJsonList(out, struck);
        }
        out += '}';
    }
    out += plan.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string planAsCsv(const PlanRows& plan) {
    std::string out;
    if (!plan.columns.empty())
        appendCsvRecord(out, plan.columns);
    for (const PlanRow& row : plan.rows)
        appendCsvRecord(out, markedTexts(row.cells));
    return out;
}

std::string planAsIcs(const PlanRows& plan, std::time_t fetchedAt,
                      const std::vector<PlanRow>& cancelled) {
    const std::tm fetched = localTime(fetchedAt);
    // Taken from the fetch, not from the clock, so that the same plan and fetch time give the same
    // stamps.
    const std::string dtstamp = formatted(utcTime(fetchedAt), "%Y%m%dT%H%M%SZ");
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Mirvel//Plan//DE\r\n"
                      "CALSCALE:GREGORIAN\r\n";
    for (const PlanRow& row : plan.rows)
        appendEvent(out, plan, row, fetched, dtstamp, false);
    // appendEvent reads these rows against the plan's columns too, so they must have the same
    // column layout as plan.rows.
    for (const PlanRow& row : cancelled)
        appendEvent(out, plan, row, fetched, dtstamp, true);
    out += "END:VCALENDAR\r\n";
    return out;
}

PlanRows changesAsRows(const PlanChanges& changes, const std::vector<std::string>& columns) {
    PlanRows out;
    // Without column names "Änderung" is left out as well, so the writers print no header; the
    // kind still comes first in every row.
    if (!columns.empty()) {
        out.columns.push_back("Änderung");
        out.columns.insert(out.columns.end(), columns.begin(), columns.end());
    }
    auto add = [&](const char* kind, const std::vector<PlanRow>& rows) {
        for (const PlanRow& row : rows) {
            // Only the cells are carried over. Class, date, period and times keep their defaults,
            // so planAsJson writes null for the class and the period of these rows.
            PlanRow r;
            r.cells.push_back(kind);
            r.cells.insert(r.cells.end(), row.cells.begin(), row.cells.end());
            out.rows.push_back(std::move(r));
        }
    };
    add("neu", changes.added);
    add("geändert", changes.changed);
    add("entfällt nicht mehr", changes.gone);
    return out;
}

} // namespace mirvel
