/*
 * Finds a page's successor, or ends the chain where the target leaves the bounds set by the first
 * page.
 */
#include "school_pages/page_chain.h"

#include "reading/meta_refresh.h"

#include <QUrl>

namespace mirvel {

std::optional<std::string> nextPageOf(std::string_view page, const std::string& address,
                                      const std::string& first) {
    const std::optional<std::string> target = metaRefreshTarget(page);
    if (!target)
        return std::nullopt;
    const QUrl base(QString::fromStdString(address));
    const QUrl next = base.resolved(QUrl(QString::fromStdString(*target)));
    const QUrl start(QString::fromStdString(first));
    // For "/plan/heute/f1.htm" this is "/plan/heute/"; a target "../x.htm" resolves to
    // "/plan/x.htm" and ends the chain.
    const QString folder = start.path().left(start.path().lastIndexOf('/') + 1);
    if (!next.isValid() || next.scheme() != start.scheme() || next.host() != start.host() ||
        next.port() != start.port() || !next.userInfo().isEmpty() ||
        !next.path().startsWith(folder) || next.path().contains(QLatin1String("/../")))
        return std::nullopt;
    // Without the fragment, one page has one address, by which the caller knows it again.
    return next.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded).toStdString();
}

} // namespace mirvel
