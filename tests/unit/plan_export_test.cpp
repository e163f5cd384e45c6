/*
 * Checks the text, JSON, CSV and iCalendar forms of a plan, and the table made from a set of
 * changes. The tests build rows with plan(), pass them to an exporter and compare the output whole
 * or search it for the part that matters. Where a fetch time is needed it is kFetched, which also
 * decides the year of dates written without one. The fixture sets the process's time zone to UTC
 * around each test, so results do not depend on the machine.
 */
#include "plan/plan_export.h"
#include "support/plans.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Fills columns and cells and sets no class, date or period on the rows. The calendar tests
// therefore rely on planAsIcs finding the day in the cells, and a test that needs the fields sets
// them itself.
PlanRows plan(std::vector<std::vector<std::string>> rows, std::vector<std::string> columns) {
    PlanRows out;
    out.columns = std::move(columns);
    for (auto& cells : rows)
        out.rows.push_back(test::rowOf(cells));
    return out;
}

// 2026-12-15 07:12 UTC.
constexpr std::time_t kFetched = 1797318720;

class PlanExport : public testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may overwrite the storage getenv points to.
        // The tzset after each setenv makes the C library take up the new zone.
        oldTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        ::setenv("TZ", oldTz_.c_str(), 1);
        ::tzset();
    }
    std::string oldTz_;
};

TEST_F(PlanExport, TextIsAlignedUnderItsColumns) {
    const PlanRows p =
        plan({{"Mo, 14.12.", "2", "Mathematik"}, {"Di", "3-4", "Ö"}}, {"Datum", "Std.", "Fach"});
    // A width of 0 sets no limit. Each column is as wide as its longest entry, here 10, 4 and 10,
    // with two spaces between, and the last column gets no padding, so no line ends in blanks.
    EXPECT_EQ(planAsText(p, 0), "Datum       Std.  Fach\n"
                                "----------  ----  ----------\n"
                                "Mo, 14.12.  2     Mathematik\n"
                                "Di          3-4   Ö\n");
}

TEST_F(PlanExport, TextFitsTheWidthByCuttingTheWidestColumn) {
    const PlanRows p = plan({{"Mo", "Laborübung in Gruppen im Physiksaal"}}, {"Tag", "Bemerkung"});
    // "Tag" takes 3 and the gap 2, which leaves 15 of the 20 for the remark. "Laborübung in …" is
    // exactly 15 characters with the ellipsis, so the width is counted in characters and not in
    // bytes: "ü" and "…" take several bytes each.
    const std::string text = planAsText(p, 20);
    EXPECT_EQ(text, "Tag  Bemerkung\n"
                    "---  ---------------\n"
                    "Mo   Laborübung in …\n");
}

TEST_F(PlanExport, JsonHasTheFetchTimeColumnsAndRows) {
    // The cell holds a quote, a backslash and a line break, the characters JSON cannot take as
    // they are. Class, date and period were not set and come out as null, and without struck text
    // the "struck" key is left out.
    const PlanRows p = plan({{"Mo", "a \"b\"\\\n"}}, {"Tag", "Text"});
    EXPECT_EQ(planAsJson(p, kFetched), "{\n"
                                       "  \"fetched\": \"2026-12-15T07:12:00+00:00\",\n"
                                       "  \"columns\": [\"Tag\", \"Text\"],\n"
                                       "  \"messages\": [],\n"
                                       "  \"rows\": [\n"
                                       "    {\"class\": null, \"date\": null, \"period\": null, "
                                       "\"cells\": [\"Mo\", \"a \\\"b\\\"\\\\\\n\"]}\n"
                                       "  ]\n"
                                       "}\n");
    // An empty plan still has every top-level key, with empty arrays, so a reader needs no special
    // case.
    EXPECT_EQ(planAsJson(PlanRows{}, kFetched),
              "{\n  \"fetched\": \"2026-12-15T07:12:00+00:00\",\n  \"columns\": [],\n"
              "  \"messages\": [],\n  \"rows\": []\n}\n");
}

