/*
 * Drives a plan refresher without a display and checks what it emits, keeps in its cache,
 * auto-saves and stores as settings. Most tests put a fake answer in the fetch, start a refresh,
 * spin the event loop until it has ended and compare the recorded signals, as text, with the
 * expected list. The fixture's settings store, fake fetch and clock are shared with the refresher
 * under test, so a test changes them between refreshes instead of building a new one. Restarts are
 * played by a second refresher on the same settings and cache folder. Local servers and a fetch
 * that can be held back cover stalls, overlapping refreshes and ending in mid-fetch.
 */
#include "features/fake_fetch.h"
#include "files/file_bytes.h"
#include "plan/plan_cache.h"
#include "qtcore/timer.h"
#include "reading/plan_rows.h"
#include "refresh/plan_refresher.h"
#include "service/plan_text.h"
#include "support/loopback_server.h"
#include "support/plans.h"
#include "support/raw_server.h"

#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace mirvel {
namespace {

// Text stands before the begin marker and after the end marker, so a test can see the cut: Kopf
// and Fuss must be gone from the document made of it.
const std::string kPage = "<html><body>Kopf\n<!-- Supplierungen Begin -->\n<p>Mathematik</p>\n"
                          "<!-- Supplierungen Ende -->\nFuss</body></html>\n";
// What is kept of kPage: the text from the begin marker up to, but without, the end marker,
// wrapped in a new html and body. The line break after the begin marker and the one after the
// paragraph stay.
const std::string kDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Mathematik</p>\n</body></html>";
// Tuesday, 15 December 2026, 07:12 UTC; the tests read local time as UTC.
constexpr std::time_t kNow = 1797318720;
// Nothing stands between the colon and the bar because a good refresh clears the status line; the
// tooltip alone remains.
const std::string kFresh = "status:  | Mirvelabruf";

// The document as the window is handed it: every line ended by CR LF.
std::string shownEvent(std::string_view document) {
    std::string lines;
    // The kept page has bare line feeds while the shown one has CR LF, so a test must compare a
    // show event through this helper and planNow() with the document itself.
    joinLinesCrLf(document, lines);
    return "show: " + lines;
}

// The start's showing of the kept plan, over: whether it showed one.
bool showKept(PlanRefresher& refresher) {
    // Empty means no report yet, which is different from a report of false; the wait ends on
    // either value.
    std::optional<bool> shown;
    const QMetaObject::Connection taken = QObject::connect(
        &refresher, &PlanRefresher::keptPlanTaken, [&](bool kept) { shown = kept; });
    refresher.showKeptPlan();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, 60000));
    // The slot writes to a local variable, so it must be gone before this function returns: tests
    // call showKept again on the same refresher.
    QObject::disconnect(taken);
    return shown.value_or(false);
}

// The refresh is over: whatever came before, the update check follows.
std::vector<std::string> goodRefresh(const std::string& document) {
    // The order is part of the contract: document, status, arrival, then success. Tests change
    // single entries of this list, for example the last one when the auto-save fails.
    return {shownEvent(document), kFresh, "arrived", "succeeded"};
}

// Every outcome of a refresh, in the order it came.
class Refresher : public testing::Test, protected test::FeatureEnvironment {
protected:
    // Declared before the refresher, and so destroyed after it: the function handed to the
    // refresher points back to this object. A test sets fetch.answer to choose the next outcome.
    test::FakeFetch fetch{test::answered(kPage), {}};
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<PlanRefresher> refresher;
    std::vector<std::string> events;
    std::time_t now = kNow;

    // One refresh to its end.
    void refreshWhole() {
        // The refresh ends in the event loop, not in this call. The wait keeps that loop running
        // for up to 60000 ms, and by its end the signals of the refresh are in events.
        refresher->refreshPlan();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !refresher->refreshing(); }, 60000));
    }
    // The settings as stored now, and a refresher on them, as a start
    // makes them.
    void start() {
        // The old refresher goes first, since it works on the settings object that the next line
        // replaces. Connections a test made to it are lost too, so a test that calls start() must
        // connect afterwards.
        refresher.reset();
        settings = std::make_unique<SettingsStore>();
        refresher = std::make_unique<PlanRefresher>(fetch.function(), *settings);
        // The clock reads the fixture's now at the time of asking, so a test moves time by
        // changing that variable, without a new refresher.
        refresher->setClock([this] { return now; });
        record(*refresher);
    }
    // The settings as the options dialog hands them back.
    void save(const std::function<void(Settings&)>& edit) {
        // A changed copy is saved into the store the running refresher already uses. No restart
        // follows, so tests can check that the next refresh goes by the new values.
        Settings edited = settings->settings();
        edit(edited);
        settings->save(edited);
    }
    // Turns signals into one list of text, each with its own prefix, so that one comparison checks
    // both content and order across different signals. planChanged is not recorded here; the
    // Changes fixture collects it apart.
    void record(PlanRefresher& r) {
        QObject::connect(
            &r, &PlanRefresher::statusChanged, [this](const QString& line, const QString& tip) {
                events.push_back("status: " + line.toStdString() + " | " + tip.toStdString());
            });
        QObject::connect(&r, &PlanRefresher::planArrived, [this] { events.push_back("arrived"); });
        QObject::connect(&r, &PlanRefresher::refreshFailed, [this](const QString& reason) {
            events.push_back("failed: " + reason.toStdString());
        });
        QObject::connect(&r, &PlanRefresher::diagnostic,
                         [this](const QString& t) { events.push_back("box: " + t.toStdString()); });
        QObject::connect(&r, &PlanRefresher::planDocumentReady,
                         [this](const ShownDocument& d) { events.push_back("show: " + *d); });
        QObject::connect(&r, &PlanRefresher::refreshSucceeded,
                         [this] { events.push_back("succeeded"); });
        QObject::connect(&r, &PlanRefresher::autoSaveFailed, [this](const QString& m) {
            events.push_back("not saved: " + m.toStdString());
        });
    }
    void SetUp() override { start(); }
    std::string planNow() const { return refresher->pageToSave(); }
    void autoSaveTo(const std::filesystem::path& path) {
        save([&](Settings& s) { s.autoSavePath = path.string(); });
    }
};

