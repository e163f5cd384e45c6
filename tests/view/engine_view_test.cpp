/*
 * Runs the browser engine view against pages that try to break out or hang, and against a renderer
 * that is killed. The pages report back by requesting paths from a local recording server, so the
 * tests learn what happened from the requests it saw. Page loads go through load(), which blocks
 * until the engine has finished, while a page expected to hang is loaded directly and followed by
 * its requests.
 */
#include "engine/engine_view.h"
#include "view/recording_server.h"
#include "view/view_probe.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <csignal>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Generous bounds: they only end a test that would otherwise hang; every
// wait returns as soon as its condition holds.
constexpr int kWaitMs = 60000;

bool load(EngineView& view, const QByteArray& html) {
    // The spy has to exist before the load starts, or a quick finish would be missed. The signal's
    // first argument tells whether the load succeeded, so a finished but failed load also returns
    // false.
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.loadFromMemory({html.constData(), std::size_t(html.size())});
    return finished.wait(kWaitMs) && finished.last()[0].toBool();
}

// A hostile plan service on the network path.
class HostilePage : public testing::Test {
protected:
    test::RecordingServer home;
};

// Should scripts ever be allowed, the engine still refuses what a page could
// use to read files or send them out.
TEST_F(HostilePage, WithScriptsOnNothingIsReadSentOrNavigated) {
    EngineView view;
    view.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    ASSERT_TRUE(load(view, home.withHome(R"(<body><script>
        const tries = {
          file: () => fetch('file:///etc/passwd').then(r => r.text()),
          xhr: () => new Promise((ok, fail) => {
            const x = new XMLHttpRequest();
            x.onload = () => ok(x.responseText); x.onerror = fail;
            x.open('GET', 'HOME/xhr'); x.send();
          }),
          fetch: () => fetch('HOME/fetch').then(r => r.text()),
          socket: () => new Promise((ok, fail) => {
            const s = new WebSocket('ws://' + 'HOME'.substring(7) + '/socket');
            s.onopen = ok; s.onerror = fail;
          }),
        };
        navigator.sendBeacon('HOME/beacon', 'x');
        const answer = prompt('Passwort eingeben');
        Promise.allSettled(Object.values(tries).map(t => t())).then(results => {
          const r = Object.keys(tries).map((k, i) => k + '=' + results[i].status).join(',');
          new Image().src = 'HOME/report?r=' + encodeURIComponent(r + ',prompt=' + answer);
          location = 'file:///etc/passwd';
          location = 'HOME/after';
        });
        </script></body>)")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/report"); }, kWaitMs));
    EXPECT_EQ(home.report(),
              "file=rejected,xhr=rejected,fetch=rejected,socket=rejected,prompt=null");
    ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/after"); }, kWaitMs));
    // The exact list matters: a rejected fetch may still have reached the server, and the beacon
    // has no result to report. Any such request would appear here as an extra path.
    EXPECT_EQ(home.paths(), (std::vector<std::string>{"/report", "/after"}));
    for (const auto& item : view.page()->history()->items())
        EXPECT_TRUE(PlanView::navigationAllowed(item.url())) << item.url().toString().toStdString();
}

// Each round hangs the renderer in another way: a bare loop, endless alerts, endless prompts.
// Blanking the view must succeed and the next plan must load in the same view.
TEST_F(HostilePage, AHungRendererDoesNotKeepTheNextPlanAway) {
    for (const char* loop :
         {"for (;;) {}", "for (;;) alert('Mirvel');", "for (;;) prompt('Passwort eingeben');"}) {
        EngineView view;
        view.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        // The loop starts once the image has arrived.
        const QByteArray page =
            home.withHome(std::string("<img src='HOME/spinning' onload=\"") + loop + "\">");
        view.loadFromMemory({page.constData(), std::size_t(page.size())});
        ASSERT_TRUE(QTest::qWaitFor([&] { return home.reached("/spinning"); }, kWaitMs)) << loop;
        // The wait is what tells a hung renderer; any length does.
        ASSERT_TRUE(view.showBlank(500)) << loop;
        ASSERT_TRUE(load(view, "<p>Mathematik</p>")) << loop;
        EXPECT_EQ(test::ViewProbe::bodyText(view), "Mathematik") << loop;
        // Otherwise the next round's wait for /spinning would be met by this round's request,
        // before its own loop had started.
        home.forget();
    }
}

TEST_F(HostilePage, ARendererThatDiesUnderThePlanIsReplaced) {
    EngineView view;
    ASSERT_TRUE(load(view, "<p>Mathematik</p>"));
    // Created after the first load has finished, so that this spy counts just the load that
    // follows the renderer's death.
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    QSignalSpy gone(view.page(), &QWebEnginePage::renderProcessTerminated);
    // A pid of 0 would make kill() signal the test's own process group.
    ASSERT_GT(view.page()->renderProcessPid(), 0);
    ::kill(pid_t(view.page()->renderProcessPid()), SIGKILL);
    ASSERT_TRUE(gone.wait(kWaitMs));
    // The reload may already have finished while the test waited for the termination, and wait()
    // answers to new signals only, so the count is looked at first.
    ASSERT_TRUE(finished.count() >= 1 || finished.wait(kWaitMs));
    // The test itself loads nothing after the kill, so this text shows that the view brought the
    // plan back.
    EXPECT_EQ(test::ViewProbe::bodyText(view), "Mathematik");
}

} // namespace
} // namespace mirvel