TEST_F(PlanExport, JsonTellsEachRowsClassDatePeriodAndWhatWasStruck) {
    PlanRows p({"Klasse", "Datum", "Std.", "(Lehrer)"}, {});
    p.rows.push_back(test::rowOf({"5a", "04.01.", "3", "MAJ ENE"}));
    // The range covers "MAJ", the first three bytes of the cell. The cell's text stays whole in
    // "cells", and the struck part is repeated in "struck".
    p.rows.back().cells[3].struck = {{0, 3}};
    p.rows.back().schoolClass = "5a";
    // No year is given: seen from the fetch in December 2026 the nearest 4 January is in 2027,
    // which is what "date" shows while the cell keeps "04.01.". The head lines come out under
    // "messages", before the messages themselves.
    p.rows.back().date = {0, 1, 4};
    p.rows.back().period = "3";
    p.head = {"Stand: 15.12.2026 12:59"};
    p.messages = {PlanMessage("Abwesende Lehrer: Maj")};
    EXPECT_EQ(planAsJson(p, kFetched),
              "{\n  \"fetched\": \"2026-12-15T07:12:00+00:00\",\n"
              "  \"columns\": [\"Klasse\", \"Datum\", \"Std.\", \"(Lehrer)\"],\n"
              "  \"messages\": [\"Stand: 15.12.2026 12:59\", \"Abwesende Lehrer: Maj\"],\n"
              "  \"rows\": [\n"
              "    {\"class\": \"5a\", \"date\": \"2027-01-04\", \"period\": \"3\", \"cells\": "
              "[\"5a\", \"04.01.\", \"3\", \"MAJ ENE\"], \"struck\": [\"MAJ\"]}\n"
              "  ]\n}\n");
}

TEST_F(PlanExport, CsvQuotesWhatNeedsIt) {
    // A comma, a quote or a line break each make a cell quoted, and quotes inside are doubled. The
    // line break in the cell stays a bare LF, while records end with CR LF.
    const PlanRows p =
        plan({{"Mo, 14.12.", "sagt \"nein\"", "a\nb", "plain"}}, {"A", "B", "C", "D"});
    EXPECT_EQ(planAsCsv(p), "A,B,C,D\r\n\"Mo, 14.12.\",\"sagt \"\"nein\"\"\",\"a\nb\",plain\r\n");
}

// A page's text as data, never as instructions to what reads it.
TEST_F(PlanExport, ControlCharactersAreShownOrEscapedNeverObeyed) {
    // C2 9B is U+009B, a control character beyond ASCII that some terminals take as the start of a
    // sequence. Its literal is split so that the "2" is not read as a further hex digit.
    const PlanRows p = plan({{"\x1b[7mFach", "\x1b]0;Titel\a", "zu\bruck\x7f",
                              "\xc2\x9b"
                              "2J"}},
                            {"A", "B", "C", "D"});
    const std::string text = planAsText(p, 0);
    EXPECT_NE(text.find("\u241b[7mFach  \u241b]0;Titel\u2407  zu\u2408ruck\u2421  \ufffd2J"),
              std::string::npos)
        << text;
    const std::string json = planAsJson(p, kFetched);
    EXPECT_NE(json.find("\"\\u001b]0;Titel\\u0007\", \"zu\\u0008ruck\\u007f\", \"\\u009b2J\""),
              std::string::npos)
        << json;
    // Every format a terminal may show: no control character but the line
    // breaks of the format itself.
    for (const std::string& out : {text, planAsCsv(p), json}) {
        EXPECT_EQ(out.find_first_of("\x1b\a\b\x7f"), std::string::npos) << out;
        EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos) << out;
    }
}

