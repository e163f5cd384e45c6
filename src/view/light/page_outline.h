#pragma once

#include <QRect>
#include <QString>
#include <litehtml.h>
#include <vector>

namespace mirvel {

// What a screen reader reads of a laid-out page: its blocks of text and its
// tables in document order, each table as a grid of cells with the headers
// and the marks a sighted reader sees (a row new since the last plan, a
// teacher struck through). Boxes are in page coordinates.
struct PageOutline {
    struct Cell {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        QString text;
        // The marks in words: "neu", "gestrichen: Mül".
        QString marks;
        bool header = false;
        QRect box;
    };
    struct Table {
        int rows = 0;
        int columns = 0;
        std::vector<Cell> cells;
        // The row of the column headers; -1 where the table has none.
        int headerRow = -1;
        QRect box;
        // Where each row's cells end in `cells`, and the longest row span.
        std::vector<std::size_t> rowEnds;
        int maxRowSpan = 1;
        // The cell that covers the place, spans included; -1 for none.
        int cellAt(int row, int column) const;
        // The header of the cell's column; -1 for none.
        int headerOf(const Cell& cell) const;
    };
    struct Block {
        enum class Kind { Text, Heading, Table };
        Kind kind = Kind::Text;
        QString text;
        QRect box;
        // Into tables, for a table.
        std::size_t table = 0;
    };
    std::vector<Block> blocks;
    std::vector<Table> tables;

    static PageOutline of(const litehtml::element::ptr& root);
};

} // namespace mirvel
