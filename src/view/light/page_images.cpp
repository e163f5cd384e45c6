/*
 * Fetches and decodes a page's missing images on one worker thread and keeps the results within a
 * memory budget. fetchMissing() picks the addresses not asked for yet, the worker turns them into
 * images, and keep() stores them back on the object's own thread, so images_ and asked_ need no
 * lock.
 */
#include "light/page_images.h"

#include "qtnetwork/network_fetch.h"

#include <QBuffer>
#include <QImageReader>
#include <utility>

namespace mirvel {

namespace {

constexpr std::size_t kImagesPerPage = 64;
constexpr FetchLimits kImageLimits{10, 10, 20, 4u << 20};
constexpr int kImageSide = 4096;
constexpr qint64 kImageBytesKept = 64 << 20;

// The size is read from the header before decoding, so an oversized image is refused before its
// pixels take memory. The byte array only borrows `bytes`, which has to outlive the reader.
QImage decodedImage(const std::string& bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kImageSide || size.height() > kImageSide)
        return {};
    QImage image = reader.read();
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

PageImageStore::PageImageStore(const std::atomic<bool>& ending) : ending_(ending) {
    thread_.setMaxThreadCount(1);
}

// The worker's task uses this object, so it must have ended before the members go.
PageImageStore::~PageImageStore() {
    stop();
}

void PageImageStore::stop() {
    thread_.clear();
    thread_.waitForDone();
}

void PageImageStore::setLocalAllowed(bool allowed) {
    // Images refused before may come now, or the other way round.
    if (std::exchange(localAllowed_, allowed) != allowed)
        asked_.clear();
}

void PageImageStore::fetchMissing(const std::set<std::string>& missing) {
    std::vector<std::string> wanted;
    for (const std::string& url : missing) {
        // Counts earlier requests too: with 60 asked for, only 4 more are taken.
        if (asked_.size() >= kImagesPerPage)
            break;
        if (asked_.insert(url).second)
            wanted.push_back(url);
    }
    if (wanted.empty())
        return;
    // Copied into the task, so a later setLocalAllowed() does not affect a batch already started.
    const FetchScope scope{&ending_, !localAllowed_};
    thread_.start([this, wanted, scope] {
        auto fetched = std::make_shared<PageImages>();
        for (const std::string& url : wanted) {
            if (ending_)
                return;
            const FetchResult result = fetchPage(url, kImageLimits, scope);
            (*fetched)[url] = result.ok() ? decodedImage(result.text) : QImage();
        }
        QMetaObject::invokeMethod(
            this, [this, fetched] { keep(fetched); }, Qt::QueuedConnection);
    });
}

void PageImageStore::keep(std::shared_ptr<const PageImages> fetched) {
    qint64 kept = 0;
    for (const auto& [url, image] : images_)
        kept += image.sizeInBytes();
    bool added = false;
    for (const auto& [url, image] : *fetched) {
        // An image over the budget is passed over, and a smaller one after it may still fit.
        if (image.isNull() || kept + image.sizeInBytes() > kImageBytesKept)
            continue;
        kept += image.sizeInBytes();
        images_[url] = image;
        added = true;
    }
    if (added)
        emit arrived();
}

} // namespace mirvel
