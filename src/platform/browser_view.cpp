#include "browser_view.h"

#include "../core/encoding.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace mirvel {

namespace {
const QByteArray kScheme = "mirvel-document";
} // namespace

class MemoryDocumentHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    QByteArray document;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        auto* buffer = new QBuffer(job);
        buffer->setData(document);
        buffer->open(QIODevice::ReadOnly);
        const bool utf8 = isValidUtf8({document.constData(), std::size_t(document.size())});
        job->reply(utf8 ? "text/html;charset=utf-8" : "text/html;charset=windows-1252", buffer);
    }
};

class BrowserView::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, BrowserView* view)
        : QWebEnginePage(profile, view), view_(view) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override {
        bool cancel = false;
        emit view_->NewWindow2(cancel);
        return nullptr;
    }

private:
    BrowserView* view_;
};

void BrowserView::prepareEngine() {
    // The engine's sandbox cannot start for root; without this the view
    // stays empty when the program runs as root (containers, kiosks).
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

BrowserView::BrowserView(QWidget* parent) : QWebEngineView(parent) {
    // Off the record: nothing of the plan is cached or stored on disk.
    auto* profile = new QWebEngineProfile(this);
    handler_ = new MemoryDocumentHandler(profile);
    profile->installUrlSchemeHandler(kScheme, handler_);
    auto* page = new Page(profile, this);
    setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &BrowserView::onLoadingChanged);
}

BrowserView::~BrowserView() {
    // The page must go before the profile it was made from.
    delete page();
}

void BrowserView::Navigate(const QUrl& url) {
    pending_ = url;
    setReadyState(Loading);
    page()->load(url);
}

void BrowserView::LoadFromMemory(std::string_view html) {
    // Resizing keeps the memory of the last document once its reply is done.
    QByteArray& document = handler_->document;
    document.resize(qsizetype(html.size()));
    std::memcpy(document.data(), html.data(), html.size());
    static quint64 serial = 0;
    pending_ = QUrl(QString::fromLatin1(kScheme) + ":/plan/" + QString::number(++serial));
    setReadyState(Loading);
    page()->load(pending_);
}

const QByteArray& BrowserView::MemoryDocument() const {
    return handler_->document;
}

void BrowserView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    const bool finished = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                          info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // A link the user follows is a navigation of its own.
        pending_ = info.url();
        setReadyState(Loading);
        return;
    }
    // A load that was overtaken by a newer one does not make the view ready.
    if (info.url() == pending_ || pending_.isEmpty())
        setReadyState(Complete);
    if (finished && info.url().scheme().toLatin1() != kScheme)
        emit NavigateComplete2(info.url());
}

void BrowserView::setReadyState(int state) {
    if (state == readyState_)
        return;
    readyState_ = state;
    emit ReadyStateChanged(state);
}

} // namespace mirvel
