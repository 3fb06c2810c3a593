/*
 * A report list that draws its own rows and sorts by several columns. Header clicks change the
 * keys held by the sort header; Sort copies them in priority order to the sorter, runs it with a
 * progress bar and stores the state. Sort keys and columns can also be written as text, which is
 * how they are set up and kept in the profile. Bold, italic and cell images are looked up by a
 * row's item data instead of its index, so they stay with the row when sorting moves it.
 */
#include "SortableListCtrl.h"

#include "kvui/CWinApp.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr LPCTSTR kProfileSection = _T("ListControls");
// Returned when the profile has no entry. GetSortText writes only digits, commas and D, so a
// stored sort can't be mistaken for it.
constexpr LPCTSTR kNothingStored = _T("Default");
constexpr int kDefaultColumnWidth = 128;
constexpr int kMaxCellText = 260;
constexpr COLORREF kGridGrey = RGB(128, 128, 128);

// Empty pieces are kept, and there is at least one piece even for empty text: "a,,b" gives "a", ""
// and "b". Callers may therefore read the first piece without a check, but must deal with empty
// ones.
std::vector<CString> Split(const CString& text, TCHAR separator) {
    std::vector<CString> pieces;
    int start = 0;
    for (;;) {
        int at = text.Find(separator, start);
        if (at < 0) {
            pieces.push_back(text.Mid(start));
            return pieces;
        }
        pieces.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

BOOL MakeFont(CFont& font, const LOGFONT& base, LONG weight, BOOL italic) {
    LOGFONT lf = base;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    return font.CreateFontIndirect(&lf);
}

} // namespace

// Returns the text unchanged when it fits the width, otherwise the longest beginning that fits
// together with the dots. Characters are dropped from the end one at a time, measured in the font
// selected into dc, so the caller selects the font first. Text that is too wide keeps at least its
// first character, even where that doesn't fit.
CString EllipsizeText(HDC dc, const CString& text, int width, int margin) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    if (size.cx + margin <= width)
        return text;
    SIZE dots{};
    ::GetTextExtentPoint32(dc, _T("..."), 3, &dots);
    int len = text.GetLength();
    while (len > 1) {
        --len;
        ::GetTextExtentPoint32(dc, text, len, &size);
        if (size.cx + dots.cx + margin <= width)
            break;
    }
    return text.Left(len) + _T("...");
}

CSortableListCtrl::~CSortableListCtrl() = default;

void CSortableListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT | LVS_OWNERDRAWFIXED);
    // The header is remembered here but stays a plain one until EnableSortHeader takes it over.
    m_plainHeader = ListView_GetHeader(m_hWnd);
    HFONT listFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!listFont)
        listFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    m_baseFont = listFont;
    LOGFONT lf{};
    // The three variants differ from the list's font only in weight and slant. If the font can't
    // be read they stay without a handle, and SetItemBold and SetItemItalic then do nothing.
    if (::GetObject(listFont, sizeof lf, &lf)) {
        MakeFont(m_boldFont, lf, FW_BOLD, FALSE);
        MakeFont(m_italicFont, lf, FW_NORMAL, TRUE);
        MakeFont(m_boldItalicFont, lf, FW_BOLD, TRUE);
    }
    // The list asks for its row height again when its size changes.
    CRect window;
    GetWindowRect(&window);
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.Width() + 1, window.Height(), flags);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.Width(), window.Height(), flags);
}

void CSortableListCtrl::EnableSortHeader(BOOL on) {
    if (on) {
        if (!m_header.m_hWnd && m_plainHeader)
            m_header.SubclassWindow(m_plainHeader);
    } else if (m_header.m_hWnd) {
        // The marks go while the header is still attached, since SetOwnerDraw needs its window. A
        // column left owner-drawn would have nobody to draw it once the plain header is back.
        m_header.ClearSort(TRUE);
        m_header.UnsubclassWindow();
    }
    m_sortingEnabled = on && m_header.m_hWnd;
    // Without a list the sorter is not run, so Sort leaves the rows as they are while sorting is
    // off.
    m_sorter.SetList(m_sortingEnabled ? this : nullptr);
}

void CSortableListCtrl::SetGridLines(BOOL on) {
    m_gridLines = on;
    if (m_hWnd)
        Invalidate();
}

