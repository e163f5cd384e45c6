/*
 * Tests the plan for scripts from its arguments to its output. The first part checks how
 * parseCommandLine sorts argument lists into actions and print options. The second runs printPlan
 * in a temporary configuration folder, with a fake fetch and a fixed clock, and looks at the exit
 * code, the output, the error text and the plan cache. Since a successful run replaces the cached
 * plan, many tests depend on the order of their runs: an earlier one fills the cache that a later
 * one reads offline or compares with. The last tests put the real network fetch in place of the
 * fake and talk to test servers.
 */
#include "config/command_line.h"
#include "features/fake_fetch.h"
#include "plan/plan_cache.h"
#include "print/print_command.h"
#include "service/plan_text.h"
#include "support/school_site.h"
#include "support/webuntis_fake.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

using Action = CommandLine::Action;

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    // These three are compared only where the action is Print; the other cases leave them at their
    // defaults.
    PrintFormat format = PrintFormat::Text;
    bool offline = false;
    bool changesOnly = false;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineOf : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineOf, Arguments) {
    const ArgumentsCase& c = GetParam();
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Holds in both directions: a usage error must bring a text, and any other action must leave
    // it empty.
    EXPECT_EQ(line.error.empty(), c.action != Action::UsageError);
    if (c.action == Action::Print) {
        EXPECT_EQ(line.print.format, c.format);
        EXPECT_EQ(line.print.offline, c.offline);
        EXPECT_EQ(line.print.changesOnly, c.changesOnly);
    }
}

// The older words -debug and full are taken as the first argument only and exactly as spelt;
// elsewhere they are usage errors. Help wins over a print request that precedes it. Offline and
// changes exclude each other, because one takes the cached plan without a fetch while the other
// compares a new fetch with that cached plan.
const ArgumentsCase kArgumentsCases[] = {
    {"none", {}, Action::RunProgram},
    {"debug_stays_the_programs", {"-debug", "full"}, Action::RunProgram},
    {"full_first_is_the_programs", {"full"}, Action::RunProgram},
    {"show", {"--show"}, Action::RunProgram},
    {"qt_options_are_qts", {"-platform", "xcb", "-session", "abc", "-reverse"}, Action::RunProgram},
    {"unknown_option", {"--whatever"}, Action::UsageError},
    {"unknown_short_option", {"-V"}, Action::UsageError},
    {"debug_not_first", {"full", "-debug"}, Action::UsageError},
    {"debug_in_capitals", {"-DEBUG"}, Action::UsageError},
    {"unknown_after_show", {"--show", "--bogus"}, Action::UsageError},
    {"print_alone", {"--print"}, Action::Print},
    {"format_apart", {"--print", "--format", "json"}, Action::Print, PrintFormat::Json},
    {"format_joined",
     {"--print", "--format=ics", "--offline"},
     Action::Print,
     PrintFormat::Ics,
     true},
    {"changes_csv",
     {"--print", "--changes", "--format", "csv"},
     Action::Print,
     PrintFormat::Csv,
     false,
     true},
    {"help", {"--help"}, Action::Help},
    {"help_short", {"-h"}, Action::Help},
    {"help_after_print", {"--print", "--help"}, Action::Help},
    {"version", {"--version"}, Action::Version},
    {"version_short", {"-v"}, Action::Version},
    {"unknown_format", {"--print", "--format", "xml"}, Action::UsageError},
    {"format_without_name", {"--print", "--format"}, Action::UsageError},
    {"unknown_print_option", {"--print", "--verbose"}, Action::UsageError},
    {"offline_changes", {"--print", "--offline", "--changes"}, Action::UsageError},
};

