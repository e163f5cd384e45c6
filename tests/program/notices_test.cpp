/*
 * Starts a whole program on a prepared ini file and checks what it announces after a refresh, then
 * tests the alert window and the tray balloon on their own. The F5 value in [prefs] decides the
 * outcome: 1 brings the balloon, 2 the alert, and the other values tried here bring neither.
 * settle() has to run after each start or refresh before the windows are looked at. The alert
 * tests follow its phases, which change at once on a call or a click but move from FadingIn to
 * Shown with time, so those steps are polled.
 */
#include "alert/desktop_alert.h"
#include "program/fixture.h"
#include "program/program.h"
#include "tray_icon.h"

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace mirvel {
namespace {

using Phase = AlertMachine::Phase;

class Notices : public test::WindowTest {
protected:
    // A program after start-up, with the welcome already seen.
    Program& started(int mode) {
        // The file has to be written before the Program is built, which reads it at start. With
        // the welcome out of the way, a visible alert can only come from the refresh.
        store("[prefs]\nopens=0\nF5=" + std::to_string(mode) + "\n");
        program.emplace(*Application::instance());
        settle(*program);
        program->finishStartup();
        return *program;
    }
    std::optional<Program> program;
};

TEST_F(Notices, FirstRefreshIsNeverAnnounced) {
    for (int mode : {1, 2}) {
        store("[prefs]\nopens=0\nF5=" + std::to_string(mode) + "\n");
        // finishStartup() is not called here, so what is checked is the program just after its
        // first load, in the two modes that do announce a later refresh.
        Program p(*Application::instance());
        settle(p);
        EXPECT_FALSE(p.trayIcon().balloon().isVisible());
        EXPECT_FALSE(p.alert().isVisible());
    }
}

TEST_F(Notices, ModeOneShowsAnInformationBalloonAfterEachRefresh) {
    PlanWindow& w = started(1).planWindow();
    w.items().refresh->trigger();
    settle(*program);
    const BalloonTip& balloon = program->trayIcon().balloon();
    ASSERT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.title(), "Aktualisieren erfolgreich");
    EXPECT_EQ(balloon.text(), "Der Mirvel wurde soeben erfolgreich aktualisiert.");
    EXPECT_EQ(balloon.kind(), BalloonKind::Information);
    // A screen reader finds it as an alert with what it says.
    QAccessibleInterface* read =
        QAccessible::queryAccessibleInterface(const_cast<BalloonTip*>(&balloon));
    EXPECT_EQ(read->role(), QAccessible::AlertMessage);
    EXPECT_EQ(read->text(QAccessible::Name), "Aktualisieren erfolgreich");
    EXPECT_EQ(read->text(QAccessible::Description),
              "Der Mirvel wurde soeben erfolgreich aktualisiert.");
    EXPECT_FALSE(program->alert().isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balloon.isVisible(); }, 60000)) << "gone after 5 s";
}

TEST_F(Notices, ModeTwoShowsTheAlertInTheWorkAreasCorner) {
    PlanWindow& w = started(2).planWindow();
    w.items().refresh->trigger();
    settle(*program);
    DesktopAlert& alert = program->alert();
    ASSERT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.headerText(), "Aktualisieren erfolgreich");
    EXPECT_EQ(alert.messageText(), "Der Mirvel wurde soeben erfolgreich aktualisiert.");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. On a work area of
    // 1920 by 1080 at 0,0 the alert starts at x = 1919 + 1 - 329 = 1591 and y = 1079 + 1 - 76 =
    // 1004.
    EXPECT_EQ(alert.geometry(), QRect(area.right() + 1 - 329, area.bottom() + 1 - 76, 329, 76));
    EXPECT_FALSE(program->trayIcon().balloon().isVisible());
    EXPECT_FALSE(alert.hasFocus());
}

TEST_F(Notices, OtherModesShowNothing) {
    // The options store 3 for the balloon on changes only, so a refresh that changes nothing stays
    // silent; 255 is no entry of their list. started() replaces the program in each round, which
    // is why the window is fetched anew.
    for (int mode : {0, 3, 255}) {
        PlanWindow& w = started(mode).planWindow();
        w.items().refresh->trigger();
        settle(*program);
        settle(*program);
        EXPECT_FALSE(program->trayIcon().balloon().isVisible()) << mode;
        EXPECT_FALSE(program->alert().isVisible()) << mode;
    }
}

