// Linked into a build whose view is the light one.
#include "view/light_view.h"

namespace mirvel {

BrowserView* BrowserView::create(QWidget* parent) {
    return new LightView(parent);
}

void BrowserView::prepare() {}

} // namespace mirvel
