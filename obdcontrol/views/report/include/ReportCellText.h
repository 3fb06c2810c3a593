// The text form in which a report row keeps its cells: one wide string, cell
// n starting after the n-th separator, each cell
// "(image,overlay,check,colour,textLength,tipLength,tipMode)" + text + tip +
// separator. The separator is class-wide (one for every report list).
#pragma once

#include "obdshared/CWString.h"

#include <cstddef>

namespace obdcontrol {

struct ReportCell {
    int image = -1;
    int overlay = -1;
    int check = -1;
    int color = -1;
    bool hasText = false;
    CWString text;
    int tipMode = 0;
    CWString tip; // only with a non-zero tip mode
    bool IsEmpty() const {
        return image == -1 && overlay == -1 && check == -1 && color == -1 && !hasText;
    }
};

class ReportCellText {
public:
    static wchar_t Separator();
    // Rebuilds the empty-cell text with the new separator.
    static void SetSeparator(wchar_t separator);
    // "(-1,-1,-1,-1,-1,-1,0)" and the separator.
    static const CWString& EmptyCell();

    // The cell as it is stored; texts are cut at the separator and at their
    // maximum lengths.
    static CWString Format(const ReportCell& cell);
    // Reads one stored cell (begin..end, the separator excluded). FALSE when
    // the cell is malformed (no closing parenthesis, a number out of range);
    // out is then an empty cell. textMax bounds the text read (characters).
    static bool Parse(const wchar_t* begin, const wchar_t* end, ReportCell& out, int textMax = 256);

    // Where cell n lies in a row string: [begin, end) without its separator.
    static bool Locate(const CWString& row, int n, std::size_t& begin, std::size_t& end);
    static bool Read(const CWString& row, int n, ReportCell& out);
    // Replaces exactly cell n; FALSE when the row has no cell n.
    static bool Write(CWString& row, int n, const ReportCell& cell);
    // Inserts an empty cell before cell n (appends when n is the cell count).
    static bool InsertEmpty(CWString& row, int n);
    static bool Remove(CWString& row, int n);
    static int CountCells(const CWString& row);
    static CWString EmptyRow(int cells);
};

} // namespace obdcontrol
