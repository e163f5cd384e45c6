#include "engine/engine_view.h"

#include <QApplication>
#include <gtest/gtest.h>

// The browser engine view's tests: the view's contract and what only an
// engine that can run scripts needs.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    mirvel::EngineView::prepareEngine();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
