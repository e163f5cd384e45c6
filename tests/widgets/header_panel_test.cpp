/*
 * Checks what a screen reader gets from a HeaderPanel, going through the panel's accessible
 * interface as such a reader would. The fixture shows a real window with a caption, a menu and one
 * child label, then fetches the interface that the tests start from. Children 0 and 1 are the
 * painted caption and close buttons, and real child widgets follow from index 2. Positions are
 * compared in screen coordinates, and presses go through the accessible action instead of mouse
 * events.
 */
#include "panel/header_panel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace mirvel {
namespace {

// The header's buttons are painted, not widgets: a screen reader (and an
// end-to-end test) finds them only through the panel's accessible children.
class HeaderPanelAccessibility : public ::testing::Test {
protected:
    void SetUp() override {
        panel.setCaption("Mirvel");
        panel.setDropDownMenu(&menu);
        menu.addAction("Aktualisieren");
        body = new QLabel("Plan", &panel);
        body->setGeometry(panel.clientRect());
        panel.resize(434, 610);
        panel.move(200, 100);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        accessible = QAccessible::queryAccessibleInterface(&panel);
        ASSERT_NE(accessible, nullptr);
    }
    QRect onScreen(const QRect& r) { return QRect(panel.mapToGlobal(r.topLeft()), r.size()); }
    // Requires exactly one action and runs it by whatever name it reports. A failed ASSERT leaves
    // only this helper; the calling test goes on to its own checks.
    static void press(QAccessibleInterface* button) {
        QAccessibleActionInterface* actions = button->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_EQ(actions->actionNames().size(), 1);
        actions->doAction(actions->actionNames().front());
    }

    HeaderPanel panel;
    QMenu menu;
    // Owned by the panel as its Qt parent, so the fixture does not delete it.
    QLabel* body = nullptr;
    QAccessibleInterface* accessible = nullptr;
};

TEST_F(HeaderPanelAccessibility, NamesBothButtonsWhereTheyAreDrawn) {
    ASSERT_EQ(accessible->childCount(), 3);
    QAccessibleInterface* caption = accessible->child(0);
    QAccessibleInterface* close = accessible->child(1);
    EXPECT_EQ(caption->text(QAccessible::Name), "Mirvel");
    EXPECT_EQ(caption->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(caption->rect(), onScreen(panel.captionButtonRect()));
    EXPECT_EQ(close->text(QAccessible::Name), "Schließen");
    EXPECT_EQ(close->role(), QAccessible::Button);
    EXPECT_EQ(close->rect(), onScreen(panel.closeButtonRect()));

    // The tree holds together both ways, and the point of the close glyph
    // is the close button's.
    EXPECT_EQ(close->parent(), accessible);
    EXPECT_EQ(accessible->indexOfChild(close), 1);
    const QPoint glyph = onScreen(panel.closeButtonRect()).center();
    EXPECT_EQ(accessible->childAt(glyph.x(), glyph.y()), close);
    // Asked again, the same buttons: a reader's references stay good.
    EXPECT_EQ(accessible->child(1), close);
}

TEST_F(HeaderPanelAccessibility, KeepsThePanelsOwnWidgetsAfterTheButtons) {
    QAccessibleInterface* third = accessible->child(2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->object(), body);
    EXPECT_EQ(accessible->indexOfChild(third), 2);
    // One past the last child gives null, matching the count of 3.
    EXPECT_EQ(accessible->child(3), nullptr);
}

TEST_F(HeaderPanelAccessibility, PressingTheButtonsDoesWhatAClickDoes) {
    QSignalSpy closed(&panel, &HeaderPanel::closeClicked);
    press(accessible->child(1));
    EXPECT_EQ(closed.size(), 1);

    press(accessible->child(0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 10000));
    // Still 1 from the first press: the caption button opens the menu without emitting
    // closeClicked.
    EXPECT_EQ(closed.size(), 1);
}

} // namespace
} // namespace mirvel