// The second case covers escaping: the password a&b#c d% must become a%26b%23c%20d%25, or its &
// and # would end the parameter early. The school 0x10 goes out as the text it is. In the last
// case the keys exist but are empty, and count as missing.
TEST_F(Refresher, AsksForTheStoredAccessValuesOrTheirDefaults) {
    struct Case {
        const char* ini;
        const char* url;
    };
    for (const Case& c :
         {Case{"", "http://plan.test/cgi-bin/supp.pl?id=401046&user=s&pwd=z&find=6imi"},
          Case{"[access]\nschool=0x10\nuser=anna maria\npwd=a&b#c d%\nclass=7b\n",
               "http://plan.test/cgi-bin/supp.pl?id=0x10&user=anna%20maria&pwd=a%26b%23c%20d%25"
               "&find=7b"},
          Case{"[access]\nschool=\nuser=\nclass=\n",
               "http://plan.test/cgi-bin/supp.pl?id=401046&user=s&pwd=z&find=6imi"}}) {
        // The settings are read when the store is built, so the file has to be written before
        // start().
        store(c.ini);
        start();
        fetch.calls.clear();
        refreshWhole();
        ASSERT_EQ(fetch.calls.size(), 1u);
        EXPECT_EQ(fetch.calls[0].url, c.url) << c.ini;
    }
}

TEST_F(Refresher, ShowsTheCutDocumentThenSavesItThenSaysItIsDone) {
    const auto path = dir / "plan.html";
    autoSaveTo(path);
    // One entry per shown document, telling whether the auto-save file existed at that moment. The
    // single false proves that the document was shown once and before the file was written.
    std::vector<bool> savedWhenShown;
    QObject::connect(refresher.get(), &PlanRefresher::planDocumentReady,
                     [&] { savedWhenShown.push_back(std::filesystem::exists(path)); });
    refreshWhole();
    EXPECT_EQ(savedWhenShown, std::vector<bool>{false}) << "shown before saved";
    EXPECT_EQ(events, goodRefresh(kDocument));
    EXPECT_EQ(planNow(), kDocument);
    EXPECT_EQ(readFileBytes(path), kDocument);

    // Both markers and nothing between them: the service has nothing to show.
    fetch.answer =
        test::answered("<html>" + std::string(kBeginMarker) + "\n" + std::string(kEndMarker));
    refreshWhole();
    // The file held a good plan, and an empty one replaces it: an answer with both markers is a
    // success, unlike a failed fetch, which leaves the file alone.
    EXPECT_EQ(readFileBytes(path), std::string(kEmptyPlanPage));
}

// What the student sees after a refresh that follows a good one at 07:12,
// for each way a fetch can end.
struct OutcomeCase {
    const char* name;
    // A failure kind of None does not yet mean a good refresh; the page must also hold both
    // markers.
    FetchResult answer;
    std::string shown;  // the document shown by this refresh; empty: none
    std::string status; // the status line
    std::string notice; // what the notices are told
    std::string tip;
    std::string saved; // the plan, the auto-save file and the cache afterwards
};

// GoogleTest finds this function by the argument's type and prints the name in its messages,
// instead of the bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// Differs from kPage in the subject alone, so a test can tell from the text which of the two
// fetches supplied the plan.
const std::string kNewPage = "<html><body>Kopf\n<!-- Supplierungen Begin -->\n<p>Physik</p>\n"
                             "<!-- Supplierungen Ende -->\nFuss</body></html>\n";
const std::string kNewDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Physik</p>\n</body></html>";
// The time is that of the last good fetch, at kNow, and not that of the failed one an hour later.
const std::string kStale = "Mirvelabruf – nicht aktualisiert seit 07:12";

// Fills in what the failures have in common: no document, the old plan kept in all places, and the
// reason told twice, in the status line with the age of the plan and to the notices without it.
OutcomeCase failing(const char* name, FetchResult answer, const std::string& reason) {
    return {name,
            std::move(answer),
            "",
            "Nicht aktualisiert: " + reason + ". Stand: heute 07:12",
            "failed: " + reason,
            kStale,
            kDocument};
}

// The strings used here must be defined above this table, because objects in one file are
// initialised in the order they are defined. Two cases give a body along with a failure: timed_out
// has a start of a page, and cut_off has 40 characters, which end inside the word Begin of the
// first marker. Both must be told by their failure kind and not as a page without a plan.
const OutcomeCase kOutcomes[] = {
    {"good_page", test::answered(kNewPage), kNewDocument, "", "arrived", "Mirvelabruf",
     kNewDocument},
    {"nothing_between_the_markers",
     test::answered("<p>" + std::string(kBeginMarker) + " " + std::string(kEndMarker)),
     std::string(kEmptyPlanPage), "", "arrived", "Mirvelabruf", std::string(kEmptyPlanPage)},
    failing("page_without_markers", test::answered("Heute keine Daten"),
            "Antwort des Servers enthält keinen Plan"),
    failing("begin_marker_without_end_marker",
            test::answered(kNewPage.substr(0, kNewPage.find(kEndMarker))),
            "Antwort des Servers abgebrochen"),
    failing("refused", {"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"},
            "Server nicht erreichbar (Verbindung abgelehnt)"),
    failing("unknown_host", {"", FetchFailure::NoConnection, 0, "Servername unbekannt"},
            "Server nicht erreichbar (Servername unbekannt)"),
    failing("timed_out", {"<html>Kopf", FetchFailure::TimedOut, 200, "Timeout"},
            "Server antwortet nicht (Zeitüberschreitung)"),
    failing("tls", {"", FetchFailure::Tls, 0, "SSL connect error"},
            "Sichere Verbindung fehlgeschlagen (SSL connect error)"),
    failing("redirect_loop", {"", FetchFailure::Redirects, 302, ""}, "Server leitet endlos weiter"),
    failing("status_404", {"Status:404", FetchFailure::HttpStatus, 404, ""},
            "Server meldet Fehler 404"),
    failing("cut_off", {kNewPage.substr(0, 40), FetchFailure::CutOff, 200, "Recv failure"},
            "Antwort des Servers abgebrochen"),
    failing("empty_body", {"", FetchFailure::Empty, 200, ""}, "Leere Antwort des Servers"),
    failing("too_large", {"", FetchFailure::TooLarge, 200, ""}, "Antwort des Servers zu groß"),
    failing("no_http", {"", FetchFailure::BadAnswer, 0, "Unsupported protocol"},
            "Ungültige Antwort des Servers (Unsupported protocol)"),
};

