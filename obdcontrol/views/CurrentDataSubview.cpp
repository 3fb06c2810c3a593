/*
 * Fills a subview window with a report list of one column that carries the subview's title and
 * shows the empty text while it has no rows. The list is created in OnCreate, follows the window
 * in OnSize and is released in OnDestroy, so m_list is null outside that span and the other
 * methods check it. Right clicks on the list go to the owner pane, as do messages that the map
 * doesn't take. Export and printing read the same list, while the format setters return 0 and
 * change nothing.
 */
#include "CurrentDataSubview.h"

#include "obdsnaplists/CsvWriter.h"

#include <algorithm>

using kvatl::MessageMap;

namespace {

constexpr int kMinimumWidth = 150;
constexpr int kMinimumContent = 20;
constexpr COLORREF kRowBackground = RGB(223, 235, 255);

// The subview number of a request kind: 1 current data, 4 freeze frame,
// 9 drive information.
int NumberOfKind(int kind) {
    switch (kind) {
    case 4:
        return 1;
    case 9:
        return 2;
    // Every other kind, 1 included, gets number 0.
    default:
        return 0;
    }
}

} // namespace

CCurrentDataSubview::CCurrentDataSubview(int instanceId, kvatl::CMessageMap* ownerPane,
                                         ISubviewController& controller,
                                         const CSnaplistConfigBase& config, CObdDataSet& dataSet,
                                         int playback, int requestKind, std::uint32_t ecuId,
                                         std::vector<std::int32_t> items, CFormatItemLists* layout,
                                         CWString title, CWString emptyText)
    : CSubview(instanceId, ownerPane, controller, config, dataSet, playback),
      m_requestKind(requestKind), m_ecuId(ecuId), m_items(std::move(items)), m_layout(layout),
      m_title(std::move(title)), m_listEmptyText(std::move(emptyText)) {}

CCurrentDataSubview::~CCurrentDataSubview() {
    // Covers the case in which OnDestroy hasn't run; after it, m_list is already null and nothing
    // happens here.
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
}

int CCurrentDataSubview::GetSubviewNumber() {
    return NumberOfKind(m_requestKind);
}

BOOL CCurrentDataSubview::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD mapId) {
    using M = CCurrentDataSubview;
    // Built once and shared by all instances, which works because it holds member function
    // pointers and the object is passed to Dispatch.
    static const MessageMap<M> map = MessageMap<M>()
                                         .Message(WM_CREATE, &M::OnCreate)
                                         .Message(WM_DESTROY, &M::OnDestroy)
                                         .Message(WM_SIZE, &M::OnSize)
                                         .Message(WM_ERASEBKGND, &M::OnEraseBkgnd)
                                         .Message(WM_NOTIFY, &M::OnNotify);
    // Only map 0 has handlers here; a message with another map id goes straight to the owner pane.
    if (mapId == 0 && map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, 0))
        return TRUE;
    return ToOwnerPane(hWnd, msg, wParam, lParam, lResult);
}

LRESULT CCurrentDataSubview::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list = std::make_unique<CReportCtrl>();
    if (!m_list->Create(m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
                        0, 0)) {
        // Returning 0 from WM_CREATE lets the window come up without its list. The null m_list
        // then makes the size, export and print methods skip the list or fail.
        m_list.reset();
        return 0;
    }
    m_list->SetBackgroundColor(kRowBackground);
    ReportColumn col;
    col.caption = m_title;
    col.minWidth = kMinimumWidth;
    // Leaves room for the vertical scroll bar but never goes below 150: with a scroll bar of 17, a
    // client width of 400 gives 383, and 160 gives 150 instead of 143. ApplyColumnWidths repeats
    // this formula at every resize.
    col.width = std::max<int>(kMinimumWidth, rc.right - m_vscrollWidth);
    if (m_list->InsertColumn(0, col) >= 0)
        m_list->ActivateColumn(0, 0);
    m_list->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(m_listEmptyText.c_str()));
    const WPARAM font = reinterpret_cast<WPARAM>(GetSubviewFont());
    ::SendMessageW(m_list->m_hWnd, WM_SETFONT, font, FALSE);
    // The header is a window of its own, so it is given the font separately.
    if (CReportHeaderCtrl* header = m_list->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, FALSE);
    return 0;
}

