/*
 * Shows the monitors of the owner's current record in two list views under headings painted on the
 * view, and prints the same rows as paged text. LoadData only builds the controls and invalidates;
 * the rows arrive with the paint that follows, and Refresh later updates them in place. A resize
 * tears the controls down and builds them anew, so fonts and rectangles always belong to one
 * layout. Screen and print both read the parameter list and the sample's values side by side,
 * matched by index. Printing keeps its own state in m_pages, which has to last from page to page
 * until ResetPrintPages.
 */
#include "ObdMonitorView.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Module.h"
#include "kvlink/DataRecord.h"

#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace kvlink {

namespace {

constexpr long kContentSize = 420;
constexpr long kSupportedX = 4300;
constexpr long kStatusX = 6100;
constexpr COLORREF kContinuousBand = 0x008000;
constexpr COLORREF kOtherBand = 0x800000;
// The order is a contract with DotImage: the position here becomes the image index in m_dots.
constexpr UINT kDotBitmaps[3] = {IDB_DOT_RED, IDB_DOT_GREY, IDB_DOT_GREEN};

struct Column {
    UINT text;
    int width;
};
constexpr Column kColumns[3] = {
    {IDS_MONITOR, 400}, {IDS_SUPPORTED, 150}, {IDS_MONITOR_STATUS, 200}};

bool IsContinuous(const CParameterInfo& p) {
    return p.FormatType != 0;
}
// The flag is read from PlotMin as a number: 0 gives no, 1 gives yes.
bool IsSupported(const CParameterInfo& p) {
    return p.PlotMin > 0.1;
}

// Reads at most 260 characters and the terminator. FillLists compares the result with the new text
// to avoid rewriting unchanged cells.
std::string CellText(HWND list, int row, int column) {
    char text[261] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return text;
}

// Font, text colour and opaque background mode come from the caller. The background colour is set
// to the brush's, so the boxes behind the letters blend into the band.
void DrawBand(HDC dc, const RECT& rect, COLORREF colour, const std::string& text) {
    kvcom::unique_hbrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &rect, brush.get());
    ::SetBkColor(dc, colour);
    RECT r = rect;
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// A solid black rule of a sixth of the line height across the area.
void DrawRule(HDC dc, const RECT& area, long y, long line) {
    kvcom::unique_hpen pen(::CreatePen(PS_SOLID, line / 6, RGB(0, 0, 0)));
    // The old pen goes back before the new one is released, because GDI cannot properly delete a
    // pen that is still selected.
    HGDIOBJ old = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, area.left, y, nullptr);
    ::LineTo(dc, area.right, y);
    ::SelectObject(dc, old);
}

} // namespace

CObdMonitorView::CObdMonitorView(IViewOwner& owner) : m_owner(owner) {
    m_lineStep = 5;
}

// The window has to go while the members still exist, since WM_DESTROY is answered by this object
// and touches them.
CObdMonitorView::~CObdMonitorView() {
    DestroyWindow();
}

kvatl::CWndClassInfo& CObdMonitorView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvObdMonitorView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)}};
    return info;
}

bool CObdMonitorView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CObdMonitorView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

// May be called again: the handle is checked and then cleared. With the list handles null, a later
// FillLists returns at once.
void CObdMonitorView::DestroyWindow() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_lists[0] = m_lists[1] = nullptr; // gone with their parent
}

// Codes from 1.1 up to 4.1 count, and the band from 2.1 to 3.1 is red. So for a supported monitor
// 2 gives green, 3 red and 4 green, while 0, 1 or 5 give grey, as does any code of an unsupported
// one.
int CObdMonitorView::DotImage(bool supported, double code) {
    if (!supported || code < 1.1 || code >= 4.1)
        return 1;
    if (code >= 2.1 && code < 3.1)
        return 0;
    return 2;
}

// Succeeds only if both calls succeed and both pointers are set, so callers may dereference them
// without further checks. They use the objects as borrowed and release neither.
bool CObdMonitorView::RecordMonitors(CSample** sample, OwnedList<CParameterInfo>** params) const {
    const CDataRecord& record = m_owner.ViewRecord();
    return SUCCEEDED(record.GetCurrentSample(sample)) && *sample &&
           SUCCEEDED(record.GetParameterInfoList(params)) && *params;
}

// The new lists are empty; the invalidation brings the WM_PAINT in which OnPaint fills them.
HRESULT CObdMonitorView::LoadData(long) {
    m_loaded = SUCCEEDED(BuildControls());
    if (m_loaded)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_loaded ? S_OK : E_FAIL;
}

