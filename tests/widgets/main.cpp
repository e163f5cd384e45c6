#include "platform/application.h"
#include "platform/browser_view.h"

#include <gtest/gtest.h>

// One application object for all widget tests, as in the program.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Headless unless a test run asks for a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No desktop's notification server: balloons are our own window here,
    // whatever session the tests run in. The end-to-end run tries a real
    // server.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirvel-test-bus");
    mirvel::BrowserView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    return RUN_ALL_TESTS();
}
