/*
 * Checks how the program announces a refresh and greets a new user, and how the two notices behave
 * on their own. The mode stored under prefs/F5 picks the channel: 1 is the tray icon's balloon, 2
 * is the DesktopAlert window, and the other values tried show neither. The Notices tests go
 * through a whole PlanWindow, while Alert and Balloon drive the alert window and the tray icon
 * directly. The application's Tag is shared by all tests in the process, so the fixture sets it
 * after start-up and clears it again.
 */
#include "platform/desktop_alert.h"
#include "platform/tray_icon.h"
#include "tray/plan_window.h"
#include "widgets/fixture.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace mirvel {
namespace {

using Phase = AlertMachine::Phase;

class Notices : public test::WindowTest {
protected:
    void TearDown() override {
        // The application object outlives the test, so a Tag left at 1 would make the next test's
        // first refresh run as if start-up were over.
        Application::instance()->Tag = 0;
        WindowTest::TearDown();
    }
    // A form after start-up, with the welcome already seen.
    PlanWindow& started(int mode) {
        store("[prefs]\nopens=0\nF5=" + std::to_string(mode) + "\n");
        // emplace destroys the window of an earlier call first, so a reference returned before is
        // dead after the next call. OtherModesShowNothing takes a new one in each round for that
        // reason.
        form.emplace(*Application::instance());
        // Set only once the window is built, so the refresh made during construction still runs
        // with Tag 0.
        Application::instance()->Tag = 1;
        return *form;
    }
    // Optional because the configuration has to be written before the window is constructed and
    // reads it.
    std::optional<PlanWindow> form;
};

TEST_F(Notices, FirstRefreshIsNeverAnnounced) {
    for (int mode : {1, 2}) {
        store("[prefs]\nopens=0\nF5=" + std::to_string(mode) + "\n");
        PlanWindow f(*Application::instance());
        EXPECT_FALSE(f.JvTrayIcon1->balloon().isVisible());
        EXPECT_FALSE(f.DesktopAlert->isVisible());
    }
}

TEST_F(Notices, ModeOneShowsAnInformationBalloonAfterEachRefresh) {
    PlanWindow& f = started(1);
    f.Aktualisieren1Click();
    const BalloonTip& balloon = f.JvTrayIcon1->balloon();
    ASSERT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.title(), "Aktualisieren erfolgreich");
    EXPECT_EQ(balloon.text(), "Der Mirvel wurde soeben erfolgreich aktualisiert.");
    EXPECT_EQ(balloon.kind(), 2);
    EXPECT_FALSE(f.DesktopAlert->isVisible());
    // qWaitFor returns as soon as the balloon is gone; the minute is only a ceiling for slow
    // machines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balloon.isVisible(); }, 60000)) << "gone after 5 s";
}

TEST_F(Notices, ModeTwoShowsTheAlertInTheWorkAreasCorner) {
    PlanWindow& f = started(2);
    f.Aktualisieren1Click();
    mirvel::DesktopAlert* alert = f.DesktopAlert;
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->HeaderText(), "Aktualisieren erfolgreich");
    EXPECT_EQ(alert->MessageText(), "Der Mirvel wurde soeben erfolgreich aktualisiert.");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // right() and bottom() are the last pixels inside the area, hence the + 1. In an 800 by 600
    // area at the origin, the alert's corner is 799 + 1 - 329 = 471 and 599 + 1 - 76 = 524.
    EXPECT_EQ(alert->geometry(), QRect(area.right() + 1 - 329, area.bottom() + 1 - 76, 329, 76));
    EXPECT_FALSE(f.JvTrayIcon1->balloon().isVisible());
    EXPECT_FALSE(alert->hasFocus());
}

TEST_F(Notices, OtherModesShowNothing) {
    for (int mode : {0, 3, 255}) {
        PlanWindow& f = started(mode);
        f.Aktualisieren1Click();
        EXPECT_FALSE(f.JvTrayIcon1->balloon().isVisible()) << mode;
        EXPECT_FALSE(f.DesktopAlert->isVisible()) << mode;
    }
}

