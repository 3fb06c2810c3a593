/*
 * Builds, sizes, sorts, exports and prints the one report list of a subview, leaving the rows to
 * the subclass. A list is built in a fixed order: column choices and widths are read, the window
 * is made, then the shown columns are inserted while m_index records where each one landed.
 * GetHeights measures through Fill(false) and Rebuild puts the rows in through Fill(true);
 * m_heightsValid, m_widthValid and m_filled tell which of these steps is still owed. A header drag
 * is stored in the layout record or the settings and comes back through ReadWidths.
 */
#include "ListSubview.h"

#include <algorithm>

namespace obdcontrol {

using kvatl::MessageMap;

namespace {

constexpr COLORREF kRowBackground = RGB(223, 235, 255);

} // namespace

BOOL CSubviewReportCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT& lResult, DWORD mapId) {
    // A header control sends its WM_NOTIFY to its parent, the list, so this is where the subview
    // gets to see it, through map 1. A message the subview does not take goes on to the list.
    if (mapId == 0 && m_subview.ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, 1))
        return TRUE;
    return CReportCtrl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

// Keeps only the pointer to the column table, which therefore has to outlive the subview. Widths
// and choices are not read here: LayoutValues and ReadDetailChoices are pure virtual and cannot be
// called until the subclass is under construction.
CListSubview::CListSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                           ISubviewController& controller, const CSnaplistConfigBase& config,
                           CObdDataSet& dataSet, int playback, const ListColumnSpec* columns,
                           int columnCount, int stretchColumn, int stretchUserSlot)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_shown(static_cast<size_t>(columnCount), false),
      m_index(static_cast<size_t>(columnCount), -1), m_width(static_cast<size_t>(columnCount), 0),
      m_resized(static_cast<size_t>(columnCount), 0), m_columns(columns),
      m_columnCount(columnCount), m_stretchColumn(stretchColumn),
      m_stretchUserSlot(stretchUserSlot) {}

BOOL CListSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    using M = CListSubview;
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_NOTIFY, &M::OnNotify)
                                         .Alt(1)
                                         .Message(WM_NOTIFY, &M::OnListNotify);
    if (map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId))
        return TRUE;
    return ToOwnerPane(hWnd, msg, wParam, lParam, lResult);
}

void CListSubview::ReadColumnChoices() {
    // Everything starts as shown, so ReadDetailChoices only has to name the columns that may be
    // hidden.
    std::fill(m_shown.begin(), m_shown.end(), true);
    m_shown[kEcuIdColumn] = m_settings.showEcuIdColumn != 0;
    m_shown[kEcuTypeColumn] = m_settings.showEcuTypeColumn != 0;
    ReadDetailChoices();
}

// Loads m_width and m_resized from the settings for the ECU columns and from the layout record for
// columns with a slot. A stored width counts only with its resized flag set; otherwise the column
// falls back to its minimum.
void CListSubview::ReadWidths() {
    const std::int32_t* v = LayoutValues();
    std::int32_t idWidth = 0, typeWidth = 0, idSet = 0, typeSet = 0;
    m_settings.GetEcuColumnWidths(idWidth, typeWidth, idSet, typeSet);
    m_width[kEcuIdColumn] = idWidth;
    m_resized[kEcuIdColumn] = idSet;
    m_width[kEcuTypeColumn] = typeWidth;
    m_resized[kEcuTypeColumn] = typeSet;
    for (int c = 0; c < m_columnCount; ++c) {
        const ListColumnSpec& s = m_columns[c];
        if (s.widthSlot >= 0) {
            m_width[c] = v[s.widthSlot];
            m_resized[c] = v[s.flagSlot];
        } else if (c != kEcuIdColumn && c != kEcuTypeColumn) {
            m_resized[c] = 0; // a column without a slot keeps its minimum
        }
        if (!m_resized[c])
            m_width[c] = s.minimum;
    }
    m_stretchUserWidth = std::max(v[m_stretchUserSlot], m_columns[m_stretchColumn].minimum);
}

void CListSubview::StoreWidths() {
    std::int32_t* v = LayoutValues();
    for (int c = 0; c < m_columnCount; ++c) {
        const ListColumnSpec& s = m_columns[c];
        if (s.widthSlot >= 0) {
            // The stretch column's width follows the window unless the user
            // set it: showing a record must not change what it holds.
            if (c != m_stretchColumn || m_resized[c])
                v[s.widthSlot] = m_width[c];
            v[s.flagSlot] = m_resized[c];
        }
    }
    v[m_stretchUserSlot] = m_stretchUserWidth;
    v[0] = 1;
}

