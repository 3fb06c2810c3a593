/*
 * Shows the items of the standard format list in a three-column report list and keeps the value
 * column in step with the data set's frame. FillRows decides which items get a row and writes
 * names and units; ReadValues then looks up each row's value and writes it. Both work on m_rows,
 * whose index is also the report row number and the row's item data, which is how CopySelection
 * gets from a selected row back to its item. The constructor makes no window, so CreateListWindow
 * has to come first; until then most methods do nothing or return defaults.
 */
#include "CurrentDataSimpleList.h"

#include "obdcore/ValueTexts.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr int kMinWidth = 120;
constexpr int kNameColumn = 0, kValueColumn = 1, kUnitColumn = 2;
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

} // namespace

std::unique_ptr<ICurrentDataList> MakeCurrentDataList(const CurrentDataListArgs& args) {
    return std::make_unique<CSimpleCurrentDataList>(args);
}

CSimpleCurrentDataList::CSimpleCurrentDataList(const CurrentDataListArgs& args) : m_args(args) {}

CSimpleCurrentDataList::~CSimpleCurrentDataList() {
    DestroyListWindow();
}

BOOL CSimpleCurrentDataList::CreateListWindow(HWND parent, const RECT& rect) {
    m_list = std::make_unique<CReportCtrl>();
    if (!m_list->Create(parent, rect, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                        0, 0)) {
        // Dropping the object keeps the rule the other methods test for: a non-null m_list means
        // the window was created.
        m_list.reset();
        return FALSE;
    }
    m_list->SetBackgroundColor(kRowBackground);
    const wchar_t* captions[] = {m_args.title.c_str(), L"Value", L"Units"};
    const int widths[] = {220, 120, 80};
    for (int c = 0; c < 3; ++c) {
        ReportColumn col;
        col.caption = captions[c];
        col.width = widths[c];
        col.minWidth = 40;
        if (m_list->InsertColumn(c, col) >= 0)
            m_list->ActivateColumn(c, c);
    }
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_args.emptyText.c_str()));
    // Comes after the columns, since the rows write into the value and unit columns.
    FillRows();
    return TRUE;
}

HWND CSimpleCurrentDataList::ListWindow() const {
    return m_list ? m_list->m_hWnd : nullptr;
}

void CSimpleCurrentDataList::DestroyListWindow() {
    // The window may already be gone, destroyed along with its parent, hence the IsWindow check.
    // Calling this twice does no harm, and the destructor does so after an explicit call.
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
    m_rows.clear();
}

// Works in two passes: first it picks the items into m_rows, then it adds one report row for each.
// Without a list window or a standard list, no rows remain.
void CSimpleCurrentDataList::FillRows() {
    m_rows.clear();
    if (!m_list)
        return;
    m_list->DeleteAllItems();
    CFormatItemList* standard = m_args.lists ? m_args.lists->GetList(kFormatStandardList) : nullptr;
    if (!standard)
        return;
    const bool showAll = m_args.controller->GetViewSettings().showUnsupported != 0;
    for (const auto& item : standard->items.Items()) {
        // An ecuId of 0 in the arguments turns this filter off; with 2, only items of ECU 2 pass.
        if (m_args.ecuId != 0 && item->ecuId != m_args.ecuId)
            continue;
        // An item without an ECU object passes; only an ECU that is present and excluded from the
        // views drops it.
        if (item->ecu && !item->ecu->includedInViews)
            continue;
        if (!item->supported && !showAll)
            continue;
        // Items that the callback reports as part of a format of this subview are left out here.
        // An empty callback leaves out nothing.
        if (m_args.isInFormat && m_args.isInFormat(m_args.subview, *item))
            continue;
        // The row holds a copy, so later changes to the standard list, such as its supported flag,
        // show only after Rebuild.
        m_rows.push_back(Row{*item, CWString()});
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CDataItem& item = m_rows[i].item;
        // An item with no entry in the map still gets its row, with an empty name and unit, so
        // that the row numbers stay equal to the indexes in m_rows.
        const auto it = m_args.dataSet->ddpInfoMap.find(item.itemId);
        CWString name, unit;
        if (it != m_args.dataSet->ddpInfoMap.end() && it->second) {
            it->second->GetShortName(name);
            it->second->GetUnitText(unit);
        }
        const int row = m_list->AddItem(name.c_str());
        m_list->SetItemData(row, static_cast<LPARAM>(i));
        m_list->SetItemText(row, kUnitColumn, unit.c_str());
    }
    // Forced, because the cells are new and the remembered values say nothing about them yet.
    ReadValues(true);
}

