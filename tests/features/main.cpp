#include <QCoreApplication>
#include <gtest/gtest.h>

// The features need an event loop for their timers and nothing else: no
// display, no window, no browser engine.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
