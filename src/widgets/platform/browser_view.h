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
// NavigateComplete2 for every navigation that completes, except the loads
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

    void Navigate(const QUrl& url);
    int ReadyState() const { return readyState_; }
    // Navigates to about:blank and serves window messages until the view is
    // ready. When that takes longer than waitMs (a hung or dead renderer),
    // the page gets a fresh renderer and the blank page is tried once more.
    // False when the view is still not ready.
    bool ShowBlank(int waitMs);
    // Whether the view may go to the URL, whatever starts the navigation.
    static bool navigationAllowed(const QUrl& url);
    // Shows the bytes as an HTML document; they are served from memory.
    void LoadFromMemory(std::string_view html);
    // The bytes of the last document loaded from memory.
    const QByteArray& MemoryDocument() const;

signals:
    void ReadyStateChanged(int state);
    // Whatever the page tries to open in a new window; setting cancel keeps
    // it from opening. No new window opens either way: the view has none.
    void NewWindow2(bool& cancel);
    void NavigateComplete2(const QUrl& url);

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