void CSimpleCurrentDataList::ReadValues(bool force) {
    if (!m_list)
        return;
    // Held for the whole loop, because frame and set point into data that the data set owns.
    std::lock_guard<std::recursive_mutex> guard(m_args.dataSet->Lock());
    const CResultFrame* frame = m_args.dataSet->GetFrameOfKind(m_args.requestKind);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        // Stays in place when there is no frame, no item information or no value found, so an old
        // value never lingers in the cell.
        CWString text = NoValueText();
        const auto it = m_args.dataSet->ddpInfoMap.find(row.item.itemId);
        if (frame && it != m_args.dataSet->ddpInfoMap.end() && it->second) {
            const auto* set =
                dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(row.item.ecuId));
            bool found = false;
            std::uint32_t raw = 0;
            double value = 0;
            CWString formatted;
            FormatItemValueText(row.item.itemId, set, *it->second, found, raw, &formatted, value);
            if (found)
                text = formatted;
        }
        // Writes only cells whose text changed: "12" followed by "12" leaves the cell alone, "13"
        // replaces it. With force every cell is written.
        if (force || text != row.value) {
            row.value = text;
            m_list->SetItemText(static_cast<int>(i), kValueColumn, row.value.c_str());
        }
    }
}

int CSimpleCurrentDataList::GetMinWidth() {
    return kMinWidth;
}

// Both results are the full height of all rows, whatever the width, and at least one row is
// counted. A header of 20 and five rows of 18 give 20 + 90 + 4 = 114; without a list it is 42.
// Either pointer may be null.
void CSimpleCurrentDataList::GetHeights(int, int* first, int* second) {
    int header = 20, row = 18;
    if (m_list) {
        if (CReportHeaderCtrl* h = m_list->GetHeaderCtrl()) {
            RECT rc{};
            ::GetWindowRect(h->m_hWnd, &rc);
            if (rc.bottom > rc.top)
                header = rc.bottom - rc.top;
        }
        row = std::max(1, m_list->GetRowHeight());
    }
    const int rows = std::max<int>(1, static_cast<int>(m_rows.size()));
    if (first)
        *first = header + row * rows + 4;
    if (second)
        *second = header + row * rows + 4;
}

void CSimpleCurrentDataList::GetSelectionState(int* anySelected, int* anyGraphable) {
    const int selected = m_list ? m_list->GetSelectedCount() : 0;
    if (anySelected)
        *anySelected = selected > 0;
    if (anyGraphable)
        *anyGraphable = selected > 0;
}

void CSimpleCurrentDataList::UpdateData() {
    ReadValues(false);
}

// The cells don't stay blank: ReadValues at once writes what the current frame holds, or the
// no-value text.
void CSimpleCurrentDataList::ResetValues() {
    for (Row& row : m_rows)
        row.value.clear();
    ReadValues(true);
}

void CSimpleCurrentDataList::Rebuild() {
    FillRows();
}

void CSimpleCurrentDataList::Refresh() {
    ReadValues(true);
}

// Only remembers the width; the column changes when UpdateLayout is called.
void CSimpleCurrentDataList::SetSize(int width, int) {
    m_width = width;
}

void CSimpleCurrentDataList::UpdateLayout() {
    if (m_list && m_width > 0) {
        // 220 and 80 repeat the name and unit widths from CreateListWindow and must change with
        // them. With a scroll bar of 17, a width of 600 leaves 283 for the value, and 300 would
        // leave -17, so it gets 40.
        const int rest = std::max(40, m_width - 220 - 80 - ::GetSystemMetrics(SM_CXVSCROLL));
        m_list->SetColumnWidth(kValueColumn, rest);
    }
}

void CSimpleCurrentDataList::CopySelection(CDataItemList& out) {
    out.Clear();
    if (!m_list)
        return;
    for (int item = m_list->GetFirstSelectedItem(); item >= 0;
         item = m_list->GetNextSelectedItem(item)) {
        // A negative number becomes a huge index in this cast, so the range check below skips it
        // too.
        const auto index = static_cast<size_t>(m_list->GetItemData(item));
        if (index < m_rows.size())
            out.AddCopy(m_rows[index].item);
    }
}

void CSimpleCurrentDataList::WriteCsv(CCsvWriter& writer, int) {
    if (m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

// Only this call passes the list to the printer, so PrintPage and EndPrint depend on it having
// succeeded.
HRESULT CSimpleCurrentDataList::BeginPrint() {
    return m_list ? m_printer.BeginPrint(m_list.get()) : E_FAIL;
}

HRESULT CSimpleCurrentDataList::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CSimpleCurrentDataList::PrintPage(HDC dc, int page, short shrink, int left, int top,
                                          int right, int bottom, short* pageState,
                                          int* usedBottom) {
    return m_printer.PrintPage(dc, page, shrink, left, top, right, bottom, pageState, usedBottom);
}