// Refresher already derives from testing::Test, so the parameter comes in through the interface
// class; TestWithParam would bring in a second Test base.
class Outcome : public Refresher, public testing::WithParamInterface<OutcomeCase> {};

// The first refresh, at 07:12, supplies the good plan; the second, at 08:12, brings the outcome
// under test. Events are cleared in between, so the expected list holds the second one only.
TEST_P(Outcome, KeepsTheLastGoodPlanOnAFailure) {
    const OutcomeCase& c = GetParam();
    const auto path = dir / "plan.html";
    autoSaveTo(path);
    refreshWhole();
    now += 3600;
    events.clear();
    fetch.answer = c.answer;
    refreshWhole();

    // A success gives four events and a failure two, the status and the notice. A failure shows no
    // document here, since the earlier plan is still on view.
    std::vector<std::string> expected;
    if (!c.shown.empty())
        expected.push_back(shownEvent(c.shown));
    expected.push_back("status: " + c.status + " | " + c.tip);
    expected.push_back(c.notice);
    if (!c.shown.empty())
        expected.push_back("succeeded");
    EXPECT_EQ(events, expected);
    EXPECT_EQ(planNow(), c.saved);
    EXPECT_EQ(readFileBytes(path), c.saved);
    const auto cached = loadPlanCache();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->plan.page, c.saved);
    // A failed refresh must leave the time in the cache at 07:12. Were it moved to 08:12, the next
    // start would present the old plan as an hour younger than it is.
    EXPECT_EQ(cached->fetchedAt, c.shown.empty() ? kNow : kNow + 3600);
    EXPECT_EQ(refresher->failing(), c.shown.empty());
}

// The name becomes part of the test's name, which has to be unique and may not hold blanks or
// punctuation; hence the underscores in the table.
INSTANTIATE_TEST_SUITE_P(Fetch, Outcome, testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

// With no earlier plan to stay on view, the failure itself becomes the document. It must not read
// as a day without substitutions, and it must reach neither the auto-save file nor the cache, from
// where it would come back as a plan.
TEST_F(Refresher, WithoutAnyPlanAFailureShowsTheErrorPageAndNeverTheEmptyPlan) {
    const auto path = dir / "plan.html";
    autoSaveTo(path);
    fetch.answer = {"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"};
    refreshWhole();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].starts_with("show: <html>")) << events[0];
    EXPECT_NE(events[0].find("Server nicht erreichbar (Verbindung abgelehnt)."), std::string::npos);
    EXPECT_EQ(events[0].find("Keine Supplierungen"), std::string::npos);
    // No time is given here, neither in the line nor in the tooltip, because there was no good
    // fetch to count from.
    EXPECT_EQ(events[1], "status: Nicht aktualisiert: Server nicht erreichbar (Verbindung "
                         "abgelehnt). | Mirvelabruf – nicht aktualisiert");
    EXPECT_EQ(refresher->plan(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(loadPlanCache());

    // The service back: the plan, and the line gone.
    events.clear();
    fetch.answer = test::answered(kPage);
    refreshWhole();
    EXPECT_EQ(events, goodRefresh(kDocument));
    EXPECT_EQ(readFileBytes(path), kDocument);
}

// At the start the kept plan is read off the window's thread; a refresh
// asked for meanwhile waits for it, and its plan is the one that stays.
TEST_F(Refresher, ARefreshAskedForWhileTheKeptPlanIsReadFollowsIt) {
    // Kept at 06:12, an hour before the clock, so its status line can be told from that of the
    // fetched plan.
    storePlanCache(test::keptPage(kDocument, kNow - 3600));
    std::vector<bool> taken;
    QObject::connect(refresher.get(), &PlanRefresher::keptPlanTaken,
                     [&](bool shown) { taken.push_back(shown); });
    fetch.answer = test::answered(kNewPage);
    // Both calls are made before the event loop runs, so the second one meets the reading of the
    // kept plan still under way.
    refresher->showKeptPlan();
    refresher->refreshPlan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher->refreshing(); }, 60000));
    EXPECT_EQ(taken, std::vector<bool>{true});
    ASSERT_EQ(fetch.calls.size(), 1u);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], shownEvent(kDocument));
    EXPECT_TRUE(events[1].starts_with("status: Stand: heute 06:12")) << events[1];
    // The kept plan gives the first two events, show and status. From the third on it is a whole
    // normal refresh, with no event of the kept plan mixed in.
    EXPECT_EQ(std::vector(events.begin() + 2, events.end()), goodRefresh(kNewDocument));
    EXPECT_EQ(planNow(), kNewDocument);
}

