#include <QCoreApplication>
#include <gtest/gtest.h>

// The network's fetch turns Qt's event loop on the calling thread; nothing
// here needs a display.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
