// Linked into a build whose view is the browser engine.
#include "engine/engine_view.h"

namespace mirvel {

PlanView* PlanView::create(QWidget* parent) {
    return new EngineView(parent);
}

void PlanView::prepare() {
    EngineView::prepareEngine();
}

} // namespace mirvel
