/*
 * Runs UpdateChecker against a fake fetch and counts how often it reports a newer release. A test
 * sets the answer and, where needed, the stored switch, calls start() to build a checker on those
 * settings, and lets checkWhole() wait for the outcome. The result arrives through the event loop,
 * so looking at the count straight after check() would be too early.
 */
#include "features/fake_fetch.h"
#include "net/release.h"
#include "update_check/update_checker.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace mirvel {
namespace {

class Checker : public testing::Test, protected test::FeatureEnvironment {
protected:
    // Declared before the checker and so destroyed after it. The checker asks through this object,
    // and an answer changed after start() still reaches it.
    test::FakeFetch fetch;
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>();
    std::unique_ptr<UpdateChecker> checker;
    int found = 0;
    // A checker as a start makes it, on the settings stored now.
    void start() {
        // The old checker goes first, because it was built on the settings object that is replaced
        // next.
        checker.reset();
        settings = std::make_unique<SettingsStore>();
        checker = std::make_unique<UpdateChecker>(fetch.function(), *settings);
        QObject::connect(checker.get(), &UpdateChecker::newerReleaseFound, [this] { ++found; });
    }
    void SetUp() override { start(); }
    // One check to its end: the answer comes through the event loop.
    static void checkWhole(UpdateChecker& checker) {
        checker.check();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !checker.checking(); }, 60000));
    }
};

// This program's release is 8.
TEST_F(Checker, FollowsTheVersionBodyAndTheSwitch) {
    struct Case {
        const char* body;
        const char* update; // nullptr: key missing
        bool found;
    };
    // A stored 0 alone switches the check off; -1, 1, abc or a missing key leave it on. Blanks
    // before the number are accepted, but a line end after it spoils it, so "12\n" is not newer
    // than 8.
    for (const Case& c :
         {Case{"9", nullptr, true}, Case{"9", "0", false}, Case{"9", "-1", true},
          Case{"9", "1", true}, Case{"9", "abc", true}, Case{"8", nullptr, false},
          Case{"-3", nullptr, false}, Case{"  12", nullptr, true}, Case{"12\n", nullptr, false},
          Case{"$10", nullptr, true}, Case{"", nullptr, false}, Case{"Status:404", nullptr, false},
          Case{"Status:500", nullptr, false}}) {
        fetch.answer = test::answered(c.body);
        // The file must be written before start(), which makes the settings anew.
        store(c.update ? std::string("[prefs]\nUpdate=") + c.update + "\n" : "");
        start();
        found = 0;
        checkWhole(*checker);
        EXPECT_EQ(found, c.found ? 1 : 0)
            << "[" << c.body << "] Update=" << (c.update ? c.update : "-");
    }
}

TEST_F(Checker, AsksTheVersionFileWithItsShortLimit) {
    checkWhole(*checker);
    ASSERT_EQ(fetch.calls.size(), 1u);
    EXPECT_EQ(fetch.calls[0].url, "http://plan.test/version.txt");
    EXPECT_EQ(fetch.calls[0].limits.totalSeconds, kVersionFileLimits.totalSeconds);
}

TEST_F(Checker, WhateverFailsIsSilent) {
    UpdateChecker throwing(
        [](const FetchRequest&, const FetchLimits&, const FetchScope&) -> FetchResult {
            throw std::runtime_error("no network");
        },
        *settings);
    EXPECT_NO_THROW(checkWhole(throwing));
    fetch.answer = test::answered("9");
    // This second slot throws out of the signal itself, so the check has to survive a failing
    // listener as well as a failing fetch.
    QObject::connect(checker.get(), &UpdateChecker::newerReleaseFound,
                     [] { throw std::runtime_error("the notice failed"); });
    EXPECT_NO_THROW(checkWhole(*checker));
}

} // namespace
} // namespace mirvel