// Repeated clicks take a column from ascending to descending to unsorted. Ctrl matters only for a
// column that isn't a key yet: it adds the column behind the existing keys, where a plain click
// replaces them. Clicking 2, then Ctrl-clicking 0, then clicking 2 twice gives "2", "2,0", "2D,0"
// and "0".
void CSortableListCtrl::OnColumnClick(int column) {
    if (!m_sortingEnabled)
        return;
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    int direction = 0;
    const bool sorted = m_header.GetSortColumn(column, &direction, nullptr) != 0;
    if (sorted) {
        if (direction)
            m_header.SetSortColumn(column, 0);
        else
            m_header.RemoveSortColumn(column);
    } else {
        // No repaint is asked for here because SetSortColumn does it right after.
        if (!ctrl)
            m_header.ClearSort(FALSE);
        m_header.SetSortColumn(column, 1);
    }
    if (m_autoSort)
        Sort();
}

// Rebuilds the sorter's keys from the header on each run, so the header stays the one place that
// holds the sort. With no keys the rows keep their present order, but the state is still stored,
// which lets a cleared sort be remembered.
void CSortableListCtrl::Sort() {
    m_sorter.ClearKeys();
    if (m_header.m_hWnd) {
        int direction = 0, column = 0;
        for (int priority = 1; m_header.GetSortColumnByPriority(priority, &direction, &column);
             ++priority)
            m_sorter.AddKey(column, direction ? 1 : -1);
    }
    if (m_sorter.GetKeyCount() > 0 && m_sorter.GetList()) {
        HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        m_sorter.SetProgressStep([this](int percent) { SetProgress(percent); });
        m_sorter.Run();
        // The step function holds this list's pointer, so it is dropped as soon as the run is
        // over.
        m_sorter.SetProgressStep(nullptr);
        ::SetCursor(old);
    }
    SaveState();
}

// Lists the keys in priority order as column numbers, with a D after a descending one: "2D,0"
// sorts by column 2 downwards, then by column 0 upwards. LoadSortState reads the same form.
CString CSortableListCtrl::GetSortText() const {
    CString text;
    if (!m_header.m_hWnd)
        return text;
    int direction = 0, column = 0;
    for (int priority = 1; const_cast<CSortHeaderCtrl&>(m_header).GetSortColumnByPriority(
             priority, &direction, &column);
         ++priority) {
        CString piece;
        piece.Format(_T("%d%s"), column, direction ? _T("") : _T("D"));
        if (!text.IsEmpty())
            text += _T(",");
        text += piece;
    }
    return text;
}

// Describes the columns as they stand, including widths the user has dragged, in the form
// SetColumns reads. A right-aligned column "Date" 80 pixels wide becomes "Date:80:R".
CString CSortableListCtrl::GetHeaderText() const {
    CString text;
    HWND header = ListView_GetHeader(m_hWnd);
    const int count = header ? Header_GetItemCount(header) : 0;
    for (int i = 0; i < count; ++i) {
        TCHAR caption[kMaxCellText + 1] = {};
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        col.pszText = caption;
        col.cchTextMax = kMaxCellText;
        if (!GetColumn(i, &col))
            break;
        const int align = col.fmt & LVCFMT_JUSTIFYMASK;
        CString piece;
        piece.Format(_T("%s:%d:%s"), caption, col.cx,
                     align == LVCFMT_RIGHT    ? _T("R")
                     : align == LVCFMT_CENTER ? _T("C")
                                              : _T("L"));
        if (i)
            text += _T(",");
        text += piece;
    }
    return text;
}

// The control ID keeps the entries of different lists apart: ID 1001 gives "Sort:000003E9". Lists
// with the same ID share their entries.
CString CSortableListCtrl::ProfileName(LPCTSTR prefix) const {
    CString name;
    name.Format(_T("%s:%08X"), prefix, static_cast<unsigned>(GetDlgCtrlID()));
    return name;
}

void CSortableListCtrl::SaveState() {
    if (!m_persistState || !m_hWnd)
        return;
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    app->WriteProfileString(kProfileSection, ProfileName(_T("Sort")), GetSortText());
    app->WriteProfileString(kProfileSection, ProfileName(_T("Header")), GetHeaderText());
}