// Gives the stretch column what the other shown columns and the scroll bar leave, but never less
// than its minimum. With a minimum of 150, others of 715 and a scroll bar of 17, a client width of
// 900 gives 168, while 800 would leave 68 and so gives 150. A width set by the user wins over the
// window's.
int CListSubview::StretchWidth(int clientWidth) const {
    if (m_resized[m_stretchColumn])
        return m_stretchUserWidth;
    int others = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        if (c != m_stretchColumn && m_shown[c])
            others += m_width[c];
    }
    return std::max(m_columns[m_stretchColumn].minimum, clientWidth - m_vscrollWidth - others);
}

int CListSubview::GetRequiredWidth() {
    int sum = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        if (!m_shown[c])
            continue;
        // An unresized stretch column counts with its minimum, not its current width; that one
        // follows the window, so the required width would grow along with the window.
        sum += c == m_stretchColumn ? (m_resized[c] ? m_stretchUserWidth : m_columns[c].minimum)
                                    : m_width[c];
    }
    return sum;
}

LRESULT CListSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    CreateList();
    return 0;
}

// Choices and widths are read again for each new list, so InsertColumns can rely on them. After a
// failure m_list is null, which callers have to check before they go on.
bool CListSubview::CreateListWindow(DWORD style, int id, RECT& rc) {
    DestroyList();
    ReadColumnChoices();
    ReadWidths();
    rc = RECT{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = NewList();
    if (!m_list->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | style, 0,
                        static_cast<UINT>(id))) {
        m_list.reset();
        return false;
    }
    m_list->SetBackgroundColor(kRowBackground);
    return true;
}

// Hidden columns take no place in the list, so the numbers shift: with only the ECU id hidden, the
// ECU type gets list index 0 and the next column 1. A column that fails to insert keeps -1 and
// leaves its index to the next one.
void CListSubview::InsertColumns(int clientWidth) {
    std::fill(m_index.begin(), m_index.end(), -1);
    int index = 0;
    for (int c = 0; c < m_columnCount; ++c) {
        if (!m_shown[c])
            continue;
        const ListColumnSpec& s = m_columns[c];
        ReportColumn col;
        col.format = s.format;
        col.caption = s.caption ? CWString(s.caption) : ColumnCaption(c);
        col.minWidth = s.minimum;
        col.width = c == m_stretchColumn ? StretchWidth(clientWidth) : m_width[c];
        if (m_list->InsertColumn(index, col) < 0)
            continue;
        m_list->ActivateColumn(index, index);
        m_index[c] = index++;
    }
}

void CListSubview::SetListFont() {
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
}

// The window goes before the object, because its closing messages are still handled by that
// object. The IsWindow test covers a window that has already been destroyed.
void CListSubview::DestroyList() {
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

LRESULT CListSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    DestroyList();
    // The font is freed only after the list is gone: WM_SETFONT hands a control the font to use,
    // not its ownership.
    FreeSubviewFont();
    return 0;
}

LRESULT CListSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // Rebuild creates and moves child windows, so m_inSize keeps a size message that arrives
    // meanwhile from starting a second rebuild.
    if (!m_list || m_inSize)
        return 0;
    m_inSize = true;
    const int width = LOWORD(lParam), height = HIWORD(lParam);
    if (width >= 1 && height >= 1) {
        // A size equal to the measured one keeps the layout, and Rebuild then only fills a list
        // that is not filled yet. Zero sizes are skipped altogether.
        if (height != m_contentHeight || width != m_cachedWidth)
            InvalidateLayout();
        Rebuild();
    }
    m_inSize = false;
    return 0;
}

// Returns a place in the list, not a column number, and -1 for an unknown key or a hidden column.
int CListSubview::ListColumnOfKey(int keyType) const {
    switch (keyType) {
    case 1:
        return m_index[kEcuIdColumn];
    case 2:
        return m_index[kEcuTypeColumn];
    case 3:
        return m_index[m_stretchColumn];
    default:
        return -1;
    }
}

void CListSubview::OnColumnClick(int listColumn) {
    for (int key = 1; key <= 3; ++key) {
        // Hidden columns yield -1 from ListColumnOfKey, so without the test for a negative
        // listColumn a click reported as -1 would match the first hidden key.
        if (listColumn >= 0 && listColumn == ListColumnOfKey(key)) {
            PostToPane(WM_SUBVIEW_SORT, static_cast<WPARAM>(key));
            break;
        }
    }
}

