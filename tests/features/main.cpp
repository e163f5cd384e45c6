#include <QCoreApplication>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

// The features need an event loop for their timers and nothing else: no
// display, no window, no browser engine.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Times are told in local time; the tests read it as UTC.
    setenv("TZ", "UTC", 1);
    tzset();
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