// Takes the sort from the profile, or from defaultText when nothing is stored there, and sorts at
// once. The columns must exist already, because keys are checked against the header's column
// count.
void CSortableListCtrl::LoadSortState(LPCTSTR defaultText) {
    CString text = defaultText ? defaultText : _T("");
    if (m_persistState)
        if (CWinApp* app = AfxGetApp()) {
            CString stored =
                app->GetProfileString(kProfileSection, ProfileName(_T("Sort")), kNothingStored);
            // An empty stored text counts as stored: the user removed every key, and the default
            // must not bring them back.
            if (stored != kNothingStored)
                text = stored;
        }
    if (m_header.m_hWnd) {
        m_header.ClearSort(FALSE);
        const int columns = m_header.GetItemCount();
        for (CString piece : Split(text, _T(','))) {
            piece.Trim();
            if (piece.IsEmpty())
                continue;
            int direction = 1;
            // A last character that isn't a digit is the direction and is cut off. "3D" becomes
            // column 3 descending; "3" and "3A" are both column 3 ascending.
            const TCHAR last = piece[piece.GetLength() - 1];
            if (last < _T('0') || last > _T('9')) {
                direction = (last == _T('D') || last == _T('d')) ? 0 : 1;
                piece = piece.Left(piece.GetLength() - 1);
            }
            // Only a whole number naming an existing column becomes a key.
            TCHAR* end = nullptr;
            const long column = _tcstol(piece, &end, 10);
            // The test for empty text matters for a lone "D", which would otherwise read as column
            // 0.
            if (piece.IsEmpty() || !end || *end || column < 0 || column >= columns)
                continue;
            int dummy = 0;
            // A column named twice keeps the place and direction of its first mention.
            if (m_header.GetSortColumn(static_cast<int>(column), &dummy, nullptr))
                continue;
            m_header.SetSortColumn(static_cast<int>(column), direction);
        }
    }
    Sort();
}

// Replaces all columns with those in the text, each written caption:width:alignment, where width
// and alignment may be left out. Captions can't contain a comma or a colon, since both separate
// parts here.
void CSortableListCtrl::SetColumns(LPCTSTR headerText) {
    // Sort keys are column numbers and would point at the wrong columns after the change.
    if (m_header.m_hWnd)
        m_header.ClearSort(FALSE);
    HWND header = ListView_GetHeader(m_hWnd);
    // Deleting from the end keeps the remaining numbers valid.
    for (int n = header ? Header_GetItemCount(header) : 0; n > 0; --n)
        DeleteColumn(n - 1);
    int index = 0;
    for (const CString& entry : Split(headerText ? headerText : _T(""), _T(','))) {
        // An empty entry ends the list, so "A:60,,B" creates only A. Empty text arrives as one
        // empty entry and creates none.
        if (entry.IsEmpty())
            break;
        std::vector<CString> parts = Split(entry, _T(':'));
        const CString caption = parts[0];
        int width = kDefaultColumnWidth;
        if (parts.size() > 1 && !parts[1].IsEmpty())
            width = _ttoi(parts[1]);
        int format = LVCFMT_LEFT;
        if (parts.size() > 2) {
            if (parts[2] == _T("C"))
                format = LVCFMT_CENTER;
            else if (parts[2] == _T("R"))
                format = LVCFMT_RIGHT;
        }
        InsertColumn(index, caption, format, width, index);
        ++index;
    }
}

// The former strip is dropped before loading, so after a failure the column has no images rather
// than the old ones.
BOOL CSortableListCtrl::SetColumnImages(int column, UINT bitmapId, int width, int height, int row) {
    auto strip = std::make_unique<CCellImageStrip>();
    m_columnImages.erase(column);
    if (!strip->Load(bitmapId, width, height, row))
        return FALSE;
    m_columnImages[column] = std::move(strip);
    return TRUE;
}

BOOL CSortableListCtrl::SetCellImages(DWORD_PTR itemData, int column, UINT bitmapId, int width,
                                      int height, int row) {
    auto strip = std::make_unique<CCellImageStrip>();
    // The key uses the row's item data, so the images follow the row through a sort. Rows with
    // equal item data share them.
    const auto key = std::make_pair(itemData, column);
    m_cellImages.erase(key);
    if (!strip->Load(bitmapId, width, height, row))
        return FALSE;
    m_cellImages[key] = std::move(strip);
    return TRUE;
}

