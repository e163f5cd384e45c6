#include "light/light_view.h"

#include "light/page_canvas.h"
#include "page/page_weight.h"
#include "qtnetwork/network_fetch.h"
#include "reading/contained_rows.h"
#include "reading/table_bounds.h"
#include "text/encoding.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <cstring>
#include <utility>

namespace mirvel {

namespace {

// A page the user goes to is bounded like the plan.
constexpr FetchLimits kLinkLimits{60, 30, 60, 16u << 20};
// Below this size no page nests deep enough to hold the parser up for long
// (a 64 KB page of tags nests at most 21,000 deep: about a second), and the
// check in a child process is skipped: forking a process that holds a big
// layout makes every write of the window's thread copy a page for a while.
constexpr std::size_t kCheckedPageBytes = 64 << 10;
// Layouts need deep stacks for deeply nested pages; only what is used of
// the reservation costs memory.
constexpr uint kLayoutStackBytes = 512u << 20;

// The bytes handed over as the page they are, weighed.
std::shared_ptr<const PageSource> readSource(const PageSource& handed) {
    auto source = std::make_shared<PageSource>();
    source->utf8 = handed.guessCharset ? asUtf8(*handed.unread) : *handed.unread;
    source->weight = pageWeight(source->utf8);
    source->baseUrl = handed.baseUrl;
    source->images = handed.images;
    return source;
}

// In place of a page the layout would take all the memory or minutes over.
std::string unshownPage(std::size_t bytes) {
    return "<html><body style=\"font-family: sans-serif\"><h3>Die Seite ist zu groß oder zu "
           "tief verschachtelt, um sie hier zu zeigen (" +
           std::to_string((bytes + (1 << 19)) >> 20) +
           " MB).</h3><p>Mit &bdquo;Speichern unter...&ldquo; wird sie vollständig "
           "gespeichert.</p></body></html>";
}

std::string failurePage(const QUrl& url, const std::string& detail) {
    return "<html><body style=\"font-family: sans-serif\"><h3>Die Seite konnte nicht geladen "
           "werden.</h3><p>" +
           escapedHtml(url.toDisplayString().toStdString()) + "</p><p>" + escapedHtml(detail) +
           "</p></body></html>";
}

} // namespace

LightView::LightView(QWidget* parent)
    : PlanView(parent), scroll_(new QScrollArea(this)), canvas_(new PageCanvas) {
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(canvas_);
    scroll_->setWidgetResizable(false);
    QPalette white = scroll_->viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    scroll_->viewport()->setPalette(white);
    scroll_->viewport()->setAutoFillBackground(true);
    // The canvas is the plan's one stop in the tab chain, either way round;
    // the keys it leaves scroll the area.
    scroll_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(canvas_);
    connect(canvas_, &PageCanvas::contextMenuWanted, this, &PlanView::contextMenuWanted);
    connect(canvas_, &PageCanvas::copyAsked, this, &LightView::copySelection);
    connect(canvas_, &PageCanvas::selectAllAsked, this, &LightView::selectAll);
    layoutThread_.setMaxThreadCount(1);
    layoutThread_.setStackSize(kLayoutStackBytes);
    linkThread_.setMaxThreadCount(1);
    // Layouts come minutes apart, links and images seldom: a thread
    // waiting for more would hold what its stack touched (a deep page,
    // megabytes) meanwhile.
    for (QThreadPool* pool : {&layoutThread_, &linkThread_})
        pool->setExpiryTimeout(0);
    connect(&images_, &PageImageStore::arrived, this, &LightView::imagesArrived);
}

LightView::~LightView() {
    // Their work ends in calls to this view; none may come after it. The
    // fetches are called off, whatever the servers do.
    ending_ = true;
    for (QThreadPool* pool : {&layoutThread_, &linkThread_})
        pool->clear();
    images_.stop();
    for (QThreadPool* pool : {&layoutThread_, &linkThread_})
        pool->waitForDone();
}

int LightView::layoutWidth() const {
    return std::max(1, width());
}

void LightView::resizeEvent(QResizeEvent* event) {
    PlanView::resizeEvent(event);
    scroll_->setGeometry(rect());
    fitCanvas();
    if (source_ && layoutWidth() != requestedWidth_)
        startLayout(false);
}

void LightView::fitCanvas() {
    // The picture standing in for a page being laid out again stays where
    // it was.
    if (canvas_->showsPicture())
        return;
    // At least the view's size: a click or a menu anywhere in the view is
    // the page's, and below a short page is the page's white.
    QSize area = scroll_->maximumViewportSize();
    if (layout_ && layout_->size.height() > area.height())
        area.rwidth() -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const QSize page = layout_ ? layout_->size : QSize();
    canvas_->resize(page.expandedTo(area).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

void LightView::showEvent(QShowEvent* event) {
    PlanView::showEvent(event);
    if (std::exchange(layoutWaits_, false) && source_)
        startLayout(false);
}

void LightView::startLayout(bool completesNavigation) {
    // A layout that overtakes this one (the view was resized) completes
    // the navigation in its place.
    navigationPending_ = navigationPending_ || completesNavigation;
    if (!isVisible()) {
        // Nothing is laid out, or kept laid out, for a window that is down:
        // a layout holds the page's elements and loads the fonts. What a
        // layout under way would show is overtaken.
        ++layoutSerial_;
        layoutWaits_ = true;
        canvas_->showPage(nullptr);
        retire(std::move(layout_));
        fitCanvas();
        return;
    }
    // Never two big layouts at once: where the page shown and the one to
    // come would together weigh more than the heaviest page, the one shown
    // goes first (on the layout thread, before the next layout starts) and
    // a picture of what was visible stands in until the next is ready.
    if (layout_ && layout_->weight + source_->weight > kMaxPageWeight) {
        canvas_->keepPictureOf(QRect(-canvas_->pos(), scroll_->viewport()->size()));
        retire(std::move(layout_));
    }
    const quint64 serial = ++layoutSerial_;
    ++pendingLayouts_;
    requestedWidth_ = layoutWidth();
    const int height = std::max(1, this->height());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    layoutThread_.start([this, serial, source = source_, check = !sourceChecked_,
                         width = requestedWidth_, height, scrollBar] {
        std::shared_ptr<PageLayout> layout;
        // What the view shows from now on in place of the source, where the
        // first layout changed it.
        std::shared_ptr<const PageSource> checked;
        const auto unshown = [&] {
            auto replaced = std::make_shared<PageSource>();
            replaced->utf8 =
                unshownPage(source->unread ? source->unread->size() : source->utf8.size());
            replaced->weight = pageWeight(replaced->utf8);
            replaced->baseUrl = source->baseUrl;
            replaced->images = source->images;
            return replaced;
        };
        // A layout that a newer one overtook before it started is skipped.
        if (serial == layoutSerial_) {
            std::shared_ptr<const PageSource> shown = source;
            if (source->unread)
                shown = readSource(*source);
            if (shown->weight > kMaxPageWeight) {
                shown = unshown();
            } else if (check) {
                // The layout engine parses as the contained parser does,
                // only without a limit: a page that holds that one up is
                // not shown. Its tables' grids count in its weight.
                if (shown->utf8.size() > kCheckedPageBytes && !parsesInTime(shown->utf8)) {
                    shown = unshown();
                } else {
                    auto bounded = std::make_shared<PageSource>(*shown);
                    const std::size_t gridCells = boundTables(bounded->utf8);
                    bounded->weight = pageWeight(bounded->utf8) + gridCells / kGridCellsPerWeight;
                    shown = bounded->weight > kMaxPageWeight ? unshown() : std::move(bounded);
                }
            }
            try {
                layout = layOutPage(*shown, width, height, scrollBar);
            } catch (const std::bad_alloc&) {
                // The memory ran out: what the page took is given back as
                // the exception leaves, and the notice takes its place.
                shown = unshown();
                layout = layOutPage(*shown, width, height, scrollBar);
            }
            if (check || shown != source)
                checked = std::move(shown);
        }
        QMetaObject::invokeMethod(
            this, [this, serial, layout, checked] { showLayout(serial, layout, checked); },
            Qt::QueuedConnection);
    });
}

void LightView::showLayout(quint64 serial, std::shared_ptr<PageLayout> layout,
                           std::shared_ptr<const PageSource> checked) {
    --pendingLayouts_;
    if (serial != layoutSerial_ || !layout) {
        retire(std::move(layout));
        return;
    }
    if (checked) {
        source_ = std::move(checked);
        sourceChecked_ = true;
    }
    retire(std::exchange(layout_, std::move(layout)));
    layout_->container->onLinkClicked = [this](const std::string& href, const std::string& target) {
        // Not from inside the document's own event handling: following the
        // link replaces the document.
        QTimer::singleShot(0, this, [this, href, target] { linkClicked(href, target); });
    };
    canvas_->showPage(layout_.get());
    fitCanvas();
    if (std::exchange(navigationPending_, false))
        completeNavigation();
    images_.fetchMissing(layout_->container->missingImages());
}

void LightView::retire(std::shared_ptr<PageLayout> layout) {
    // A big plan's layout takes as long to take apart as it took to make;
    // not on the window's thread.
    if (layout)
        layoutThread_.start([layout = std::move(layout)]() mutable { layout.reset(); });
}

void LightView::completeNavigation() {
    setState(State::Complete);
    if (url_.scheme().toLatin1() != documentScheme())
        emit navigationCompleted(url_);
}

void LightView::setLocalImagesAllowed(bool allowed) {
    images_.setLocalAllowed(allowed);
}

void LightView::imagesArrived() {
    if (!source_)
        return;
    auto source = std::make_shared<PageSource>(*source_);
    source->images = std::make_shared<const PageImages>(images_.images());
    source_ = std::move(source);
    startLayout(false);
}

void LightView::showPage(QUrl url, std::shared_ptr<const std::string> text,
                         bool completesNavigation, bool guessCharset) {
    url_ = std::move(url);
    auto source = std::make_shared<PageSource>();
    // At most this for every byte (a word of one letter and its space
    // weighs three): the guess that decides whether the page shown must
    // go first.
    source->weight = text->size() / 2 * 3;
    source->unread = std::move(text);
    source->guessCharset = guessCharset;
    if (url_.scheme() == "http" || url_.scheme() == "https")
        source->baseUrl = url_.toString(QUrl::FullyEncoded).toStdString();
    source->images = std::make_shared<const PageImages>(images_.images());
    source_ = std::move(source);
    sourceChecked_ = false;
    startLayout(completesNavigation);
}

void LightView::navigate(const QUrl& url) {
    if (!navigationAllowed(url))
        return;
    const quint64 navigation = ++navigationSerial_;
    setState(State::Loading);
    if (url.scheme() == "about") {
        // Nothing to lay out: the page goes at once, the navigation
        // completes from the event loop as any other.
        ++layoutSerial_;
        navigationPending_ = false;
        layoutWaits_ = false;
        url_ = url;
        source_.reset();
        canvas_->showPage(nullptr);
        retire(std::move(layout_));
        fitCanvas();
        QTimer::singleShot(0, this, [this, navigation] {
            if (navigation == navigationSerial_)
                completeNavigation();
        });
        return;
    }
    if (url.scheme().toLatin1() == documentScheme()) {
        showPage(url, memoryBytes_, true, true);
        return;
    }
    linkThread_.start([this, url, navigation] {
        const FetchResult result =
            fetchPage(url.toString(QUrl::FullyEncoded).toStdString(), kLinkLimits, {&ending_});
        if (result.failure == FetchFailure::Cancelled)
            return;
        std::string page =
            result.ok() ? asUtf8(result.text, declaredCharset(result.contentType, result.text))
                        : failurePage(url, result.detail.empty() ? result.text : result.detail);
        QMetaObject::invokeMethod(
            this,
            [this, url, navigation, page = std::move(page)]() mutable {
                if (navigation == navigationSerial_)
                    showPage(url, std::make_shared<const std::string>(std::move(page)), true);
            },
            Qt::QueuedConnection);
    });
}

bool LightView::showBlank(int waitMs) {
    navigate(QUrl("about:blank"));
    return waitUntilReady(waitMs);
}

void LightView::loadFromMemory(std::shared_ptr<const std::string> html) {
    const bool changed = *memoryBytes_ != *html;
    memoryBytes_ = std::move(html);
    memory_ = {};
    memoryCopied_ = false;
    static quint64 serial = 0;
    ++navigationSerial_;
    if (changed)
        images_.planChanged();
    setState(State::Loading);
    showPage(QUrl(QString::fromLatin1(documentScheme()) + ":/plan/" + QString::number(++serial)),
             memoryBytes_, true, true);
}

const QByteArray& LightView::memoryDocument() const {
    if (!std::exchange(memoryCopied_, true))
        memory_ = QByteArray(memoryBytes_->data(), qsizetype(memoryBytes_->size()));
    return memory_;
}

void LightView::linkClicked(const std::string& href, const std::string& target) {
    const QString window = QString::fromStdString(target).toLower();
    if (!window.isEmpty() && window != "_self" && window != "_top" && window != "_parent") {
        emit newWindowRefused();
        return;
    }
    const QString reference = QString::fromStdString(href);
    if (reference.startsWith('#') && layout_) {
        // A mark on this page: scrolled to, no navigation.
        const std::string name = reference.mid(1).toStdString();
        litehtml::element::ptr mark;
        if (!name.empty() && name.find_first_of("\"\\") == std::string::npos) {
            mark = layout_->document->root()->select_one("[id=\"" + name + "\"]");
            if (!mark)
                mark = layout_->document->root()->select_one("a[name=\"" + name + "\"]");
        }
        if (mark)
            scroll_->verticalScrollBar()->setValue(mark->get_placement().y);
        return;
    }
    const QUrl base = source_ ? QUrl(QString::fromStdString(source_->baseUrl)) : QUrl();
    const QUrl to = base.resolved(QUrl(reference));
    if (to.scheme().toLatin1() == documentScheme())
        return;
    navigate(to);
}

QString LightView::selectedText() const {
    return canvas_->selection().selectedText();
}

void LightView::selectAll() {
    canvas_->selection().selectAll();
    canvas_->update();
}

void LightView::copySelection() {
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace mirvel