INSTANTIATE_TEST_SUITE_P(Lists, CommandLineOf, testing::ValuesIn(kArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, NamesEveryOption) {
    const std::string help = commandLineHelp("mirvel");
    for (const char* option : {"--print", "--format", "text", "json", "csv", "ics", "--offline",
                               "--changes", "--help", "--version", "-debug"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The markers are what makes this answer a plan; without them printPlan treats a page as holding
// none.
std::string page(const std::string& rows) {
    return "<html>" + std::string(kBeginMarker) +
           "<table><tr><th>Datum</th><th>Std.</th><th>Fach</th></tr>" + rows + "</table>" +
           std::string(kEndMarker) + "</html>";
}

const std::string kMonday = "<tr><td>Mo, 14.12.</td><td>2</td><td>Mathematik</td></tr>";
const std::string kTuesday = "<tr><td>Di, 15.12.</td><td>3-4</td><td>Physik</td></tr>";

// Member order matters: the environment is set up before the others and taken down last, and fetch
// must exist before print, which is given its function. The clock returns a constant, so the time
// stored with a cached plan can be compared exactly.
struct PrintPlan : testing::Test {
    test::FeatureEnvironment environment;
    test::FakeFetch fetch{test::answered(page(kMonday)), {}};
    PrintEnvironment print{fetch.function(), [] { return std::time_t(1797318720); }, 0};
    std::string out;
    std::string err;

    // Returns the exit code: 0 when a plan or its changes were printed, 1 when no plan could be
    // had, 2 for a mistake in the configuration. Both texts are cleared first, so a test sees the
    // output of its last run only.
    int run(PrintRequest request) {
        out.clear();
        err.clear();
        return printPlan(request, print, out, err);
    }
};

TEST_F(PrintPlan, FetchesPrintsAndCachesWithoutTouchingTheConfiguration) {
    environment.store("[access]\nschool=123\nclass=4b\n");
    const auto before = std::filesystem::last_write_time(environment.dir / "mirvel.ini");
    ASSERT_EQ(run({PrintFormat::Csv}), 0) << err;
    // The date is quoted because it holds a comma, the separator; the other cells need no quotes.
    // Lines end with CR LF.
    EXPECT_EQ(out, "Datum,Std.,Fach\r\n\"Mo, 14.12.\",2,Mathematik\r\n");
    EXPECT_TRUE(err.empty());
    // Guards the access to calls[0] below and shows that one run makes one request.
    ASSERT_EQ(fetch.calls.size(), 1u);
    EXPECT_NE(fetch.calls[0].url.find("4b"), std::string::npos) << fetch.calls[0].url;
    ASSERT_TRUE(loadPlanCache());
    EXPECT_EQ(loadPlanCache()->fetchedAt, 1797318720);
    EXPECT_EQ(std::filesystem::last_write_time(environment.dir / "mirvel.ini"), before);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(environment.dir.path()))
        files.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before the comparison.
    // Nothing but the cache may have been added to the folder.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"cache", "mirvel.ini"}));
}

TEST_F(PrintPlan, AFailedFetchPrintsNothingAndSaysWhy) {
    fetch.answer = {"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"};
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(out.empty());
    // With start position 0, rfind can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(err.rfind("Der Plan konnte nicht abgerufen werden: ", 0), 0u) << err;
    EXPECT_NE(err.find("Verbindung abgelehnt"), std::string::npos) << err;
    // A failed fetch must not leave a cache behind, or a later offline run would take it for a
    // plan.
    EXPECT_FALSE(loadPlanCache());
}

TEST_F(PrintPlan, APasswordThatCannotBeReadSendsNothingAndSaysSo) {
    // The value in braces stands for a password kept in the keyring, which cannot be read here.
    // The run must stop before any request rather than send one without the right password.
    environment.store("[access]\nschool=123\nclass=4b\npwd={mirvel-keyring}\n");
    EXPECT_EQ(run({}), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(fetch.calls.empty());
    EXPECT_NE(err.find("Passwort liegt im Schlüsselbund"), std::string::npos) << err;
}

TEST_F(PrintPlan, OfflineTakesTheCachedPlanOrSaysThereIsNone) {
    // Nothing has been fetched yet, so the cache is missing and the offline run has to fail.
    EXPECT_EQ(run({PrintFormat::Text, true}), 1);
    EXPECT_NE(err.find("Kein gespeicherter Plan"), std::string::npos);
    ASSERT_EQ(run({}), 0);
    // From here on a fetch would fail, so the success of the next run can come from the cache
    // alone.
    fetch.answer = {"", FetchFailure::NoConnection, 0, ""};
    ASSERT_EQ(run({PrintFormat::Json, true}), 0) << err;
    // The match ends after the first digit of the day and so leaves the exact day and the time of
    // day open.
    EXPECT_NE(out.find("\"fetched\": \"2026-12-1"), std::string::npos) << out;
    EXPECT_NE(out.find("[\"Mo, 14.12.\", \"2\", \"Mathematik\"]"), std::string::npos) << out;
    EXPECT_EQ(fetch.calls.size(), 1u) << "offline fetches nothing";
}

TEST_F(PrintPlan, ADamagedCachedPlanIsSaidToBeDamaged) {
    ASSERT_EQ(run({}), 0);
    // One byte too many at the end is enough for the cache to count as damaged, and that is told
    // apart from having none.
    std::ofstream(planCachePath(), std::ios::binary | std::ios::app) << "x";
    EXPECT_EQ(run({PrintFormat::Text, true}), 1);
    EXPECT_EQ(err, "Der gespeicherte Plan ist beschädigt.\n");
    EXPECT_TRUE(out.empty());
}

TEST_F(PrintPlan, APlanKeptForOtherAccessValuesIsNotThisOne) {
    environment.store("[access]\nclass=4b\n");
    ASSERT_EQ(run({}), 0);
    // Only the class changes, yet the cached plan of 4b may no longer be shown.
    environment.store("[access]\nclass=7b\n");
    EXPECT_EQ(run({PrintFormat::Text, true}), 1);
    EXPECT_NE(err.find("mit anderen Zugangsdaten"), std::string::npos) << err;
    // The fetched row equals the cached one, but a plan kept for another class is no base for a
    // comparison, so the row is printed as new.
    ASSERT_EQ(run({PrintFormat::Csv, false, true}), 0) << err;
    EXPECT_EQ(out, "Änderung,Datum,Std.,Fach\r\nneu,\"Mo, 14.12.\",2,Mathematik\r\n")
        << "every row is new to 7b";
}

TEST_F(PrintPlan, ChangesAgainstTheCachedPlan) {
    ASSERT_EQ(run({}), 0);
    fetch.answer = test::answered(page(kMonday + kTuesday));
    ASSERT_EQ(run({PrintFormat::Text, false, true}), 0) << err;
    // Columns are as wide as their longest text counted in characters, not bytes: Änderung takes 9
    // bytes but gets 8 dashes, and Di, 15.12. gives the date column 10. Monday's row is in both
    // plans and is left out.
    EXPECT_EQ(out, "Änderung  Datum       Std.  Fach\n"
                   "--------  ----------  ----  ------\n"
                   "neu       Di, 15.12.  3-4   Physik\n");
    // The same answer again: the run before has replaced the cached plan, so nothing differs any
    // more.
    ASSERT_EQ(run({PrintFormat::Text, false, true}), 0);
    EXPECT_EQ(out, "Keine Änderungen.\n") << "the last fetch was cached";
}

TEST_F(PrintPlan, AnEmptyPlanIsAPlanAndAnAnswerWithoutOneNone) {
    // Both markers with nothing between them are a valid plan without rows, which exits with 0.
    fetch.answer = test::answered("<html>" + std::string(kBeginMarker) + std::string(kEndMarker));
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(out, "Keine Supplierungen gefunden...\n");
    ASSERT_EQ(run({PrintFormat::Csv}), 0);
    const std::string kept = out;
    // A page without markers is an error, although it was fetched well. Taken for an empty plan,
    // it would make all cached substitutions look cancelled in the calendar.
    fetch.answer = test::answered("<html><body>Wartungsarbeiten</body></html>");
    EXPECT_EQ(run({PrintFormat::Ics, false, true}), 1);
    EXPECT_TRUE(out.empty()) << "no substitution is marked cancelled";
    EXPECT_EQ(err, "Der Plan konnte nicht abgerufen werden: Antwort des Servers enthält keinen "
                   "Plan.\n");
}

// Pointed at a school's own plan pages (two chains behind a login), the
// plan for scripts prints exactly the class's rows, each with its class, its
// date and period, and the days' messages.
TEST_F(PrintPlan, TheSchoolsOwnPagesGiveTheClassesRows) {
    test::SchoolSite site;
    // The server value lists two addresses with a blank between them, one for each chain of pages.
    environment.store("[access]\nsource=page\nuser=schueler\npwd=geheim\nclass=5a\nserver=" +
                      site.url("heute/subst_001.htm") + " " + site.url("morgen/subst_001.htm") +
                      "\n");
    // Replaces the fixture's fake, so the requests and the login really go over the network to the
    // test site.
    print.fetch = fetchFromNetwork;
    ASSERT_EQ(run({PrintFormat::Json}), 0) << err;
    EXPECT_NE(out.find("\"messages\": [\"Gymnasium Musterhausen Untis 2026 Stand: 17.12.2026 "
                       "07:05\", \"Die 6. Stunde endet um 12:50 Uhr.\", \"Zeugnisausgabe in der "
                       "3. Stunde.\"]"),
              std::string::npos)
        << out;
    // 05a and the joint entry 5a, 5b both belong to class 5a, and each row keeps the class text of
    // its page.
    for (const char* row :
         {"{\"class\": \"05a\", \"date\": \"2026-12-17\", \"period\": \"2\"",
          "{\"class\": \"5a, 5b\", \"date\": \"2026-12-17\", \"period\": \"5 - 6\"",
          "{\"class\": \"5a\", \"date\": \"2026-12-18\", \"period\": \"1\""})
        EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
    // Counting the row objects shows that no row of another class has slipped in, which the
    // searches above could not tell.
    std::size_t rows = 0;
    for (std::size_t at = out.find("{\"class\""); at != std::string::npos;
         at = out.find("{\"class\"", at + 1))
        ++rows;
    EXPECT_EQ(rows, 3u) << out;

    // The site now expects another password than the configuration holds, so the same request is
    // turned away at the login.
    site.password = "anders";
    EXPECT_EQ(run({PrintFormat::Json}), 1);
    EXPECT_EQ(err, "Der Plan konnte nicht abgerufen werden: Anmeldung abgelehnt: Username oder "
                   "Passwort falsch.\n");
}

TEST_F(PrintPlan, ASourceOfNoNameIsAMistakeOfTheConfiguration) {
    environment.store("[access]\nsource=fax\n");
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(err, "Die Quelle \"fax\" in mirvel.ini ist unbekannt (möglich sind service, page, "
                   "webuntis und indiware).\n");
    // An unknown source is found before anything is sent, and its exit code 2 tells it from a
    // failed fetch.
    EXPECT_TRUE(fetch.calls.empty());
}

// Pointed at WebUntis and at Indiware mobil, the plan for scripts prints
// the class's changed lessons with their dates and periods, and calendar
// events at the lessons' times; a wrong login is told and exits with 1.
TEST_F(PrintPlan, SchoolSystemsGiveTheClassesChangedLessons) {
    print.fetch = fetchFromNetwork;
    test::WebUntisFake webUntis;
    environment.store("[access]\nsource=webuntis\nschool=musterschule\nuser=anna\npwd=geheim\n"
                      "class=5a\nserver=" +
                      webUntis.url() + "\n");
    ASSERT_EQ(run({PrintFormat::Json}), 0) << err;
    // The replaced teacher HUB stays in the cell text beside WIM and is listed again under struck,
    // so a script can tell the two apart.
    EXPECT_NE(out.find("{\"class\": \"5a\", \"date\": \"2026-12-17\", \"period\": \"3\", "
                       "\"cells\": [\"5a\", \"17.12.2026\", \"3\", \"09:55–10:40\", \"M\", "
                       "\"WIM HUB\", \"A12\", \"Vertretung\", \"\"], \"struck\": [\"HUB\"]}"),
              std::string::npos)
        << out;
    ASSERT_EQ(run({PrintFormat::Ics}), 0) << err;
    // The line ends right after the seconds, without a Z, so the calendar reads the times as local
    // ones and not as UTC.
    EXPECT_NE(out.find("DTSTART:20261218T104500\r\nDTEND:20261218T113000"), std::string::npos)
        << out;
    // The same configuration with a wrong password; storing it again affects the next run, since
    // each run takes the access values anew.
    environment.store("[access]\nsource=webuntis\nschool=musterschule\nuser=anna\npwd=falsch\n"
                      "class=5a\nserver=" +
                      webUntis.url() + "\n");
    EXPECT_EQ(run({PrintFormat::Json}), 1);
    EXPECT_NE(err.find("Anmeldung abgelehnt"), std::string::npos) << err;

    test::SchoolSite stundenplan24;
    // For this source the server value is the address of a folder on the test site.
    environment.store("[access]\nsource=indiware\nuser=schueler\npwd=geheim\nclass=5a\nserver=" +
                      stundenplan24.url("indiware") + "\n");
    ASSERT_EQ(run({PrintFormat::Json}), 0) << err;
    EXPECT_NE(out.find("\"messages\": [\"Wandertag der Klassen 6.\", \"Bücherabgabe bis "
                       "Freitag.\"]"),
              std::string::npos)
        << out;
    // The plan writes the class as 05a, which must still be found for the configured 5a.
    EXPECT_NE(out.find("{\"class\": \"05a\", \"date\": \"2026-12-18\", \"period\": \"2\""),
              std::string::npos)
        << out;
}

} // namespace
} // namespace mirvel
