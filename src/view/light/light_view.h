#pragma once

#include "light/page_images.h"
#include "light/page_layout.h"
#include "plan_view.h"

#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

class QScrollArea;

namespace mirvel {

class PageCanvas;

// The view that lays pages out itself (litehtml) and draws them with
// QPainter. Pages are parsed and laid out off the window's thread, so a
// plan of megabytes never stops the window; the page before stays on the
// screen until the new one is ready. While the view is not seen (its window
// is down) a new page is not laid out and the one before goes: the page is
// laid out when the view shows, and its navigation completes then. It runs
// no scripts, submits no forms, keeps no cookies and asks the network only
// for a page's images (absolute http and https addresses) and for the links
// the user follows.
class LightView : public PlanView {
    Q_OBJECT
public:
    explicit LightView(QWidget* parent = nullptr);
    ~LightView() override;

    void navigate(const QUrl& url) override;
    bool showBlank(int waitMs) override;
    using PlanView::loadFromMemory;
    void loadFromMemory(std::shared_ptr<const std::string> html) override;
    const QByteArray& memoryDocument() const override;
    void copySelection() override;
    void selectAll() override;
    void setLocalImagesAllowed(bool allowed) override;

    // The page as shown now; null while nothing is.
    const PageLayout* layout() const { return layout_.get(); }
    QUrl url() const override { return url_; }
    QString selectedText() const;
    // Whether layouts are under way.
    bool busy() const { return pendingLayouts_ > 0; }
    bool waitsToBeSeen() const override { return layoutWaits_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startLayout(bool completesNavigation);
    void showLayout(quint64 serial, std::shared_ptr<PageLayout> layout,
                    std::shared_ptr<const PageSource> checked);
    void imagesArrived();
    void linkClicked(const std::string& href, const std::string& target);
    void showPage(QUrl url, std::shared_ptr<const std::string> text, bool completesNavigation,
                  bool guessCharset = false);
    void retire(std::shared_ptr<PageLayout> layout);
    void fitCanvas();
    void completeNavigation();
    int layoutWidth() const;

    QScrollArea* scroll_;
    PageCanvas* canvas_;
    // The last document loaded from memory, shared with its layout; as a
    // QByteArray only when asked for (a copy).
    std::shared_ptr<const std::string> memoryBytes_ = std::make_shared<const std::string>();
    mutable QByteArray memory_;
    mutable bool memoryCopied_ = true;
    QUrl url_;
    std::shared_ptr<const PageSource> source_;
    // Whether source_ is known to parse in time.
    bool sourceChecked_ = false;
    // The layout under way, or the one waiting for the view to show,
    // finishes a navigation.
    bool navigationPending_ = false;
    // The page is laid out when the view shows.
    bool layoutWaits_ = false;
    std::shared_ptr<PageLayout> layout_;
    // Read by the layout thread, to skip what is overtaken.
    std::atomic<quint64> layoutSerial_ = 0;
    int requestedWidth_ = 0;
    quint64 navigationSerial_ = 0;
    int pendingLayouts_ = 0;
    QThreadPool layoutThread_;
    // Links the user follows never wait behind a page's images.
    QThreadPool linkThread_;
    // Set when the view goes: every fetch under way ends at once.
    std::atomic<bool> ending_ = false;
    PageImageStore images_{ending_};
};

} // namespace mirvel
