/*
 * Shows the current sample as a table of parameter, value and unit, split over list views that
 * stand side by side in a scrolling window, and prints the same table in columns. Loading measures
 * the texts and builds empty lists; a refresh or a paint then writes the rows. A resize or a
 * dragged column tears the lists down and builds them again with shared column widths and rows per
 * list. One flag says the lists are ready, another that a failed layout is to be tried again at
 * the next resize, and a third keeps a layout from starting itself over.
 */
#include "AllParamsView.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Module.h"
#include "kvlink/DataRecord.h"
#include "kvlink/ValueTexts.h"

#include <commctrl.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace kvlink {

namespace {

// The weight also picks the face: the bold lists on screen get Verdana, the normal weight used in
// print gets Arial. The caller owns the font.
HFONT MakeFont(long height, int weight) {
    return MakeViewFont(weight == FW_BOLD ? "Verdana" : "Arial", height, weight);
}

} // namespace

CAllParamsView::CAllParamsView(IViewOwner& owner) : m_owner(owner) {
    m_lineStep = 5;
}

// The window goes while this object is still whole, because destroying it sends messages that are
// handled here.
CAllParamsView::~CAllParamsView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CAllParamsView::GetWndClassInfo() {
    // Static, so all views of this kind share one class description. A system colour plus one is
    // the Windows way of naming a background brush without creating it.
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvAllParamsView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)}};
    return info;
}

bool CAllParamsView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CAllParamsView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

void CAllParamsView::DestroyWindow() {
    // The window may already have gone with its parent, hence the check before destroying it.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_lists.clear(); // gone with their parent
}

// Succeeds only if both the sample and the parameter list are there. Callers fetch the pointers
// again each time and do not keep them, since they belong to the record.
bool CAllParamsView::RecordData(CSample** sample, OwnedList<CParameterInfo>** params) const {
    const CDataRecord& record = m_owner.ViewRecord();
    return SUCCEEDED(record.GetCurrentSample(sample)) && *sample &&
           SUCCEEDED(record.GetParameterInfoList(params)) && *params;
}

HRESULT CAllParamsView::LoadData(long) {
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    m_loaded = false;
    if (!RecordData(&sample, &params))
        return E_FAIL;
    const HRESULT hr = BuildLists(true);
    m_loaded = SUCCEEDED(hr);
    // A layout can fail because the window is still too low to hold a row; the next WM_SIZE then
    // tries again.
    m_layoutPending = !m_loaded;
    return m_loaded ? S_OK : E_FAIL;
}

HRESULT CAllParamsView::Refresh() {
    // Nothing is built yet, which is no error: the rows are written once a layout succeeds.
    if (!m_loaded)
        return S_OK;
    return FillLists();
}