// The clock stands at 07:12; 24 hours back and 9 hours 28 minutes on gives 16:40 the day before.
// After the failed fetch the line names the day and the time, and no new document is shown.
TEST_F(Refresher, KeptPlanShowsWithItsAgeAndStaysWhenTheFirstFetchFails) {
    storePlanCache(
        test::keptPage(kDocument, kNow - 24 * 3600 + 9 * 3600 + 28 * 60)); // yesterday 16:40
    ASSERT_TRUE(showKept(*refresher));
    EXPECT_EQ(events, (std::vector<std::string>{shownEvent(kDocument),
                                                "status: Stand: gestern 16:40 | Mirvelabruf"}));
    EXPECT_EQ(planNow(), kDocument);

    events.clear();
    fetch.answer = {"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"};
    refreshWhole();
    EXPECT_EQ(events, (std::vector<std::string>{
                          "status: Nicht aktualisiert: Server nicht erreichbar (Verbindung "
                          "abgelehnt). Stand: gestern 16:40 | Mirvelabruf – nicht aktualisiert "
                          "seit 16:40",
                          "failed: Server nicht erreichbar (Verbindung abgelehnt)"}));
}

// The tooltip says what today holds, at each refresh, as the day moves on.
TEST_F(Refresher, TheToolTipTellsTodaysSubstitutions) {
    // The date stands in a heading above the table and has no year, so the refresher has to relate
    // it to the clock to know whether the rows are for today.
    auto page = [](const std::string& rows) {
        return "<html><body><!-- Supplierungen Begin --><div>Dienstag, 15.12.</div><table>"
               "<tr><th>Klasse</th><th>Std.</th><th>Fach</th></tr>" +
               rows + "</table><!-- Supplierungen Ende --></body></html>";
    };
    fetch.answer = test::answered(page("<tr><td>5a</td><td>3</td><td>M</td></tr>"
                                       "<tr><td>5a</td><td>4</td><td>E</td></tr>"));
    refreshWhole();
    // Event 0 is the document and event 1 the status. Two rows of class 5a, both under the heading
    // 15.12., give the 2 and the class in brackets.
    EXPECT_EQ(events.at(1), "status:  | Mirvelabruf – heute 2 Vertretungen (5a)");

    // The next day, the same plan: nothing today.
    events.clear();
    // Now it is 16 December, and the same page dated the 15th holds nothing for today: the count
    // follows the clock even if the plan has not changed.
    now += 24 * 3600;
    refreshWhole();
    EXPECT_EQ(events.at(1), "status:  | Mirvelabruf – heute keine Vertretungen");

    // A failure is told as before.
    fetch.answer = {"", FetchFailure::NoConnection, 0, "Verbindung abgelehnt"};
    events.clear();
    refreshWhole();
    // A failure shows no document, so the status is event 0. The last good fetch was that of the
    // second day, and 24 hours after 07:12 is 07:12 again.
    EXPECT_NE(events.at(0).find("| Mirvelabruf – nicht aktualisiert seit 07:12"), std::string::npos)
        << events.at(0);
}

// The code page the answer declares decides how the plan is shown, not a
// guess from one stray byte; the plan is kept and saved as it came.
TEST_F(Refresher, TheDeclaredCharsetWinsOverTheGuess) {
    // The two bytes c3 bc are a valid ü in UTF-8, but 96 alone is not valid there. Read as UTF-8,
    // the page keeps its ü and the stray byte becomes U+FFFD, the bytes ef bf bd; read as a
    // single-byte code page, the ü would turn into two characters.
    const std::string page = "<html><head><meta charset=\"utf-8\"></head><body>"
                             "<!-- Supplierungen Begin --><p>M\xc3\xbcller \x96</p>"
                             "<!-- Supplierungen Ende --></body></html>";
    fetch.answer = test::answered(page);
    refreshWhole();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events.front().find("M\xc3\xbcller \xef\xbf\xbd</p>"), std::string::npos)
        << events.front();
    // The page to save still has the byte 96: decoding is for the view and must not change what is
    // kept.
    EXPECT_NE(planNow().find("M\xc3\xbcller \x96</p>"), std::string::npos);
}

// The plan belongs to the access values it was fetched for: after a class
// change, a failing service shows the failure, never the other class's
// plan, which is neither compared nor saved again; a kept plan of another
// class is not shown at start.
TEST_F(Refresher, APlanOfOtherAccessValuesIsNeverTheCurrentOne) {
    const auto path = dir / "plan.html";
    store("[access]\nclass=4b\n");
    start();
    autoSaveTo(path);
    refreshWhole();
    ASSERT_EQ(planNow(), kDocument);
    // The same refresher goes on with the new class, so it must notice by itself that the plan it
    // holds was fetched for 4b.
    save([](Settings& s) { s.access.schoolClass = "7b"; });
    events.clear();
    fetch.answer = {"", FetchFailure::NoConnection, 0, ""};
    refreshWhole();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.front().starts_with("show: <html>")) << events.front();
    EXPECT_EQ(events.front().find("Mathematik"), std::string::npos);
    EXPECT_EQ(refresher->plan(), nullptr);
    EXPECT_EQ(readFileBytes(path), kDocument) << "the 4b plan was saved as 4b's, and stays";

    // One refresher is asked twice: first with 7b stored, then with 4b again. The kept plan must
    // survive the refusal, or the second call would have nothing to show.
    PlanRefresher restarted{fetch.function(), *settings};
    EXPECT_FALSE(showKept(restarted)) << "the kept plan is 4b's";
    save([](Settings& s) { s.access.schoolClass = "4b"; });
    EXPECT_TRUE(showKept(restarted));
}

