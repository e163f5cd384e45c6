#pragma once

#include "plan_view.h"

#include <QPoint>
#include <QString>
#include <memory>

namespace mirvel::test {

// What the view's contract tests need of one kind of view beyond its
// interface: to make one, to read the text it shows, and to click an
// element of the page where the view drew it. Each test program that runs
// the contract defines it for the view it tests.
struct ViewProbe {
    static std::unique_ptr<PlanView> make();
    // Waits until the view shows the last document it was given.
    static bool waitUntilShown(PlanView& view, int waitMs);
    static QString bodyText(PlanView& view);
    static void click(PlanView& view, const QString& elementId);
};

} // namespace mirvel::test