TEST_F(PlanExport, CsvCellsThatASpreadsheetWouldRunAreText) {
    // A leading =, +, -, @ or tab gets an apostrophe in front, even a lone dash. "a=b" stays,
    // since its sign is not at the start. The first cell also needs quoting, and there the
    // apostrophe goes inside the quotes.
    const PlanRows p = plan({{"=HYPERLINK(\"x\")", "+1", "-", "@SUM(A1)", "\tx", "a=b", "5"}},
                            {"A", "B", "C", "D", "E", "F", "G"});
    EXPECT_EQ(planAsCsv(p), "A,B,C,D,E,F,G\r\n\"'=HYPERLINK(\"\"x\"\")\",'+1,'-,'@SUM(A1),'\tx,"
                            "a=b,5\r\n");
}

TEST_F(PlanExport, IcsMakesNoEventOfADateCalendarsRejectAndNoControlCharacters) {
    // The accepted years run from 1900 to 2199, and the rows sit on both sides of each limit. The
    // end of an all-day event is the day after, so the last accepted day ends on 1 January 2200,
    // outside the range, and still has to be written.
    const PlanRows p = plan({{"31.12.9999", "1", "Sport"},
                             {"01.01.0000", "2", "Kunst"},
                             {"31.12.1899", "3", "Musik"},
                             {"1.1.1900", "4", "Ethik"},
                             {"31.12.2199", "5", "Chemie\x1b[2J\x01\x7f"}},
                            {"Datum", "Std.", "Fach"});
    const std::string ics = planAsIcs(p, kFetched);
    EXPECT_EQ(ics.find("Sport"), std::string::npos);
    EXPECT_EQ(ics.find("Kunst"), std::string::npos);
    EXPECT_EQ(ics.find("Musik"), std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:19000101\r\nDTEND;VALUE=DATE:19000102\r\n"),
              std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:21991231\r\nDTEND;VALUE=DATE:22000101\r\n"),
              std::string::npos);
    // Here control characters are dropped, not pictured as in the text form: the escape goes and
    // the harmless "[2J" remains. The backslash before the comma is iCalendar's own escaping.
    EXPECT_NE(ics.find("SUMMARY:5\\, Chemie[2J\r\n"), std::string::npos) << ics;
    EXPECT_EQ(ics.find_first_of(std::string("\x1b\x01\x7f", 3)), std::string::npos);
}

// A cell that really holds "~~" is text, never a mark of struck text.
TEST_F(PlanExport, ACellHoldingTildesComesOutAsWritten) {
    const PlanRows p = plan({{"Di, 15.12.", "2", "Formel a~~b~~c"}}, {"Datum", "Std.", "Text"});
    for (const auto& [format, out] :
         {std::pair{"text", planAsText(p, 0)}, std::pair{"json", planAsJson(p, kFetched)},
          std::pair{"csv", planAsCsv(p)}, std::pair{"ics", planAsIcs(p, kFetched)}})
        EXPECT_NE(out.find("Formel a~~b~~c"), std::string::npos) << format << ":\n" << out;
    EXPECT_EQ(planAsJson(p, kFetched).find("\"struck\""), std::string::npos) << "nothing struck";
}

TEST_F(PlanExport, IcsHasAnAllDayEventPerDatedRow) {
    // Three of the four rows give an event; "ohne Datum" holds no date and is passed over. The
    // last row has its own year, which wins over the one nearest to the fetch.
    const PlanRows p = plan({{"Di, 15.12.", "3-4", "Physik"},
                             {"Mo, 4.1.", "1", "Deutsch"},
                             {"ohne Datum", "2", "Englisch"},
                             {"31.12.2027", "5", "Sport"}},
                            {"Datum", "Std.", "Fach"});
    const std::string ics = planAsIcs(p, kFetched);
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_EQ(ics.substr(ics.size() - 15), "END:VCALENDAR\r\n");
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = ics.find(what); at != std::string::npos; at = ics.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("BEGIN:VEVENT"), 3u) << ics;
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20261215\r\nDTEND;VALUE=DATE:20261216\r\n"),
              std::string::npos);
    // January in a December plan is next year's.
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20270104\r\nDTEND;VALUE=DATE:20270105\r\n"),
              std::string::npos);
    EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20271231\r\nDTEND;VALUE=DATE:20280101\r\n"),
              std::string::npos);
    EXPECT_NE(ics.find("SUMMARY:3-4\\, Physik\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DTSTAMP:20261215T071200Z\r\n"), std::string::npos);
    EXPECT_EQ(ics.find("\n\n"), std::string::npos);
    // Each CR LF also contains an LF, so the two counts are equal only if no LF stands alone.
    EXPECT_EQ(count("\n"), count("\r\n")) << "every line ends with CR LF";
}

