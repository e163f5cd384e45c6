#include "qt/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace mirvel {
namespace {

// An error that a dialog's "Speichern" causes opens as the dialog's own
// box, which window managers keep above it.
TEST(MessageBoxes, ABoxCausedInADialogBelongsToIt) {
    QDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* owner = nullptr;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        QWidget* box = QApplication::activeModalWidget();
        seen = true;
        owner = box->parentWidget();
        static_cast<QMessageBox*>(box)->accept();
    });
    showMessageBox(BoxKind::Error, "Mirvel", "In /x kann nicht geschrieben werden");
    EXPECT_TRUE(seen);
    EXPECT_EQ(owner, &dialog);
}

} // namespace
} // namespace mirvel