// A damaged kept plan is said to be damaged, set aside, and shows nothing;
// an empty file is no kept plan.
TEST_F(Refresher, NoKeptPlanShowsNothingAndADamagedOneIsToldAndSetAside) {
    EXPECT_FALSE(showKept(*refresher));
    // Nothing has been stored so far, so the folder of the cache may not exist yet, and the stream
    // would not create it.
    std::filesystem::create_directories(planCachePath().parent_path());
    std::ofstream(planCachePath(), std::ios::binary) << "";
    EXPECT_FALSE(showKept(*refresher));
    EXPECT_TRUE(events.empty());
    // One byte less and one byte more than a valid file must both be refused, so the length has to
    // match exactly. The last three texts differ from one another only in a first number of -5, a
    // blank before the 3 and a 2 in the first line.
    const std::string whole = encodePlanCache(test::keptPage(kDocument, kNow));
    for (const std::string& bytes :
         {whole.substr(0, whole.size() - 1), whole + "x", std::string("<html>fremd</html>"),
          std::string("mirvel plan cache 1\n-5\n3\nabc"),
          std::string("mirvel plan cache 1\n5\n 3\nabc"),
          std::string("mirvel plan cache 2\n5\n3\nabc")}) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the refresher reads it.
        std::ofstream(planCachePath(), std::ios::binary) << bytes;
        events.clear();
        EXPECT_FALSE(showKept(*refresher)) << bytes;
        EXPECT_EQ(events, std::vector<std::string>{"status: Der gespeicherte Plan ist "
                                                   "beschädigt. | Mirvelabruf"})
            << bytes;
        EXPECT_FALSE(std::filesystem::exists(planCachePath())) << bytes;
        // The bytes set aside are those of this round, so a later damaged file replaces an earlier
        // one of the same name.
        EXPECT_EQ(readFileBytes(planCachePath().string() + ".damaged"), bytes);
    }
    // Said until a plan is shown, with what failed.
    events.clear();
    fetch.answer = {"", FetchFailure::NoConnection, 0, ""};
    refreshWhole();
    // Event 0 is the error page, as there is no plan to leave on view. The message about the kept
    // plan comes first in the line and the failed fetch is added to it.
    EXPECT_EQ(events[1], "status: Der gespeicherte Plan ist beschädigt. Nicht aktualisiert: "
                         "Server nicht erreichbar. | Mirvelabruf – nicht aktualisiert");
}

// A kept plan that was being shown when the program ended (a page that
// takes it down) is not shown at the next start, which says why; one that
// showed is shown again, and so is one that a fetched plan replaced before
// the window laid it out.
TEST_F(Refresher, AKeptPlanThatEndedAStartIsNotShownTwice) {
    // The cases differ in what happens between showing the kept plan and the end: nothing, a call
    // of keptPlanShown(), or a refresh that replaces it. The first alone leaves the sign that the
    // start ended while showing.
    struct Case {
        const char* name;
        bool shownToTheEnd;
        bool replaced;
        bool shownNext;
    } cases[] = {{"ended while shown", false, false, false},
                 {"shown", true, false, true},
                 {"replaced unshown", false, true, true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(storePlanCache(test::keptPage(kDocument, kNow))) << c.name;
        fetch.answer = test::answered(kPage);
        {
            // Leaving this block destroys the refresher, which stands for the end of the program;
            // only what is on disk reaches the next one.
            PlanRefresher starting{fetch.function(), *settings};
            ASSERT_TRUE(showKept(starting)) << c.name;
            if (c.shownToTheEnd)
                starting.keptPlanShown();
            if (c.replaced) {
                starting.refreshPlan();
                ASSERT_TRUE(QTest::qWaitFor([&] { return !starting.refreshing(); }, 60000));
            }
        }
        events.clear();
        PlanRefresher next{fetch.function(), *settings};
        QObject::connect(
            &next, &PlanRefresher::statusChanged,
            [this](const QString& line, const QString&) { events.push_back(line.toStdString()); });
        EXPECT_EQ(showKept(next), c.shownNext) << c.name;
        if (!c.shownNext) {
            EXPECT_EQ(events,
                      std::vector<std::string>{
                          "Der gespeicherte Plan wird nicht gezeigt: Mirvel wurde beim "
                          "letzten Zeigen dieses Plans beendet."})
                << c.name;
            EXPECT_TRUE(std::filesystem::exists(planCachePath().string() + ".crashed"));
            EXPECT_TRUE(showKept(next) || !loadPlanCache()) << "set aside, not shown later";
        }
        // Reports the plan as shown, so that this refresher's own showing does not count as an
        // ended start in the next round.
        next.keptPlanShown();
    }
}

std::string planPage(const std::string& rows) {
    return "<html><body><!-- Supplierungen Begin --><table><tr><th>Datum</th><th>Std.</th>"
           "<th>Fach</th></tr>" +
           rows + "</table><!-- Supplierungen Ende --></body></html>";
}

// The hours of the second row are a range, 3-4, and news must repeat them as written.
const std::string kMonday = "<tr><td>Mo, 14.12.</td><td>2</td><td>Mathematik</td></tr>";
const std::string kTuesday = "<tr><td>Di, 15.12.</td><td>3-4</td><td>Physik</td></tr>";

class Changes : public Refresher {
protected:
    std::vector<std::string> told;
    // The connection is to the refresher the base class has just made. A test here that called
    // start() again would get no more entries in told, so restarts use a refresher and a list of
    // their own.
    void SetUp() override {
        Refresher::SetUp();
        QObject::connect(refresher.get(), &PlanRefresher::planChanged,
                         [this](const QString& text) { told.push_back(text.toStdString()); });
    }
    // Returns the first event, which is the shown document after a good refresh, with its show
    // prefix and CR LF line ends. Marks for new rows can be looked for in it.
    std::string refreshWith(const std::string& rows) {
        fetch.answer = test::answered(planPage(rows));
        events.clear();
        refreshWhole();
        return events.empty() ? std::string() : events.front();
    }
};

// The plan is read as rows and compared off the window's thread: a plan the
// row reader cannot read holds nothing up and is shown all the same, and a
// refresh asked for meanwhile is that refresh.
TEST_F(Changes, APlanTheReaderCannotReadIsShownWithoutHoldingTheWindow) {
    refreshWith(kMonday);
    // 300000 nested elements are more than the row reader can take, while the text between the
    // markers is still a plan to show.
    std::string nested;
    for (int i = 0; i < 300000; ++i)
        nested += "<div>";
    fetch.answer = test::answered("<html><body><!-- Supplierungen Begin -->" + nested +
                                  "<!-- Supplierungen Ende -->");
    events.clear();
    refresher->refreshPlan();
    // The count includes the fetch made by refreshWith, so 2 means that the large page has been
    // asked for and its reading lies ahead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch.calls.size() == 2u; }, 60000));
    bool served = false;
    // Runs as soon as the event loop gets its turn. If reading blocked this thread, the refresh
    // would be over by then and served would stay false.
    QTimer::singleShot(0, refresher.get(), [&] { served = refresher->refreshing(); });
    refresher->refreshPlan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refresher->refreshing(); }, 60000));
    EXPECT_TRUE(served) << "the window went on while the reader worked";
    EXPECT_EQ(fetch.calls.size(), 2u) << "the refresh under way answered the second";
    ASSERT_FALSE(events.empty());
    // The first 100 characters are 20 opening tags; they hold no line break, so the change to CR
    // LF cannot hide them.
    EXPECT_NE(events.front().find(nested.substr(0, 100)), std::string::npos)
        << events.front().substr(0, 300);
    EXPECT_TRUE(told.empty()) << told.front();
}

