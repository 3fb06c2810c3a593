/*
 * Shows the trouble codes of the owner's record in a list view child under a title, and prints
 * them as text blocks. LoadData builds the empty list control through BuildList; the rows come
 * with the next paint, because OnPaint first copies the system and type texts that FillList puts
 * in the first row. Refresh calls FillList directly and reuses those texts. A resize destroys the
 * list and builds a new one, which the following paint fills. Printing does not use the control:
 * PrintPage reads the codes from the record and keeps its page breaks in m_pages.
 */
#include "DtcListView.h"

#include "ViewIds.h"
#include "ViewText.h"

#include "kvatlwin/AxHost.h"
#include "kvatlwin/Module.h"
#include "kvlink/DataContent.h"
#include "kvlink/DataRecord.h"

#include <commctrl.h>

#include <cstdlib>
#include <new>

namespace kvlink {

namespace {

// Used for both width and height of the scrolled content.
constexpr long kContentSize = 420;
constexpr COLORREF kLightRow = RGB(206, 224, 255);
constexpr COLORREF kDarkRow = RGB(164, 198, 255);
constexpr long kLabelEnd = 1500;
constexpr long kValueX = 1650;

// One list column: the string id of its header and its width in pixels.
struct Column {
    UINT text;
    int width;
};
constexpr Column kColumns[6] = {{IDS_SYSTEM, 100},      {IDS_TYPE, 100},    {IDS_DTC, 70},
                                {IDS_DESCRIPTION, 350}, {IDS_SYMPTOM, 150}, {IDS_STATUS, 150}};

// A code without statuses still takes one row for its other texts.
size_t RowsOf(const CDtcInfo& code) {
    return code.Statuses.empty() ? 1 : code.Statuses.size();
}

// A black solid rule of a tenth of the line height across the area.
void DrawRule(HDC dc, const RECT& area, long y, long line) {
    // A line height of 230 gives a pen 23 wide. Below 10 the division gives 0, which CreatePen
    // draws as a single pixel.
    kvcom::unique_hpen pen(::CreatePen(PS_SOLID, line / 10, RGB(0, 0, 0)));
    HGDIOBJ old = ::SelectObject(dc, pen.get());
    ::MoveToEx(dc, area.left, y, nullptr);
    ::LineTo(dc, area.right, y);
    ::SelectObject(dc, old);
}

// The label, right-aligned to end at left + 1500, ": " there and the
// value at left + 1650.
void PrintBlockLine(HDC dc, long left, long y, const CDtcListView::BlockLine& line) {
    // Continuation lines have an empty label, yet still get the separator and the value in the
    // same column.
    if (!line.label.empty())
        PrintText(dc, left + kLabelEnd - TextWidth(dc, line.label), y, line.label);
    if (line.withSeparator)
        PrintText(dc, left + kLabelEnd, y, ": ");
    PrintText(dc, left + kValueX, y, line.value);
}

} // namespace

CDtcListView::CDtcListView(IViewOwner& owner) : m_owner(owner) {
    m_lineStep = 5;
    // WM_SETFONT does not hand the font over, so it belongs to the view and serves each list
    // control built after a resize.
    m_listFont.reset(MakeViewFont("Verdana", -14, FW_BOLD));
    m_noCodesText = ModuleText(IDS_NO_CODES);
}

CDtcListView::~CDtcListView() {
    // Done while the members still exist, because messages sent during the destruction still come
    // to this object.
    DestroyWindow();
}

kvatl::CWndClassInfo& CDtcListView::GetWndClassInfo() {
    static kvatl::CWndClassInfo info{
        kvatl::WndClassSpec{"KvDtcListView", nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                            IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)}};
    return info;
}

bool CDtcListView::Create(HWND parent, const RECT& area) {
    return kvatl::CWindowImpl<CDtcListView>::Create(
               parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
               WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME) != nullptr;
}

void CDtcListView::DestroyWindow() {
    // The window may already have gone with its parent, so the handle is tested first. Clearing
    // both handles lets the destructor call this again without effect.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_list = nullptr; // gone with its parent
}

// Fetches both pointers anew for each use, and the callers never delete them. They may be used
// only when the result is true; on failure codes may have been written and content not.
bool CDtcListView::RecordCodes(const CDataContent** content, OwnedList<CDtcInfo>** codes) const {
    const CDataRecord& record = m_owner.ViewRecord();
    CDataContent* c = nullptr;
    if (FAILED(record.GetContent(&c, nullptr)) || !c || FAILED(record.GetDtcInfoList(codes)) ||
        !*codes)
        return false;
    *content = c;
    return true;
}

