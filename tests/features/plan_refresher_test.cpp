#include "core/file_bytes.h"
#include "core/plan_text.h"
#include "features/fake_fetch.h"
#include "platform/timer.h"
#include "refresh/plan_refresher.h"
#include "support/loopback_server.h"
#include "support/raw_server.h"

#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>

namespace mirvel {
namespace {

const std::string kPage = "<html><body>Kopf\n<!-- Supplierungen Begin -->\n<p>Mathematik</p>\n"
                          "<!-- Supplierungen Ende -->\nFuss</body></html>\n";
const std::string kDocument =
    "<html><body><!-- Supplierungen Begin -->\n<p>Mathematik</p>\n</body></html>";

// Every outcome of a refresh, in the order it came.
class Refresher : public testing::Test, protected test::FeatureEnvironment {
protected:
    test::FakeFetch fetch{kPage, {}};
    PlanRefresher refresher{fetch.function()};
    std::vector<std::string> events;

    void SetUp() override {
        QObject::connect(&refresher, &PlanRefresher::diagnostic,
                         [this](const QString& t) { events.push_back("box: " + t.toStdString()); });
        QObject::connect(&refresher, &PlanRefresher::planDocumentReady,
                         [this](const std::string& d) { events.push_back("show: " + d); });
        QObject::connect(&refresher, &PlanRefresher::refreshed,
                         [this] { events.push_back("refreshed"); });
        QObject::connect(&refresher, &PlanRefresher::failed, [this](const QString& m) {
            events.push_back("failed: " + m.toStdString());
        });
    }
};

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
        store(c.ini);
        fetch.calls.clear();
        refresher.refreshPlan();
        ASSERT_EQ(fetch.calls.size(), 1u);
        EXPECT_EQ(fetch.calls[0].url, c.url) << c.ini;
    }
}

TEST_F(Refresher, ShowsTheCutDocumentThenSavesItThenSaysItIsDone) {
    const auto path = dir / "plan.html";
    refresher.setAutoSavePath(path.string());
    std::vector<bool> savedWhenShown;
    QObject::connect(&refresher, &PlanRefresher::planDocumentReady,
                     [&] { savedWhenShown.push_back(std::filesystem::exists(path)); });
    refresher.refreshPlan();
    EXPECT_EQ(savedWhenShown, std::vector<bool>{false}) << "shown before saved";
    EXPECT_EQ(events, (std::vector<std::string>{"show: " + kDocument, "refreshed"}));
    EXPECT_EQ(refresher.plan(), kDocument);
    EXPECT_EQ(readFileBytes(path), kDocument);

    fetch.body = "nothing to see";
    refresher.refreshPlan();
    EXPECT_EQ(readFileBytes(path), std::string(kEmptyPlanPage));
}

TEST_F(Refresher, NoAnswerShowsTheEmptyPlanPage) {
    fetch.body = "";
    refresher.refreshPlan();
    EXPECT_EQ(events,
              (std::vector<std::string>{"show: " + std::string(kEmptyPlanPage), "refreshed"}));
}

TEST_F(Refresher, UnwritableAutoSaveFailsEachTimeAfterThePlanIsShown) {
    const auto path = dir / "missing" / "plan.html";
    refresher.setAutoSavePath(path.string());
    refresher.refreshPlan();
    refresher.refreshPlan();
    const std::string failure = "failed: Datei \"" + path.string() +
                                "\" kann nicht erstellt werden. No such file or directory";
    EXPECT_EQ(events, (std::vector<std::string>{"show: " + kDocument, failure, "show: " + kDocument,
                                                failure}))
        << "no 'refreshed': the update check of that refresh is skipped";
}

TEST_F(Refresher, DiagnosticsShowRequestPageAndDocumentInOrder) {
    store("[access]\npwd=g&heim\n");
    const std::string request =
        "box: http://plan.test/cgi-bin/supp.pl?id=401046&user=s&pwd=******&find=6imi";
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> boxes;
    };
    for (const Case& c :
         {Case{{"-debug"}, {request}},
          Case{{"-debug", "full"}, {request, "box: " + kPage, "box: " + kDocument}},
          Case{{"full"}, {}}, Case{{"x", "full"}, {"box: " + kPage, "box: " + kDocument}},
          Case{{"-DEBUG", "Full"}, {}}, Case{{}, {}}}) {
        refresher.setDiagnostics(diagnosticsOf(c.arguments));
        events.clear();
        refresher.refreshPlan();
        std::vector<std::string> expected = c.boxes;
        expected.push_back("show: " + kDocument);
        expected.push_back("refreshed");
        EXPECT_EQ(events, expected) << testing::PrintToString(c.arguments);
    }
}