// Having no record is not an error here: the lists keep their rows and the result is still S_OK.
HRESULT CObdMonitorView::Refresh() {
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (m_loaded && RecordMonitors(&sample, &params))
        FillLists(*sample, *params);
    return S_OK;
}

// Also the cleanup for a half-finished BuildControls, so null lists are skipped. The lists are
// destroyed before the fonts they were given through WM_SETFONT. Title and heading fonts go too,
// because they were fitted to rectangles the next layout replaces.
void CObdMonitorView::TearDown() {
    m_titleFont.reset();
    m_headingFont.reset();
    for (HWND& list : m_lists) {
        if (list)
            ::DestroyWindow(list);
        list = nullptr;
    }
    m_listFonts[0].reset();
    m_listFonts[1].reset();
    m_dots.reset();
}

// Either leaves both lists ready and returns S_OK, or fails; a failure after the layout has been
// computed first removes what was created.
HRESULT CObdMonitorView::BuildControls() {
    if (!m_hWnd)
        return E_FAIL;
    m_scrollWindow = m_hWnd;
    m_contentWidth = kContentSize;
    m_contentHeight = kContentSize;
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    // This can show or hide bars and so change the client area, which is why the area is read
    // again afterwards.
    UpdateScrollBars(area.right, area.bottom);
    // The window's own bars lie outside the client area: where one is shown
    // the layout takes the content's size in that direction.
    ::GetClientRect(m_hWnd, &area);
    if (m_hBarShown)
        area.right = area.left + kContentSize;
    if (m_vBarShown)
        area.bottom = area.top + kContentSize;
    ::InflateRect(&area, -10, -10);
    // Example for a client area of 620 by 520 without bars: the inset area runs from 10 to 510, so
    // h is 500, y1 is 60, ym is 285 and band is 35. The title takes 10 to 60, the first heading 60
    // to 95 and its list 95 to 285, the second heading 285 to 320 and its list 320 to 510.
    const long h = area.bottom - area.top;
    const long y1 = area.top + h * 10 / 100;
    const long ym = y1 + (area.bottom - y1) / 2;
    const long band = h * 7 / 100;
    m_titleRect = RECT{area.left, area.top, area.right, y1};
    m_headingRects[0] = RECT{area.left, y1, area.right, y1 + band};
    m_headingRects[1] = RECT{area.left, ym, area.right, ym + band};
    RECT listRects[2] = {RECT{area.left, y1 + band, area.right, ym},
                         RECT{area.left, ym + band, area.right, area.bottom}};
    // One pixel off every side leaves a gap of two between neighbours.
    for (RECT* r :
         {&m_titleRect, &m_headingRects[0], &m_headingRects[1], &listRects[0], &listRects[1]})
        ::InflateRect(r, -1, -1);

    for (int i = 0; i < 2; ++i) {
        const RECT& r = listRects[i];
        // The handle is stored at once so that TearDown finds the list if a later step fails.
        m_lists[i] = ::CreateWindowExA(0, WC_LISTVIEWA, "",
                                       WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT,
                                       r.left, r.top, r.right - r.left, r.bottom - r.top, m_hWnd,
                                       nullptr, kvatl::ModuleInstance(), nullptr);
        if (!m_lists[i]) {
            TearDown();
            return E_FAIL;
        }
        ::SendMessageA(m_lists[i], LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                       LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 3; ++c) {
            const std::string header = ModuleText(kColumns[c].text);
            LVCOLUMNA column{};
            column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
            column.fmt = LVCFMT_LEFT;
            column.cx = kColumns[c].width;
            // The structure wants a writable pointer, but inserting only reads the text; header
            // outlives the call.
            column.pszText = const_cast<char*>(header.c_str());
            column.iSubItem = c;
            // The message answers with the new column's index, or -1 on failure, so anything but c
            // means the column is missing.
            if (::SendMessageA(m_lists[i], LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                               reinterpret_cast<LPARAM>(&column)) != c) {
                TearDown();
                return E_FAIL;
            }
        }
        if (!m_listFonts[i]) {
            // A null answer means that the control uses the system font; DEFAULT_GUI_FONT then
            // serves as the model.
            HFONT current = reinterpret_cast<HFONT>(::SendMessageA(m_lists[i], WM_GETFONT, 0, 0));
            LOGFONTA font{};
            if (!::GetObjectA(current ? current : ::GetStockObject(DEFAULT_GUI_FONT), sizeof font,
                              &font)) {
                TearDown();
                return E_FAIL;
            }
            // Doubling keeps the sign, which tells GDI whether the height means characters or
            // cells: -11 becomes -22.
            font.lfHeight *= 2;
            m_listFonts[i].reset(::CreateFontIndirectA(&font));
            if (!m_listFonts[i]) {
                TearDown();
                return E_FAIL;
            }
        }
        ::SendMessageA(m_lists[i], WM_SETFONT, reinterpret_cast<WPARAM>(m_listFonts[i].get()),
                       FALSE);
    }
    if (!m_dots) {
        m_dots.reset(::ImageList_Create(16, 16, ILC_COLOR8, 3, 1));
        if (!m_dots) {
            TearDown();
            return E_FAIL;
        }
        // ImageList_Add copies the picture, so each bitmap can be released at the end of its pass.
        // The images receive the indexes 0, 1 and 2 in array order.
        for (UINT id : kDotBitmaps) {
            kvcom::unique_hbitmap dot(::LoadBitmapA(kvatl::ModuleInstance(), MAKEINTRESOURCEA(id)));
            if (!dot || ::ImageList_Add(m_dots.get(), dot.get(), nullptr) < 0) {
                TearDown();
                return E_FAIL;
            }
        }
    }
    for (HWND list : m_lists)
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_dots.get()));
    return S_OK;
}

