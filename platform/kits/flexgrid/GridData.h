// The cells of the flex grid: text and format per cell, row heights and
// column widths in twips (-1: the grid's default), rows inserted, removed and
// sorted as wholes. No window and no COM calls here.
#pragma once

#include "kvcom/ComPtr.h"

#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <vector>

namespace kvflex {

constexpr OLE_COLOR kNoColor = 0xFFFFFFFFu; // cell colour not set: the grid's own
constexpr short kAlignGeneral = 9;          // text left, numbers right, centred vertically

struct Cell {
    std::wstring text;
    bool bold = false;
    OLE_COLOR fore = kNoColor;
    OLE_COLOR back = kNoColor;
    short alignment = kAlignGeneral;
    kvcom::com_ptr<IPictureDisp> picture;
    short pictureAlignment = 0;
};

// What Sort puts in order; 0 leaves the rows alone.
enum class SortOrder : short {
    None = 0,
    GenericAscending = 1,
    GenericDescending = 2,
    NumericAscending = 3,
    NumericDescending = 4,
    CaseInsensitiveAscending = 5,
    CaseInsensitiveDescending = 6,
    StringAscending = 7,
    StringDescending = 8,
};
constexpr short kLastSortOrder = 8;

class GridData {
public:
    GridData();

    long Rows() const { return static_cast<long>(m_rows.size()); }
    long Cols() const { return static_cast<long>(m_widths.size()); }
    // New rows and columns are empty with default sizes; contents kept.
    void SetRows(long count);
    void SetCols(long count);

    Cell& At(long row, long col) { return m_rows[row].cells[col]; }
    const Cell& At(long row, long col) const { return m_rows[row].cells[col]; }

    long RowHeight(long row) const { return m_rows[row].height; }
    void SetRowHeight(long row, long twips) { m_rows[row].height = twips; }
    long ColWidth(long col) const { return m_widths[col]; }
    void SetColWidth(long col, long twips) { m_widths[col] = twips; }

    // A new row at index (0..Rows) whose cells take the tab-separated parts.
    void InsertRow(long index, const std::wstring& tabbedText);
    void RemoveRow(long index);
    // Rows first..last (inclusive) ordered by the columns keyFirst..keyLast,
    // left to right; equal rows keep their order.
    void SortRows(long first, long last, long keyFirst, long keyLast, SortOrder order);

private:
    struct Row {
        std::vector<Cell> cells;
        long height = -1;
    };
    std::vector<Row> m_rows;
    std::vector<long> m_widths;
};

} // namespace kvflex
