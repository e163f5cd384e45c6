/*
 * Drives RefreshNotices by hand and checks which balloons and alerts it asks for. record() turns
 * both signals into lines of text, so a test can compare a whole history, order included, with a
 * plain list of strings. What gets told depends on the mode given to setMode(), on whether
 * startupFinished() has been called, and on whether the refresh before failed as well. This state
 * stays in the object, so tests that need a clean history for each mode make a new one.
 */
#include "notices/refresh_notices.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// Records what the notices ask to be shown, one line each.
void record(RefreshNotices& notices, std::vector<std::string>& shown) {
    // Both slots keep a reference to shown and have no receiver object, so they stay connected as
    // long as notices lives. The vector must still exist whenever a signal is sent.
    QObject::connect(&notices, &RefreshNotices::balloonWanted,
                     [&shown](const QString& title, const QString& text, BalloonKind kind) {
                         // The kind is written as its number, which lets the expected lines tell a
                         // success (2), a failure (3) and a trial message (0) apart.
                         shown.push_back("balloon " + std::to_string(int(kind)) + ": " +
                                         title.toStdString() + " / " + text.toStdString());
                     });
    QObject::connect(&notices, &RefreshNotices::alertWanted,
                     [&shown](const QString& header, const QString& text) {
                         shown.push_back("alert: " + header.toStdString() + " / " +
                                         text.toStdString());
                     });
}

class Notices : public testing::Test {
protected:
    RefreshNotices notices;
    std::vector<std::string> shown;
    void SetUp() override { record(notices, shown); }
};

const std::string kRefreshed =
    "Aktualisieren erfolgreich / Der Mirvel wurde soeben erfolgreich aktualisiert.";

TEST_F(Notices, RefreshIsToldAsTheModeSaysOnceStartUpIsOver) {
    struct Case {
        std::int32_t stored; // prefs/F5
        std::vector<std::string> shown;
    };
    // Bits above the low byte do not count: 257 is 256 + 1 and gives the same balloon as 1. Modes
    // 3 and 4 stay silent because a successful refresh alone is no change of the plan.
    for (const Case& c :
         {Case{1, {"balloon 2: " + kRefreshed}}, Case{257, {"balloon 2: " + kRefreshed}},
          Case{2, {"alert: " + kRefreshed}}, Case{0, {}}, Case{3, {}}, Case{4, {}}, Case{5, {}},
          Case{255, {}}, Case{-1, {}}}) {
        // One object serves all the cases, so the lines of the case before are dropped first. A
        // success is told each time, even right after another one.
        notices.setMode(notifyModeOf(c.stored));
        shown.clear();
        notices.startupFinished();
        notices.refreshSucceeded();
        EXPECT_EQ(shown, c.shown) << c.stored;
    }
}

TEST_F(Notices, NothingIsToldDuringStartUp) {
    for (NotifyMode mode : {NotifyMode::Balloon, NotifyMode::Alert}) {
        // startupFinished() is left out on purpose: without it neither a success nor a failure may
        // reach the user, whatever the mode.
        RefreshNotices starting;
        std::vector<std::string> told;
        record(starting, told);
        starting.setMode(mode);
        starting.refreshSucceeded();
        starting.refreshFailed("Server nicht erreichbar");
        EXPECT_TRUE(told.empty());
    }
}

TEST_F(Notices, AFailureIsToldOnceForARunOfFailures) {
    // The reason is handed over without a full stop; the notice puts it into its sentence and adds
    // the stop.
    const std::string failed =
        "Aktualisieren fehlgeschlagen / Der Mirvel konnte nicht "
        "aktualisiert werden: Server nicht erreichbar (Verbindung abgelehnt).";
    for (NotifyMode mode : {NotifyMode::Balloon, NotifyMode::Alert}) {
        const std::string how = mode == NotifyMode::Balloon ? "balloon 3: " : "alert: ";
        const std::string success =
            (mode == NotifyMode::Balloon ? "balloon 2: " : "alert: ") + kRefreshed;
        RefreshNotices n;
        std::vector<std::string> told;
        record(n, told);
        n.setMode(mode);
        n.startupFinished();
        // Five calls give three lines: the first failure is told, the next two are swallowed, the
        // success ends the run, and so the last failure is told again.
        for (int tick = 0; tick < 3; ++tick)
            n.refreshFailed("Server nicht erreichbar (Verbindung abgelehnt)");
        n.refreshSucceeded();
        n.refreshFailed("Server nicht erreichbar (Verbindung abgelehnt)");
        EXPECT_EQ(told, (std::vector<std::string>{how + failed, success, how + failed}));
    }
}