// A strip set for the whole column wins over one set for a single cell. The list keeps ownership;
// the pointer ends with the next change of that strip.
const CCellImageStrip* CSortableListCtrl::FindImageStrip(DWORD_PTR itemData, int column) const {
    auto col = m_columnImages.find(column);
    if (col != m_columnImages.end())
        return col->second.get();
    auto cell = m_cellImages.find(std::make_pair(itemData, column));
    return cell != m_cellImages.end() ? cell->second.get() : nullptr;
}

// Finds the row by its item data, as its index may have changed; only the first match is redrawn.
void CSortableListCtrl::RepaintRow(DWORD_PTR itemData) {
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(itemData);
    const int row = FindItem(&find);
    if (row >= 0)
        RedrawItems(row, row);
}

void CSortableListCtrl::SetItemBold(DWORD_PTR itemData, BOOL on, BOOL redraw) {
    if (!m_boldFont.m_hObject)
        return;
    // Item data 0 stands for the focused row, and without a focused row nothing changes. Rows that
    // need a style of their own should carry distinct, nonzero item data.
    if (itemData == 0) {
        const int focused = GetNextItem(-1, LVNI_FOCUSED);
        if (focused < 0)
            return;
        itemData = GetItemData(focused);
    }
    if (on)
        m_boldRows.insert(itemData);
    else
        m_boldRows.erase(itemData);
    if (redraw)
        RepaintRow(itemData);
}

// Kept separately from bold, so a row can have both and DrawItem then picks the combined font.
void CSortableListCtrl::SetItemItalic(DWORD_PTR itemData, BOOL on, BOOL redraw) {
    if (!m_italicFont.m_hObject)
        return;
    if (itemData == 0) {
        const int focused = GetNextItem(-1, LVNI_FOCUSED);
        if (focused < 0)
            return;
        itemData = GetItemData(focused);
    }
    if (on)
        m_italicRows.insert(itemData);
    else
        m_italicRows.erase(itemData);
    if (redraw)
        RepaintRow(itemData);
}

// Creates the bar at the first step and removes it at 100 or above, so a run of steps has to end
// there. If the bar can't be created, the step is simply not shown.
void CSortableListCtrl::SetProgress(int percent) {
    if (!m_progress) {
        CRect client;
        GetClientRect(&client);
        // Three quarters of the width, centred: a client area 400 wide gets a bar 300 wide
        // starting at 50.
        const int width = client.Width() * 3 / 4;
        const int height = 20;
        CRect bar(client.left + (client.Width() - width) / 2,
                  client.top + (client.Height() - height) / 2, 0, 0);
        bar.right = bar.left + width;
        bar.bottom = bar.top + height;
        auto progress = std::make_unique<CSortProgressCtrl>();
        if (!progress->Create(WS_VISIBLE | WS_BORDER, bar, this, static_cast<UINT>(GetDlgCtrlID())))
            return;
        progress->SetRange(0, 100);
        m_progress = std::move(progress);
    }
    m_progress->SetPos(percent);
    if (percent >= 100) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
}

// Returns the row under the point, or -1 beside the items, in which case *column is left
// untouched.
int CSortableListCtrl::SubItemHitTest(int x, int y, int* column) {
    LVHITTESTINFO info{};
    info.pt = {x, y};
    const int row = CListCtrl::SubItemHitTest(&info);
    if (row < 0 || !(info.flags & LVHT_ONITEM))
        return -1;
    if (column)
        *column = info.iSubItem;
    return row;
}

// Adds up column widths from the left edge of the label, which moves with horizontal scrolling.
// DrawItem starts from the same edge, so both agree: with widths 100 and 60 and the label at 2,
// column 1 spans 100 to 160.
BOOL CSortableListCtrl::GetSubItemRect(int row, int column, CRect& rect) const {
    RECT label{};
    if (!GetItemRect(row, &label, LVIR_LABEL))
        return FALSE;
    int left = label.left - 2;
    for (int i = 0; i < column; ++i)
        left += GetColumnWidth(i);
    rect = CRect(left, label.top, left + GetColumnWidth(column), label.bottom);
    return TRUE;
}

// Gives the last column the width the others leave. In a client area 200 wide with 100 and 80
// before it, it gets 200 - 2 - 180 = 18. When the others already take too much, it shrinks to 4
// pixels and the column before it is tried.
void CSortableListCtrl::FitLastColumn() {
    HWND header = ListView_GetHeader(m_hWnd);
    const int count = header ? Header_GetItemCount(header) : 0;
    CRect client;
    GetClientRect(&client);
    for (int last = count - 1; last >= 0; --last) {
        int others = 0;
        for (int i = 0; i < last; ++i)
            others += GetColumnWidth(i);
        const int width = client.Width() - 2 - others;
        if (width >= 0) {
            SetColumnWidth(last, width);
            return;
        }
        SetColumnWidth(last, 4);
    }
}