// Three refreshes: Monday alone, then Monday and Tuesday, then the same two again. Only the second
// has news, and the mark goes on the Tuesday row in the shown document. Were the mark kept in the
// plan or the cache, it would be saved to files and come back at the next start.
TEST_F(Changes, NewRowsAreToldAndMarkedInTheViewOnly) {
    const std::string first = refreshWith(kMonday);
    EXPECT_TRUE(told.empty()) << "the first plan ever is no change";
    EXPECT_EQ(first.find("data-mirvel-new"), std::string::npos);

    const std::string second = refreshWith(kMonday + kTuesday);
    EXPECT_EQ(told, std::vector<std::string>{"Neu: Di, 15.12., 3-4, Physik"});
    EXPECT_NE(second.find("<tr data-mirvel-new><td>Di, 15.12."), std::string::npos) << second;
    EXPECT_EQ(second.find("<tr data-mirvel-new><td>Mo"), std::string::npos) << second;
    EXPECT_EQ(planNow().find("data-mirvel-new"), std::string::npos);
    EXPECT_EQ(loadPlanCache()->plan.page, planNow());

    const std::string third = refreshWith(kMonday + kTuesday);
    EXPECT_EQ(told.size(), 1u) << "an unchanged plan is no news";
    EXPECT_EQ(third.find("data-mirvel-new"), std::string::npos) << "marked until the next refresh";
}

// The failure lies between two equal plans. Had it been taken as a plan without rows, Monday's row
// would be told as gone or as new.
TEST_F(Changes, AFailedFetchIsNoChange) {
    refreshWith(kMonday);
    fetch.answer = {"", FetchFailure::NoConnection, 0, ""};
    refreshWhole();
    refreshWith(kMonday);
    EXPECT_TRUE(told.empty());
}

// The first refresh compares with the kept plan, also one an older build
// kept without its rows.
TEST_F(Changes, TheFirstRefreshComparesWithTheKeptPlan) {
    // The same page is kept in two ways, with its rows read beforehand and without them. In the
    // second case they have to be read from the page, and the news must be the same.
    CachedPlan withRows = test::keptPage(planPage(kMonday + kTuesday), kNow - 3600);
    withRows.plan.rows = readPlanRows(withRows.plan.page);
    withRows.rowsKept = true;
    for (const CachedPlan& kept :
         {withRows, test::keptPage(planPage(kMonday + kTuesday), kNow - 3600)}) {
        // Stored anew in each round, since the refresh of the round before has put its own plan
        // into the cache.
        ASSERT_TRUE(storePlanCache(kept));
        PlanRefresher restarted{fetch.function(), *settings};
        std::vector<std::string> restartedTold;
        QObject::connect(&restarted, &PlanRefresher::planChanged,
                         [&](const QString& text) { restartedTold.push_back(text.toStdString()); });
        ASSERT_TRUE(showKept(restarted));
        restarted.keptPlanShown();
        // Tuesday is in the kept plan and missing from the fetched one, so the news is a row that
        // went away and not a new one.
        fetch.answer = test::answered(planPage(kMonday));
        restarted.refreshPlan();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !restarted.refreshing(); }, 60000));
        EXPECT_EQ(restartedTold,
                  std::vector<std::string>{"Entfällt nicht mehr: Di, 15.12., 3-4, Physik"})
            << kept.rowsKept;
    }
}

TEST_F(Refresher, UnwritableAutoSaveFailsEachTimeAfterThePlanIsShown) {
    // The folder is never made, so the file cannot be created. The second refresh proves that the
    // failure is told again and does not switch auto-saving off.
    const auto path = dir / "missing" / "plan.html";
    autoSaveTo(path);
    refreshWhole();
    refreshWhole();
    const std::string failure = "not saved: Datei \"" + path.string() +
                                "\" kann nicht erstellt werden. No such file or directory";
    std::vector<std::string> once = goodRefresh(kDocument);
    // The message takes the place of the success at the end; the document, the status and the
    // arrival come before it as usual.
    once.back() = failure;
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(events, expected) << "not succeeded: the update check of that refresh is skipped";
}

