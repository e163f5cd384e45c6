/*
 * Builds plan windows on the fixture's stored settings and service, then checks what a refresh
 * leaves behind: request fields, FPlan, the browser view's document, the auto-save file and
 * message boxes. Constructing a window normally runs a first refresh, so settings, a stopped
 * service or a changed environment must be in place before it. Later refreshes come from
 * Aktualisieren1Click() or the timer's handler.
 */
#include "core/file_bytes.h"
#include "core/ini_file.h"
#include "core/plan_text.h"
#include "platform/browser_view.h"
#include "platform/timer.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"

namespace mirvel {
namespace {

using test::WindowTest;

const std::string kDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Mathematik</p>\n</body></html>";

class Refresh : public WindowTest {};

TEST_F(Refresh, FirstStartStoresTheIntervalAndShowsThePlan) {
    PlanWindow form(*Application::instance());
    EXPECT_EQ(stored("prefs", "int"), "1800000");
    EXPECT_EQ(stored("prefs", "opens"), "0");
    EXPECT_EQ(form.Timer1->Interval(), 1800000);

    // Has to hold before the fields are compared, as they are read from the last request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(lastRequest("id"), "401046");
    EXPECT_EQ(lastRequest("user"), "s");
    EXPECT_EQ(lastRequest("pwd"), "z");
    EXPECT_EQ(lastRequest("find"), "6imi");

    EXPECT_EQ(form.FPlan, kDocument);
    // The view's document is not byte-equal to FPlan: each \n becomes \r\n, and one more \r\n ends
    // it.
    EXPECT_EQ(
        form.planView->MemoryDocument().toStdString(),
        "<html><body><!-- Supplierungen Begin -->\r\n<p>Mathematik</p>\r\n</body></html>\r\n");
    EXPECT_TRUE(boxes.empty());
}

// Unescaped, the & and # would cut the password short in a query string. The school 0x10 must
// arrive as that text, not as the number 16.
TEST_F(Refresh, StoredAccessValuesReachTheServiceIntact) {
    store("[access]\nschool=0x10\nuser=anna maria\npwd=a&b#c d%\nclass=7b\n");
    PlanWindow form(*Application::instance());
    EXPECT_EQ(lastRequest("id"), "0x10");
    EXPECT_EQ(lastRequest("user"), "anna maria");
    EXPECT_EQ(lastRequest("pwd"), "a&b#c d%");
    EXPECT_EQ(lastRequest("find"), "7b");
}

TEST_F(Refresh, AutoSaveHoldsThePlanDocumentBytesAfterEveryRefresh) {
    store("[save]\nauto=" + (dir / "plan.html").string() + "\n");
    PlanWindow form(*Application::instance());
    EXPECT_EQ(readFileBytes(dir / "plan.html"), kDocument);

    // This page yields no plan, so the saved file must change to the empty plan page instead of
    // keeping the first document.
    page = "nothing to see";
    form.Aktualisieren1Click();
    EXPECT_EQ(readFileBytes(dir / "plan.html"), std::string(kEmptyPlanPage));
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(Refresh, UnwritableAutoSaveShowsTheErrorEachTimeAndStillShowsThePlan) {
    const auto path = dir / "missing" / "plan.html";
    store("[save]\nauto=" + path.string() + "\n");
    PlanWindow form(*Application::instance());
    form.Timer1->OnTimer();
    // One box from the refresh at construction, one from the timer's handler: a failed save is
    // reported again, not just once.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.kind, BoxKind::Error);
        EXPECT_EQ(box.title, "Mirvel");
        EXPECT_EQ(box.text, QString::fromStdString(
                                "Datei \"" + path.string() +
                                "\" kann nicht erstellt werden. No such file or directory."));
    }
    EXPECT_EQ(form.FPlan, kDocument);
    EXPECT_FALSE(form.planView->MemoryDocument().isEmpty());
}

TEST_F(Refresh, DeadServiceGivesTheEmptyPlanPage) {
    service.stop();
    PlanWindow form(*Application::instance());
    EXPECT_EQ(form.FPlan, std::string(kEmptyPlanPage));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Refresh, DebugSwitchesShowRequestPageAndDocumentInOrder) {
    store("[access]\npwd=g&heim\n");
    struct Case {
        QStringList arguments;
        std::vector<std::string> texts;
    };
    const std::string request =
        service.url() + "/cgi-bin/supp.pl?id=401046&user=s&pwd=******&find=6imi";
    for (const Case& c : {Case{{"-debug"}, {request}},
                          Case{{"-debug", "full"}, {request, page, kDocument}}, Case{{"full"}, {}},
                          Case{{"x", "full"}, {page, kDocument}}, Case{{"-DEBUG", "Full"}, {}}}) {
        PlanWindow form(*Application::instance());
        // Arguments outlive each pass, so from the second case on the constructor's refresh still
        // runs under the previous case's switches. Its boxes are dropped here to leave only those
        // of the click.
        boxes.clear();
        Application::instance()->Arguments = c.arguments;
        form.Aktualisieren1Click();
        // Equal counts keep the index into c.texts within range below.
        ASSERT_EQ(boxes.size(), c.texts.size()) << c.arguments.join(' ').toStdString();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].kind, BoxKind::Plain);
            EXPECT_EQ(boxes[i].title, "Mirvel");
            EXPECT_EQ(boxes[i].text.toStdString(), c.texts[i]);
        }
    }
}