LRESULT CListSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Notifications from other windows stay unhandled here, as do the list's own codes other than
    // the two below.
    if (!m_list || hdr->hwndFrom != m_list->m_hWnd) {
        handled = FALSE;
        return 0;
    }
    const int code = static_cast<int>(hdr->code);
    if (code == kRnRightClick) {
        PostToPane(ContextMessage(), static_cast<WPARAM>(m_instanceId));
        return 0;
    }
    if (code == kRnColumnClick) {
        OnColumnClick(reinterpret_cast<ReportColumnNotify*>(hdr)->column);
        return 0;
    }
    handled = FALSE;
    return 0;
}

// Runs through map 1 when the user lets go of a column divider. The header item's lParam is
// matched with m_index to find the column, and a new width is raised to the column's minimum:
// dragging a column with minimum 40 down to 25 stores 40. An unchanged width or a column that
// KeepsWidth names stores nothing.
LRESULT CListSubview::OnListNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE; // the list still ends its own tracking
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code != HDN_ENDTRACKA && hdr->code != HDN_ENDTRACKW)
        return 0;
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_LPARAM;
    const int headerItem = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    if (!::SendMessageW(hdr->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(headerItem),
                        reinterpret_cast<LPARAM>(&item)))
        return 0;
    for (int c = 0; c < m_columnCount; ++c) {
        if (m_index[c] != static_cast<int>(item.lParam))
            continue;
        if (item.cxy == m_width[c] || KeepsWidth(c))
            break;
        const int width = std::max(item.cxy, m_columns[c].minimum);
        m_resized[c] = 1;
        m_width[c] = width;
        if (c == m_stretchColumn)
            m_stretchUserWidth = width;
        if (c == kEcuIdColumn || c == kEcuTypeColumn) {
            std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
            // Both ECU columns are written back in one call, so the current values are fetched
            // first to keep the other column's width and flag.
            m_settings.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
            (c == kEcuIdColumn ? idW : typeW) = width;
            (c == kEcuIdColumn ? idSet : typeSet) = 1;
            m_settings.SetEcuColumnWidths(idW, typeW, idSet, typeSet);
        } else {
            StoreWidths();
        }
        PostToPane(WM_SUBVIEW_RELAYOUT, 0);
        break;
    }
    return 0;
}

void CListSubview::ApplyColumnWidths() {
    if (!m_list)
        return;
    m_list->SetRedraw(false);
    ReadWidths();
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // ReadWidths leaves the stretch column at its stored or minimum width, so it has to be worked
    // out again for the present window before the widths reach the list.
    m_width[m_stretchColumn] = StretchWidth(rc.right);
    StoreWidths();
    for (int c = 0; c < m_columnCount; ++c) {
        if (m_index[c] >= 0)
            m_list->SetColumnWidth(m_index[c], m_width[c]);
    }
    m_list->SetRedraw(true);
    ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
}

// Needs a list; the default also stands when the header window still has no height.
int CListSubview::HeaderHeight() const {
    int height = 20;
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl()) {
        RECT hr{};
        ::GetWindowRect(header->m_hWnd, &hr);
        if (hr.bottom - hr.top > 0)
            height = hr.bottom - hr.top;
    }
    return height;
}

void CListSubview::ClearForFill() {
    m_list->SetRedraw(false);
    m_list->DeleteAllItems();
    m_rowEcus.clear();
    ApplyColumnWidths();
    // ApplyColumnWidths switches redrawing on again when it ends, so it is held a second time;
    // otherwise the list could repaint during the fill.
    m_list->SetRedraw(false);
}

// Moves the window without repainting, then lets one invalidation draw the finished rows. The
// flags are set last because only now do list and measurements agree.
void CListSubview::ShowFilledList(const RECT& rc) {
    ::MoveWindow(m_list->m_hWnd, 0, 0, rc.right, rc.bottom, FALSE);
    m_list->SetRedraw(true);
    ::InvalidateRect(m_list->m_hWnd, nullptr, FALSE);
    m_filled = m_heightsValid = m_widthValid = true;
    m_cachedWidth = rc.right;
}

