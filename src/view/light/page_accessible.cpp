/*
 * Offers the page to assistive technology as a tree: a document, under it blocks of text and
 * tables, and under each table its cells. A part holds no page data, only its canvas and its
 * position in the outline, and asks the document's interface for the outline on each call. The
 * outline is built at the first question that needs it, and a part at the first request for it,
 * after which it is found again by key through Qt's cache. A change of page drops both together,
 * since the keys are positions in that outline.
 */
#include "light/page_accessible.h"

#include "light/page_canvas.h"

#include <QPointer>
#include <QWindow>

namespace mirvel {

namespace {

// Keeps the keys of cells apart from those of blocks: without it, cell 0 of block 0 would share
// key 0 with block 0 itself.
constexpr std::uint64_t kCellKey = std::uint64_t(1) << 63;

// A negative cell means the block itself. Otherwise the block sits from bit 32 up and the cell in
// the low 32 bits: block 2 has key 2, and its cell 5 has 0x8000000200000005. Block numbers must
// stay below 2^31 to leave the top bit alone.
std::uint64_t keyOf(std::size_t block, int cell) {
    return cell < 0 ? std::uint64_t(block) : kCellKey | std::uint64_t(block) << 32 | unsigned(cell);
}

// A block of text, a table or a cell of the page.
class PagePartAccessible : public QAccessibleInterface {
public:
    PagePartAccessible(PageCanvas* canvas, std::size_t block) : canvas_(canvas), block_(block) {}

    // False once the canvas is gone or the block lies past the end of the outline. Asking may
    // build the outline.
    bool isValid() const override { return owner() && block_ < owner()->outline().blocks.size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return canvas_ ? canvas_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!canvas_)
            return {};
        // The box is in canvas coordinates, so only its corner is mapped to the screen and its
        // size is kept.
        const QRect box = pageBox();
        return QRect(canvas_->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        // Offscreen means the canvas is shown but this part is scrolled or clipped out of view. An
        // invalid part has an empty box, which intersects nothing, so it counts as offscreen too.
        if (!canvas_ || !canvas_->isVisible())
            state.invisible = true;
        else if (!canvas_->visibleRegion().intersects(pageBox()))
            state.offscreen = true;
        return state;
    }

    // Where the part stands: on which canvas, in which block, and for a
    // cell, which cell of the block's table (else -1).
    bool partOf(const PageCanvas* canvas) const { return canvas_ == canvas; }
    std::size_t blockIndex() const { return block_; }
    virtual int cellIndex() const { return -1; }

protected:
    // Looked up through Qt each time and not stored, so a part never keeps a pointer to an
    // interface that may be deleted before it. Null when the canvas is gone.
    PageCanvasAccessible* owner() const {
        return canvas_ ? dynamic_cast<PageCanvasAccessible*>(
                             QAccessible::queryAccessibleInterface(canvas_.data()))
                       : nullptr;
    }
    // Call only after isValid(): neither the owner nor the index is checked here. The reference
    // lasts until the page changes.
    const PageOutline::Block& block() const { return owner()->outline().blocks[block_]; }
    // Only for blocks of kind Table, whose table field is an index into the outline's tables.
    const PageOutline::Table& pageTable() const { return owner()->outline().tables[block().table]; }
    virtual QRect pageBox() const { return isValid() ? block().box : QRect(); }

    QPointer<PageCanvas> canvas_;
    std::size_t block_;
};

class TextBlockAccessible : public PagePartAccessible {
public:
    using PagePartAccessible::PagePartAccessible;

    QAccessibleInterface* parent() const override { return owner(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text which) const override {
        return which == QAccessible::Name && isValid() ? block().text : QString();
    }
    QAccessible::Role role() const override {
        return isValid() && block().kind == PageOutline::Block::Kind::Heading
                   ? QAccessible::Heading
                   : QAccessible::Paragraph;
    }
};

// The cells are direct children, with no rows between, and a child's index is the cell's index in
// the outline's table.
class TableAccessible : public PagePartAccessible, public QAccessibleTableInterface {
public:
    using PagePartAccessible::PagePartAccessible;

    QAccessibleInterface* parent() const override { return owner(); }
    int childCount() const override { return isValid() ? int(pageTable().cells.size()) : 0; }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? owner()->cell(block_, index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* part = dynamic_cast<const PagePartAccessible*>(child);
        // Parts of another canvas or block are refused. The table itself or a block of text gives
        // -1 through its own cellIndex().
        return part && part->partOf(canvas_) && part->blockIndex() == block_ ? part->cellIndex()
                                                                             : -1;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Table; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the conversion to void*: the table interface is a second base
        // at another address than this, and the caller casts the bare pointer straight back to it.
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        const int cell = isValid() ? pageTable().cellAt(row, column) : -1;
        return cell < 0 ? nullptr : owner()->cell(block_, cell);
    }
    QString columnDescription(int column) const override {
        if (!isValid() || pageTable().headerRow < 0)
            return {};
        // The description of a column is the text of the cell where the header row crosses it, and
        // empty if there is none.
        const int header = pageTable().cellAt(pageTable().headerRow, column);
        return header < 0 ? QString() : pageTable().cells[std::size_t(header)].text;
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return isValid() ? pageTable().columns : 0; }
    int rowCount() const override { return isValid() ? pageTable().rows : 0; }
    // A plan's table selects nothing of its own; the page's selection is
    // the canvas's.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

class CellAccessible : public PagePartAccessible, public QAccessibleTableCellInterface {
public:
    CellAccessible(PageCanvas* canvas, std::size_t block, int cell)
        : PagePartAccessible(canvas, block), cell_(cell) {}