TEST_F(Notices, WelcomeOnceForEachConfigurationFile) {
    {
        // Nothing is stored first, so the opens key that the other tests set to 0 is absent and
        // the welcome appears.
        PlanWindow f(*Application::instance());
        ASSERT_TRUE(f.DesktopAlert->isVisible());
        EXPECT_EQ(f.DesktopAlert->HeaderText(), "Mirvel");
        const QStringList lines = f.DesktopAlert->MessageText().split('\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith("Willkommen bei ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith("!"));
        EXPECT_EQ(lines[1], "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.");
        EXPECT_TRUE(lines[2].endsWith(".")) << lines[2].toStdString();
        EXPECT_EQ(lines[3], "Viel Spass mit dem Mirvel.");
        EXPECT_EQ(f.DesktopAlert->shownColors(), AlertColors{}) << "the alert's own colours";
    }
    // Reads the configuration as the first window left it, by now with the welcome noted as seen.
    PlanWindow again(*Application::instance());
    EXPECT_FALSE(again.DesktopAlert->isVisible());
}

TEST_F(Notices, WelcomeNamesTheAuthorFromTheDeploymentSettings) {
    // The variables must be set before the window is built, since the welcome is already up when
    // the constructor returns.
    test::ScopedEnv author("MIRVEL_AUTHOR", "Anna Berger");
    test::ScopedEnv mail("MIRVEL_AUTHOR_MAIL", "anna@schule.example");
    PlanWindow f(*Application::instance());
    const QString text = f.DesktopAlert->MessageText();
    EXPECT_TRUE(text.contains("Anna Berger")) << text.toStdString();
    EXPECT_TRUE(text.contains("anna@schule.example"));
}

class Alert : public testing::Test {
protected:
    mirvel::DesktopAlert alert;
};

TEST_F(Alert, FadesInStaysAndGoes) {
    alert.setHeaderText("Kopf");
    alert.setMessageText("Text");
    alert.AlertAnzeigen();
    EXPECT_EQ(alert.phase(), Phase::FadingIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.phase() == Phase::Shown; }, 60000));
    EXPECT_DOUBLE_EQ(alert.windowOpacity(), 1.0);
    alert.AlertAusblenden();
    EXPECT_EQ(alert.phase(), Phase::FadingOut);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alert.isVisible(); }, 60000));
}

TEST_F(Alert, ColoursAreTakenWhenShown) {
    alert.AlertAnzeigen();
    AlertColors black{0, 0, 0, 0, 0};
    // The alert works with a copy of Colors made by AlertAnzeigen, so a change while it is visible
    // waits for the next call.
    alert.Colors = black;
    EXPECT_EQ(alert.shownColors(), AlertColors{});
    alert.AlertAnzeigen();
    EXPECT_EQ(alert.shownColors(), black);
}

TEST_F(Alert, CloseButtonClosesAtOnceAndDropDownOpensTheMenuAndHolds) {
    QMenu menu;
    menu.addAction("Aktualisieren");
    alert.DropDownMenu = &menu;
    alert.AlertAnzeigen();
    QTest::mouseClick(&alert, Qt::LeftButton, {}, alert.dropDownButtonRect().center());
    EXPECT_TRUE(menu.isVisible());
    // Held keeps the alert from fading away underneath its open menu.
    EXPECT_EQ(alert.phase(), Phase::Held);
    menu.close();
    // Closing the menu starts the fade at once instead of returning to Shown.
    EXPECT_EQ(alert.phase(), Phase::FadingOut) << "pointer not on the alert";

    alert.AlertAnzeigen();
    QTest::mouseClick(&alert, Qt::LeftButton, {}, alert.closeButtonRect().center());
    // The close button skips the fade: the phase goes straight to Hidden.
    EXPECT_EQ(alert.phase(), Phase::Hidden);
    EXPECT_FALSE(alert.isVisible());
}

TEST_F(Alert, NewAlertReplacesAShowingOne) {
    alert.AlertAnzeigen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.phase() == Phase::Shown; }, 60000));
    alert.setMessageText("neu");
    alert.AlertAnzeigen();
    EXPECT_EQ(alert.phase(), Phase::FadingIn);
    // A replacement starts the fade over from fully transparent, even though the alert was at full
    // opacity.
    EXPECT_DOUBLE_EQ(alert.windowOpacity(), 0.0);
}

TEST(Balloon, CutsLongTextsAndAnEmptyCallRemoves) {
    TrayIcon tray;
    tray.SprechblaseAnzeigen(QString(100, 't'), QString(300, 'x'), 1, 5000, false);
    EXPECT_EQ(tray.balloon().title().size(), 63);
    EXPECT_EQ(tray.balloon().text().size(), 255);
    EXPECT_TRUE(tray.balloon().isVisible());
    tray.SprechblaseAnzeigen("", "", 0, 5000, false);
    EXPECT_FALSE(tray.balloon().isVisible());
    // Shown once more so that the explicit removal has a balloon to remove.
    tray.SprechblaseAnzeigen("a", "b", 2, 5000, false);
    tray.SprechblasenEntfernen();
    EXPECT_FALSE(tray.balloon().isVisible());
}

} // namespace
} // namespace mirvel