void CSortableListCtrl::DeselectAll() {
    // Index -1 addresses all rows at once.
    SetItemState(-1, 0, LVIS_SELECTED);
}

void CSortableListCtrl::SelectOnly(int row) {
    DeselectAll();
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
}

int CSortableListCtrl::GetTotalColumnWidth() const {
    HWND header = ListView_GetHeader(m_hWnd);
    const int count = header ? Header_GetItemCount(header) : 0;
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += GetColumnWidth(i);
    return total;
}

// Adds up the rows from the first visible one that fit completely; a row cut off at the bottom
// ends the count.
int CSortableListCtrl::GetFittingRowsHeight() const {
    CRect client;
    GetClientRect(&client);
    int height = 0;
    for (int row = GetTopIndex(); row < GetItemCount(); ++row) {
        RECT r{};
        if (!GetItemRect(row, &r, LVIR_BOUNDS) || r.bottom > client.bottom)
            break;
        height += r.bottom - r.top;
    }
    return height;
}

void CSortableListCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // The first height offered is kept as the base. The list asks again after size changes, and
    // adding to the current height each time would make the rows grow.
    if (m_baseRowHeight == 0)
        m_baseRowHeight = static_cast<int>(mis->itemHeight);
    mis->itemHeight = static_cast<UINT>(m_baseRowHeight + m_extraRowHeight);
}

BOOL CSortableListCtrl::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The click is used up here only while sorting is on; otherwise the base class gets it.
        if (hdr->code == LVN_COLUMNCLICK && m_sortingEnabled) {
            OnColumnClick(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
            *result = 0;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(msg, wParam, lParam, result);
}

LRESULT CSortableListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetFocus();
        break;
    case WM_CHAR:
        // When clicks only collect keys without sorting, character 19 with Ctrl held applies them.
        if (wParam == 19 && (::GetKeyState(VK_CONTROL) & 0x8000) && !m_autoSort)
            Sort();
        break;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->hwndFrom != ListView_GetHeader(m_hWnd))
            break;
        // The header is a child of the list, so its messages arrive here. The base class goes
        // first so that the list has dealt with the change before anything is stored.
        LRESULT result = CListCtrl::WindowProc(msg, wParam, lParam);
        if (hdr->code == HDN_ENDTRACKA || hdr->code == HDN_ENDTRACKW) {
            // The new width reaches the column only after the end of the drag.
            m_saveAfterTrack = TRUE;
            SaveState();
        } else if ((hdr->code == HDN_ITEMCHANGEDA || hdr->code == HDN_ITEMCHANGEDW) &&
                   m_saveAfterTrack) {
            // Only the first change after a drag is stored; width changes made by code don't write
            // to the profile.
            m_saveAfterTrack = FALSE;
            SaveState();
        }
        return result;
    }
    default:
        break;
    }
    return CListCtrl::WindowProc(msg, wParam, lParam);
}

