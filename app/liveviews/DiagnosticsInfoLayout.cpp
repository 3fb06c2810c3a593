// The record list's part of the page's layout: its height for auto resize,
// fitting it into its pane, the stored column widths and selected row, and
// its help topic.
#include "DiagnosticsInfo.h"

#include "areas/kelvarin_ids.h"
#include "shell/PathFunctions.h"

namespace {

constexpr long kDefaultWidth = 2500;
constexpr long kFirstStoredColumn = 3;
constexpr long kBothScrollBars = 3;
constexpr long kVerticalScrollBar = 2;
constexpr long kHorizontalScrollBar = 1;

int ScreenPixelsPerInch(int index) {
    HDC screen = ::GetDC(nullptr);
    const int pixels = screen ? ::GetDeviceCaps(screen, index) : 96;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return pixels > 0 ? pixels : 96;
}

} // namespace

int CDiagnosticsInfo::GetListHeight() {
    if (!m_hWnd)
        return 0;
    try {
        const long cell = GetCellHeight();
        const long rows = GetRows();
        int height = MulDiv(ScreenPixelsPerInch(LOGPIXELSY), cell * (rows + 1), 1440);
        const long bars = GetScrollBars();
        if (bars == kHorizontalScrollBar || bars == kBothScrollBars)
            height += ::GetSystemMetrics(SM_CYHSCROLL);
        return height;
    } catch (...) {
        return 0;
    }
}

void CDiagnosticsInfo::SizeToPane(const CRect& pane) {
    if (!m_hWnd)
        return;
    MoveWindow(pane.left, pane.top, pane.Width(), pane.Height());
    try {
        // The grid's current cell and selection stay as they were.
        const long row = GetRow(), col = GetCol(), rowSel = GetRowSel(), colSel = GetColSel();
        const long last = GetCols() - 1;
        SetRow(0);
        SetCol(last);
        CString header;
        header.LoadString(IDS_MAIL_RECORD_NOTE);
        if (GetText() == header) {
            const long width = MulDiv(pane.Width(), 1440, ScreenPixelsPerInch(LOGPIXELSX));
            long rest = width;
            for (long column = 0; column < last; ++column)
                rest -= GetColWidth(column);
            SetScrollBars(kBothScrollBars);
            if (rest > kDefaultWidth) {
                SetColWidth(last, rest);
                SetScrollBars(kVerticalScrollBar);
            }
        }
        SetRow(row);
        SetCol(col);
        SetRowSel(rowSel);
        SetColSel(colSel);
    } catch (...) {
    }
    EnsureSelectedRowVisible();
}

void CDiagnosticsInfo::SaveLayout(CDiagnosticsLayoutValues& values) {
    if (!m_hWnd)
        return;
    try {
        for (int i = 0; i < CDiagnosticsLayoutValues::kWidths; ++i)
            values.columnWidths[i] = GetColWidth(kFirstStoredColumn + i);
    } catch (...) {
        return;
    }
    values.activeRecord = m_selectedRow;
}

void CDiagnosticsInfo::ApplyLayout(CDiagnosticsLayoutValues& values) {
    if (!m_hWnd)
        return;
    try {
        for (int i = 0; i < CDiagnosticsLayoutValues::kWidths; ++i) {
            if (values.columnWidths[i] == -1)
                values.columnWidths[i] = kDefaultWidth;
            else
                SetColWidth(kFirstStoredColumn + i, values.columnWidths[i]);
        }
    } catch (...) {
        return;
    }
    // A stored row that no longer carries a record is not taken back.
    if (CDiagnosticsRecordRow* row = GetRowAt(values.activeRecord)) {
        m_selectedRow = values.activeRecord;
        m_selectedRecordId = row->GetRecordId();
        SelectRow();
        EnsureSelectedRowVisible();
    }
}

void CDiagnosticsInfo::ShowSelectedControl() {
    CDiagnosticsRecordRow* row = SelectedRecordRow();
    if (row && m_threads && m_threads->IsThreadAlive(*row))
        m_threads->ShowControl(*row, true);
}

LRESULT CDiagnosticsInfo::OnHelpMessage(WPARAM, LPARAM) {
    ShowHelpTopic("Integrated_Diagnostics_Tab.htm");
    return TRUE;
}