// Runs on every paint and refresh, so it writes as little as it can. If both row counts still
// match, existing rows get their dot and only those texts that differ; otherwise both lists are
// emptied and filled again. Rows keep the parameter order within their list.
void CObdMonitorView::FillLists(const CSample& sample, const OwnedList<CParameterInfo>& params) {
    if (!m_lists[0] || !m_lists[1])
        return;
    // With 11 parameters of which 3 are continuous, the lists must hold 3 and 8 rows. One wrong
    // count rebuilds both.
    int counts[2] = {0, 0};
    for (size_t i = 0; i < params.size(); ++i)
        ++counts[IsContinuous(params[i]) ? 0 : 1];
    bool rebuild = false;
    for (int l = 0; l < 2; ++l)
        if (::SendMessageA(m_lists[l], LVM_GETITEMCOUNT, 0, 0) != counts[l])
            rebuild = true;
    if (rebuild)
        for (HWND list : m_lists)
            ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    const std::string yes = ModuleText(IDS_YES), no = ModuleText(IDS_NO);
    int rows[2] = {0, 0};
    for (size_t i = 0; i < params.size(); ++i) {
        const CParameterInfo& p = params[i];
        const int l = IsContinuous(p) ? 0 : 1;
        HWND list = m_lists[l];
        // A parameter without a value still gets its row, with an empty status and code 0, which
        // DotImage turns into grey.
        const CSampleValue* value = sample.Values.at(i);
        const double code = value ? value->Value : 0;
        const std::string cells[3] = {ToAnsi(TextOr(p.Label)), IsSupported(p) ? yes : no,
                                      value ? ToAnsi(TextOr(value->ValueText)) : std::string()};
        LVITEMA item{};
        // The image is sent in both cases; text joins the mask only for a new row, since existing
        // cells are compared one by one below.
        item.mask = LVIF_IMAGE;
        item.iItem = rows[l];
        item.iImage = DotImage(IsSupported(p), code);
        if (rebuild) {
            item.mask |= LVIF_TEXT;
            item.pszText = const_cast<char*>(cells[0].c_str());
            ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            SetListCell(list, rows[l], 1, cells[1]);
            SetListCell(list, rows[l], 2, cells[2]);
        } else {
            ::SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            for (int c = 0; c < 3; ++c)
                if (CellText(list, rows[l], c) != cells[c])
                    SetListCell(list, rows[l], c, cells[c]);
        }
        ++rows[l];
    }
}

// Expects the rectangles from BuildControls. The fonts are made on the first paint, as fitting
// them needs a device context, and are kept until TearDown.
void CObdMonitorView::DrawHeadings(HDC dc) {
    CSavedDc saved(dc);
    if (!m_titleFont) {
        RECT inner = m_titleRect;
        ::InflateRect(&inner, -2, -2);
        m_titleFont.reset(CreateLabelFont(dc, inner));
    }
    // Fitted to the first band only; the second has the same width and height.
    if (!m_headingFont) {
        RECT inner = m_headingRects[0];
        ::InflateRect(&inner, -2, -2);
        m_headingFont.reset(CreateLabelFont(dc, inner));
    }
    const std::string title = ModuleText(IDS_MONITOR_TITLE);
    ::SelectObject(dc, m_titleFont.get());
    ::SetBkMode(dc, TRANSPARENT);
    RECT r = m_titleRect;
    ::DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &r,
                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    ::SelectObject(dc, m_headingFont.get());
    ::SetBkMode(dc, OPAQUE);
    ::SetTextColor(dc, RGB(255, 255, 255));
    DrawBand(dc, m_headingRects[0], kContinuousBand, ModuleText(IDS_CONTINUOUS_MONITORS));
    DrawBand(dc, m_headingRects[1], kOtherBand, ModuleText(IDS_NON_CONTINUOUS_MONITORS));
}

