// Linked into a build whose view is the light one.
#include "light/light_view.h"

namespace mirvel {

PlanView* PlanView::create(QWidget* parent) {
    return new LightView(parent);
}

void PlanView::prepare() {}

} // namespace mirvel
