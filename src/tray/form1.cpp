/*
 * Sets up the frameless plan window, ties its timer and view to their handlers and then runs
 * FormCreate.
 */
#include "form1.h"

#include "../platform/application.h"
#include "../platform/browser_view.h"
#include "../platform/timer.h"

namespace mirvel {

TForm1::TForm1(Application& application)
    : Timer1(new Timer(120000, true, this)), WebBrowser1(new BrowserView(this)),
      application_(application) {
    setWindowTitle("Mirvel");
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    resize(434, 610);
    move(484, 155);
    WebBrowser1->setGeometry(2, 40, 430, 568);

    // Guarded on each tick, as an exception must not leave a slot into Qt's event loop.
    connect(Timer1, &Timer::OnTimer, this,
            [this] { application_.guarded([this] { Timer1Timer(); }); });
    connect(WebBrowser1, &BrowserView::NewWindow2, this, &TForm1::WebBrowser1NewWindow2);
    connect(WebBrowser1, &BrowserView::NavigateComplete2, this,
            &TForm1::WebBrowser1NavigateComplete2);

    // Last, so that FormCreate finds the view placed and the handlers connected.
    application_.guarded([this] { FormCreate(); });
}

void TForm1::WebBrowser1NewWindow2(bool& cancel) {
    cancel = true;
}

void TForm1::WebBrowser1NavigateComplete2(const QUrl&) {}

} // namespace mirvel