// Works out the widths, the rows per list and the number of lists, then creates the lists without
// rows. With measure false the column widths and rows per list stay as they are, which keeps a
// width the user has dragged.
HRESULT CAllParamsView::BuildLists(bool measure) {
    if (!m_hWnd)
        return E_FAIL;
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (!RecordData(&sample, &params))
        return E_FAIL;
    // Every return below has to clear this flag, or OnSize would ignore all later resizes.
    m_inLayout = true;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    WidestTexts widest;
    BuildWidestParameterTexts(*sample, *params, widest);
    if (measure) {
        kvcom::unique_hfont font(MakeFont(-13, FW_BOLD));
        // A list that is never shown, with the font and style of the real ones, so its row count
        // and text widths hold for them too.
        HWND probe =
            ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_DLGFRAME | LVS_REPORT, client.left,
                              client.top, client.right - client.left, client.bottom - client.top,
                              m_hWnd, nullptr, kvatl::ModuleInstance(), nullptr);
        if (!probe) {
            m_inLayout = false;
            return E_FAIL;
        }
        ::SendMessageA(probe, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                       LVS_EX_FULLROWSELECT);
        ::SendMessageA(probe, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        // Three rows are held back: a probe that fits 23 gives 20. If it fits three or fewer, the
        // result is zero or less and the layout is refused below.
        m_rowsPerList = static_cast<long>(::SendMessageA(probe, LVM_GETCOUNTPERPAGE, 0, 0)) - 3;
        const std::pair<UINT, std::wstring*> columns[3] = {{IDS_COLUMN_PARAMETER, &widest.Label},
                                                           {IDS_COLUMN_VALUE, &widest.Value},
                                                           {IDS_COLUMN_UNITS, &widest.Units}};
        for (int c = 0; c < 3; ++c) {
            const std::string header = ModuleText(columns[c].first);
            const std::string text = ToAnsi(*columns[c].second);
            const long headerWidth = static_cast<long>(::SendMessageA(
                probe, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(header.c_str())));
            const long textWidth = static_cast<long>(::SendMessageA(
                probe, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
            // A text wider than its header sets the width as it is; otherwise the header gets 15
            // extra. A header of 60 over a text of 58 gives 75.
            m_widths[c] = textWidth > headerWidth ? textWidth : headerWidth + 15;
        }
        ::DestroyWindow(probe);
    }
    m_listWidth = m_widths[0] + m_widths[1] + m_widths[2] + 4;
    // Also protects the division by the rows per list here and in FillLists.
    if (m_rowsPerList <= 0) {
        m_inLayout = false;
        return E_FAIL;
    }
    const long count = static_cast<long>(params->size());
    long total = 0;
    m_listCount = 1;
    if (count > m_rowsPerList) {
        // Rounds up: 45 parameters at 20 rows give (45 + 19) / 20 = 3 lists.
        m_listCount = (count + m_rowsPerList - 1) / m_rowsPerList;
        total = m_listCount * m_listWidth;
    }
    // Lists that leave room are stretched over the client width: three of 300 in a client of 1200
    // become 400 each. A single list leaves total at 0 and so takes the full width. Wider sets
    // keep their width and scroll.
    if (total < client.right - client.left)
        m_listWidth = (client.right - client.left) / m_listCount;
    m_scrollWindow = m_hWnd;
    // The scroll bars are worked out from these sizes, so they are set first. The height is 0
    // because further rows go into another list and not below the window.
    m_contentWidth = m_listCount * m_listWidth;
    m_contentHeight = 0;
    UpdateScrollBars(client.right - client.left, client.bottom - client.top);
    // The window's own bars sit outside the client area, so it already
    // leaves out the horizontal bar.
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    const bool made = CreateColumnLists(area);
    m_inLayout = false;
    return made ? S_OK : E_FAIL;
}

// Creates as many lists as it can and succeeds with at least one; FillLists stops at the first
// list that is missing.
bool CAllParamsView::CreateColumnLists(const RECT& area) {
    // A window does not own the font it is given, so it is kept in a member that must outlive the
    // lists.
    m_listFont.reset(MakeFont(-13, FW_BOLD));
    const char* titles[3] = {nullptr, nullptr, nullptr};
    // The title pointers point into these strings, which therefore have to live until the last
    // column is inserted.
    const std::string texts[3] = {ModuleText(IDS_COLUMN_PARAMETER), ModuleText(IDS_COLUMN_VALUE),
                                  ModuleText(IDS_COLUMN_UNITS)};
    for (int c = 0; c < 3; ++c)
        titles[c] = texts[c].c_str();
    for (long i = 0; i < m_listCount; ++i) {
        // The scroll position shifts each list: with a width of 400 and a position of 150, the
        // second starts at 250.
        HWND list = ::CreateWindowExA(
            0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | LVS_REPORT,
            area.left - m_hPos + i * m_listWidth, area.top, m_listWidth, area.bottom - area.top,
            m_hWnd, nullptr, kvatl::ModuleInstance(), nullptr);
        if (!list)
            break;
        try {
            // If the handle cannot be stored, nothing could find the list later, so it is
            // destroyed at once.
            m_lists.push_back(list);
        } catch (const std::bad_alloc&) {
            ::DestroyWindow(list);
            break;
        }
        ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                       LVS_EX_FULLROWSELECT);
        ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont.get()), FALSE);
        bool columns = true;
        for (int c = 0; c < 3 && columns; ++c) {
            LVCOLUMNA column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            column.fmt = LVCFMT_LEFT;
            column.cx = m_widths[c];
            column.pszText = const_cast<char*>(titles[c]);
            column.iSubItem = c;
            // The message returns the new column's index, or -1 on failure, so any other number
            // ends the loop.
            columns = ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                                     reinterpret_cast<LPARAM>(&column)) == c;
        }
        if (!columns)
            break; // the lists made so far stay
    }
    return !m_lists.empty();
}