TEST_F(Refresher, DiagnosticsShowRequestPageAndDocumentInOrder) {
    store("[access]\npwd=g&heim\n");
    start();
    // The stored password holds an &, yet the box shows six stars and nothing of it. The
    // parameters around it stay readable.
    const std::string request =
        "box: http://plan.test/cgi-bin/supp.pl?id=401046&user=s&pwd=******&find=6imi";
    // The place of an argument counts: -debug works as the first and full as the second, so full
    // alone does nothing while x followed by full gives the page and the document. Upper case is
    // not accepted.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
    };
    for (const Case& c :
         {Case{{"-debug"}, {request}},
          Case{{"-debug", "full"}, {request, "box: " + kPage, "box: " + kDocument}},
          Case{{"full"}, {}}, Case{{"x", "full"}, {"box: " + kPage, "box: " + kDocument}},
          Case{{"-DEBUG", "Full"}, {}}, Case{{}, {}}}) {
        // Set on the same refresher before each round, so the empty lists also prove that earlier
        // diagnostics are switched off again.
        refresher->setDiagnostics(diagnosticsOf(c.arguments));
        events.clear();
        refreshWhole();
        std::vector<std::string> expected = c.boxes;
        for (const std::string& e : goodRefresh(kDocument))
            expected.push_back(e);
        EXPECT_EQ(events, expected) << testing::PrintToString(c.arguments);
    }
}

TEST_F(Refresher, BigPlanGivesItsMemoryBackAfterTheNextRefresh) {
    fetch.answer = test::answered("<!-- Supplierungen Begin -->" + std::string(40u << 20, 'x') +
                                  "<!-- Supplierungen Ende -->");
    refreshWhole();
    ASSERT_GT(refresher->plan()->page.size(), 40u << 20);
    fetch.answer = test::answered(kPage);
    refreshWhole();
    ASSERT_EQ(planNow(), kDocument);
    // The size alone would not prove it: a string that is assigned a short text may keep its old
    // buffer. With over 40 MiB held before, a capacity under 1 MiB means that the buffer itself
    // was given up.
    EXPECT_LT(refresher->plan()->page.capacity(), 1u << 20);
}

TEST_F(Refresher, TheTimerRefreshes) {
    // Every 20 ms, without any call of refreshPlan() from the test. Two fetches are waited for, as
    // one would not show that the timer repeats.
    refresher->schedule().timer().setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch.calls.size() >= 2; }, 60000));
    refresher->schedule().timer().setInterval(0);
    EXPECT_EQ(events[0], shownEvent(kDocument));
}

// One stored text with what must follow from it: the interval in force in milliseconds, the text
// in the file afterwards, and the position that restore() returns.
struct IntervalCase {
    const char* stored; // nullptr: no key
    int interval;
    const char* after;
    std::size_t position;
};

// A missing key, the unlisted 123 and 1800000abc all end at 1800000 ms, half an hour, with that
// value in the file. Zero is a valid choice and must not be taken for a missing one; blanks around
// a number do no harm.
TEST_F(Refresher, StartUpRestoresTheIntervalOrStoresTheDefault) {
    for (auto c : {IntervalCase{nullptr, 1800000, "1800000", 1}, IntervalCase{"0", 0, "0", 5},
                   IntervalCase{"60000", 60000, "60000", 4},
                   IntervalCase{" 3600000 ", 3600000, "3600000", 0},
                   IntervalCase{"123", 1800000, "1800000", 1},
                   IntervalCase{"1800000abc", 1800000, "1800000", 1}}) {
        store(c.stored ? std::string("[prefs]\nint=") + c.stored + "\n" : "");
        start();
        EXPECT_EQ(refresher->schedule().restore(), c.position) << (c.stored ? c.stored : "-");
        EXPECT_EQ(refresher->schedule().timer().interval(), c.interval)
            << (c.stored ? c.stored : "-");
        EXPECT_EQ(stored("prefs", "int"), c.after) << (c.stored ? c.stored : "-");
    }
}

TEST_F(Refresher, UnstorableDefaultIntervalThrowsWithTheDefaultInForce) {
    // Has to come before start(), so that the new settings store takes its path from the folder
    // that does not exist.
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    start();
    try {
        refresher->schedule().restore();
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "In " + (dir / "missing" / "mirvel.ini").string() +
                                                 " kann nicht geschrieben werden");
    }
    // The error concerns the file only: the timer has its default although storing it threw, so a
    // caller that catches the error still has a working schedule.
    EXPECT_EQ(refresher->schedule().timer().interval(), 1800000);
    EXPECT_TRUE(fetch.calls.empty());
}

TEST_F(Refresher, ChosenIntervalIsInForceAndStored) {
    refresher->schedule().choose(300000);
    EXPECT_EQ(refresher->schedule().timer().interval(), 300000);
    EXPECT_EQ(stored("prefs", "int"), "300000");
    refresher->schedule().choose(0);
    EXPECT_FALSE(refresher->schedule().timer().isRunning());
    EXPECT_EQ(stored("prefs", "int"), "0");
    // Setting the timer directly does not write the file; store() then takes over the interval the
    // timer has at that moment.
    refresher->schedule().timer().setInterval(900000);
    refresher->schedule().store();
    EXPECT_EQ(stored("prefs", "int"), "900000");
}

// The fetch is given the refresher's limits: the program's own, or shorter
// ones a test injects.
TEST_F(Refresher, FetchesWithItsLimits) {
    refreshWhole();
    EXPECT_EQ(fetch.calls[0].limits.stallSeconds, 30);
    EXPECT_EQ(fetch.calls[0].limits.totalSeconds, 60);
    // The second value is the stall time, 1 second, and the last the size of the body, 1024 bytes.
    // They apply from the next refresh on, with the same refresher.
    refresher->setFetchLimits({1, 1, 2, 1024});
    refreshWhole();
    EXPECT_EQ(fetch.calls[1].limits.stallSeconds, 1);
    EXPECT_EQ(fetch.calls[1].limits.bodyBytes, 1024u);
}

