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

// swaybar asks for the menu over the bus: no click or key of the user's
// came to the window, so the compositor would not make a popup of it.
class ToggleMenu : public Toggle {
protected:
    void SetUp() override {
        Toggle::SetUp();
        emit icon.menuAsked();
        ASSERT_TRUE(window->isVisible());
        drawn = window->findChild<QMenu*>("menuInWindow");
        ASSERT_NE(drawn, nullptr);
        ASSERT_TRUE(drawn->isVisible());
    }
    void press(Qt::Key key) { QTest::keyClick(drawn, key); }

    QMenu* drawn = nullptr;
};

TEST_F(ToggleMenu, OpensInsideTheWindowAtTheCaptionWithTheTraysItems) {
    EXPECT_FALSE(drawn->isWindow());
    EXPECT_EQ(drawn->window(), &*window);
    const HeaderPanel& panel = test::panelOf(*window);
    EXPECT_EQ(drawn->pos(), panel.mapTo(&*window, panel.captionButtonRect().bottomLeft()));
    EXPECT_TRUE(window->rect().contains(drawn->geometry()));
    EXPECT_EQ(drawn->actions(), test::menuOf(*window).actions());
    EXPECT_FALSE(test::menuOf(*window).isVisible());
    EXPECT_EQ(drawn->activeAction(), window->items().showOrHide) << "the keyboard starts on it";
    EXPECT_EQ(window->items().showOrHide->text(), "&Ausblenden");
}

TEST_F(ToggleMenu, TheKeysChooseAnItemAsInAPopup) {
    bool refreshed = false;
    QObject::connect(&*window, &PlanWindow::refreshRequested, [&] { refreshed = true; });
    // Down past the separator to "Aktualisieren".
    press(Qt::Key_Down);
    EXPECT_EQ(drawn->activeAction(), window->items().refresh);
    press(Qt::Key_Return);
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(drawn->isVisible());
    EXPECT_TRUE(window->isVisible());

    emit icon.menuAsked();
    ASSERT_TRUE(drawn->isVisible());
    press(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible()) << "Ausblenden was chosen";
    EXPECT_FALSE(drawn->isVisible());
    window->showOnRequest();
    EXPECT_FALSE(drawn->isVisible()) << "it does not come back with the window";
}

TEST_F(ToggleMenu, EscAClickBesideItAndTheIconCloseIt) {
    press(Qt::Key_Escape);
    EXPECT_FALSE(drawn->isVisible());
    EXPECT_TRUE(window->isVisible()) << "Esc closes the menu first";

    emit icon.menuAsked();
    ASSERT_TRUE(drawn->isVisible());
    QTest::mouseClick(&test::panelOf(*window), Qt::LeftButton, {},
                      test::panelOf(*window).rect().bottomRight() - QPoint(2, 2));
    EXPECT_FALSE(drawn->isVisible());
    EXPECT_TRUE(window->isVisible());

    emit icon.menuAsked();
    ASSERT_TRUE(drawn->isVisible());
    click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(drawn->isVisible());
}

TEST_F(ToggleMenu, AClickOnAnItemChoosesIt) {
    bool refreshed = false;
    QObject::connect(&*window, &PlanWindow::refreshRequested, [&] { refreshed = true; });
    const QPoint item = drawn->actionGeometry(window->items().refresh).center();
    QTest::mouseMove(drawn, item);
    QTest::mouseClick(drawn, Qt::LeftButton, {}, item);
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(drawn->isVisible());
}

TEST_F(Toggle, ASecondStartShowsItAsTheIconDoes) {
    window->showOnRequest();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(slideRunning());
}

} // namespace
} // namespace mirvel
