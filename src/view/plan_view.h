#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

namespace mirvel {

// The plan view, an HTML view: navigation with a state, documents loaded
// from memory (of any size, no temporary file), new windows refused, and one
// navigationCompleted for every navigation that completes, except the loads
// from memory.
//
// The plan arrives over plain HTTP, so whoever sits on the network path
// writes what this view shows. It is shown contained: no scripts, no
// dialogs, no file access, no requests of its own beyond images, and
// navigation only to http, https, about:blank and the document scheme.
//
// A build has one of two: a light view that lays the page out itself (the
// default), or a browser engine (for pages that need scripts).
class PlanView : public QWidget {
    Q_OBJECT
public:
    // The build's view.
    static PlanView* create(QWidget* parent = nullptr);
    // Must run before the application object is created.
    static void prepare();

    using QWidget::QWidget;
    ~PlanView() override;

    // Where the view stands: nothing asked of it yet, a navigation under
    // way, the last one done.
    enum class State { Empty, Loading, Complete };
    Q_ENUM(State)

    virtual void navigate(const QUrl& url) = 0;
    // Where the view is or goes: about:blank, the document scheme for a
    // document from memory, or a page.
    virtual QUrl url() const = 0;
    State state() const { return state_; }
    // Navigates to about:blank and serves window messages until the view is
    // ready. False when it is not ready after waitMs.
    virtual bool showBlank(int waitMs) = 0;
    // Shows the bytes as an HTML document, read as UTF-8 when they are valid
    // UTF-8 and as windows-1252 otherwise; they are served from memory. The
    // view shares them: a plan of many megabytes is not copied on the
    // window's thread.
    virtual void loadFromMemory(std::shared_ptr<const std::string> html) = 0;
    void loadFromMemory(std::string html) {
        loadFromMemory(std::make_shared<const std::string>(std::move(html)));
    }
    // Whether the view holds its document until it is seen: the navigation
    // completes only when the view shows.
    virtual bool waitsToBeSeen() const { return false; }
    // The bytes of the last document loaded from memory.
    virtual const QByteArray& memoryDocument() const = 0;
    // The selected text onto the clipboard; the whole page selected.
    virtual void copySelection() = 0;
    virtual void selectAll() = 0;
    // Whether a page's images may come from this machine or the local
    // network: only when the plan itself does. A view that cannot tell
    // where an address leads ignores it.
    virtual void setLocalImagesAllowed(bool) {}

    // Whether the view may go to the URL, whatever starts the navigation.
    static bool navigationAllowed(const QUrl& url);
    // The scheme of documents shown from memory.
    static const QByteArray& documentScheme();

signals:
    void stateChanged(PlanView::State state);
    // The page tried to open a new window; none opens, the view has none.
    void newWindowRefused();
    void navigationCompleted(const QUrl& url);
    // The user asked for the view's context menu at a point on the screen.
    void contextMenuWanted(const QPoint& globalPos);

protected:
    void setState(State state);
    // Serves window messages until the last navigation is done.
    bool waitUntilReady(int waitMs);

private:
    State state_ = State::Empty;
};

} // namespace mirvel
