/*
 * Feeds HTML to readPlanRows and compares the columns and cell texts it finds, first with small
 * inline tables, then with whole pages from disk that toPlanDocument has cut down beforehand.
 * Further tests cover the tagEnd offset of each row and documents nested very deeply. The
 * ContainedPlanRows tests run the same parse through readPlanRowsContained, which works in a child
 * process and yields an empty result when the parse takes too long or the document is too large.
 * Its rows must equal those of the direct call, since comparePlans works on them afterwards.
 */
#include "plan/plan_changes.h"
#include "reading/contained_rows.h"
#include "reading/plan_rows.h"
#include "service/plan_text.h"
#include "support/plans.h"

#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace mirvel {
namespace {

using Cells = std::vector<std::vector<std::string>>;

// Drops offsets and strikes and keeps the texts alone, so that a whole plan can be compared with a
// literal table.
Cells cellsOf(const PlanRows& plan) {
    return test::textsOf(plan.rows);
}

struct RowsCase {
    const char* name;
    std::string document;
    std::vector<std::string> columns;
    Cells rows;
};

// GoogleTest finds this overload by the argument's namespace and then shows a failing case by its
// name instead of dumping its bytes.
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class PlanRowsOf : public testing::TestWithParam<RowsCase> {};

// Columns and rows are checked apart: a table without a header must give empty columns and still
// keep its first row as data.
TEST_P(PlanRowsOf, Document) {
    const PlanRows plan = readPlanRows(GetParam().document);
    EXPECT_EQ(plan.columns, GetParam().columns);
    EXPECT_EQ(cellsOf(plan), GetParam().rows);
}

// Spans are laid out on a grid. With x spanning three rows in column 1, the row of c and d puts c
// in column 0, takes x from above and moves d to column 2; the row with e alone becomes e, x and
// an empty text. A colspan of 2 writes its text once and leaves the next column empty, so the !
// after it stays in column 3. Spans of 0, -3 or x count as 1. Of several headers the first gives
// the columns, and rows without any text are dropped.
const RowsCase kRowsCases[] = {
    {"no_table", "<p>Keine Supplierungen gefunden...</p>", {}, {}},
    {"empty_document", "", {}, {}},
    {"header_of_th_cells",
     "<table><tr><th>Datum</th><th>Std.</th></tr><tr><td>Mo</td><td>2</td></tr></table>",
     {"Datum", "Std."},
     {{"Mo", "2"}}},
    {"head_section_is_the_header",
     "<table><thead><tr><td>A</td><td>B</td></tr></thead><tr><td>1</td><td>2</td></tr></table>",
     {"A", "B"},
     {{"1", "2"}}},
    {"no_header", "<table><tr><td>1</td><td>2</td></tr></table>", {}, {{"1", "2"}}},
    {"entities_and_white_space",
     "<table><tr><td> Bewegung&nbsp;&amp;\n Sport </td><td>entf&auml;llt&mdash;</td></tr></table>",
     {},
     {{"Bewegung & Sport", "entfällt—"}}},
    {"line_breaks_and_blocks_part_words",
     "<table><tr><td>Physik<br>Saal<p>2</p></td><td><b>fe</b>tt</td></tr></table>",
     {},
     {{"Physik Saal 2", "fett"}}},
    {"scripts_and_styles_say_nothing",
     "<table><tr><td>a<script>x()</script><style>td{}</style>b</td><td>c</td></tr></table>",
     {},
     {{"ab", "c"}}},
    {"rowspan_gives_each_row_the_text",
     "<table><tr><th>Datum</th><th>Std.</th><th>Fach</th></tr>"
     "<tr><td rowspan=2>Mo, 14.12.</td><td>2</td><td>M</td></tr>"
     "<tr><td>5</td><td>E</td></tr>"
     "<tr><td>Di</td><td>1</td><td>D</td></tr></table>",
     {"Datum", "Std.", "Fach"},
     {{"Mo, 14.12.", "2", "M"}, {"Mo, 14.12.", "5", "E"}, {"Di", "1", "D"}}},
    {"rowspan_in_the_middle_column",
     "<table><tr><td>a</td><td rowspan=3>x</td><td>b</td></tr>"
     "<tr><td>c</td><td>d</td></tr><tr><td>e</td></tr></table>",
     {},
     {{"a", "x", "b"}, {"c", "x", "d"}, {"e", "x", ""}}},
    {"colspan_fills_its_first_column",
     "<table><tr><td>Mo</td><td colspan=\"2\">entfällt</td><td>!</td></tr>"
     "<tr><td>Di</td><td>1</td><td>D</td><td>?</td></tr></table>",
     {},
     {{"Mo", "entfällt", "", "!"}, {"Di", "1", "D", "?"}}},
    {"bad_spans_count_one",
     "<table><tr><td colspan=0>a</td><td rowspan=-3 colspan=x>b</td></tr>"
     "<tr><td>c</td><td>d</td></tr></table>",
     {},
     {{"a", "b"}, {"c", "d"}}},
    {"short_rows_padded",
     "<table><tr><th>A</th><th>B</th><th>C</th></tr><tr><td>1</td></tr></table>",
     {"A", "B", "C"},
     {{"1", "", ""}}},
    {"empty_rows_left_out",
     "<table><tr><td>&nbsp;</td><td> </td></tr><tr><td>1</td><td>2</td></tr></table>",
     {},
     {{"1", "2"}}},
    {"two_tables_in_order_first_header_counts",
     "<table><tr><th>A</th></tr><tr><td>1</td></tr></table>"
     "<table><tr><th>B</th></tr><tr><td>2</td></tr></table>",
     {"A"},
     {{"1"}, {"2"}}},
    {"layout_table_gives_the_inner_rows",
     "<table><tr><td>Kopf</td></tr><tr><td>"
     "<table><tr><th>Std.</th></tr><tr><td>3</td></tr></table>"
     "</td></tr></table>",
     {"Std."},
     {{"3"}}},
    {"broken_markup",
     "<table><tr><td>a<td>b<tr><td>c</b></i><td>d</table><td>x",
     {},
     {{"a", "b"}, {"c", "d"}}},
    {"western_code_page",
     "<table><tr><td>Gr\xfc\xdf"
     "e \x80 5</td><td>1</td></tr></table>",
     {},
     {{"Grüße € 5", "1"}}},
};

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Tables, PlanRowsOf, testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanRows, OfTheSamplePlanAsTheRefreshCutsIt) {
    std::ifstream file(MIRVEL_SAMPLE_PAGE, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::string document = text.str();
    // Cuts the page in place to the section between the plan markers; the parse below sees only
    // what is left.
    toPlanDocument(document);
    const PlanRows plan = readPlanRows(document);
    EXPECT_EQ(plan.columns, (std::vector<std::string>{"Datum", "Std.", "Fach", "Lehrer",
                                                      "Vertretung", "Raum", "Bemerkung"}));
    // An assertion, not an expectation, because the lines below index rows 1 and 3.
    ASSERT_EQ(plan.rows.size(), 6u);
    EXPECT_EQ(cellTexts(plan.rows[3].cells),
              (std::vector<std::string>{"Di, 15.12.", "3-4", "Physik", "Bauer", "Moser",
                                        "Physiksaal", "Laborübung in Gruppen"}));
    EXPECT_EQ(plan.rows[1].cells[4].text, "—");
}

// School plan pages of several shapes (tests/data/pages), cut as a refresh
// cuts them: the header, the number of rows and the first and last row.
struct PageCase {
    const char* file;
    std::vector<std::string> columns;
    // The number of data rows without the header; it must not be 0, as the test reads the first
    // and the last row.
    std::size_t rows;
    std::vector<std::string> first;
    std::vector<std::string> last;
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.file;
}

class PlanPage : public testing::TestWithParam<PageCase> {};

TEST_P(PlanPage, GivesItsRows) {
    const PageCase& c = GetParam();
    std::ifstream file(std::string(MIRVEL_TEST_DATA) + "/pages/" + c.file, std::ios::binary);
    // A file that failed to open would otherwise read as an empty text and show up as a plan
    // without rows.
    ASSERT_TRUE(file) << c.file;
    std::stringstream text;
    text << file.rdbuf();
    std::string document = text.str();
    toPlanDocument(document);
    const PlanRows plan = readPlanRows(document);
    EXPECT_EQ(plan.columns, c.columns);
    // Stops here on a wrong count, which also keeps front and back below from being called on an
    // empty vector.
    ASSERT_EQ(plan.rows.size(), c.rows);
    EXPECT_EQ(cellTexts(plan.rows.front().cells), c.first);
    EXPECT_EQ(cellTexts(plan.rows.back().cells), c.last);
}

// Must stand before kPageCases, which copies it: objects in one source file are initialised in the
// order of their definitions.
const std::vector<std::string> kPlanColumns{"Datum",      "Std.", "Fach",     "Lehrer",
                                            "Vertretung", "Raum", "Bemerkung"};

// For the long table the numbers prove that no row is lost or doubled at either end: the row at
// index 0 has room R100 and remark Zeile 1, the one at index 399 has R499 and Zeile 400. A row
// with fewer texts than columns, such as the last one of spans.html, is expected with empty texts
// up to the full seven.
const PageCase kPageCases[] = {
    // The class stands in a heading above the table.
    {"sample-plan.html",
     {"Klasse", "Datum", "Std.", "Fach", "Lehrer", "Vertretung", "Raum", "Bemerkung"},
     6,
     {"6imi", "Mo, 14.12.", "2", "Mathematik", "Huber", "Wimmer", "E12",
      "Schularbeit wird verschoben"},
     {"6imi", "Do, 17.12.", "4", "Geographie", "Leitner", "—", "—",
      "entfällt, früher Unterrichtsschluss"}},
    {"coloured-header.html",
     {"Tag", "Stunde", "Fach", "Vertretung", "Raum", "Hinweis"},
     4,
     {"Mo, 11.1.", "1", "Latein", "Berger", "2.15", "Vokabeltest entfällt"},
     {"Di, 12.1.", "5", "Informatik", "Hofer", "EDV 1", "Projekt weiterführen"}},
    {"style-classes.html",
     kPlanColumns,
     3,
     {"Mi, 13.1.", "1-2", "Biologie", "Lang", "Huber", "B-204", "Film"},
     {"Do, 14.1.", "6", "Sport", "Aigner", "Koller", "Halle", "Hallenschuhe"}},
    {"spans.html",
     kPlanColumns,
     4,
     {"Fr, 15.1.", "1", "Mathematik", "Huber", "Wimmer", "E12", "Schularbeit"},
     {"Mo, 18.1.", "Keine Vertretungen", "", "", "", "", ""}},
    {"windows-1252.html",
     kPlanColumns,
     2,
     {"Mo, 18.1.", "3", "Geschichte", "Müller", "Schön", "Bücherei", "Exkursion: 5 € mitbringen"},
     {"Di, 19.1.", "4", "Ernährung", "Gößl", "Größinger", "Küche", "Schürze nötig"}},
    {"long-table.html",
     kPlanColumns,
     400,
     {"Mo, 1.2.", "1", "Mathematik", "Lehrer 0", "Vertretung 0", "R100", "Zeile 1"},
     {"Fr, 16.2.", "8", "Geographie", "Lehrer 399", "Vertretung 399", "R499", "Zeile 400"}},
    {"font-tags.html",
     {"Klasse", "Datum", "Std.", "Fach", "Vertretung", "Bemerkung"},
     2,
     {"2a", "Mo, 25.1.", "2", "Religion", "entfällt", "Freistunde"},
     {"2a", "Mo, 25.1.", "6", "Werken", "Brandl", "Werkraum 2"}},
    {"nested-tables.html",
     {"Datum", "Std.", "Fach", "Lehrer", "Vertretung", "Raum"},
     2,
     {"Mi, 27.1.", "3", "Physik", "Bauer", "Steiner", "Physiksaal"},
     {"Do, 28.1.", "1", "Englisch", "Gruber", "Pichler", "1.12"}},
};

INSTANTIATE_TEST_SUITE_P(Pages, PlanPage, testing::ValuesIn(kPageCases), [](const auto& info) {
    // Test names allow no dots or hyphens, so sample-plan.html becomes sample_plan_html.
    std::string name = info.param.file;
    // The cast to unsigned char is needed because isalnum is undefined for negative values, which
    // a plain char can hold.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(PlanRows, KnowWhereTheirTagsEnd) {
    const std::string document = "<table>\n<TR class=x><td>1</td></TR><td>2</td></table>";
    const PlanRows plan = readPlanRows(document);
    ASSERT_EQ(plan.rows.size(), 2u);
    // tagEnd is the offset just behind the tag's name, before its attributes. The table tag and
    // the line break take 8 bytes and <TR another 3, so it is 11 here, and the three bytes before
    // it are the tag as written, capitals included.
    EXPECT_EQ(document.substr(plan.rows[0].tagEnd - 3, 3), "<TR");
    EXPECT_EQ(plan.rows[1].tagEnd, std::string::npos) << "the second row's tag is implied";
}

// Puts the text under that many open div elements inside one cell. None of them is closed, so the
// parser has to close them all at the end of the cell.
std::string nested(int depth) {
    std::string document = "<table><tr><td>";
    for (int i = 0; i < depth; ++i)
        document += "<div>";
    return document + "tief</td><td>1</td></tr></table>";
}

TEST(PlanRows, SurviveDeepNesting) {
    // Deeper than a stack would take if the tree were walked or freed by
    // recursion in a sanitizer's build.
    const PlanRows plan = readPlanRows(nested(20000));
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].cells[0].text, "tief");
}