LRESULT CCurrentDataSubview::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    // WM_DESTROY reaches a parent before its children are destroyed, so the list normally still
    // exists here. It goes before FreeSubviewFont because it was given that font.
    if (m_list && m_list->m_hWnd && ::IsWindow(m_list->m_hWnd))
        ::DestroyWindow(m_list->m_hWnd);
    m_list.reset();
    FreeSubviewFont();
    // Lets the message go on to the owner pane after the clean-up.
    handled = FALSE;
    return 0;
}

LRESULT CCurrentDataSubview::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (m_list && m_list->m_hWnd) {
        ::MoveWindow(m_list->m_hWnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        ApplyColumnWidths();
    }
    return 0;
}

LRESULT CCurrentDataSubview::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The code field of NMHDR is unsigned, so it is cast before it is compared with the
    // notification constant.
    if (m_list && hdr->hwndFrom == m_list->m_hWnd && static_cast<int>(hdr->code) == kRnRightClick) {
        // The instance id tells the pane which of its subviews was clicked.
        PostToPane(WM_SUBVIEW_CONTEXT, static_cast<WPARAM>(m_instanceId));
        return 0;
    }
    // Notifications from other windows, or with another code, stay unhandled here and go on to the
    // owner pane.
    handled = FALSE;
    return 0;
}

void CCurrentDataSubview::ApplyColumnWidths() {
    if (!m_list || !m_list->m_hWnd)
        return;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    m_list->SetColumnWidth(0, std::max<int>(kMinimumWidth, rc.right - m_vscrollWidth));
}

void CCurrentDataSubview::GetExportFormats(std::vector<int>& formats) {
    if (!m_list)
        return;
    // The vector may already hold formats from elsewhere, so only missing ones are added: {3}
    // becomes {3, 5}, and {5, 3} stays as it is.
    for (int f : {3, 5}) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    }
}

void CCurrentDataSubview::ExportText(CCsvWriter& writer, int /*titleOnly*/) {
    // The title line is written even when there is no list to export.
    writer.WriteField(m_title.c_str());
    writer.Append(writer.LineEnd());
    if (m_list)
        WriteReportCtrlCsv(m_list.get(), &writer);
}

int CCurrentDataSubview::GetRequiredWidth() {
    return kMinimumWidth;
}

// Asks for the header and one row, whatever the width. A header of 24 and a row of 18 give 42; a
// header without height counts as 20, and without a list the result is 20. Both pointers are
// written unchecked, so neither may be null.
void CCurrentDataSubview::GetHeights(int, int* minimum, int* preferred) {
    int height = kMinimumContent;
    if (m_list) {
        int header = 0;
        if (CReportHeaderCtrl* h = m_list->GetHeaderCtrl()) {
            RECT rc{};
            ::GetWindowRect(h->m_hWnd, &rc);
            header = rc.bottom - rc.top;
        }
        height = std::max(kMinimumContent, (header > 0 ? header : 20) + m_list->GetRowHeight());
    }
    *minimum = *preferred = height;
}

// Fails when there is no list. The later print calls don't pass the list again, so they depend on
// this one having succeeded.
HRESULT CCurrentDataSubview::BeginPrint() {
    return m_list ? m_printer.BeginPrint(m_list.get()) : E_FAIL;
}

HRESULT CCurrentDataSubview::EndPrint() {
    return m_printer.EndPrint();
}

HRESULT CCurrentDataSubview::PrintPage(HDC hdc, int page, short shrink, int left, int top,
                                       int right, int bottom, short* more, int* bottomReached) {
    return m_printer.PrintPage(hdc, page, shrink, left, top, right, bottom, more, bottomReached);
}

// No format window exists yet, so nothing changes.
int CCurrentDataSubview::SetAnalogMeterFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetBarChartFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetCustomListFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetGaugeFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetDigitalMeterFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetMultiLineFormat(int) {
    return 0;
}
int CCurrentDataSubview::SetSplitLineFormat(int) {
    return 0;
}
int CCurrentDataSubview::RestoreDefaultList(int) {
    return 0;
}
int CCurrentDataSubview::RestoreDefaultListAll() {
    return 0;
}