// Removes the lists but keeps the window. The lists go before the font they draw with, and the
// cache goes with the rows it describes.
void CAllParamsView::TearDown() {
    m_loaded = false;
    for (HWND list : m_lists)
        ::DestroyWindow(list);
    m_lists.clear();
    m_valueCache.clear();
    m_listFont.reset();
}

// Writes all rows anew or only the values that changed. Labels and units are written in a full
// rebuild only; in between, a value is compared with its cached text, so unchanged cells are not
// redrawn.
HRESULT CAllParamsView::FillLists() {
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (!RecordData(&sample, &params) || m_lists.empty() || m_rowsPerList <= 0)
        return S_OK;
    const long count = static_cast<long>(params->size());
    long rows = 0;
    for (HWND list : m_lists)
        rows += static_cast<long>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Freshly made lists have no rows, so their first fill lands here. The cache must have one
    // entry per row, because the update below indexes it by parameter.
    const bool rebuild =
        rows != count || m_rebuildNext || static_cast<long>(m_valueCache.size()) != rows;
    if (rebuild) {
        for (HWND list : m_lists)
            ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
        m_valueCache.clear();
        m_rebuildNext = false;
    }
    for (long i = 0; i < count; ++i) {
        // With 20 rows per list, parameter 45 goes to list 2, row 5, both counted from zero.
        const size_t index = static_cast<size_t>(i / m_rowsPerList);
        if (index >= m_lists.size())
            break; // the lists that could be made show what they hold
        HWND list = m_lists[index];
        const int row = static_cast<int>(i % m_rowsPerList);
        const CDataRecord::ParameterTexts texts =
            CDataRecord::FormatParameterTexts(*sample, *params, i);
        std::string value = ToAnsi(texts.Value);
        if (rebuild) {
            std::string label = ToAnsi(texts.Label);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = label.data();
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            SetListCell(list, row, 1, value);
            SetListCell(list, row, 2, ToAnsi(texts.Units));
            try {
                m_valueCache.push_back(std::move(value));
            } catch (const std::bad_alloc&) {
                // A row without its cached value would keep a stale text on
                // screen: the next fill writes every row again.
                m_rebuildNext = true;
                return E_OUTOFMEMORY;
            }
        } else if (m_valueCache[static_cast<size_t>(i)] != value) {
            // The cell is written first; the swap then takes over the new text without allocating,
            // so screen and cache stay in step.
            SetListCell(list, row, 1, value);
            m_valueCache[static_cast<size_t>(i)].swap(value);
        }
    }
    return S_OK;
}

void CAllParamsView::OnSize() {
    if (m_inLayout)
        return; // the bars a layout shows resize the client area
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_scrollWindow = m_hWnd;
    UpdateScrollBars(client.right, client.bottom);
    // Before the first load there is nothing to lay out, and only the scroll bars follow the size.
    if (!m_loaded && !m_layoutPending)
        return;
    TearDown();
    // The height decides the rows per list, so everything is measured again; widths the user
    // dragged are lost here.
    m_loaded = SUCCEEDED(BuildLists(true));
    m_layoutPending = !m_loaded;
}