// The tester type matters only for printing, where BlockLines chooses its lines by it. The window
// is invalidated because the paint is what fills the new list.
HRESULT CDtcListView::LoadData(long testerType) {
    m_testerType = testerType;
    m_loaded = SUCCEEDED(BuildList());
    if (m_loaded)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_loaded ? S_OK : E_FAIL;
}

HRESULT CDtcListView::Refresh() {
    const CDataContent* content = nullptr;
    OwnedList<CDtcInfo>* codes = nullptr;
    // Until a paint has run, the system and type texts used here are still empty.
    if (m_loaded && RecordCodes(&content, &codes))
        FillList();
    return S_OK;
}

// Places the title in the top tenth of the area and the list below it. For a client area of 420 by
// 420 the inset area is 10 to 410, the title ends at 50, and the list gets 400 by 360 pixels.
HRESULT CDtcListView::BuildList() {
    if (!m_hWnd)
        return E_FAIL;
    m_scrollWindow = m_hWnd;
    m_contentWidth = kContentSize;
    m_contentHeight = kContentSize;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    UpdateScrollBars(client.right, client.bottom);
    // The window's own bars lie outside the client area.
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    ::InflateRect(&area, -10, -10);
    const long titleBottom = area.top + (area.bottom - area.top) * 10 / 100;
    m_titleRect = RECT{area.left, area.top, area.right, titleBottom};
    ::InflateRect(&m_titleRect, -2, -2);
    m_list = ::CreateWindowExA(
        0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, area.left,
        titleBottom, area.right - area.left, area.bottom - titleBottom, m_hWnd, nullptr,
        kvatl::ModuleInstance(), nullptr);
    if (!m_list)
        return E_FAIL;
    for (int c = 0; c < 6; ++c) {
        const std::string header = ModuleText(kColumns[c].text);
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = kColumns[c].width;
        column.pszText = const_cast<char*>(header.c_str());
        column.iSubItem = c;
        // The message returns the index of the new column, or -1 on failure. A list with missing
        // columns is destroyed and m_list cleared, so that FillList does nothing.
        if (::SendMessageA(m_list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                           reinterpret_cast<LPARAM>(&column)) != c) {
            ::DestroyWindow(m_list);
            m_list = nullptr;
            return E_FAIL;
        }
    }
    ::SendMessageA(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont.get()), FALSE);
    return S_OK;
}

// Writes all rows from the record. If the number of rows is unchanged, they are overwritten in
// place, which avoids emptying the list and losing its scroll position on each update; otherwise
// it is cleared and filled anew.
void CDtcListView::FillList() {
    const CDataContent* content = nullptr;
    OwnedList<CDtcInfo>* codes = nullptr;
    if (!m_list || !RecordCodes(&content, &codes))
        return;
    size_t needed = codes->empty() ? 1 : 0; // the "< No Codes >" row
    // Codes with 0, 1 and 3 statuses need 1 + 1 + 3 = 5 rows.
    for (size_t i = 0; i < codes->size(); ++i)
        needed += RowsOf((*codes)[i]);
    const size_t present = static_cast<size_t>(::SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0));
    const bool insert = needed != present;
    if (insert)
        ::SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
    // A row written at index r with item value flag; inserted anew or set in place.
    auto writeRow = [&](int row, int flag, const std::string(&cells)[6]) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        // OnCustomDraw reads this value back to choose the row colour.
        item.lParam = flag;
        item.pszText = const_cast<char*>(cells[0].c_str());
        if (insert)
            ::SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        else
            ::SendMessageA(m_list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 6; ++c)
            SetListCell(m_list, row, c, cells[c]);
    };
    const std::string system = ToAnsi(m_systemText), type = ToAnsi(m_typeText);
    if (codes->empty()) {
        const std::string cells[6] = {system, type, "", m_noCodesText, "", ""};
        writeRow(0, 0, cells);
        return;
    }
    int row = 0, flag = 0;
    for (size_t i = 0; i < codes->size(); ++i) {
        const CDtcInfo& code = (*codes)[i];
        // Flips once per code, not per row, so all rows of a code share one colour. Codes with two
        // statuses and one status give two light rows and a dark one.
        flag = !flag;
        const std::string first =
            code.Statuses.empty() ? std::string() : ToAnsi(TextOr(code.Statuses[0].StatusText));
        // System and type are the same for the whole record and appear only in the very first row.
        const std::string cells[6] = {
            row == 0 ? system : "",       row == 0 ? type : "",
            ToAnsi(TextOr(code.Code)),    ToAnsi(TextOr(code.Description)),
            ToAnsi(TextOr(code.Symptom)), first};
        writeRow(row++, flag, cells);
        // Starts at 1 because the first status already stands in the code's own row.
        for (size_t s = 1; s < code.Statuses.size(); ++s) {
            // The empty texts are needed as well: in an update in place this row may have held
            // another code's first line before.
            const std::string more[6] = {"", "", "",
                                         "", "", ToAnsi(TextOr(code.Statuses[s].StatusText))};
            writeRow(row++, flag, more);
        }
    }
}

