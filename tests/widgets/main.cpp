#include "plan_view.h"
#include "qt/application.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A test that ended the application (the menu's command, the end of the
// session) leaves every event loop started after it told to return at once;
// the tests after it get an application whose loops run.
class RunningApplication : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        if (!mirvel::Application::instance()->isTerminated())
            return;
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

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
    mirvel::PlanView::prepare();
    mirvel::Application application(argc, argv);
    application.setTitle("Mirvel");
    testing::UnitTest::GetInstance()->listeners().Append(new RunningApplication);
    return RUN_ALL_TESTS();
}