// A lesson that tells its time is an event at that time.
TEST_F(PlanExport, IcsEventsOfLessonsHaveTheirTimes) {
    PlanRows p = plan({{"5a", "17.12.2026", "2", "M"}}, {"Klasse", "Datum", "Std.", "Fach"});
    p.rows[0].date = {2026, 12, 17};
    // Minutes count from midnight: 530 is 08:50 and 575 is 09:35. The times are written without a
    // zone, so a calendar shows them as local time wherever it runs.
    p.rows[0].startMinute = 8 * 60 + 50;
    p.rows[0].endMinute = 9 * 60 + 35;
    const std::string ics = planAsIcs(p, kFetched);
    EXPECT_NE(ics.find("DTSTART:20261217T085000\r\nDTEND:20261217T093500\r\n"), std::string::npos)
        << ics;
    EXPECT_EQ(ics.find("VALUE=DATE"), std::string::npos);
}

TEST_F(PlanExport, IcsFoldsLongLinesOutsideCharacters) {
    // Forty times "ü" is 80 bytes, more than the 75 a line may have before its CR LF, so the text
    // must be folded somewhere among two-byte characters.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "ü";
    const std::string ics = planAsIcs(plan({{"15.12.", text}}, {}), kFetched);
    std::size_t start = 0;
    for (std::size_t end = ics.find("\r\n"); end != std::string::npos;
         start = end + 2, end = ics.find("\r\n", start)) {
        EXPECT_LE(end - start, 75u);
        if (end + 2 < ics.size() && ics[end + 2] == ' ') {
            // The byte at end + 2 is the space that marks a continuation, the next one is the
            // first of the text. A byte of the form 10xxxxxx would be the second half of a split
            // "ü".
            EXPECT_NE(static_cast<unsigned char>(ics[end + 3]) & 0xC0, 0x80u)
                << "a continuation starts with a whole character";
        }
    }
}

TEST_F(PlanExport, CancelledRowsKeepTheirEventsIdentity) {
    const PlanRows p = plan({{"15.12.", "Physik"}}, {"Datum", "Fach"});
    const std::string first = planAsIcs(p, kFetched);
    // The plan is now empty and the old row is passed as gone. Its UID must not depend on the
    // fetch time, here a minute later, because a calendar finds the event to cancel by its UID.
    const std::string cancelled = planAsIcs(plan({}, {"Datum", "Fach"}), kFetched + 60, p.rows);
    const auto uid = [](const std::string& ics) {
        const std::size_t at = ics.find("UID:");
        return ics.substr(at, ics.find("\r\n", at) - at);
    };
    EXPECT_EQ(uid(first), uid(cancelled));
    EXPECT_NE(cancelled.find("STATUS:CANCELLED"), std::string::npos);
}

TEST_F(PlanExport, ChangesAsRowsSayWhatChanged) {
    PlanChanges c;
    c.added.push_back(test::rowOf({"Mo", "1"}));
    c.gone.push_back(test::rowOf({"Di", "2"}));
    // The kind of change becomes a first column, so the result is an ordinary plan that any
    // exporter can write. Added rows come before gone ones.
    const PlanRows rows = changesAsRows(c, {"Tag", "Std."});
    EXPECT_EQ(rows.columns, (std::vector<std::string>{"Änderung", "Tag", "Std."}));
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(cellTexts(rows.rows[0].cells), (std::vector<std::string>{"neu", "Mo", "1"}));
    EXPECT_EQ(cellTexts(rows.rows[1].cells),
              (std::vector<std::string>{"entfällt nicht mehr", "Di", "2"}));
}

} // namespace
} // namespace mirvel