// Before the first build the content size is 0, so no bar appears. If the rebuild fails, m_loaded
// turns false and later resizes only update the bars until LoadData succeeds.
void CObdMonitorView::OnSize() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_scrollWindow = m_hWnd;
    UpdateScrollBars(client.right, client.bottom);
    if (!m_loaded)
        return;
    TearDown();
    m_loaded = SUCCEEDED(BuildControls());
}

// BeginPaint and EndPaint run even with nothing to draw, since otherwise the area stays invalid
// and WM_PAINT keeps coming.
void CObdMonitorView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (dc && m_loaded && RecordMonitors(&sample, &params)) {
        // Headings are drawn in content coordinates, so the origin moves against the scroll
        // position: at a vertical position of 40, a point at y 60 lands at 20. The lists are child
        // windows and are not affected by it.
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        DrawHeadings(dc);
        FillLists(*sample, *params);
    }
    ::EndPaint(m_hWnd, &ps);
}

// Takes screen coordinates. The chosen command comes back to this window as WM_COMMAND and is
// passed on from there.
void CObdMonitorView::ShowPopup(POINT screen) {
    if (!m_owner.ViewRecord().IsLiveMode())
        return;
    HMENU menu = m_owner.GetToolbarPopupMenu(0);
    if (menu)
        ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

// TRUE means handled, with lResult as the answer; FALSE leaves the message to further handling.
// Scroll messages reach the base class through the default case.
BOOL CObdMonitorView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_CREATE:
        kvatl::AxWinInit();
        return TRUE;
    case WM_DESTROY:
        m_dots.reset();
        return FALSE;
    case WM_SIZE:
        OnSize();
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    // A right click on a list goes to the list and not to this window, so it is learnt from the
    // notification. The position is taken from the cursor, already in screen coordinates.
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || (header->hwndFrom != m_lists[0] && header->hwndFrom != m_lists[1]) ||
            header->code != static_cast<UINT>(NM_RCLICK))
            return FALSE;
        POINT p{};
        ::GetCursorPos(&p);
        ShowPopup(p);
        return TRUE;
    }
    case WM_COMMAND:
        // Relies on the toolbar command ids lying together between these two. Posting lets this
        // handler return before the parent acts.
        if (LOWORD(wParam) >= IDM_TOOLBAR_HIDE && LOWORD(wParam) <= IDM_TOOLBAR_PAUSE) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
        return FALSE;
    case WM_RBUTTONUP: {
        // The words are signed: 0xFFF6 has to become -10, not 65526.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowPopup(p);
        return TRUE;
    }
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

HRESULT CObdMonitorView::ExportImage(HBITMAP* image) {
    if (image)
        *image = nullptr;
    return E_NOTIMPL; // the lists offer no picture
}

void CObdMonitorView::AddPage(const PageEntry& entry) {
    try {
        m_pages.push_back(entry);
    } catch (const std::bad_alloc&) {
        // The page is printed all the same; asked again it is laid out anew.
    }
}

