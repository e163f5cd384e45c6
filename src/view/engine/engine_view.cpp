#include "engine/engine_view.h"

#include "text/encoding.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace mirvel {

namespace {

bool webScheme(const QString& scheme) {
    return scheme == "http" || scheme == "https";
}

// Every request a page makes passes here. A plan page may draw images; it
// may not load style sheets, fonts or frames, talk (XHR, fetch, WebSocket,
// beacons, reports), start workers or plug-ins, or reach local files: the
// same as the light view, which asks for nothing else.
class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        using Info = QWebEngineUrlRequestInfo;
        const QString scheme = info.requestUrl().scheme();
        const bool schemeAllowed = webScheme(scheme) ||
                                   scheme == QLatin1String(PlanView::documentScheme()) ||
                                   scheme == "data";
        bool typeAllowed = false;
        switch (info.resourceType()) {
        case Info::ResourceTypeMainFrame:
        case Info::ResourceTypeImage:
            typeAllowed = true;
            break;
        default:
            break;
        }
        if (!schemeAllowed || !typeAllowed)
            info.block(true);
    }
};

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

class EngineView::Page : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, EngineView* view)
        : QWebEnginePage(profile, view), view_(view) {}

protected:
    QWebEnginePage* createWindow(WebWindowType) override {
        emit view_->newWindowRefused();
        return nullptr;
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return navigationAllowed(url);
    }
    // A page may not put words in the program's mouth: no script dialog
    // ever shows, and none waits for an answer.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }

private:
    EngineView* view_;
};

void EngineView::prepareEngine() {
    // The engine's sandbox cannot start for root; without this the view
    // stays empty when the program runs as root (containers, kiosks).
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Not a local scheme: a document shown from memory has no more rights
    // than a page from the web.
    QWebEngineUrlScheme scheme(documentScheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags({});
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The engine's own context menu would offer "Back" out of the plan; the
// view's owner shows its own.
class EngineView::Web : public QWebEngineView {
public:
    explicit Web(EngineView* view) : QWebEngineView(view), view_(view) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        emit view_->contextMenuWanted(event->globalPos());
    }

private:
    EngineView* view_;
};

EngineView::EngineView(QWidget* parent) : PlanView(parent), web_(new Web(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(web_);
    setFocusProxy(web_);
    // Off the record: nothing of the plan is cached or stored on disk.
    profile_ = new QWebEngineProfile(this);
    handler_ = new MemoryDocumentHandler(profile_);
    profile_->installUrlSchemeHandler(documentScheme(), handler_);
    profile_->setUrlRequestInterceptor(new RequestGuard(profile_));
    QWebEngineSettings* s = profile_->settings();
    for (auto off :
         {QWebEngineSettings::JavascriptEnabled, QWebEngineSettings::JavascriptCanOpenWindows,
          QWebEngineSettings::JavascriptCanAccessClipboard, QWebEngineSettings::JavascriptCanPaste,
          QWebEngineSettings::LocalStorageEnabled,
          QWebEngineSettings::LocalContentCanAccessFileUrls,
          QWebEngineSettings::LocalContentCanAccessRemoteUrls,
          QWebEngineSettings::HyperlinkAuditingEnabled, QWebEngineSettings::PluginsEnabled,
          QWebEngineSettings::PdfViewerEnabled, QWebEngineSettings::ScreenCaptureEnabled,
          QWebEngineSettings::WebGLEnabled, QWebEngineSettings::AutoLoadIconsForPage,
          QWebEngineSettings::DnsPrefetchEnabled, QWebEngineSettings::NavigateOnDropEnabled,
          QWebEngineSettings::AllowWindowActivationFromJavaScript,
          QWebEngineSettings::FullScreenSupportEnabled})
        s->setAttribute(off, false);
    // mailto: and the like would hand the page's choice to another program.
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    makePage();
}

EngineView::~EngineView() {
    // The page must go before the profile it was made from.
    delete page();
}

QWebEnginePage* EngineView::page() const {
    return web_->page();
}

void EngineView::makePage() {
    auto* page = new Page(profile_, this);
    web_->setPage(page);
    connect(page, &QWebEnginePage::loadingChanged, this, &EngineView::onLoadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                onRendererGone(int(status));
            });
}

void EngineView::navigate(const QUrl& url) {
    pending_ = url;
    setState(State::Loading);
    page()->load(url);
}

bool EngineView::showBlank(int waitMs) {
    navigate(QUrl("about:blank"));
    if (waitUntilReady(waitMs))
        return true;
    // The renderer is hung (a script loop) or gone: end it and start over
    // with a fresh page, so a hostile page cannot keep the next plan away.
    QWebEnginePage* old = page();
    old->disconnect(this);
    const qint64 pid = old->renderProcessPid();
    if (pid > 0 && pid != ::getpid())
        ::kill(pid_t(pid), SIGKILL);
    makePage();
    delete old;
    navigate(QUrl("about:blank"));
    // A fresh renderer runs no script of the page; how long it takes to
    // start is the machine's load, not a sign of a hang, so it gets time.
    constexpr int kFreshRendererWaitMs = 60000;
    return waitUntilReady(std::max(waitMs, kFreshRendererWaitMs));
}

void EngineView::onRendererGone(int status) {
    if (status == QWebEnginePage::NormalTerminationStatus)
        return;
    // A renderer that dies under the plan (killed for its memory, crashed)
    // would leave the view dead until the next refresh, which with "Nie"
    // never comes: show the plan once more in a fresh one.
    if (reshown_ || pending_.scheme().toLatin1() != documentScheme())
        return;
    reshown_ = true;
    const QUrl url = pending_;
    QTimer::singleShot(0, this, [this, url] {
        if (pending_ == url)
            page()->load(url);
    });
}

void EngineView::loadFromMemory(std::shared_ptr<const std::string> html) {
    // Resizing keeps the memory of the last document once its reply is done.
    QByteArray& document = handler_->document;
    document.resize(qsizetype(html->size()));
    std::memcpy(document.data(), html->data(), html->size());
    // ... but not the memory of one big plan for the rest of the run.
    if (document.capacity() > (1 << 20) && document.capacity() > 2 * document.size())
        document.squeeze();
    static quint64 serial = 0;
    pending_ = QUrl(QString::fromLatin1(documentScheme()) + ":/plan/" + QString::number(++serial));
    reshown_ = false;
    setState(State::Loading);
    page()->load(pending_);
}
const QByteArray& EngineView::memoryDocument() const {
    return handler_->document;
}

void EngineView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    const bool finished = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                          info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // A link the user follows is a navigation of its own.
        pending_ = info.url();
        setState(State::Loading);
        return;
    }
    // A load that was overtaken by a newer one does not make the view ready.
    if (info.url() == pending_ || pending_.isEmpty())
        setState(State::Complete);
    if (finished && info.url().scheme().toLatin1() != documentScheme())
        emit navigationCompleted(info.url());
}

void EngineView::copySelection() {
    web_->triggerPageAction(QWebEnginePage::Copy);
}

void EngineView::selectAll() {
    web_->triggerPageAction(QWebEnginePage::SelectAll);
}

} // namespace mirvel