// cells must hold one text per column of the table, hidden ones included, since they are picked by
// column number. If the list refuses the item, nothing is recorded.
void CListSubview::AddListRow(const CWString* cells, UINT mask, int rowColour, LPARAM data) {
    const int item = m_list->AddItem(cells[kEcuIdColumn].c_str());
    if (item < 0)
        return;
    // Labels are found by item number, so the vector grows to reach the number the list gave out.
    if (m_rowEcus.size() <= static_cast<size_t>(item))
        m_rowEcus.resize(static_cast<size_t>(item) + 1);
    m_rowEcus[static_cast<size_t>(item)] = {cells[kEcuIdColumn], cells[kEcuTypeColumn]};
    for (int c = 0; c < m_columnCount; ++c) {
        if (m_index[c] >= 0)
            m_list->SetItemText(item, m_index[c], cells[c].c_str());
    }
    ReportItem state;
    state.mask = kRiState | mask;
    state.item = item;
    state.state = kRsBold | kRsReadOnly;
    if (mask & kRiRowColor)
        state.rowColor = rowColour;
    if (mask & kRiData)
        state.data = data;
    m_list->SetItem(state, true);
}

void CListSubview::WriteListCsv(CCsvWriter& writer) {
    if (!m_list)
        return;
    // One visible ECU column is enough for the plain export; only when both are hidden do the
    // labels kept by AddListRow stand in for them.
    if (m_shown[kEcuIdColumn] || m_shown[kEcuTypeColumn]) {
        WriteReportCtrlCsv(m_list.get(), &writer);
        return;
    }
    WriteReportCtrlCsvWithEcus(m_list.get(), &writer, m_rowEcus,
                               CWString(m_columns[kEcuIdColumn].caption),
                               CWString(m_columns[kEcuTypeColumn].caption));
}

// Needs a list. Key 0 means unsorted, and a primary key whose column is hidden leaves the rows as
// they were added. The secondary column and order are set first so that they are in place when
// SortItems runs.
void CListSubview::Sort() {
    if (!m_settings.primarySortKey || m_list->GetItemCount() <= 1)
        return;
    const int primary = ListColumnOfKey(m_settings.primarySortKey);
    if (primary < 0)
        return;
    m_list->m_secondaryColumn = ListColumnOfKey(m_settings.secondarySortKey);
    m_list->m_secondaryAscending = m_settings.GetSecondarySortOrder();
    m_list->SortItems(primary, m_settings.GetPrimarySortOrder() != 0);
}

// Returns the same height as minimum and preferred, measuring only when the cached one cannot
// serve.
void CListSubview::GetHeights(int width, int* minimum, int* preferred) {
    if (!m_heightsValid) {
        // After InvalidateHeights the last height still serves for the same width: 120 measured at
        // width 600 is given again for 600, while 500 is measured anew.
        if (!(m_widthValid && width == m_cachedWidth && m_contentHeight > 0)) {
            // A stale layout re-reads which columns are shown.
            if (!m_list || !m_filled)
                CreateList();
            m_contentHeight = Fill(false);
        }
        m_heightsValid = true;
    }
    m_cachedWidth = width;
    m_widthValid = true;
    m_reportedHeight = m_contentHeight;
    *minimum = *preferred = m_contentHeight;
}

void CListSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    for (int f : {3, 5}) {
        // Formats already in the vector are not added twice.
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

// Drops everything, so the next GetHeights or Rebuild makes a new list; InvalidateHeights below
// only asks for the height to be checked again.
void CListSubview::InvalidateLayout() {
    m_heightsValid = m_filled = m_widthValid = false;
}

void CListSubview::InvalidateHeights() {
    // Has to come before the next line: it remembers whether the height was good until now, which
    // lets GetHeights reuse it.
    m_widthValid = m_heightsValid;
    m_heightsValid = false;
}

HRESULT CListSubview::BeginPrint() {
    if (!m_list)
        return E_FAIL;
    const HRESULT hr = m_printer.BeginPrint(m_list.get());
    // m_index gives the list index of each wrapped column; hidden ones are skipped, and so are all
    // of them if printing did not start.
    for (int c : WrappedColumns()) {
        if (SUCCEEDED(hr) && m_index[c] >= 0)
            m_printer.InvalidateRow(m_index[c]);
    }
    return hr;
}

HRESULT CListSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CListSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top, int right,
                                int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

// CreateList has to clear m_filled itself. When only m_heightsValid was dropped, m_filled may
// still be true, and the new list would stay empty without that.
void CListSubview::Rebuild() {
    if (!m_heightsValid || !m_list)
        CreateList();
    if (!m_filled)
        Fill(true);
}

void CListSubview::Reload() {
    InvalidateLayout();
    Rebuild();
}

} // namespace obdcontrol
