// Linked into a build whose view is the browser engine.
#include "view/engine_view.h"

namespace mirvel {

BrowserView* BrowserView::create(QWidget* parent) {
    return new EngineView(parent);
}

void BrowserView::prepare() {
    EngineView::prepareEngine();
}

} // namespace mirvel