TEST(ContainedPlanRows, AreTheRowsOfTheDocument) {
    // The literal is split after \xdf because a hex escape takes all hex digits that follow, and
    // the e of Grüße would be read as one of them.
    const std::string document = "<table><tr><th>A</th><th>B</th></tr>"
                                 "<tr><td>1</td><td>Gr\xfc\xdf"
                                 "e</td></tr></table>";
    const auto contained = readPlanRowsContained(document);
    ASSERT_TRUE(contained);
    const PlanRows direct = readPlanRows(document);
    EXPECT_EQ(contained->columns, direct.columns);
    ASSERT_EQ(contained->rows.size(), 1u);
    EXPECT_EQ(contained->rows[0].cells, direct.rows[0].cells);
    // Offsets must survive the way back from the child too, not only the texts.
    EXPECT_EQ(contained->rows[0].tagEnd, direct.rows[0].tagEnd);
    // A document without a table is a result with no rows; only a parse that could not be done
    // gives no result.
    ASSERT_TRUE(readPlanRowsContained("<p>kein Plan</p>"));
    EXPECT_TRUE(readPlanRowsContained("<p>kein Plan</p>")->rows.empty());
}

TEST(ContainedPlanRows, NoneWhenTheParserIsHeldUp) {
    // Minutes of parsing, given up after the limit.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(readPlanRowsContained(nested(300000), std::chrono::milliseconds(500)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60))
        << "the parse was ended, not waited for";
}