TEST_F(Refresher, BigPlanGivesItsMemoryBackAfterTheNextRefresh) {
    fetch.body = "<!-- Supplierungen Begin -->" + std::string(40u << 20, 'x') +
                 "<!-- Supplierungen Ende -->";
    refresher.refreshPlan();
    ASSERT_GT(refresher.plan().size(), 40u << 20);
    fetch.body = kPage;
    refresher.refreshPlan();
    ASSERT_EQ(refresher.plan(), kDocument);
    EXPECT_LT(refresher.plan().capacity(), 1u << 20);
}

TEST_F(Refresher, TheTimerRefreshes) {
    refresher.timer().setInterval(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch.calls.size() >= 2; }, 60000));
    refresher.timer().setInterval(0);
    EXPECT_EQ(events[0], "show: " + kDocument);
}

struct IntervalCase {
    const char* stored; // nullptr: no key
    int interval;
    const char* after;
    std::size_t position;
};

TEST_F(Refresher, StartUpRestoresTheIntervalOrStoresTheDefault) {
    for (auto c : {IntervalCase{nullptr, 1800000, "1800000", 1}, IntervalCase{"0", 0, "0", 5},
                   IntervalCase{"60000", 60000, "60000", 4},
                   IntervalCase{" 3600000 ", 3600000, "3600000", 0},
                   IntervalCase{"123", 1800000, "1800000", 1},
                   IntervalCase{"1800000abc", 1800000, "1800000", 1}}) {
        store(c.stored ? std::string("[prefs]\nint=") + c.stored + "\n" : "");
        EXPECT_EQ(refresher.restoreInterval(), c.position) << (c.stored ? c.stored : "-");
        EXPECT_EQ(refresher.timer().interval(), c.interval) << (c.stored ? c.stored : "-");
        EXPECT_EQ(stored("prefs", "int"), c.after) << (c.stored ? c.stored : "-");
    }
}

TEST_F(Refresher, UnstorableDefaultIntervalThrowsWithTheDefaultInForce) {
    test::ScopedEnv elsewhere("APPDATA", (dir / "missing").string());
    try {
        refresher.restoreInterval();
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "In " + (dir / "missing" / "mirvel.ini").string() +
                                                 " kann nicht geschrieben werden");
    }
    EXPECT_EQ(refresher.timer().interval(), 1800000);
    EXPECT_TRUE(fetch.calls.empty());
}

TEST_F(Refresher, ChosenIntervalIsInForceAndStored) {
    refresher.chooseInterval(300000);
    EXPECT_EQ(refresher.timer().interval(), 300000);
    EXPECT_EQ(stored("prefs", "int"), "300000");
    refresher.chooseInterval(0);
    EXPECT_FALSE(refresher.timer().isRunning());
    EXPECT_EQ(stored("prefs", "int"), "0");
    refresher.timer().setInterval(900000);
    refresher.storeInterval();
    EXPECT_EQ(stored("prefs", "int"), "900000");
}

// The fetch is given the refresher's limits: the program's own, or shorter
// ones a test injects.
TEST_F(Refresher, FetchesWithItsLimits) {
    refresher.refreshPlan();
    EXPECT_EQ(fetch.calls[0].limits.stallSeconds, 30);
    EXPECT_EQ(fetch.calls[0].limits.totalSeconds, 60);
    refresher.setFetchLimits({1, 1, 2, 1024});
    refresher.refreshPlan();
    EXPECT_EQ(fetch.calls[1].limits.stallSeconds, 1);
    EXPECT_EQ(fetch.calls[1].limits.bodyBytes, 1024u);
}

// A server that takes the request and never answers is given up once no
// data came for the stall time, and the next refresh works.
TEST_F(Refresher, SilentServiceIsGivenUpAndTheNextRefreshWorks) {
    test::RawServer silent([](int fd) {
        test::RawServer::readRequest(fd);
        char c;
        ::recv(fd, &c, 1, 0);
    });
    std::string url = silent.url("");
    PlanRefresher real([&](const std::string& u, const FetchLimits& limits) {
        return fetchUrl(url + u.substr(std::string("http://plan.test").size()), limits);
    });
    real.setFetchLimits({5, 1, 60, 64u << 20});
    real.refreshPlan();
    EXPECT_EQ(real.plan(), std::string(kEmptyPlanPage));

    test::LoopbackServer working;
    working.server.Get("/cgi-bin/supp.pl", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kPage, "text/html");
    });
    working.start();
    url = working.url();
    real.refreshPlan();
    EXPECT_EQ(real.plan(), kDocument);
}

} // namespace
} // namespace mirvel
