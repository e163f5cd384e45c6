#include "panel/header_panel.h"
#include "program/fixture.h"
#include "qtcore/timer.h"
#include "tray/plan_window.h"
#include "tray/window_slide.h"
#include "tray_icon.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace mirvel {
namespace {

// The window as a Wayland session has it: the compositor places it, the
// icon's click shows it and puts it away.
class Toggle : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window.emplace(icon, WindowPlacement::Toggle);
    }
    void click() { emit icon.clicked(); }
    // Nothing slides: the window has no slide at all.
    bool slideRunning() { return window->findChild<WindowSlide*>() != nullptr; }
    // Another window of the desktop takes the focus.
    void focusElsewhere() {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 10000));
    }

    TrayIcon icon;
    std::optional<PlanWindow> window;
    QWidget other;
};

TEST_F(Toggle, AClickOnTheIconShowsTheWindowAndASecondPutsItAway) {
    click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(434, 610));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a tiling compositor floats it";
    EXPECT_FALSE(window->windowFlags() & Qt::BypassWindowManagerHint);
    EXPECT_FALSE(slideRunning());
    click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(slideRunning());
}

TEST_F(Toggle, ThePointerAtTheIconBringsNothing) {
    emit icon.pointerMoved();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Toggle, EscTheCloseButtonAusblendenAndADialogPutItAway) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Esc",
         [&] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&*window, &esc);
         }},
        {"close button", [&] { emit test::panelOf(*window).closeClicked(); }},
        {"Ausblenden", [&] { window->items().showOrHide->trigger(); }},
        {"Mirvel speichern unter...", [&] { window->items().saveAs->trigger(); }},
    };
    for (const auto& [name, putAway] : ways) {
        click();
        ASSERT_TRUE(window->isVisible()) << name;
        putAway();
        EXPECT_FALSE(window->isVisible()) << name;
        EXPECT_FALSE(slideRunning()) << name;
    }
}

TEST_F(Toggle, TheFocusGoingElsewherePutsItAway) {
    click();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000));
    focusElsewhere();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000));
}

TEST_F(Toggle, WithoutATrayTheFocusGoingElsewhereLeavesIt) {
    // Started before the panel: nothing could bring the window back.
    window->showRisen();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 10000));
    focusElsewhere();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(slideRunning());
    window->trayArrived();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Toggle, AHostAskingForTheMenuGetsItAtTheCaptionAndItGoesWithTheWindow) {
    emit icon.menuAsked();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(test::menuOf(*window).isVisible());
    EXPECT_EQ(test::menuOf(*window).pos(),
              window->mapToGlobal(test::panelOf(*window).captionButtonRect().bottomLeft()));
    click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(test::menuOf(*window).isVisible());
}

TEST_F(Toggle, ASecondStartShowsItAsTheIconDoes) {
    window->showOnRequest();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(slideRunning());
}

} // namespace
} // namespace mirvel
