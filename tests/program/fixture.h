#pragma once

#include "files/ini_file.h"
#include "panel/header_panel.h"
#include "program/program.h"
#include "qt/application.h"
#include "qt/file_dialog.h"
#include "qt/message_box.h"
#include "refresh/plan_refresher.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "tray_icon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace mirvel::test {

struct Box {
    BoxKind kind;
    QString title;
    QString text;
};

// A fresh configuration folder, an in-process plan service that records the
// requests, and a hook that takes the message boxes.
class WindowTest : public testing::Test {
protected:
    TempDir dir;
    ScopedEnv appData{"APPDATA", dir.path().string()};
    ScopedEnv data{"XDG_DATA_HOME", (dir / "data").string()};
    ScopedEnv cache{"XDG_CACHE_HOME", (dir / "cache").string()};
    ScopedEnv password{"MIRVEL_DEFAULT_PASSWORD", "z"};
    LoopbackServer service;
    std::optional<ScopedEnv> serviceEnv;
    std::string page = "<html><body>Kopf\n<!-- Supplierungen Begin -->\n<p>Mathematik</p>\n"
                       "<!-- Supplierungen Ende -->\nFuss</body></html>\n";
    std::mutex mutex;
    std::vector<httplib::Params> requests;
    std::vector<Box> boxes;
    // File dialogs are answered with `fileAnswer` (nothing: cancelled).
    std::vector<FileDialog> dialogs;
    std::optional<QString> fileAnswer;
    // The version file's body; the program's own release names nothing newer.
    std::string versionBody = "8";
    int versionStatus = 200;
    std::optional<ScopedEnv> versionEnv;

    void SetUp() override {
        service.server.Get("/cgi-bin/supp.pl",
                           [this](const httplib::Request& req, httplib::Response& res) {
                               std::lock_guard lock(mutex);
                               requests.push_back(req.params);
                               res.set_content(page, "text/html");
                           });
        service.server.Get("/version.txt", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.status = versionStatus;
            res.set_content(versionBody, "text/plain");
        });
        service.start();
        serviceEnv.emplace("MIRVEL_PLAN_SERVICE", service.url());
        versionEnv.emplace("MIRVEL_VERSION_URL", service.url("/version.txt"));
        setMessageBoxHook([this](BoxKind kind, const QString& title, const QString& text) {
            boxes.push_back({kind, title, text});
        });
        setFileDialogHook([this](const FileDialog& d) {
            dialogs.push_back(d);
            return fileAnswer;
        });
        Application::instance()->commandLine.clear();
    }
    void TearDown() override {
        setMessageBoxHook({});
        setFileDialogHook({});
    }

    void store(const std::string& ini) {
        std::ofstream(dir / "mirvel.ini", std::ios::binary) << ini;
    }
    // One refresh to its end: a changed plan is compared off the window's
    // thread before the rest follows.
    static void refreshWhole(PlanRefresher& refresher) {
        refresher.refreshPlan();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !refresher.refreshing(); }, 60000));
    }
    // What the program's start-up set going is over: the first refresh and
    // the update check after it.
    static void settle(Program& program) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !program.busy(); }, 60000));
    }
    // A refresh from the menu, to its end.
    static void refreshWhole(Program& program) {
        program.refresher().refreshPlan();
        settle(program);
    }
    std::optional<std::string> stored(const char* section, const char* key) {
        return IniFile(dir / "mirvel.ini").read(section, key);
    }
    std::string lastRequest(const char* key) {
        std::lock_guard lock(mutex);
        auto it = requests.back().find(key);
        return it == requests.back().end() ? "<none>" : it->second;
    }
};

// The plan window's parts, found by name as a user's tools find them.
inline HeaderPanel& panelOf(PlanWindow& window) {
    return *window.findChild<HeaderPanel*>();
}
inline QMenu& menuOf(PlanWindow& window) {
    return *window.findChild<QMenu*>("planMenu");
}
inline QMenu& viewMenuOf(PlanWindow& window) {
    return *window.findChild<QMenu*>("viewMenu");
}
// The line above the plan; empty when none shows.
inline QString statusLineOf(PlanWindow& window) {
    const QLabel* line = window.findChild<QLabel*>("statusLine");
    return line->isHidden() ? QString() : line->text();
}

// Points at the tray icon at the screen's bottom right, as a user does, and
// waits until the window has risen onto the pointer's line.
inline bool riseFromTray(Program& program) {
    PlanWindow& window = program.planWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int anchor = screen.bottom() - 12;
    QCursor::setPos(screen.right() - 10, anchor);
    emit program.trayIcon().pointerMoved();
    return QTest::qWaitFor(
        [&] { return window.isVisible() && window.y() + window.height() == anchor; }, 60000);
}
// Waits until the window has sunk out of sight.
inline bool sinksOutOfSight(PlanWindow& window) {
    return QTest::qWaitFor([&] { return !window.isVisible(); }, 60000);
}

} // namespace mirvel::test