TEST_F(Refresh, EveryRefreshCompletesANavigationToTheBlankPage) {
    PlanWindow form(*Application::instance());
    // Attached after construction, the spy misses the first refresh and counts just the two
    // clicks.
    QSignalSpy spy(form.planView, &BrowserView::NavigateComplete2);
    form.Aktualisieren1Click();
    form.Aktualisieren1Click();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toUrl(), QUrl("about:blank"));
}

struct IntervalCase {
    const char* stored;
    int interval;
    const char* after;
};

// Zero is kept as an interval, and blanks around 3600000 do no harm. 123 is a number but not
// accepted, so both the timer and the file get 1800000. The opens count stays 5 throughout.
TEST_F(Refresh, StartUpRestoresTheIntervalOrWritesTheDefault) {
    for (auto c :
         {IntervalCase{"0", 0, "0"}, IntervalCase{"60000", 60000, "60000"},
          IntervalCase{" 3600000 ", 3600000, "3600000"}, IntervalCase{"123", 1800000, "1800000"},
          IntervalCase{"1800000abc", 1800000, "1800000"}}) {
        store(std::string("[prefs]\nint=") + c.stored + "\nopens=5\n");
        PlanWindow form(*Application::instance());
        EXPECT_EQ(form.Timer1->Interval(), c.interval) << c.stored;
        EXPECT_EQ(stored("prefs", "int"), c.after) << c.stored;
        EXPECT_EQ(stored("prefs", "opens"), "5");
    }
}

TEST_F(Refresh, StartUpTakesNotificationModeAsOneByte) {
    // 257 is 0x101, and its low byte is 1.
    store("[prefs]\nF5=257\n");
    PlanWindow form(*Application::instance());
    EXPECT_EQ(form.FNotifyMode, 1);
}

TEST_F(Refresh, UnwritableConfigurationStopsStartUpAfterTheIntervalStep) {
    // The folder does not exist, so mirvel.ini cannot be created in it. The default interval is
    // set all the same, but no request goes out.
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    PlanWindow form(*Application::instance());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "In " + (dir / "missing" / "mirvel.ini").string() +
                                               " kann nicht geschrieben werden.");
    EXPECT_EQ(form.Timer1->Interval(), 1800000);
    EXPECT_EQ(form.x(), 484);
    EXPECT_TRUE(requests.empty()) << "no first refresh";
}

} // namespace
} // namespace mirvel