// Paints a whole row: background first, then each cell from left to right, and the focus frame
// last so that no cell covers it. The saved device context takes back the font and colours at the
// end.
void CSortableListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    HDC dc = dis->hDC;
    const int row = static_cast<int>(dis->itemID);
    const DWORD_PTR data = dis->itemData;
    const int saved = ::SaveDC(dc);
    const bool bold = m_boldRows.count(data) != 0;
    const bool italic = m_italicRows.count(data) != 0;
    if (bold && italic && m_boldItalicFont.m_hObject)
        ::SelectObject(dc, m_boldItalicFont.m_hObject);
    else if (bold && m_boldFont.m_hObject)
        ::SelectObject(dc, m_boldFont.m_hObject);
    else if (italic && m_italicFont.m_hObject)
        ::SelectObject(dc, m_italicFont.m_hObject);
    else if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
        ::SelectObject(dc, font);
    else if (m_baseFont)
        // A list without a font of its own draws in the font its other fonts came from.
        ::SelectObject(dc, m_baseFont);

    const UINT state = GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED | LVIS_FOCUSED);
    // A drop target is always highlighted. A selected row is highlighted only if the list has the
    // show-selection-always style and highlighting is switched on.
    const bool highlighted =
        (state & LVIS_DROPHILITED) ||
        ((state & LVIS_SELECTED) && (GetStyle() & LVS_SHOWSELALWAYS) && m_highlightSelection);
    ::FillRect(dc, &dis->rcItem, ::GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);

    RECT label{};
    GetItemRect(row, &label, LVIR_LABEL);
    int left = label.left - 2;
    HWND header = ListView_GetHeader(m_hWnd);
    const int columns = header ? Header_GetItemCount(header) : 0;
    CPen grid(PS_SOLID, 1, kGridGrey);
    for (int column = 0; column < columns; ++column) {
        LVCOLUMN col{};
        col.mask = LVCF_FMT | LVCF_WIDTH;
        GetColumn(column, &col);
        CRect cell(left, dis->rcItem.top, left + col.cx, dis->rcItem.bottom);
        left += col.cx;
        // The insets leave room between neighbouring cells. A column from 0 to 100 has its grid
        // frame from 1 to 99 and its content from 4 to 98; without grid lines the content runs
        // from 7 to 97.
        cell.DeflateRect(1, 1);
        if (m_gridLines) {
            HGDIOBJ oldPen = ::SelectObject(dc, grid.m_hObject);
            // The hollow brush makes Rectangle draw just the frame and keeps the row's background.
            HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
            cell.OffsetRect(1, 0);
            cell.DeflateRect(2, 0);
        } else {
            cell.OffsetRect(2, 0);
            cell.DeflateRect(4, 0);
        }
        DrawSubItem(CDC::FromHandle(dc), cell, col.fmt & LVCFMT_JUSTIFYMASK, row, column);
    }
    if ((state & LVIS_FOCUSED) && m_drawFocusRect && ::GetFocus() == m_hWnd)
        ::DrawFocusRect(dc, &dis->rcItem);
    ::RestoreDC(dc, saved);
}

void CSortableListCtrl::DrawSubItem(CDC* dc, CRect cell, int format, int row, int column) {
    DrawCellContent(dc->m_hDC, cell, format, row, column);
}

// Draws a cell's text and, where a strip is set for it, an image chosen by the text itself. The
// text then reads number:caption, so "3:Open" shows image 3 and "Open", and "3" shows the image
// alone. If the part before the colon isn't a whole number, only the caption is drawn.
void CSortableListCtrl::DrawCellContent(HDC dc, const CRect& cell, int format, int row,
                                        int column) {
    if (cell.right <= cell.left)
        return;
    TCHAR buffer[kMaxCellText + 1] = {};
    GetItemText(row, column, buffer, kMaxCellText);
    CString text = buffer;
    const CCellImageStrip* strip = FindImageStrip(GetItemData(row), column);
    int imageWidth = 0;
    int image = -1;
    if (strip) {
        imageWidth = strip->GetWidth() < cell.Width() ? strip->GetWidth() : cell.Width();
        const int colon = text.Find(_T(':'));
        const CString number = colon < 0 ? text : text.Left(colon);
        text = colon < 0 ? CString() : text.Mid(colon + 1);
        TCHAR* end = nullptr;
        const long n = _tcstol(number, &end, 10);
        if (!number.IsEmpty() && end && !*end)
            image = static_cast<int>(n);
    }
    // The space for the image is kept even when the number is unusable, so captions in a column
    // line up. A strip 16 wide puts them 18 pixels in.
    const int offset = strip ? imageWidth + 2 : 0;
    if (!text.IsEmpty()) {
        const CString shown = EllipsizeText(dc, text, cell.Width() - offset, 0);
        UINT align = DT_LEFT;
        // Shortened text stays left-aligned whatever the column's format.
        if (shown == text) {
            if (format == LVCFMT_CENTER)
                align = DT_CENTER;
            else if (format == LVCFMT_RIGHT)
                align = DT_RIGHT;
        }
        RECT area{cell.left + offset, cell.top, cell.right, cell.bottom};
        ::DrawText(dc, shown, shown.GetLength(), &area,
                   align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // A negative image number draws nothing. The strip is centred by height: 16 in a cell of 20
    // starts 2 pixels down.
    if (strip && image >= 0)
        strip->Draw(dc, image, cell.left, cell.top + (cell.Height() - strip->GetHeight()) / 2,
                    imageWidth);
}
