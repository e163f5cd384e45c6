/*
 * Implements the view probe on the light view, reading text and positions straight from its layout
 * instead of asking a script. waitUntilShown() comes first, because the other calls need a
 * finished layout. The views passed in must be LightView objects, since they are cast without a
 * check.
 */
#include "light/light_view.h"
#include "light/page_text.h"
#include "view/view_probe.h"

#include <QTest>
#include <gtest/gtest.h>

namespace mirvel::test {

std::unique_ptr<PlanView> ViewProbe::make() {
    auto view = std::make_unique<LightView>();
    view->resize(434, 400);
    view->show();
    return view;
}

bool ViewProbe::waitUntilShown(PlanView& view, int waitMs) {
    auto& light = static_cast<LightView&>(view);
    return QTest::qWaitFor(
        [&] { return light.state() == PlanView::State::Complete && !light.busy(); }, waitMs);
}

QString ViewProbe::bodyText(PlanView& view) {
    auto& light = static_cast<LightView&>(view);
    // This replaces whatever selection the test had made before.
    light.selectAll();
    return light.selectedText();
}

void ViewProbe::click(PlanView& view, const QString& elementId) {
    auto& light = static_cast<LightView&>(view);
    ASSERT_TRUE(light.layout());
    const auto element =
        light.layout()->document->root()->select_one(("#" + elementId).toStdString());
    ASSERT_TRUE(element);
    // An inline element has no box of its own; its first word has.
    const PageText text = PageText::of(element);
    const litehtml::position box = element->get_placement();
    // Without words, as with an image, the middle of the box is clicked: x 10 and width 40 give
    // 30.
    const QPoint at = text.words.empty() ? QPoint(box.x + box.width / 2, box.y + box.height / 2)
                                         : text.words.front().box.center();
    QTest::mouseClick(light.focusProxy(), Qt::LeftButton, {}, at);
}

} // namespace mirvel::test