void CAllParamsView::OnPaint() {
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint also run with nothing loaded, since they mark the area as painted;
    // otherwise WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc) {
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        // After a load or a new layout this is where the rows arrive, unless a refresh came first.
        if (m_loaded)
            FillLists();
    }
    ::EndPaint(m_hWnd, &ps);
}

// All lists were created with the shared widths, so the first column that differs is the one the
// user moved. Its width is taken over and all lists are rebuilt with it.
void CAllParamsView::OnHeaderWidthChanged() {
    for (HWND list : m_lists) {
        HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
        for (int c = 0; c < 3; ++c) {
            HDITEMA item{};
            item.mask = HDI_WIDTH;
            if (!::SendMessageA(header, HDM_GETITEMA, static_cast<WPARAM>(c),
                                reinterpret_cast<LPARAM>(&item)))
                continue;
            if (item.cxy != m_widths[c]) {
                // The relayout is posted, not sent, because it destroys the list whose header is
                // still in the middle of this notification.
                m_widths[c] = item.cxy;
                ::PostMessageA(m_hWnd, kMsgRelayoutLists, 0, 0);
                return;
            }
        }
    }
}

// The entry for this view is greyed because it is already showing. The chosen command comes back
// to this window as WM_COMMAND. The menu stays with the owner and is not destroyed here.
void CAllParamsView::ShowPopup(POINT screen) {
    HMENU menu = m_owner.GetViewPopupMenu(0);
    if (!menu)
        return;
    ::EnableMenuItem(menu, IDM_VIEW_ALL, MF_BYCOMMAND | MF_GRAYED);
    ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

LRESULT CAllParamsView::OnNotify(const NMHDR& header) {
    switch (header.code) {
    case NM_CLICK: {
        const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // A click beside the rows gives -1, which LVM_SETITEMSTATE would take to mean all items.
        if (click.iItem >= 0) {
            LVITEMA item{};
            // The mask names both states while the state itself stays 0, which clears them: a
            // clicked row does not remain selected.
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageA(header.hwndFrom, LVM_SETITEMSTATE, static_cast<WPARAM>(click.iItem),
                           reinterpret_cast<LPARAM>(&item));
        }
        ::SendMessageA(header.hwndFrom, LVM_SETSELECTIONMARK, 0, -1);
        return 0;
    }
    // A header may send the ANSI or the Unicode form of a notification, so both are handled.
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        OnHeaderWidthChanged();
        return 0;
    case NM_RCLICK: {
        POINT p{};
        ::GetCursorPos(&p);
        ShowPopup(p);
        return 0;
    }
    default:
        return 0;
    }
}

// Returns TRUE for a message handled here. Only message map 0 is served, and whatever is not
// handled goes on to the scrolling base.
BOOL CAllParamsView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        return TRUE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_NOTIFY:
        if (!lParam)
            return FALSE;
        lResult = OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // Commands from the popup menu reach this window first; those in the view range are passed
        // to the parent with only their id.
        if (LOWORD(wParam) >= IDM_VIEW_FIRST_COMMAND && LOWORD(wParam) <= IDM_VIEW_LAST_COMMAND) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
        return FALSE;
    case WM_RBUTTONUP: {
        // The coordinates are signed 16-bit values: 0xFFF6 has to become -10, not 65526.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowPopup(p);
        return TRUE;
    }
    case kMsgRelayoutLists:
        TearDown();
        m_listCount = 0;
        m_listWidth = 0;
        // Passing false keeps the dragged width; measuring again would undo it.
        m_loaded = SUCCEEDED(BuildLists(false));
        m_layoutPending = !m_loaded;
        return TRUE;
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

HRESULT CAllParamsView::ExportImage(HBITMAP* image) {
    if (image)
        *image = nullptr;
    return E_NOTIMPL; // the list views offer no picture
}

// Prints one page of rows in as many columns as fit. The page table remembers which rows a page
// held, so a page printed again shows the same ones. Both results are set before anything can
// fail, so a caller also finds them defined after E_FAIL.
HRESULT CAllParamsView::PrintPage(HDC dc, long page, bool, const RECT& area, short* morePages,
                                  long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    *morePages = 0;
    *bottomReached = area.top;
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (!RecordData(&sample, &params))
        return E_FAIL;
    kvcom::unique_hfont font(MakeFont(-240, FW_NORMAL));
    // The old font is selected again before the new one is deleted at the end of the function, so
    // the DC does not keep a dead handle. A return added in between has to do the same.
    HGDIOBJ old = ::SelectObject(dc, font.get());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    const long line = tm.tmHeight + tm.tmExternalLeading;
    WidestTexts widest;
    BuildWidestParameterTexts(*sample, *params, widest);
    const long labelWidth = TextWidth(dc, ToAnsi(widest.Label));
    const long valueWidth = TextWidth(dc, ToAnsi(widest.Value));
    const long unitsWidth = TextWidth(dc, ToAnsi(widest.Units));
    // The 900 is the sum of the gaps used below: 250 + 250 + 400.
    const long groupWidth = labelWidth + valueWidth + unitsWidth + 900;
    const long count = static_cast<long>(params->size());

    // A known page has its rows fixed by an earlier print; a new one learns its end from what
    // fits.
    const CPageTable::Range range = m_pages.Find(page, count);
    const long first = range.first, last = range.last;
    const bool known = range.known;

    long x = area.left, y = area.top, rowsInColumn = 0;
    bool full = false;
    // Declared outside the loop because afterwards it tells where the page stopped.
    long p = first;
    for (; p <= last; ++p) {
        // A row that would end past the bottom starts the next column; a
        // column always takes its first row, so every page makes progress.
        if (rowsInColumn > 0 && std::labs(StepAway(y, line)) > std::labs(area.bottom)) {
            const long next = x + labelWidth + 250 + valueWidth + 250 + unitsWidth + 400;
            // Asks for room for a whole further group. With groups of 4000 on an area 10000 wide,
            // the column at 4000 has 6000 left and fits; the one at 8000 has 2000 and the page is
            // full.
            if (area.right - next < groupWidth) {
                full = true;
                break;
            }
            x = next;
            y = area.top;
            rowsInColumn = 0;
        }
        const CDataRecord::ParameterTexts texts =
            CDataRecord::FormatParameterTexts(*sample, *params, p);
        const std::string label = ToAnsi(texts.Label), value = ToAnsi(texts.Value),
                          units = ToAnsi(texts.Units);
        const long valueX = x + labelWidth + 250, unitsX = valueX + valueWidth + 250;
        ::TextOutA(dc, x, y, label.c_str(), static_cast<int>(label.size()));
        ::TextOutA(dc, valueX, y, value.c_str(), static_cast<int>(value.size()));
        ::TextOutA(dc, unitsX, y, units.c_str(), static_cast<int>(units.size()));
        y = StepAway(y, line);
        ++rowsInColumn;
        *bottomReached = y;
    }
    // On a full page p is the first row not printed, which is what the table is given. The -1 is
    // true in the manner of a VARIANT_BOOL.
    if (full) {
        if (!known)
            m_pages.PageFull(page, first, p);
        *morePages = -1;
    } else if (!known) {
        m_pages.PageDone(page, first, last);
    }
    // A page printed again from the table still says whether more follow.
    if (known && last < count - 1)
        *morePages = -1;
    // After a row the position is already one line further on, so that line is taken back. With no
    // rows it stays at the top of the area.
    if (p > first || full)
        *bottomReached = StepBack(*bottomReached, line);
    ::SelectObject(dc, old);
    return S_OK;
}

} // namespace kvlink