// The scroll bars are updated even before any data is loaded; the list and title exist only
// afterwards.
void CDtcListView::OnSize() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    m_scrollWindow = m_hWnd;
    UpdateScrollBars(client.right, client.bottom);
    if (!m_loaded)
        return;
    // The font was fitted to the old title rectangle; the next paint makes a new one.
    m_titleFont.reset();
    if (m_list)
        ::DestroyWindow(m_list);
    m_list = nullptr;
    // If the list cannot be built again, the view counts as not loaded, and paints and refreshes
    // then show no data.
    m_loaded = SUCCEEDED(BuildList());
}

void CDtcListView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    const CDataContent* content = nullptr;
    OwnedList<CDtcInfo>* codes = nullptr;
    if (dc && m_loaded && RecordCodes(&content, &codes)) {
        if (m_hBarShown || m_vBarShown)
            ::SetViewportOrgEx(dc, -m_hPos, -m_vPos, nullptr);
        // Must come before FillList, which takes both texts from these members.
        m_systemText = TextOr(content->SystemName);
        m_typeText = TextOr(content->DtcCollectionMode);
        // Made here because fitting the font needs a DC.
        if (!m_titleFont) {
            RECT inner = m_titleRect;
            ::InflateRect(&inner, -2, -2);
            m_titleFont.reset(CreateLabelFont(dc, inner));
        }
        std::string title = ModuleText(IDS_DTC_TITLE);
        HGDIOBJ old = ::SelectObject(dc, m_titleFont.get());
        ::SetBkMode(dc, TRANSPARENT);
        RECT r = m_titleRect;
        ::DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &r,
                    DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        ::SelectObject(dc, old);
        FillList();
    }
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CDtcListView::OnCustomDraw(LPARAM lParam) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the control would not send the stage for each item, and the rows
        // would keep their default colour.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        draw->clrTextBk = draw->nmcd.lItemlParam ? kLightRow : kDarkRow;
        return CDRF_NEWFONT;
    default:
        return CDRF_DODEFAULT;
    }
}

