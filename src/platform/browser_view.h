#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineLoadingInfo;

namespace mirvel {

class MemoryDocumentHandler;

// The embedded HTML view: navigation with a ready state, documents loaded
// from memory (of any size, no temporary file), new windows refused, and one
// NavigateComplete2 for every navigation that completes, except the loads
// from memory.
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
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void setReadyState(int state);

    MemoryDocumentHandler* handler_;
    int readyState_ = Uninitialized;
    QUrl pending_;
};

} // namespace mirvel
