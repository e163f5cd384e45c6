#include "platform/application.h"
#include "platform/browser_view.h"

#include <gtest/gtest.h>

// One application object for all widget tests, as in the program.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Headless unless a test run asks for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    mirvel::BrowserView::prepareEngine();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    return RUN_ALL_TESTS();
}