// Takes screen coordinates and shows the menu only for a live record. The chosen command comes
// back to this window as WM_COMMAND, which passes it to the parent.
void CDtcListView::ShowPopup(POINT screen) {
    if (!m_owner.ViewRecord().IsLiveMode())
        return;
    HMENU menu = m_owner.GetToolbarPopupMenu(0);
    if (menu)
        ::TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

BOOL CDtcListView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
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
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications from the list itself are handled here.
        if (!header || header->hwndFrom != m_list)
            return FALSE;
        if (header->code == NM_CUSTOMDRAW) {
            lResult = OnCustomDraw(lParam);
            return TRUE;
        }
        if (header->code == NM_RCLICK) {
            // The cursor position is already in screen coordinates, as ShowPopup expects.
            POINT p{};
            ::GetCursorPos(&p);
            ShowPopup(p);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND:
        // Relies on the toolbar ids being consecutive from hide to pause. Posting lets this
        // handler return before the parent acts on the command.
        if (LOWORD(wParam) >= IDM_TOOLBAR_HIDE && LOWORD(wParam) <= IDM_TOOLBAR_PAUSE) {
            ::PostMessageA(::GetParent(hWnd), WM_COMMAND, LOWORD(wParam), 0);
            return TRUE;
        }
        return FALSE;
    case WM_RBUTTONUP: {
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(hWnd, &p);
        ShowPopup(p);
        return TRUE;
    }
    default:
        return CScrollingViewBase::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
}

HRESULT CDtcListView::ExportImage(HBITMAP* image) {
    if (image)
        *image = nullptr;
    return E_NOTIMPL; // the list offers no picture
}

// Builds the printed lines of one code. Tester type 0 leaves out status and symptom but adds the
// mode. With two non-empty statuses and one type text, type 0 gives 6 lines and any other type 8.
std::vector<CDtcListView::BlockLine> CDtcListView::BlockLines(const CDtcInfo& code,
                                                              long testerType) {
    std::vector<BlockLine> lines;
    auto labelled = [&](UINT label, const Text& value) {
        lines.push_back({ModuleText(label), ToAnsi(TextOr(value)), true});
    };
    // The label with the first non-empty text, each further one on a line of
    // its own; the label alone with an empty value when there is none.
    auto listed = [&](UINT label, bool status) {
        bool first = true;
        for (size_t s = 0; s < code.Statuses.size(); ++s) {
            const std::wstring text =
                TextOr(status ? code.Statuses[s].StatusText : code.Statuses[s].TypeText);
            // Empty texts are skipped without clearing "first", so the label goes to the first
            // text that is really printed, even if it is not the first status.
            if (text.empty())
                continue;
            lines.push_back({first ? ModuleText(label) : std::string(), ToAnsi(text), true});
            first = false;
        }
        if (first)
            lines.push_back({ModuleText(label), std::string(), true});
    };
    labelled(IDS_DTC, code.Code);
    labelled(IDS_DESCRIPTION, code.Description);
    const bool fennick = testerType == 0;
    if (!fennick) {
        listed(IDS_STATUS, true);
        labelled(IDS_SYMPTOM, code.Symptom);
    }
    listed(IDS_TYPE, false);
    if (fennick)
        labelled(IDS_LABEL_MODE, code.Mode);
    // The printed system line comes from the code's Category, whereas the system column on screen
    // shows the record's SystemName.
    labelled(IDS_SYSTEM, code.Category);
    labelled(IDS_LABEL_GROUP, code.Group);
    return lines;
}

HRESULT CDtcListView::PrintPage(HDC dc, long page, bool, const RECT& area, short* morePages,
                                long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    *morePages = 0;
    *bottomReached = area.top;
    OwnedList<CDtcInfo>* codes = nullptr;
    if (FAILED(m_owner.ViewRecord().GetDtcInfoList(&codes)) || !codes)
        return E_FAIL;
    CSavedDc saved(dc);
    kvcom::unique_hfont bold(MakeViewFont("Arial", -240, FW_BOLD));
    kvcom::unique_hfont normal(MakeViewFont("Arial", -240, FW_NORMAL));
    ::SelectObject(dc, bold.get());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    // Measured with the bold font and used as the step for the normal lines too.
    const long line = tm.tmHeight + tm.tmExternalLeading;
    const long count = static_cast<long>(codes->size());
    // A known range comes from an earlier print of the same page; otherwise this pass finds the
    // page's end and records it.
    const CPageTable::Range range = m_pages.Find(page, count);

    PrintText(dc, area.left, area.top, ModuleText(IDS_DTC_TITLE));
    // With a line height of 200 the rule lies 300 from the top and the first code line starts at
    // 400, as y is stepped once more before each line.
    DrawRule(dc, area, StepAway(area.top, line + line / 2), line);
    long y = StepAway(area.top, line);
    ::SelectObject(dc, normal.get());
    // A block taller than the page is clipped to it rather than deferred for ever.
    ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);

    long i = range.first;
    for (; i <= range.last; ++i) {
        const std::vector<BlockLine> lines =
            BlockLines((*codes)[static_cast<size_t>(i)], m_testerType);
        // The extra line is the gap below the block that holds its rule.
        const long needed = (static_cast<long>(lines.size()) + 1) * line;
        // Magnitudes are compared, so the test also holds where y runs negative. With y at -12400,
        // eight lines of 200 need 1800, which makes 14200 and passes a bottom of -14000, so code i
        // opens the next page. The first block is exempt, since each page must print at least one
        // code to make progress.
        if (i > range.first && std::labs(y) + needed >= std::labs(area.bottom)) {
            if (!range.known)
                m_pages.PageFull(page, range.first, i);
            *morePages = -1;
            *bottomReached = area.top;
            return S_OK;
        }
        for (const BlockLine& l : lines) {
            y = StepAway(y, line);
            PrintBlockLine(dc, area.left, y, l);
        }
        // This step enters the gap row; the rule goes through its middle and the next block starts
        // one line further on.
        y = StepAway(y, line);
        DrawRule(dc, area, StepAway(y, line / 2), line);
    }
    // The loop ran through to range.last without a break, so the page is recorded as complete.
    if (!range.known)
        m_pages.PageDone(page, range.first, range.last);
    // A page printed again from the table still says whether more follow.
    if (range.known && range.last < count - 1)
        *morePages = -1;
    *bottomReached = StepBack(y, line);
    return S_OK;
}

} // namespace kvlink