    // The order of the tests matters: block() needs a valid owner and index, and pageTable() needs
    // a block that is a table.
    bool isValid() const override {
        return PagePartAccessible::isValid() && block().kind == PageOutline::Block::Kind::Table &&
               std::size_t(cell_) < pageTable().cells.size();
    }
    QAccessibleInterface* parent() const override { return table(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text which) const override {
        if (!isValid())
            return {};
        if (which == QAccessible::Name)
            return cell().text;
        if (which == QAccessible::Description)
            return cell().marks;
        return {};
    }
    QAccessible::Role role() const override {
        return isValid() && cell().header ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        // headerOf() gives an index into the same table, negative for none, so at most one header
        // is reported.
        const int header = isValid() ? pageTable().headerOf(cell()) : -1;
        if (header < 0)
            return {};
        return {owner()->cell(block_, header)};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? cell().column : -1; }
    int rowIndex() const override { return isValid() ? cell().row : -1; }
    int columnExtent() const override { return isValid() ? cell().columnSpan : 1; }
    int rowExtent() const override { return isValid() ? cell().rowSpan : 1; }
    // Goes through the document's child(), so the caller gets the same registered table object as
    // by walking down the tree.
    QAccessibleInterface* table() const override {
        return owner() ? owner()->child(int(block_)) : nullptr;
    }
    int cellIndex() const override { return cell_; }

private:
    const PageOutline::Cell& cell() const { return pageTable().cells[std::size_t(cell_)]; }
    QRect pageBox() const override { return isValid() ? cell().box : QRect(); }

    int cell_;
};

} // namespace

PageCanvasAccessible::PageCanvasAccessible(PageCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::Document) {
    // Lets the canvas pass on a change of page; the destructor takes the pointer back.
    canvas->setAccessible(this);
}

PageCanvasAccessible::~PageCanvasAccessible() {
    // Qt deletes the interface as the canvas goes; it may be gone already.
    if (auto* canvas = qobject_cast<PageCanvas*>(object()))
        canvas->setAccessible(nullptr);
    // The parts are registered with Qt by id, so they must be deleted by hand or they would
    // outlive the document they belong to.
    forgetParts();
}

QAccessibleInterface* PageCanvasAccessible::create(const QString&, QObject* object) {
    auto* canvas = qobject_cast<PageCanvas*>(object);
    // Null tells Qt that this factory does not serve the object, and it goes on to others.
    return canvas ? new PageCanvasAccessible(canvas) : nullptr;
}

PageCanvas* PageCanvasAccessible::canvas() const {
    return static_cast<PageCanvas*>(widget());
}

QString PageCanvasAccessible::text(QAccessible::Text which) const {
    if (which == QAccessible::Name)
        return QStringLiteral("Supplierplan");
    if (which == QAccessible::Description || which == QAccessible::Value)
        return canvas()->selection().text().all();
    return QAccessibleWidget::text(which);
}

// Deletes the interfaces themselves, so pointers handed out earlier by cell() are dangling
// afterwards.
void PageCanvasAccessible::forgetParts() const {
    for (const QAccessible::Id id : std::as_const(parts_))
        QAccessible::deleteAccessibleInterface(id);
    parts_.clear();
}

void PageCanvasAccessible::pageChanged() {
    forgetParts();
    outline_.reset();
}

// Built once per page and kept until pageChanged(); references into it are good only that long.
// The canvas's root is null while no page is shown.
const PageOutline& PageCanvasAccessible::outline() const {
    if (!outline_)
        outline_ = PageOutline::of(canvas()->root());
    return *outline_;
}

int PageCanvasAccessible::childCount() const {
    return int(outline().blocks.size());
}

QAccessibleInterface* PageCanvasAccessible::child(int index) const {
    return index >= 0 && index < childCount() ? cell(std::size_t(index), -1) : nullptr;
}

// Gives a cell, or with a negative cell the block itself. The block must be in range, as it is not
// checked here; child() checks it for callers outside.
QAccessibleInterface* PageCanvasAccessible::cell(std::size_t block, int cell) const {
    const PageOutline& page = outline();
    const std::uint64_t key = keyOf(block, cell);
    // value() gives 0 for a key not held, which is read as not yet made.
    if (const QAccessible::Id id = parts_.value(key))
        return QAccessible::accessibleInterface(id);
    PagePartAccessible* part = nullptr;
    if (cell >= 0)
        part = new CellAccessible(canvas(), block, cell);
    else if (page.blocks[block].kind == PageOutline::Block::Kind::Table)
        part = new TableAccessible(canvas(), block);
    else
        part = new TextBlockAccessible(canvas(), block);
    // Registering hands the part to Qt's cache, and the id kept here makes later requests return
    // the same object.
    parts_.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

int PageCanvasAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* part = dynamic_cast<const PagePartAccessible*>(child);
    // Cells are children of their table, not of the document: without the test, cell 3 of block 2
    // would be reported as child 2.
    return part && part->partOf(canvas()) && part->cellIndex() < 0 ? int(part->blockIndex()) : -1;
}

} // namespace mirvel
