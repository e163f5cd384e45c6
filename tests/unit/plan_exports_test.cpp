// What timetable programs export, read as a person reads it: one small page
// per shape under tests/data/exports.
#include "plan/plan_changes.h"
#include "plan/plan_export.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mirvel {
namespace {

// Opened as binary so that the page's bytes, its encoding and line ends included, reach the reader
// unchanged. A file that cannot be opened gives an empty string and no error, so a caller that
// wants to tell the two apart has to check.
std::string exportPage(const std::string& name) {
    std::ifstream file(std::string(MIRVEL_TEST_DATA) + "/exports/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// "group-rows.html" as a test's name: "group_rows".
std::string testName(std::string file) {
    // Everything from the first dot on is dropped and dashes become underscores, because
    // GoogleTest accepts only letters, digits and underscores in a parameter's name. Names must
    // also be unique, so a file can stand only once in a table that is named this way.
    file = file.substr(0, file.find('.'));
    for (char& ch : file)
        if (ch == '-')
            ch = '_';
    return file;
}

// A row as the test says it: class, date ("08.03.2018", "14.12." or ""),
// period, then the cells.
using Row = std::vector<std::string>;

// Struck text between "~~", as a plain table shows it.
Row said(const PlanRow& row) {
    // The three fields come before the cells, so an expected row has three entries more than there
    // are columns. An unknown date is "", and one without a year prints as "14.12.", which makes a
    // missing year visible in the comparison.
    Row out{row.schoolClass, row.date.known() ? dateText(row.date) : "", row.period};
    for (const PlanCell& cell : row.cells)
        out.push_back(withStrikeMarks(cell));
    return out;
}

// Messages and head default to empty, so most cases can end after their rows. Messages come first:
// a case with a head but no messages has to write an empty {} in between.
struct ShapeCase {
    const char* file;
    std::vector<std::string> columns;
    std::vector<Row> rows;
    std::vector<std::string> messages = {};
    std::vector<std::string> head = {};
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.file;
}

class ExportShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(ExportShape, IsReadAsItsSubstitutions) {
    const ShapeCase& c = GetParam();
    const std::string page = exportPage(c.file);
    // Checked first, since a missing file would otherwise read as a plan without rows and fail
    // with a misleading difference.
    ASSERT_FALSE(page.empty()) << c.file;
    // The page goes to the reader whole, without the cut by toPlanDocument that the whole-page
    // tests below make. Rows are then compared as one list, so an extra row or another order fails
    // too.
    const PlanRows plan = readPlanRows(page);
    EXPECT_EQ(plan.columns, c.columns);
    std::vector<Row> rows;
    for (const PlanRow& row : plan.rows)
        rows.push_back(said(row));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(messageTexts(plan.messages), c.messages);
    EXPECT_EQ(plan.head, c.head);
}

// In the first case "5a", "", "3" are the class, no date and the period, and the six cells under
// the six columns follow. Class and period appear twice because the fields are taken from values
// that also stand in cells. Under "Wer", "Wann", "Was" no column name tells a class or period, so
// all three fields stay empty although the cells hold "3c" and "1". In date-column-wins.html the
// cell keeps "Mo, 14.12." as written while the row's date has the year 2026.
const ShapeCase kShapes[] = {
    {"group-rows.html",
     {"Klasse", "Stunde", "Vertreter", "Fach", "Raum", "Art"},
     {{"5a", "", "3", "5a", "3", "ENE", "KUS", "R2G", "Vertretung"},
      {"5a", "", "4", "5a", "4", "---", "M", "---", "Entfall"},
      {"Q1", "", "1 - 2", "Q1", "1 - 2", "HOF", "D", "A104", "Raum"}}},
    {"bold-group-cell.html",
     {"Klasse", "Std.", "Fach", "Lehrer", "Raum"},
     {{"7b", "", "2", "7b", "2", "E", "Gruber", "1.12"},
      {"7c", "", "5", "7c", "5", "BIO", "Lang", "B-204"}}},
    {"two-row-header.html",
     {"Vertretung", "Klasse", "Std.", "Fach", "Raum alt", "Raum neu"},
     {{"6b", "", "5", "Entfall", "6b", "5", "GE", "203", "---"}}},
    {"broken-header-cell.html",
     {"Klasse(n)", "Std.", "Vertreter", "Vertretungs-Text", "Raum- und Fachwechsel"},
     {{"10a", "", "6", "10a", "6", "MÜL", "Aufgaben im Moodle", "nein"}}},
    {"head-and-messages.html",
     {"Datum", "Klasse(n)", "Stunde", "Fach", "Raum"},
     {{"5a", "16.12.2026", "2", "16.12.2026", "5a", "2", "M", "E12"}},
     {"Die 6. Stunde entfällt für alle Klassen.", "Abwesende Lehrer: Mül, Sch (1-2)",
      "Betroffene Klassen: 5a, 7c"},
     {"Muster-Gymnasium Musterstadt Schuljahr 2026/2027 Untis 2026 Stand: 15.12.2026 12:59"}},
    {"day-titles.html",
     {"Datum", "Klasse(n)", "Stunde", "Fach"},
     {{"5a", "08.03.2018", "3", "08.03.2018", "5a", "3", "D"},
      {"5a", "09.03.2018", "1", "09.03.2018", "5a", "1", "E"},
      {"6c", "09.03.2018", "4", "09.03.2018", "6c", "4", "SP"}}},
    {"day-title-rows.html",
     {"Datum", "Klasse", "Std.", "Fach", "Vertretung"},
     {{"8a", "14.12.", "1", "14.12.", "8a", "1", "PH", "Bauer"},
      {"8a", "15.12.", "3", "15.12.", "8a", "3", "CH", "Moser"}}},
    {"date-column-wins.html",
     {"Datum", "Klasse", "Std.", "Fach"},
     {{"9b", "14.12.2026", "2", "Mo, 14.12.", "9b", "2", "INF"},
      {"9b", "15.12.2026", "4", "Di, 15.12.", "9b", "4", "MU"}}},
    {"struck-text.html",
     {"Klasse(n)", "Stunde", "(Lehrer)", "Vertreter", "Fach"},
     {{"5a", "", "3", "5a", "3", "~~MAJ~~", "ENE", "~~KUS~~MU"},
      {"5b", "", "4", "5b", "4", "~~HOF~~", "---", "D"}}},
    {"worded-header.html",
     {"Klasse", "Std.", "Fach", "Lehrer", "Raum", "Info"},
     {{"11", "", "3", "11", "3", "Latein", "Berger", "2.15", "Vokabeltest"}}},
    {"styled-header.html", {"Wer", "Wann", "Was"}, {{"", "", "", "3c", "1", "Sachunterricht"}}},
    {"note-across.html",
     {"Klasse(n)", "Stunde", "Fach", "Raum"},
     {{"7a", "", "1", "7a", "1", "BIO", "B-204"}},
     {"Bitte beachten: Die Bibliothek ist heute geschlossen."}},
    {"message-table-first.html",
     {"Klasse", "Stunde", "Fach", "Lehrer", "Raum", "Info"},
     {{"6a", "", "2", "6a", "2", "DEU", "Huber", "112", "Aufgaben"}},
     {"Abwesende Lehrer: Gößl, Huber", "Blockierte Räume: Aula"}},
    // A date without its year takes the title's ("21.10." under
    // "21.10.2019 Montag"), not the year nearest to today.
    {"untis-title-year.html",
     {"Klasse(n)", "Datum", "Stunde", "Fach", "Raum", "Art"},
     {{"6c", "21.10.2019", "2", "6c", "21.10.", "2", "EK", "A12", "Vertretung"},
      {"8a", "21.10.2019", "5", "8a", "21.10.", "5", "~~CH~~", "---", "Entfall"}},
     {},
     {"Gesamtschule Beispielstadt Untis 2019 Stand: 18.10.2019 14:05"}},
    // "Klasse" over "Jgst." is the class column, "Vertre-" over "tung" one
    // word.
    {"two-row-class-header.html",
     {"Datum", "Klasse Jgst.", "Std.", "Fach", "Vertretung", "Raum"},
     {{"Q1", "17.12.2026", "3", "17.12.2026", "Q1", "3", "PH", "KRA", "N1"},
      {"10", "17.12.2026", "5", "17.12.2026", "10", "5", "SP", "---", "Halle"}}},
    // A teacher's plan: the group rows name the teacher, which is no class
    // and is never written into a row's class cell.
    {"untis-teacher-plan.html",
     {"Datum", "Stunde", "Klasse(n)", "Fach", "Raum", "(Lehrer)", "Art"},
     {{"7b", "17.12.2026", "2", "17.12.2026", "2", "7b", "M", "B110", "~~HAL~~", "Vertretung"},
      {"", "17.12.2026", "4", "17.12.2026", "4", "", "---", "Hof", "---", "Pausenaufsicht"},
      {"5a, 5b", "17.12.2026", "1", "17.12.2026", "1", "5a, 5b", "SP", "Halle", "~~REI~~",
       "Vertretung"}},
     {},
     {"Gymnasium Beispielberg Untis 2021 Stand: 17.12.2026 06:55"}},
    // A table of one notice is the day's message.
    {"no-substitutions.html",
     {},
     {},
     {"Keine Vertretungen"},
     {"Realschule Beispielort Untis 2026 Stand: 17.12.2026 07:02"}},
    // The break supervisions give no rows; an empty period goes on with the
    // row above.
    {"svplan-supervision.html",
     {"Datum", "St.", "Es fehlt", "Es vertritt", "Klasse", "Fach", "Bemerkung", "Raum"},
     {{"6B", "18.12.2026", "1.", "18.12.2026", "1.", "BAU", "WEN/+", "6B", "DEU", "", "112"},
      {"9A", "18.12.2026", "1.", "18.12.2026", "1.", "KOL", "", "9A", "ENG", "fällt aus", ""},
      {"6B", "18.12.2026", "3.", "18.12.2026", "3.", "KOL", "ALT/+", "6B", "MAT", "", "114"}},
     {},
     {"Aktualisierung: 17.12.2026 um 15:40 Uhr"}},
    // Menus and layout around the plan's table give nothing; the group rows
    // give the day and the period.
    {"eschool-layout.html",
     {"Datum", "Std.", "KLASSE(N)", "LEHRER", "FACH", "RAUM", "INFO"},
     {{"05e", "17.12.2026", "1", "17.12.2026", "1", "05e", "KIR SEI", "EN", "163", ""},
      {"11", "17.12.2026", "1", "17.12.2026", "1", "11", "IPS", "EK", "217", "Klasse frei"},
      {"05e", "17.12.2026", "2", "17.12.2026", "2", "05e", "KIR SEI", "EN", "163", ""}},
     {},
     {"Vertretungsplan für 17.12.2026 bis 18.12.2026 Letzte Aktualisierung: 16.12.2026 - 14:53"}},
    // Dutch column names and dates.
    {"untis-dutch.html",
     {"Datum", "Klas", "uur", "Docent", "Vak", "Lokaal", "Opmerking"},
     {{"H3A", "28.04.2021", "2", "28.04.2021", "H3A", "2", "~~JAN~~", "ne", "112", "Vervalt"},
      {"V4B", "28.04.2021", "5", "28.04.2021", "V4B", "5", "PIE", "wi", "204", "Lokaalwijziging"}},
     {},
     {"Voorbeeld College Untis 2021 Stand: 27-04-2021 16:12"}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ExportShape, testing::ValuesIn(kShapes),
                         [](const auto& info) { return testName(info.param.file); });

TEST(StruckText, IsMarkedBesideTheText) {
    // The struck parts are ranges beside the text, so the text reads "KUSMU" without a gap where
    // the strike ends. The blanks inside the second element do not belong to its struck part, and
    // the nested <s> and <del> give "ENE" once, not twice. The table has no header, and its single
    // row still counts as a row.
    const PlanRows plan = readPlanRows("<table><tr><td><strike>KUS</strike>MU <s> HOF </s>"
                                       "<s><del>ENE</del></s></td><td>3</td></tr></table>");
    ASSERT_EQ(plan.rows.size(), 1u);
    const PlanCell& cell = plan.rows[0].cells[0];
    EXPECT_EQ(cell.text, "KUSMU HOF ENE");
    EXPECT_EQ(struckParts(cell), (std::vector<std::string>{"KUS", "HOF", "ENE"}));
}

// A cell that really holds the marks a plain table writes around struck
// text is read, compared and exported as it was written.
TEST(StruckText, MarksInTheTextItselfAreText) {
    const std::string page = "<table><tr><th>Klasse</th><th>Datum</th><th>Std.</th>"
                             "<th>Bemerkung</th></tr><tr><td>5a</td><td>15.12.2026</td><td>3</td>"
                             "<td>Formel a~~b~~c</td></tr></table>";
    const PlanRows plan = readPlanRows(page);
    ASSERT_EQ(plan.rows.size(), 1u);
    // A PlanCell made from plain text has nothing struck, so this equality also shows that the
    // reader did not turn the tildes into a range.
    EXPECT_EQ(plan.rows[0].cells[3], PlanCell("Formel a~~b~~c"));
    const std::string json = planAsJson(plan, 1797318720);
    // The closing "]}" right after the cell means that no "struck" list follows it in the row.
    EXPECT_NE(json.find("\"Formel a~~b~~c\"]}"), std::string::npos) << json;
    EXPECT_EQ(json.find("struck"), std::string::npos) << json;
    EXPECT_NE(planAsText(plan, 0).find("Formel a~~b~~c\n"), std::string::npos);
    EXPECT_NE(planAsCsv(plan).find(",Formel a~~b~~c\r\n"), std::string::npos);
    std::string ics = planAsIcs(plan, 1797318720);
    // Long calendar lines are folded with CR LF and a space, which may fall in the middle of the
    // words searched for. Each pass removes one such fold of three bytes and searches from the
    // start again, until the lines are whole.
    for (std::size_t fold = ics.find("\r\n "); fold != std::string::npos; fold = ics.find("\r\n "))
        ics.erase(fold, 3);
    EXPECT_NE(ics.find("Bemerkung: Formel a~~b~~c"), std::string::npos) << ics;
    // Builds the same page with a "b" that is really struck: everything up to "Formel " is kept
    // and the rest of the table is written anew. A plain table would show both cells as "a~~b~~c",
    // so a comparison of the marked text would miss the difference; the comparison has to look at
    // the ranges.
    const PlanRows struck =
        readPlanRows(page.substr(0, page.find("a~~b")) + "a<s>b</s>c</td></tr></table>");
    EXPECT_FALSE(comparePlans(plan, struck).empty());
}

// Whole pages as a school's service sends them, cut as a refresh cuts them:
// every substitution and nothing else, with its class, date and period.
struct WholeCase {
    const char* file;
    std::vector<std::string> columns;
    // class, date, period, subject of each row
    std::vector<Row> rows;
    std::vector<std::string> messages;
    // Just the number of head lines is compared, not their wording. A title that slips in among
    // the messages or the rows shows up in those lists.
    std::size_t headLines;
};

void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << c.file;
}

class WholeExport : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeExport, GivesEverySubstitutionAndNothingElse) {
    const WholeCase& c = GetParam();
    std::string document = exportPage(c.file);
    // The cut works in place and comes before reading, so this test covers both steps together: a
    // row lost by the cut fails here just as one lost by the reader.
    toPlanDocument(document);
    const PlanRows plan = readPlanRows(document);
    EXPECT_EQ(plan.columns, c.columns);
    // Four fields stand for each row, which keeps long pages readable in the table. The subject is
    // plain text without strike marks: the Q1 row expects "ek1", though the same cell appears as
    // "~~ek1~~" in a notice.
    std::vector<Row> rows;
    for (const PlanRow& row : plan.rows)
        rows.push_back(
            {row.schoolClass, row.date.known() ? dateText(row.date) : "", row.period, row.subject});
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(messageTexts(plan.messages), c.messages);
    EXPECT_EQ(plan.head.size(), c.headLines);
}

// The two-day page expects its message twice, because equal messages are not merged. It also has
// two rows for 5a on 16 December in period 2, M and Bio, which must both survive although class,
// date and period are the same.
const WholeCase kWholePages[] = {
    {"untis-monitor-whole.html",
     {"Klasse", "Datum", "Stunde", "Vertreter", "Fach", "Raum", "(Lehrer)", "Art",
      "Vertretungs-Text"},
     {{"5a", "08.03.2018", "3", "KUS"},
      {"5a", "08.03.2018", "4", "M"},
      {"6b", "08.03.2018", "1 - 2", "D"},
      {"6b", "08.03.2018", "5", "E"},
      {"6b", "08.03.2018", "6", "Bio"},
      {"8c", "08.03.2018", "3", "PH"},
      {"8c", "08.03.2018", "4", "PH"},
      {"Q1", "08.03.2018", "7 - 8", "ek1"}},
     {"Ab der 7. Stunde findet die Lehrerkonferenz statt.",
      "Abwesende Lehrer: Gößl (1-4), Maj, Sch", "Betroffene Klassen: 5a, 6b, 8c, Q1"},
     1},
    {"untis-monitor-two-days.html",
     {"Datum", "Klasse(n)", "Stunde", "Vertreter", "Fach", "Raum", "Art"},
     {{"5a", "15.12.2026", "1", "D"},
      {"7c", "15.12.2026", "3", "GEO"},
      {"5a", "16.12.2026", "2", "M"},
      {"5a", "16.12.2026", "2", "Bio"},
      {"9b", "16.12.2026", "5 - 6", "SP"}},
     {"Wandertag der 10. Klassen", "Wandertag der 10. Klassen"},
     1},
    {"day-plan-whole.html",
     {"Datum", "Klasse", "Stunde", "Fach", "Lehrer", "Raum", "Info"},
     {{"5a", "14.12.2026", "1", "DEU"},
      {"5a", "14.12.2026", "2", "MAT"},
      {"6b", "14.12.2026", "4", "ENG"},
      {"5a", "15.12.2026", "6", "MUS"}},
     {"Abwesende Lehrer: Berger, Hofer", "Geänderte Aufsichten: Pause 1: Koller statt Berger",
      "Der Elternsprechtag ist am 17.12. ab 16 Uhr."},
     0},
};

INSTANTIATE_TEST_SUITE_P(Pages, WholeExport, testing::ValuesIn(kWholePages),
                         [](const auto& info) { return testName(info.param.file); });

// A whole page, edited as the next export would be: exactly the edit is
// told.
struct ChangeCase {
    const char* name;
    const char* file;
    // Has to match the raw file byte for byte, quotes and line breaks included. The first place
    // where it occurs is the one replaced, so a text that stands several times in the page needs
    // enough of its surroundings to pick the right one.
    std::string from;
    std::string to;
    // The notice, "" for none.
    std::string notice;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(ExportChange, TellsExactlyTheEdit) {
    const ChangeCase& c = GetParam();
    std::string before = exportPage(c.file);
    std::string after = before;
    // The edit is made in the raw page, before the cut, as a new export would arrive. The
    // assertion stops the test if the text is not found, since replace would throw at that
    // position.
    const std::size_t at = after.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    after.replace(at, c.from.size(), c.to);
    toPlanDocument(before);
    toPlanDocument(after);
    const PlanChanges changes = comparePlans(readPlanRows(before), readPlanRows(after));
    EXPECT_EQ(changeNoticeText(changes), c.notice);
    // Ties the two results together: a case with an empty notice demands that no change at all was
    // found, not just that none was worded.
    EXPECT_EQ(changes.empty(), c.notice.empty());
}

// The row that came is inserted before the Q1 heading, so it belongs to the group above and is
// told as 8c. The row that went takes its heading along, as it was the only one under it. Class
// and date are not enough to pair rows: moving "7 - 8" to "9" gives one new and one gone. With two
// rows in the same period, the edited room must be paired with the Bio row and not with M. A
// changed message is told in its new wording alone.
const ChangeCase kChanges[] = {
    {"export_time_alone", "untis-monitor-whole.html", "Stand: 08.03.2018 12:59",
     "Stand: 08.03.2018 13:14", ""},
    {"page_number_in_the_title", "untis-monitor-whole.html", "(Seite 1 / 1)", "(Seite 1 / 2)", ""},
    {"one_came", "untis-monitor-whole.html",
     "<tr class='list'><td class='list inline_header' colspan=\"7\" >Q1</td></tr>",
     "<tr class='list odd'><td>6</td><td>BRA</td><td>PH</td><td>PH1</td><td>HUB</td>"
     "<td>Vertretung</td><td></td></tr>"
     "<tr class='list'><td class='list inline_header' colspan=\"7\" >Q1</td></tr>",
     "Neu: 8c, 08.03.2018, 6, BRA, PH, PH1, HUB, Vertretung"},
    {"one_went", "untis-monitor-whole.html",
     "<tr class='list'><td class='list inline_header' colspan=\"7\" >Q1</td></tr>\n"
     "<tr class='list even'><td class=\"list\" align=\"center\">7 - 8</td><td class=\"list\" "
     "align=\"center\">---</td><td class=\"list\" align=\"center\"><s>ek1</s></td><td "
     "class=\"list\" align=\"center\">---</td><td class=\"list\" "
     "align=\"center\"><s>MAJ</s></td><td "
     "class=\"list\" align=\"center\">Entfall</td><td class=\"list\" "
     "align=\"center\">Konferenz</td></tr>",
     "", "Entfällt nicht mehr: Q1, 08.03.2018, 7 - 8, ~~ek1~~, ~~MAJ~~, Entfall, Konferenz"},
    {"another_period_is_another_substitution", "untis-monitor-whole.html",
     "<td class=\"list\" align=\"center\">7 - 8</td>", "<td class=\"list\" align=\"center\">9</td>",
     "Neu: Q1, 08.03.2018, 9, ~~ek1~~, ~~MAJ~~, Entfall, Konferenz\nEntfällt nicht mehr: Q1, "
     "08.03.2018, 7 - 8, ~~ek1~~, ~~MAJ~~, Entfall, Konferenz"},
    {"one_changed", "untis-monitor-whole.html",
     "<td class=\"list\" align=\"center\">5</td><td class=\"list\" align=\"center\">---</td>",
     "<td class=\"list\" align=\"center\">5</td><td class=\"list\" align=\"center\">WIM</td>",
     "Geändert: 6b, 08.03.2018, 5, WIM, ~~E~~, ~~SCH~~, Entfall"},
    {"one_of_two_in_a_period", "untis-monitor-two-days.html", "<td class=\"list\">B-204</td>",
     "<td class=\"list\">B-205</td>", "Geändert: 16.12.2026, 5a, 2, MOS, Bio, B-205, Vertretung"},
    {"a_new_message", "untis-monitor-whole.html", "Maj, Sch</td>", "Maj, Sch, Wim</td>",
     "Neue Nachricht: Abwesende Lehrer: Gößl (1-4), Maj, Sch, Wim"},
};

INSTANTIATE_TEST_SUITE_P(Edits, ExportChange, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A notice is no substitution and makes no event.
TEST(WholeExportAsCalendar, ANoticeAloneMakesNoEvent) {
    // The page gives a message and a head line but no rows, and events come from rows.
    const std::string ics =
        planAsIcs(readPlanRows(exportPage("no-substitutions.html")), 1797318720);
    EXPECT_EQ(ics.find("BEGIN:VEVENT"), std::string::npos) << ics;
}

TEST(WholeExportAsCalendar, AnEventPerSubstitutionOnTheDayOfItsTitleNoneOfTheHead) {
    std::string document = exportPage("untis-monitor-whole.html");
    toPlanDocument(document);
    // 2018-03-08 07:00 UTC: the page's year is its own anyway.
    const std::string ics = planAsIcs(readPlanRows(document), 1520492400);
    std::size_t events = 0;
    for (std::size_t at = ics.find("BEGIN:VEVENT"); at != std::string::npos;
         at = ics.find("BEGIN:VEVENT", at + 1))
        ++events;
    // Eight is the number of rows kWholePages lists for this page: two for 5a, three for 6b, two
    // for 8c and one for Q1. The second count looks for the title's day in the start dates, and
    // with both at eight no event lies on another day.
    EXPECT_EQ(events, 8u);
    std::size_t onTheDay = 0;
    for (std::size_t at = ics.find("DTSTART;VALUE=DATE:20180308"); at != std::string::npos;
         at = ics.find("DTSTART;VALUE=DATE:20180308", at + 1))
        ++onTheDay;
    EXPECT_EQ(onTheDay, 8u);
    // The page's head has a line "Stand: 08.03.2018 12:59", which holds a date as well. It must
    // neither become an event nor leak into the text of one.
    EXPECT_EQ(ics.find("Stand"), std::string::npos);
}

} // namespace
} // namespace mirvel