TEST_F(Notices, AChangedPlanIsToldInTheModesForChangesOnly) {
    struct Case {
        std::int32_t stored;
        std::vector<std::string> shown;
    };
    const std::string changed = "Plan geändert / Neu: Di, 15.12., 3-4, Physik";
    // 259 is 256 + 3 and acts as 3. Modes 1 and 2 report refreshes, not changes, so they are
    // silent here.
    for (const Case& c : {Case{0, {}}, Case{1, {}}, Case{2, {}}, Case{3, {"balloon 2: " + changed}},
                          Case{4, {"alert: " + changed}}, Case{259, {"balloon 2: " + changed}}}) {
        RefreshNotices n;
        std::vector<std::string> told;
        record(n, told);
        n.setMode(notifyModeOf(c.stored));
        // Not held back by the start-up: the first refresh tells what
        // changed while the program was not running.
        n.planChanged("Neu: Di, 15.12., 3-4, Physik");
        EXPECT_EQ(told, c.shown) << c.stored;
    }
}

TEST_F(Notices, TheModesForChangesOnlyTellAFailureToo) {
    notices.setMode(NotifyMode::ChangesAlert);
    notices.startupFinished();
    notices.refreshFailed("Server nicht erreichbar");
    notices.refreshFailed("Server nicht erreichbar");
    // Stops the test if nothing was shown, since the next line reads the first entry.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with("alert: Aktualisieren fehlgeschlagen")) << shown[0];
}

TEST_F(Notices, WelcomeNamesTheProgramAndTheAuthor) {
    test::ScopedEnv author("MIRVEL_AUTHOR", "Anna Berger");
    test::ScopedEnv mail("MIRVEL_AUTHOR_MAIL", "anna@schule.example");
    // Neither a mode nor the end of the start-up has been set, so the welcome depends on neither.
    // Both variables must be in place before this call, because the text quotes them.
    notices.welcome();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "alert: Mirvel / Willkommen bei mirvel_feature_tests von Anna Berger!\n"
                        "Um den Mirvel anzusehen, zeigen Sie mit der Maus auf das Icon.\n"
                        "Kritik, Fragen und Anregungen bitte per E-Mail an anna@schule.example.\n"
                        "Viel Spass mit dem Mirvel.");
}

TEST_F(Notices, TryingAModeShowsItsTestWhateverTheModeInForce) {
    // Six calls give four lines, as None and the mode made from -1 have nothing to show. The
    // change modes show a sample of a changed plan instead of the plain test text.
    notices.tryMode(NotifyMode::Balloon);
    notices.tryMode(NotifyMode::Alert);
    notices.tryMode(NotifyMode::None);
    notices.tryMode(notifyModeOf(-1));
    notices.tryMode(NotifyMode::ChangesBalloon);
    notices.tryMode(NotifyMode::ChangesAlert);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[0].starts_with("balloon 0: Testnachricht / Lorem ipsum nec te falli"))
        << shown[0];
    EXPECT_TRUE(shown[1].starts_with("alert: Testnachricht / Lorem ipsum debitis")) << shown[1];
    const std::string sample = "Plan geändert / Neu: Di, 15.12., 3-4, Physik, Bauer, Moser, "
                               "Physiksaal\nEntfällt nicht mehr: Mo, 14.12., 5, Englisch, Gruber, "
                               "entfällt";
    EXPECT_EQ(shown[2], "balloon 0: " + sample);
    EXPECT_EQ(shown[3], "alert: " + sample);
    EXPECT_EQ(notices.mode(), NotifyMode::None) << "only saving sets the mode";
}

} // namespace
} // namespace mirvel
