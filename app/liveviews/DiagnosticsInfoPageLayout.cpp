// The diagnostics page's panes: the layout values the document stores, the
// rectangles of the list, the record frame and the notes pane with the two
// splitter bars between them, dragging the splitters, the pane commands and
// the context menu.
#include "DiagnosticsInfoPage.h"

#include "LiveViewsFrame.h"
#include "frame/FrameMessages.h"
#include "documents/KelvarinDocArchDoc.h"
#include "areas/kelvarin_ids.h"
#include "style/StylePresets.h"

#include "kvcom/UniqueHandle.h"
#include "kvui/CMenu.h"

#include <windowsx.h>

namespace {

constexpr int kBar = 4;         // a splitter bar's height
constexpr int kNotesBarGap = 6; // the notes splitter above the notes pane
constexpr int kMinimizedState = 1;
constexpr int kMaximizedState = 2;

// The inverted band a splitter is dragged as: the halftone pattern.
void InvertBand(HWND wnd, const CRect& band) {
    if (band.IsRectEmpty())
        return;
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    kvcom::unique_hbitmap bitmap(::CreateBitmap(8, 8, 1, 1, pattern));
    kvcom::unique_hbrush brush(bitmap ? ::CreatePatternBrush(bitmap.get()) : nullptr);
    HDC dc = ::GetDCEx(wnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (dc && brush) {
        HGDIOBJ old = ::SelectObject(dc, brush.get());
        ::PatBlt(dc, band.left, band.top, band.Width(), band.Height(), PATINVERT);
        ::SelectObject(dc, old);
    }
    if (dc)
        ::ReleaseDC(wnd, dc);
}

} // namespace

void CDiagnosticsInfoPage::MapLayoutMessages() {
    MapMessage(WM_KV_DIAGNOSTICS_FIRST_LAYOUT, &CDiagnosticsInfoPage::OnFirstLayoutMessage);
    MapMessage(WM_KV_SHOW_RECORD_LIST, &CDiagnosticsInfoPage::OnToggleListMessage);
    MapMessage(WM_KV_SHOW_RECORD_NOTES, &CDiagnosticsInfoPage::OnToggleNotesMessage);
    MapMessage(WM_KV_DELETE_RECORD, &CDiagnosticsInfoPage::OnDeleteRecordMessage);
    MapMessage(WM_RBUTTONDOWN, &CDiagnosticsInfoPage::OnRightButtonDown);
    MapMessage(WM_MOUSEMOVE, &CDiagnosticsInfoPage::OnMouseMoveMessage);
    MapMessage(WM_LBUTTONDOWN, &CDiagnosticsInfoPage::OnLeftButtonDown);
    MapMessage(WM_LBUTTONUP, &CDiagnosticsInfoPage::OnLeftButtonUp);
    MapMessage(WM_SETFOCUS, &CDiagnosticsInfoPage::OnSetFocusMessage);
    MapMessage(CNotepaneDlg::kFileMemoMessage, &CDiagnosticsInfoPage::OnFileMemo);
    MapCommand(ID_DATA_MEMO, &CDiagnosticsInfoPage::OnNewMemoCommand);
    MapCommand(ID_VIEW_RECORDLIST, &CDiagnosticsInfoPage::OnToggleList);
    MapCommand(ID_VIEW_RECORDNOTES, &CDiagnosticsInfoPage::OnToggleNotes);
    MapCommand(ID_DIAGNOSTICS_AUTO_RESIZE, &CDiagnosticsInfoPage::OnAutoResize);
    MapCommand(ID_EDIT_DELETE_RECORD, &CDiagnosticsInfoPage::OnDeleteRecord);
    MapCommand(ID_DIAGNOSTICS_CHECK_ALL, &CDiagnosticsInfoPage::OnCheckAll);
    MapCommand(ID_DIAGNOSTICS_UNCHECK_ALL, &CDiagnosticsInfoPage::OnUncheckAll);
    MapCommand(ID_DIAGNOSTICS_LOAD_RECORDS, &CDiagnosticsInfoPage::OnLoadRecordsCommand);
}

void CDiagnosticsInfoPage::SetLayout(const int values[8], const BOOL visible[2]) {
    m_layout.listHeight = values[0];
    m_layout.notesHeight = values[1];
    for (int i = 0; i < CDiagnosticsLayoutValues::kWidths; ++i)
        m_layout.columnWidths[i] = values[2 + i];
    m_layout.activeRecord = values[7];
    m_layout.listVisible = visible[0] != FALSE;
    m_layout.notesVisible = visible[1] != FALSE;
    // Values that come after the first layout are laid out at once.
    if (m_bLaidOut)
        OnFirstLayout();
}

CDiagnosticsLayoutValues CDiagnosticsInfoPage::GetLayout() {
    if (m_bLaidOut)
        m_list.SaveLayout(m_layout);
    return m_layout;
}

LRESULT CDiagnosticsInfoPage::OnFirstLayoutMessage(WPARAM, LPARAM) {
    OnFirstLayout();
    return 0;
}

void CDiagnosticsInfoPage::OnFirstLayout() {
    if (!m_list.m_hWnd)
        return;
    if (m_layout.listHeight == -1)
        m_layout.listHeight = m_list.GetListHeight();
    m_list.ApplyLayout(m_layout);
    CRect client;
    GetClientRect(&client);
    if (m_layout.notesHeight == -1)
        m_layout.notesHeight = client.Height() / 10;
    m_bannerWideWidth = GetDiagnosticsPaneWidth();
    m_bLaidOut = true;
    ComputeLayout();
    ApplyLayout();
}

void CDiagnosticsInfoPage::ComputeLayout() {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    if (m_layout.autoResize)
        m_layout.listHeight = m_list.GetListHeight();
    const int height = client.Height();
    if (m_layout.listHeight + m_layout.notesHeight + kBar >= height) {
        const int half = height / 2;
        const int each = half <= kBar ? kBar : half - kBar;
        if (m_layout.listVisible)
            m_layout.listHeight = each;
        if (m_layout.notesVisible)
            m_layout.notesHeight = each;
    }
    m_listSplitter = m_layout.listVisible ? CRect(client.left, m_layout.listHeight, client.right,
                                                  m_layout.listHeight + kBar)
                                          : CRect();
    m_notesSplitter = m_layout.notesVisible
                          ? CRect(client.left, client.bottom - m_layout.notesHeight - kNotesBarGap,
                                  client.right, client.bottom - m_layout.notesHeight)
                          : CRect();
    m_notesPane = m_layout.notesVisible ? CRect(client.left, client.bottom - m_layout.notesHeight,
                                                client.right, client.bottom)
                                        : CRect();
}

int CDiagnosticsInfoPage::BannerWidth() const {
    // The main window's state; a page outside the program takes its document's.
    int state = m_pDocument ? m_pDocument->GetVerticalToolbarState() : kMaximizedState;
    if (auto* main = dynamic_cast<ILiveViewsFrame*>(AfxGetMainWnd()))
        state = main->GetVerticalToolbarState();
    if (state == kMinimizedState)
        return GetBannerHeight();
    if (state == kMaximizedState)
        return m_bannerWideWidth;
    return 0;
}

void CDiagnosticsInfoPage::ApplyLayout() {
    // Before the first layout the pane heights are not known yet.
    if (!m_bLaidOut || !m_hWnd || !m_list.m_hWnd || !m_listBar.m_hWnd || !m_notesBar.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int frameTop = client.top;
    int frameBottom = client.bottom;
    if (m_layout.listVisible) {
        m_list.ShowWindow(SW_SHOW);
        m_list.SizeToPane(CRect(client.left, client.top, client.right, m_listSplitter.top));
        m_listBar.MoveWindow(&m_listSplitter);
        m_listBar.ShowWindow(SW_SHOW);
        frameTop = m_listSplitter.bottom;
    } else {
        m_list.ShowWindow(SW_HIDE);
        m_listBar.ShowWindow(SW_HIDE);
    }
    CWnd* notes = GetDlgItem(IDC_DIAGNOSTICS_NOTES);
    if (m_layout.notesVisible) {
        const int width = BannerWidth();
        if (m_banner.m_hWnd) {
            m_banner.MoveWindow(m_notesPane.left, m_notesPane.top, width, m_notesPane.Height());
            m_banner.ShowWindow(width > 0 ? SW_SHOW : SW_HIDE);
            m_banner.Invalidate();
        }
        const int notesLeft = m_notesPane.left + (width > 0 ? width : 1);
        if (notes) {
            notes->MoveWindow(notesLeft, m_notesPane.top, m_notesPane.right - notesLeft,
                              m_notesPane.Height());
            notes->ShowWindow(SW_SHOW);
        }
        m_notesBar.MoveWindow(&m_notesSplitter);
        m_notesBar.ShowWindow(SW_SHOW);
        frameBottom = m_notesSplitter.top;
    } else {
        if (m_banner.m_hWnd)
            m_banner.ShowWindow(SW_HIDE);
        if (notes)
            notes->ShowWindow(SW_HIDE);
        m_notesBar.ShowWindow(SW_HIDE);
    }
    if (m_frame.m_hWnd)
        m_frame.MoveWindow(client.left, frameTop, client.Width(), frameBottom - frameTop);
    m_list.ShowSelectedControl();
}

// --- pane commands

void CDiagnosticsInfoPage::OnToggleList() {
    m_layout.listVisible = !m_layout.listVisible;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    if (m_layout.listVisible)
        PostMessage(WM_SETFOCUS);
}

void CDiagnosticsInfoPage::OnToggleNotes() {
    m_layout.notesVisible = !m_layout.notesVisible;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

LRESULT CDiagnosticsInfoPage::OnToggleListMessage(WPARAM, LPARAM) {
    OnToggleList();
    return 0;
}

LRESULT CDiagnosticsInfoPage::OnToggleNotesMessage(WPARAM, LPARAM) {
    OnToggleNotes();
    return 0;
}

void CDiagnosticsInfoPage::OnAutoResize() {
    m_layout.autoResize = !m_layout.autoResize;
    if (m_layout.autoResize) {
        ComputeLayout();
        PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    }
}

void CDiagnosticsInfoPage::OnDeleteRecord() {
    if (m_list.m_hWnd)
        m_list.DeleteSelectedRecord();
}

LRESULT CDiagnosticsInfoPage::OnDeleteRecordMessage(WPARAM, LPARAM) {
    OnDeleteRecord();
    return 0;
}

void CDiagnosticsInfoPage::OnNewMemoCommand() {
    // The memo's own answer, as the main view's New Memo reaches it.
    OnRecordSelected(TRUE);
}

void CDiagnosticsInfoPage::OnCheckAll() {
    if (m_list.m_hWnd)
        m_list.CheckAllRecords(true);
}

void CDiagnosticsInfoPage::OnUncheckAll() {
    if (m_list.m_hWnd)
        m_list.CheckAllRecords(false);
}

void CDiagnosticsInfoPage::OnLoadRecordsCommand() {
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    LoadRecords();
    ComputeLayout();
    ApplyLayout();
    ::SetCursor(m_arrowCursor);
}

LRESULT CDiagnosticsInfoPage::OnSetFocusMessage(WPARAM, LPARAM) {
    if (m_list.m_hWnd && m_list.IsWindowVisible()) {
        m_list.SetFocus();
        m_list.SelectRow();
    }
    return 0;
}

BOOL CDiagnosticsInfoPage::CanDeleteRecord() const {
    auto& list = const_cast<CDiagnosticsInfo&>(m_list);
    return IsListFocused() && list.CanDeleteRecord();
}

// --- context menu

CMenu* CDiagnosticsInfoPage::MakeContextMenu(CMenu& menu) {
    if (!menu.LoadMenu(IDR_DIAGNOSTICS_PAGE_MENU))
        return nullptr;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return nullptr;
    auto check = [&](UINT id, bool on) {
        popup->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    check(ID_DIAGNOSTICS_AUTO_RESIZE, m_layout.autoResize);
    check(ID_VIEW_RECORDLIST, m_layout.listVisible);
    check(ID_VIEW_RECORDNOTES, m_layout.notesVisible);
    popup->EnableMenuItem(ID_EDIT_DELETE_RECORD,
                          MF_BYCOMMAND | (CanDeleteRecord() ? MF_ENABLED : MF_GRAYED));
    popup->EnableMenuItem(ID_DATA_MEMO, MF_BYCOMMAND | MF_ENABLED);
    return popup;
}

LRESULT CDiagnosticsInfoPage::OnRightButtonDown(WPARAM, LPARAM lParam) {
    CMenu menu;
    CMenu* popup = MakeContextMenu(menu);
    if (!popup)
        return 0;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(m_hWnd, &at);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
    return 0;
}

// --- splitters

void CDiagnosticsInfoPage::SetFrameTracking(bool on) {
    // While the tracker is drawn the frame stops clipping its children.
    m_frame.SetTracking(on);
}

void CDiagnosticsInfoPage::DrawTracker(int y) {
    EraseTracker();
    const CRect& bar = m_tracking == 1 ? m_listSplitter : m_notesSplitter;
    m_tracker = CRect(bar.left, y - 2, bar.right, y + 2);
    InvertBand(m_hWnd, m_tracker);
}

void CDiagnosticsInfoPage::EraseTracker() {
    InvertBand(m_hWnd, m_tracker);
    m_tracker = CRect();
}

LRESULT CDiagnosticsInfoPage::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!m_tracking) {
        const bool overList =
            m_listBar.m_hWnd && m_listBar.IsWindowVisible() && ::PtInRect(&m_listSplitter, at);
        const bool overNotes =
            m_notesBar.m_hWnd && m_notesBar.IsWindowVisible() && ::PtInRect(&m_notesSplitter, at);
        ::SetCursor(overList || overNotes ? m_sizeCursor : m_arrowCursor);
        return 0;
    }
    CRect client;
    GetClientRect(&client);
    const int y = at.y;
    bool allowed;
    if (m_tracking == 1)
        allowed =
            y > client.top + kBar && (!m_layout.notesVisible || y + kBar < m_notesSplitter.top);
    else
        allowed =
            y < client.bottom - kBar && (!m_layout.listVisible || m_listSplitter.bottom < y - kBar);
    if (!allowed) {
        ::MessageBeep(MB_ICONERROR);
        return 0;
    }
    DrawTracker(y);
    return 0;
}

LRESULT CDiagnosticsInfoPage::OnLeftButtonDown(WPARAM, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (m_listBar.m_hWnd && m_listBar.IsWindowVisible() && ::PtInRect(&m_listSplitter, at))
        m_tracking = 1;
    else if (m_notesBar.m_hWnd && m_notesBar.IsWindowVisible() && ::PtInRect(&m_notesSplitter, at))
        m_tracking = 2;
    else
        return 0;
    ::SetCapture(m_hWnd);
    ::SetCursor(m_sizeCursor);
    SetFrameTracking(true);
    return 0;
}

LRESULT CDiagnosticsInfoPage::OnLeftButtonUp(WPARAM, LPARAM lParam) {
    if (!m_tracking)
        return 0;
    const int tracking = m_tracking;
    m_tracking = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    SetFrameTracking(false);
    CRect client;
    GetClientRect(&client);
    int y = GET_Y_LPARAM(lParam);
    if (tracking == 1) {
        y = std::max(y, static_cast<int>(client.top) + kBar + 1);
        if (m_layout.notesVisible)
            y = std::min(y, static_cast<int>(m_notesSplitter.top) - kBar);
        m_layout.listHeight = y - 2;
    } else {
        y = std::min(y, static_cast<int>(client.bottom) - kBar);
        if (m_layout.listVisible)
            y = std::max(y, static_cast<int>(m_listSplitter.bottom) + kBar);
        m_layout.notesHeight = client.bottom - y - 2;
    }
    EraseTracker();
    m_layout.autoResize = false;
    ComputeLayout();
    ApplyLayout();
    return 0;
}

void CDiagnosticsInfoPage::OnVerticalToolbarState(int state) {
    m_list.SetVerticalToolbarState(state);
    ComputeLayout();
    ApplyLayout();
}