// Prints one page, beginning where the page table says, and stops before the first row that does
// not fit. On success morePages is -1 if more follow and 0 if not.
HRESULT CObdMonitorView::PrintPage(HDC dc, long page, bool, const RECT& area, short* morePages,
                                   long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    *morePages = 0;
    *bottomReached = area.top;
    CSample* sample = nullptr;
    OwnedList<CParameterInfo>* params = nullptr;
    if (!RecordMonitors(&sample, &params))
        return E_FAIL;
    CSavedDc saved(dc);
    kvcom::unique_hfont bold(MakeViewFont("Arial", -240, FW_BOLD));
    kvcom::unique_hfont normal(MakeViewFont("Arial", -240, FW_NORMAL));
    ::SelectObject(dc, bold.get());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    const long line = tm.tmHeight + tm.tmExternalLeading;
    const long n = static_cast<long>(params->size());

    // Which monitors this page holds: as printed before, else where the
    // last new page stopped, else all of them.
    long first[2] = {0, 0}, last[2] = {n - 1, n - 1};
    const PageEntry* known = nullptr;
    // Page -1 is never looked up, as that number marks continuation entries. The pointer stays
    // valid because nothing is added to m_pages while known is set.
    for (const PageEntry& e : m_pages)
        if (e.page == page && page != -1)
            known = &e;
    if (known) {
        first[0] = known->continuousFirst;
        last[0] = known->continuousLast;
        first[1] = known->otherFirst;
        last[1] = known->otherLast;
    } else {
        for (size_t i = 0; i < m_pages.size(); ++i) {
            if (m_pages[i].page != -1)
                continue;
            // otherFirst of -1 says the break came in the continuous section, so that one resumes
            // and the other follows in full. Otherwise the continuous section is finished, and the
            // range -1 to -2 makes its loop run zero times.
            if (m_pages[i].otherFirst == -1) {
                first[0] = m_pages[i].continuousFirst;
            } else {
                first[0] = -1;
                last[0] = -2;
                first[1] = m_pages[i].otherFirst;
            }
            // A mark is used up by the page that takes it, so the following new page cannot start
            // at the same place.
            m_pages.erase(m_pages.begin() + static_cast<long>(i));
            break;
        }
    }

    PrintText(dc, area.left, area.top, ModuleText(IDS_MONITOR_TITLE));
    long y = StepAway(StepAway(area.top, line), line);
    ::SelectObject(dc, normal.get());
    // A row taller than what is left of an empty page is clipped to it
    // rather than deferred for ever.
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);

    const UINT headings[2] = {IDS_CONTINUOUS_MONITORS, IDS_NON_CONTINUOUS_MONITORS};
    const std::string yes = ModuleText(IDS_YES), no = ModuleText(IDS_NO);
    long rowsOnPage = 0;
    for (int s = 0; s < 2; ++s) {
        bool headed = false;
        for (long i = first[s]; i <= last[s] && i < n; ++i) {
            const CParameterInfo& p = (*params)[static_cast<size_t>(i)];
            if (IsContinuous(p) != (s == 0))
                continue;
            // The row, and before the section's first row its heading and rule.
            const long needed = headed ? line : 3 * line;
            // Absolute values let the test work when y runs negative down the page. With a line of
            // 276 and a bottom of 14400, a row at 14000 fits (14276) and one at 14200 does not
            // (14476). The first row is exempt, so every page makes progress.
            if (rowsOnPage > 0 && std::labs(y) + needed > std::labs(area.bottom)) {
                if (!known) {
                    if (s == 0) {
                        // With 20 parameters and a break at index 7, the page is stored as 0 to 6
                        // with the other section empty (0 to -1), and the mark resumes at 7. If
                        // the next page breaks at 12 in the other section, it is stored as 7 to 19
                        // and 0 to 11, with a mark at 12.
                        AddPage({page, first[0], i - 1, 0, -1, true});
                        AddPage({-1, i, 0, -1, -2, true});
                    } else {
                        AddPage({page, first[0], last[0], first[1], i - 1, true});
                        AddPage({-1, -1, -2, i, 0, true});
                    }
                }
                *morePages = -1;
                *bottomReached = s == 0 ? area.top : area.bottom;
                return S_OK;
            }
            if (!headed) {
                ::SelectObject(dc, bold.get());
                PrintText(dc, area.left, y, ModuleText(headings[s]));
                PrintText(dc, area.left + kSupportedX, y, ModuleText(IDS_SUPPORTED));
                PrintText(dc, area.left + kStatusX, y, ModuleText(IDS_MONITOR_STATUS));
                y = StepAway(y, line);
                DrawRule(dc, area, StepAway(y, line / 3), line);
                y = StepAway(y, line);
                ::SelectObject(dc, normal.get());
                headed = true;
            }
            // The index belongs to the whole parameter list, so it fits the sample's values in
            // both sections.
            const CSampleValue* value = sample->Values.at(static_cast<size_t>(i));
            PrintText(dc, area.left, y, ToAnsi(TextOr(p.Label)));
            PrintText(dc, area.left + kSupportedX, y, IsSupported(p) ? yes : no);
            PrintText(dc, area.left + kStatusX, y,
                      value ? ToAnsi(TextOr(value->ValueText)) : std::string());
            y = StepAway(y, line);
            ++rowsOnPage;
        }
    }
    // The stored flag decides, because the loop ended at the stored range and did not meet the
    // break itself.
    if (known) {
        // A page printed again still says whether more follow.
        *morePages = known->morePages ? -1 : 0;
        if (known->morePages) {
            *bottomReached =
                known->otherFirst == 0 && known->otherLast == -1 ? area.top : area.bottom;
            return S_OK;
        }
    } else {
        // The last page leaves no continuation mark behind.
        AddPage({page, first[0], last[0], first[1], last[1], false});
    }
    *bottomReached = StepBack(y, line);
    return S_OK;
}

} // namespace kvlink
