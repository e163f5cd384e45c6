#pragma once

#include "light/page_container.h"

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <set>
#include <string>

namespace mirvel {

// A page's images, fetched off the window's thread within bounds that keep
// a hostile page from filling the memory or the fetch queue: absolute http
// and https addresses only, 64 a plan, 4 MB and 4096 pixels a side each,
// 64 MB kept in all; none from this machine or a local network unless the
// plan came from one. An image that failed is asked for again only once the
// plan changed.
class PageImageStore : public QObject {
    Q_OBJECT
public:
    // `ending` set calls every fetch under way off.
    explicit PageImageStore(const std::atomic<bool>& ending);
    ~PageImageStore() override;

    // The images kept; a layout draws from a copy.
    const PageImages& images() const { return images_; }
    // Fetches what a layout missed and was not asked for since the plan
    // changed.
    void fetchMissing(const std::set<std::string>& missing);
    // Another plan: its images are asked for anew.
    void planChanged() { asked_.clear(); }
    // Whether images may come from this machine or a local network.
    void setLocalAllowed(bool allowed);
    // Calls the fetches off and waits until they have ended.
    void stop();

signals:
    // New images are kept: the page is laid out again with them.
    void arrived();

private:
    void keep(std::shared_ptr<const PageImages> fetched);

    const std::atomic<bool>& ending_;
    PageImages images_;
    std::set<std::string> asked_;
    bool localAllowed_ = false;
    QThreadPool thread_;
};

} // namespace mirvel