TEST_F(Notices, WelcomeOnceForEachConfigurationFile) {
    {
        // No ini is stored first, so this program finds no sign of an earlier welcome. The block
        // ends its life before the second one starts, so what silences that one must have been
        // kept outside the program.
        Program p(*Application::instance());
        settle(p);
        DesktopAlert& alert = p.alert();
        ASSERT_TRUE(alert.isVisible());
        EXPECT_EQ(alert.headerText(), "Mirvel");
        const QStringList lines = alert.messageText().split('\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith("Willkommen bei ")) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.");
        EXPECT_EQ(lines[3], "Viel Spass mit dem Mirvel.");
        EXPECT_EQ(alert.shownColors(), AlertColors{}) << "the alert's own colours";
    }
    Program again(*Application::instance());
    settle(again);
    EXPECT_FALSE(again.alert().isVisible());
}

class Alert : public testing::Test {
protected:
    // The alert holds while the pointer is on it; the tests before may have
    // left the pointer in the corner where it shows.
    void SetUp() override { QCursor::setPos(0, 0); }
    DesktopAlert alert;
};

TEST_F(Alert, FadesInStaysAndGoes) {
    alert.setHeaderText("Kopf");
    alert.setMessageText("Text");
    alert.showAlert();
    EXPECT_EQ(alert.phase(), Phase::FadingIn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.phase() == Phase::Shown; }, 60000));
    EXPECT_DOUBLE_EQ(alert.windowOpacity(), 1.0);
    alert.fadeOut();
    EXPECT_EQ(alert.phase(), Phase::FadingOut);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alert.isVisible(); }, 60000));
}

TEST_F(Alert, ALongMessageMakesItTallerInTheCornerAndAShortOneKeepsTheDesignedSize) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    alert.setMessageText("Willkommen bei mirvel von Mirvel-Team!\n"
                         "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.\n"
                         "Kritik, Fragen und Anregungen bitte per E-Mail an "
                         "mirvel@example.org.\nViel Spass mit dem Mirvel.");
    alert.showAlert();
    const QRect message = alert.messageRect();
    QFont font("Verdana");
    font.setPixelSize(9);
    // Wraps the text in the very rectangle the alert gave it, so this is the height the words need
    // at that width. The rectangle is read after showAlert(), which fits the window to its
    // message.
    const int needed =
        QFontMetrics(font).boundingRect(message, Qt::TextWordWrap, alert.messageText()).height();
    EXPECT_GT(alert.height(), DesktopAlert::kHeight);
    EXPECT_GE(message.height() + 2, needed) << "every line shows";
    EXPECT_EQ(alert.geometry().bottomRight(), area.bottomRight());
    alert.setMessageText("Text");
    alert.showAlert();
    EXPECT_EQ(alert.size(), QSize(DesktopAlert::kWidth, DesktopAlert::kHeight));
    EXPECT_EQ(alert.geometry().bottomRight(), area.bottomRight());
}

TEST_F(Alert, ColoursAreTakenWhenShown) {
    alert.showAlert();
    // The field may change while the alert is up, but the colours in use stay those of the last
    // showAlert(); the next call takes over the new ones.
    AlertColors black{0, 0, 0, 0, 0};
    alert.colors = black;
    EXPECT_EQ(alert.shownColors(), AlertColors{});
    alert.showAlert();
    EXPECT_EQ(alert.shownColors(), black);
}

TEST_F(Alert, CloseButtonClosesAtOnceAndDropDownOpensTheMenuAndHolds) {
    QMenu menu;
    menu.addAction("Aktualisieren");
    alert.dropDownMenu = &menu;
    alert.showAlert();
    // The click returns with the menu still open, so opening it must not block until a choice is
    // made.
    QTest::mouseClick(&alert, Qt::LeftButton, {}, alert.dropDownButtonRect().center());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(alert.phase(), Phase::Held);
    // An open menu holds the alert just as the pointer does. SetUp() parked the pointer at 0,0, so
    // closing the menu ends the last hold and the fade starts at once.
    menu.close();
    EXPECT_EQ(alert.phase(), Phase::FadingOut) << "pointer not on the alert";

    alert.showAlert();
    QTest::mouseClick(&alert, Qt::LeftButton, {}, alert.closeButtonRect().center());
    EXPECT_EQ(alert.phase(), Phase::Hidden);
    EXPECT_FALSE(alert.isVisible());
}

TEST_F(Alert, NewAlertReplacesAShowingOne) {
    alert.showAlert();
    // Waits for full opacity first, so that the 0.0 below shows the fade starting over and not
    // merely going on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return alert.phase() == Phase::Shown; }, 60000));
    alert.setMessageText("neu");
    alert.showAlert();
    EXPECT_EQ(alert.phase(), Phase::FadingIn);
    EXPECT_DOUBLE_EQ(alert.windowOpacity(), 0.0);
}

TEST(Balloon, CutsLongTextsAndAnEmptyCallRemoves) {
    TrayIcon tray;
    // Both texts are longer than a balloon takes: of 100 characters the title keeps 63, and of 300
    // the text keeps 255.
    tray.showBalloon(QString(100, 't'), QString(300, 'x'), BalloonKind::Error, 5000, false);
    EXPECT_EQ(tray.balloon().title().size(), 63);
    EXPECT_EQ(tray.balloon().text().size(), 255);
    EXPECT_TRUE(tray.balloon().isVisible());
    tray.showBalloon("", "", BalloonKind::None, 5000, false);
    EXPECT_FALSE(tray.balloon().isVisible());
    tray.showBalloon("a", "b", BalloonKind::Information, 5000, false);
    tray.removeBalloon();
    EXPECT_FALSE(tray.balloon().isVisible());
}

} // namespace
} // namespace mirvel
