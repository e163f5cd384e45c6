#include "platform/engine_view.h"
#include "support/loopback_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>

namespace mirvel {
namespace {

// Generous bounds: they only end a test that would otherwise hang; every
// wait returns as soon as its condition holds.
constexpr int kWaitMs = 60000;

// Runs a script in the program's own world, which works with the page's
// scripts off, as a test's eyes and hands.
QVariant inspect(EngineView& view, const QString& script) {
    QVariant result;
    bool done = false;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        ADD_FAILURE() << "no answer from the page";
    return result;
}

bool load(EngineView& view, const QByteArray& html) {
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.loadFromMemory({html.constData(), std::size_t(html.size())});
    return finished.wait(kWaitMs) && finished.last()[0].toBool();
}

QString bodyText(EngineView& view) {
    return inspect(view, "document.body ? document.body.textContent : ''").toString();
}

// A plan service on the network path that serves a hostile plan and
// records whatever the page sends home.
class HostilePage : public testing::Test {
protected:
    test::LoopbackServer home;
    std::mutex mutex;
    std::vector<std::string> arrived;
    std::string report;

    void SetUp() override {
        home.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            arrived.push_back(req.path);
            if (req.path == "/report")
                report = req.get_param_value("r");
            res.set_content("Angekommen", "text/plain");
        });
        home.start();
    }
    std::vector<std::string> paths() {
        std::lock_guard lock(mutex);
        return arrived;
    }
    bool reached(const std::string& path) {
        std::lock_guard lock(mutex);
        return std::find(arrived.begin(), arrived.end(), path) != arrived.end();
    }
    QByteArray withHome(std::string html) {
        const std::string h = home.url();
        for (std::size_t at; (at = html.find("HOME")) != std::string::npos;)
            html.replace(at, 4, h);
        return QByteArray::fromStdString(html);
    }
};

// Should scripts ever be allowed, the engine still refuses what a page could
// use to read files or send them out.
TEST_F(HostilePage, WithScriptsOnNothingIsReadSentOrNavigated) {
    EngineView view;
    view.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    ASSERT_TRUE(load(view, withHome(R"(<body><script>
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached("/report"); }, kWaitMs));
    EXPECT_EQ(report, "file=rejected,xhr=rejected,fetch=rejected,socket=rejected,prompt=null");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached("/after"); }, kWaitMs));
    EXPECT_EQ(paths(), (std::vector<std::string>{"/report", "/after"}));
    for (const auto& item : view.page()->history()->items())
        EXPECT_TRUE(BrowserView::navigationAllowed(item.url()))
            << item.url().toString().toStdString();
}

TEST_F(HostilePage, AHungRendererDoesNotKeepTheNextPlanAway) {
    for (const char* loop :
         {"for (;;) {}", "for (;;) alert('Mirvel');", "for (;;) prompt('Passwort eingeben');"}) {
        EngineView view;
        view.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        // The loop starts once the image has arrived.
        const QByteArray page =
            withHome(std::string("<img src='HOME/spinning' onload=\"") + loop + "\">");
        view.loadFromMemory({page.constData(), std::size_t(page.size())});
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached("/spinning"); }, kWaitMs)) << loop;
        // The wait is what tells a hung renderer; any length does.
        ASSERT_TRUE(view.showBlank(500)) << loop;
        ASSERT_TRUE(load(view, "<p>Mathematik</p>")) << loop;
        EXPECT_EQ(bodyText(view), "Mathematik") << loop;
        std::lock_guard lock(mutex);
        arrived.clear();
    }
}

TEST_F(HostilePage, ARendererThatDiesUnderThePlanIsReplaced) {
    EngineView view;
    ASSERT_TRUE(load(view, "<p>Mathematik</p>"));
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    QSignalSpy gone(view.page(), &QWebEnginePage::renderProcessTerminated);
    ASSERT_GT(view.page()->renderProcessPid(), 0);
    ::kill(pid_t(view.page()->renderProcessPid()), SIGKILL);
    ASSERT_TRUE(gone.wait(kWaitMs));
    ASSERT_TRUE(finished.count() >= 1 || finished.wait(kWaitMs));
    EXPECT_EQ(bodyText(view), "Mathematik");
}

} // namespace
} // namespace mirvel
