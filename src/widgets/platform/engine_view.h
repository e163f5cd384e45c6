#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace mirvel {

class MemoryDocumentHandler;

// The embedded HTML view: navigation with a ready state, documents loaded
// from memory (of any size, no temporary file), new windows refused, and one
// navigationCompleted for every navigation that completes, except the loads
// from memory.
//
// The plan arrives over plain HTTP, so whoever sits on the network path
// writes what this view shows. It is shown contained: no scripts, no dialogs,
// no file access, no requests of its own beyond images, style sheets and
// fonts, and navigation only to http, https, about:blank and the document
// scheme. A page that hangs or kills its renderer gets a fresh one.
class BrowserView : public QWebEngineView {
    Q_OBJECT
public:
    // Must run before the application object is created.
    static void prepareEngine();

    explicit BrowserView(QWidget* parent = nullptr);
    ~BrowserView() override;

    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    void navigate(const QUrl& url);
    int readyState() const { return readyState_; }
    // Navigates to about:blank and serves window messages until the view is
    // ready. When that takes longer than waitMs (a hung or dead renderer),
    // the page gets a fresh renderer and the blank page is tried once more.
    // False when the view is still not ready.
    bool showBlank(int waitMs);
    // Whether the view may go to the URL, whatever starts the navigation.
    static bool navigationAllowed(const QUrl& url);
    // Shows the bytes as an HTML document; they are served from memory.
    void loadFromMemory(std::string_view html);
    // The bytes of the last document loaded from memory.
    const QByteArray& memoryDocument() const;

signals:
    void readyStateChanged(int state);
    // The page tried to open a new window; none opens, the view has none.
    void newWindowRefused();
    void navigationCompleted(const QUrl& url);
    // The user asked for the view's context menu at a point on the screen;
    // the engine's own menu never shows.
    void contextMenuWanted(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Page;
    void makePage();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onRendererGone(int status);
    bool waitUntilReady(int waitMs);
    void setReadyState(int state);

    QWebEngineProfile* profile_;
    MemoryDocumentHandler* handler_;
    int readyState_ = Uninitialized;
    QUrl pending_;
    // The memory document was shown again after its renderer died; once is
    // enough for a page that kills every renderer it gets.
    bool reshown_ = false;
};

} // namespace mirvel
