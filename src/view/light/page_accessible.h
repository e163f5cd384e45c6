#pragma once

#include "light/page_outline.h"

#include <QAccessibleWidget>
#include <QHash>
#include <cstdint>
#include <optional>

namespace mirvel {

class PageCanvas;

// What a screen reader gets of the plan: a document named "Supplierplan"
// whose text is the page's, each table row a line, and whose parts are the
// page's blocks of text and its tables, cell by cell with their column
// headers and marks. The parts are put together only when an assistive
// technology asks, and anew for each page.
class PageCanvasAccessible : public QAccessibleWidget {
public:
    explicit PageCanvasAccessible(PageCanvas* canvas);
    ~PageCanvasAccessible() override;

    QString text(QAccessible::Text which) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // For QAccessible::installFactory: the interface for a PageCanvas.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    // For the parts.
    PageCanvas* canvas() const;
    const PageOutline& outline() const;
    QAccessibleInterface* cell(std::size_t block, int cell) const;
    // The parts read so far describe a page that is gone.
    void pageChanged();

private:
    void forgetParts() const;

    mutable std::optional<PageOutline> outline_;
    // The parts' interfaces, registered with Qt's cache by id as objects of
    // no QObject of their own, and deleted with the page they describe.
    mutable QHash<std::uint64_t, QAccessible::Id> parts_;
};

} // namespace mirvel