// A server that takes the request and never answers is given up once no
// data came for the stall time, and the next refresh works.
TEST_F(Refresher, SilentServiceIsGivenUpAndTheNextRefreshWorks) {
    test::RawServer silent([](int fd) {
        test::RawServer::readRequest(fd);
        // Blocks until the client sends more or closes, which keeps the connection open without an
        // answer. Returning at once would give a closed connection, a different failure.
        char c;
        ::recv(fd, &c, 1, 0);
    });
    // The fetch function holds this variable by reference, so giving it another address later
    // sends the same refresher to the second server.
    std::string url = silent.url("");
    PlanRefresher real(
        [&](const FetchRequest& asked, const FetchLimits& limits, const FetchScope& scope) {
            // Cuts off the 16 characters of the configured service's address and puts the local
            // server's in front; path and query stay as the refresher built them.
            return fetchPage(url + asked.url.substr(std::string("http://plan.test").size()), limits,
                             scope);
        },
        *settings);
    std::vector<std::string> reasons;
    QObject::connect(&real, &PlanRefresher::refreshFailed,
                     [&](const QString& reason) { reasons.push_back(reason.toStdString()); });
    // The stall time of 1 second is far below the 60 seconds for the whole fetch, so it is the
    // silence that ends it.
    real.setFetchLimits({5, 1, 60, 64u << 20});
    real.refreshPlan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !real.refreshing(); }, 60000));
    EXPECT_EQ(real.plan(), nullptr);
    EXPECT_EQ(reasons, std::vector<std::string>{"Server antwortet nicht (Zeitüberschreitung)"});

    test::LoopbackServer working;
    working.server.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPage, "text/html");
    });
    working.start();
    // Changed only after the first refresh has ended, so no fetch is reading the variable
    // meanwhile.
    url = working.url();
    real.refreshPlan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !real.refreshing(); }, 60000));
    EXPECT_EQ(real.pageToSave(), kDocument);
}

// A plan service that answers only when the test opens it; each answer is a
// plan that names what was asked for.
struct HeldService {
    // Both flags are atomic because the fetch runs on another thread than the test, which opens
    // the service and reads calledOff.
    std::atomic<bool> open = false;
    std::atomic<bool> calledOff = false;
    std::mutex mutex;
    std::vector<std::string> urls;

    FetchFunction function() {
        return [this](const FetchRequest& request, const FetchLimits&, const FetchScope& scope) {
            const std::string& url = request.url;
            {
                // Locked only to add the address. Held through the wait below, the lock would
                // block asked() until the service opened, and the test opens it only after asking.
                std::lock_guard lock(mutex);
                urls.push_back(url);
            }
            // Bounded, should the test never open it.
            for (int i = 0; i < 600000 && !open; ++i) {
                // Looks at the cancel flag about once a millisecond, so a called-off fetch ends
                // promptly. Left alone, the loop would run 600000 rounds, ten minutes or more.
                if (scope.cancelled && *scope.cancelled) {
                    calledOff = true;
                    return FetchResult{{}, FetchFailure::Cancelled, 0, {}};
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The address is the plan's content, so a shown document tells which access values it
            // was fetched for.
            return test::answered("<!-- Supplierungen Begin -->" + url +
                                  "<!-- Supplierungen Ende -->");
        };
    }
    std::size_t asked() {
        std::lock_guard lock(mutex);
        return urls.size();
    }
};

// While the plan is on its way, the window's thread goes on; a refresh asked
// for meanwhile is that fetch, unless the access values changed since it
// began: then the plan that came is another's, never shown, and theirs is
// fetched.
TEST_F(Refresher, ThePlanIsFetchedWhileTheWindowGoesOn) {
    HeldService service;
    // Declared after the service and so destroyed before it: the fetch function uses the service's
    // members for as long as it runs.
    PlanRefresher held{service.function(), *settings};
    std::vector<std::string> shown;
    QObject::connect(&held, &PlanRefresher::planDocumentReady,
                     [&](const ShownDocument& document) { shown.push_back(*document); });
    held.refreshPlan();
    EXPECT_TRUE(held.refreshing());
    bool served = false;
    // Can run only if the event loop gets its turn while the service is still holding the answer
    // back.
    QTimer::singleShot(0, &held, [&] { served = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return served && service.asked() == 1; }, 60000));
    // Of the four requests the first starts the fetch for 6imi and this one joins it. The two
    // after the change to 7b share one further fetch, which makes two in all.
    held.refreshPlan();
    save([](Settings& s) { s.access.schoolClass = "7b"; });
    held.refreshPlan();
    held.refreshPlan();
    EXPECT_TRUE(shown.empty());
    service.open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !held.refreshing(); }, 60000));
    ASSERT_EQ(service.asked(), 2u) << "one for each access values";
    EXPECT_NE(service.urls[0].find("find=6imi"), std::string::npos) << service.urls[0];
    EXPECT_NE(service.urls[1].find("find=7b"), std::string::npos) << service.urls[1];
    // One document and not two: the answer for 6imi did arrive, but was dropped since the stored
    // class had changed by then.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("find=7b"), std::string::npos) << shown[0];
}

// Ending the program while the service keeps it waiting calls the fetch off.
TEST_F(Refresher, EndingDuringAFetchCallsItOff) {
    HeldService service;
    auto held = std::make_unique<PlanRefresher>(service.function(), *settings);
    held->refreshPlan();
    // Waits until the service has been asked, since a refresher destroyed earlier might never have
    // begun a fetch to call off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.asked() == 1; }, 60000));
    held.reset();
    // Read straight after the reset, with no waiting: the destructor has to set the cancel flag
    // and return only when the fetch has seen it.
    EXPECT_TRUE(service.calledOff);
}

} // namespace
} // namespace mirvel