// Read in the child, compared in the program: as the refresh does it.
TEST(ContainedPlanRows, ComparedAsInTheProgram) {
    // Mo 1 stands in both plans with another subject, so it counts as changed and not as one row
    // gone and one added. Di 2 is only in the old plan and is gone, Mi 3 is only in the new one
    // and is added.
    const std::string before = "<table><tr><td>Mo</td><td>1</td><td>M</td></tr>"
                               "<tr><td>Di</td><td>2</td><td>E</td></tr></table>";
    const std::string after = "<table><tr><td>Mo</td><td>1</td><td>D</td></tr>"
                              "<tr><td>Mi</td><td>3</td><td>G</td></tr></table>";
    const auto oldRows = readPlanRowsContained(before);
    const auto newRows = readPlanRowsContained(after);
    ASSERT_TRUE(oldRows && newRows);
    const PlanChanges changes = comparePlans(*oldRows, *newRows);
    ASSERT_EQ(changes.changed.size(), 1u);
    EXPECT_EQ(cellTexts(changes.changed[0].cells), (std::vector<std::string>{"Mo", "1", "D"}));
    EXPECT_EQ(changes.changed[0].tagEnd, readPlanRows(after).rows[0].tagEnd);
    // Indices into the new plan's rows: 0 is the changed row, 1 the added one. The gone row has no
    // place there and is not marked.
    EXPECT_EQ(changes.marked, (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(changes.replaced.size(), 1u);
    ASSERT_EQ(changes.added.size(), 1u);
    ASSERT_EQ(changes.gone.size(), 1u);
    EXPECT_EQ(changes.gone[0].cells[0].text, "Di");
}

TEST(ContainedPlanRows, NoneFromADocumentOverTheLimit) {
    std::string document = "<table><tr><td>x</td></tr></table>";
    // Blanks after a readable table bring it to one byte over the limit, so its size is the only
    // ground for refusing it.
    document.resize(kMaxRowsDocument + 1, ' ');
    EXPECT_FALSE(readPlanRowsContained(document));
}

} // namespace
} // namespace mirvel
