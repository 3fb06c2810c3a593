/*
 * Implements the bars that a frame window lays out: a status bar, a rebar and a dialog bar. Each
 * Create keeps the CBRS bits in m_dwStyle, makes the window and then attaches it to the frame, and
 * CalcFixedLayout reports the size wanted, with 32767 for a side that takes whatever there is. The
 * status bar holds its panes in m_panes and pushes them to the control through ApplyLayout and
 * ApplyText. Command updates reach the panes through a small CCmdUI adapter. The rebar takes other
 * bars in as bands and follows the control's own height.
 */
#include "kvui/CControlBar.h"
#include "kvui/CFrameWnd.h"

namespace {

// Turns the calls of a command handler into changes of one pane. m_pOther must be the CStatusBar
// and m_nIndex a valid pane index, which OnUpdateCmdUI sets before each DoUpdate.
class StatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        // Set even when the style stays the same, because it records that a handler has decided.
        m_bEnableChanged = TRUE;
        CStatusBar* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        UINT fresh = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        if (fresh != style)
            bar->SetPaneStyle(static_cast<int>(m_nIndex), fresh);
    }
    // A pane has no third state, so 1 and 2 both show it popped out.
    void SetCheck(int check) override {
        CStatusBar* bar = static_cast<CStatusBar*>(m_pOther);
        UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR text) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};

} // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    if ((m_dwStyle & CBRS_ALIGN_ANY) == 0)
        m_dwStyle |= CBRS_ALIGN_BOTTOM;
    // The CCS flags stop the common control from placing and sizing itself, which would work
    // against the frame's layout.
    DWORD ws = ((style & ~CBRS_ALL) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER |
                CCS_NORESIZE);
    // A grip is useful just where the parent can be resized by its border.
    if (parent && (parent->GetStyle() & WS_THICKFRAME))
        ws |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, ws, CRect(0, 0, 100, 20), parent, id))
        return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    AttachToFrame(parent);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        // A null ids array gives count panes with id 0, which can be filled in later through
        // SetPaneInfo.
        Pane pane{ids ? ids[i] : 0, SBPS_NORMAL, 0, CString()};
        if (pane.id != ID_SEPARATOR) {
            pane.text.LoadString(pane.id);
        } else {
            pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
        }
        m_panes.push_back(pane);
    }
    // Fixed panes are as wide as their first text.
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    for (Pane& pane : m_panes) {
        if (pane.style & SBPS_STRETCH)
            continue;
        // The width is measured once here. A later SetPaneText does not widen the pane, so the
        // first text should be as long as the longest one expected.
        SIZE size{};
        ::GetTextExtentPoint32(dc, pane.text, pane.text.GetLength(), &size);
        pane.width = size.cx;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The parts must exist in the control before their texts can be set.
    ApplyLayout();
    for (int i = 0; i < GetCount(); ++i)
        ApplyText(i);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
    SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// Returns FALSE for a bad index. Text equal to the stored one returns TRUE without a message, so
// handlers that set it on every update cause no repaint.
BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL) {
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    CString fresh = text ? text : _T("");
    if (pane.text == fresh)
        return TRUE;
    pane.text = fresh;
    ApplyText(index);
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    // A bad index throws std::out_of_range here, as in the other calls that use at(); a negative
    // one becomes a huge size_t and throws too.
    const Pane& pane = m_panes.at(static_cast<size_t>(index));
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    Pane& pane = m_panes.at(static_cast<size_t>(index));
    pane.id = id;
    pane.style = style;
    pane.width = width;
    ApplyLayout();
    ApplyText(index);
}

UINT CStatusBar::GetPaneStyle(int index) const {
    return m_panes.at(static_cast<size_t>(index)).style;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    Pane& pane = m_panes.at(static_cast<size_t>(index));
    if (pane.style == style)
        return;
    // Stretch is the one style bit that moves pane edges; for other changes it is enough to send
    // the text again with its new drawing flags.
    bool relayout = (pane.style ^ style) & SBPS_STRETCH;
    pane.style = style;
    if (relayout)
        ApplyLayout();
    ApplyText(index);
}

void CStatusBar::SetWindowText(LPCTSTR text) {
    // The first separator pane serves as the message area. Without one the text is dropped.
    int index = CommandToIndex(ID_SEPARATOR);
    if (index >= 0)
        SetPaneText(index, text);
}

BOOL CStatusBar::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Window text goes to the message pane, so m_panes stays in step with what the control shows.
    if (msg == WM_SETTEXT) {
        SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CControlBar::OnWndMsg(msg, wParam, lParam, result);
}

void CStatusBar::ApplyText(int index) {
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    UINT kind = pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW);
    // A disabled pane shows no text.
    CString shown = (pane.style & SBPS_DISABLED) ? CString() : DisplayText(index);
    // SB_SETTEXT takes the part index in the low byte and the drawing type above it: pane 2 with
    // SBT_POPOUT (0x0200) is sent as 0x0202.
    SendMessage(SB_SETTEXT, static_cast<WPARAM>(index) | kind,
                reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(shown)));
}

// Works out the right edge of each pane. Fixed panes take their text width plus padding and gap,
// and stretch panes share the rest equally. With a client width of 400, no grip, a gap of 2 and
// panes of stretch, 50 and 50, the fixed part is 120 and the spare 280, so the edges are 280, 340
// and -1.
void CStatusBar::ApplyLayout() {
    if (!m_hWnd || m_panes.empty())
        return;
    CRect client;
    GetClientRect(&client);
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // The third border value is the space between parts; 2 stands in when the control reports
    // none.
    const int gap = borders[2] > 0 ? borders[2] : 2;
    const int padding = 8;
    int fixed = 0, stretchers = 0;
    for (const Pane& pane : m_panes) {
        if (pane.style & SBPS_STRETCH)
            ++stretchers;
        else
            fixed += pane.width + padding + gap;
    }
    int grip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    // In a narrow window the stretch panes shrink to nothing instead of getting a negative width.
    int spare = std::max(0, client.Width() - fixed - grip);
    std::vector<int> edges;
    int x = 0;
    for (const Pane& pane : m_panes) {
        x += (pane.style & SBPS_STRETCH) ? spare / std::max(stretchers, 1)
                                         : pane.width + padding + gap;
        edges.push_back(x);
    }
    // The last pane thereby also takes up the rounding remainder and the grip's room.
    if (!edges.empty())
        edges.back() = -1; // the last pane reaches the edge
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // Edges are absolute positions, so they have to be computed again for each new width.
    ApplyLayout();
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    TEXTMETRIC tm{};
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The height is one line of the bar's font plus 8 pixels: a text height of 13 with no external
    // leading gives 21.
    return CSize(32767, tm.tmHeight + tm.tmExternalLeading + 8);
}

// Offers each pane's id to the target in turn. A handler's answer comes back through StatusCmdUI,
// which finds the pane by m_nIndex.
void CStatusBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
    StatusCmdUI ui;
    ui.m_pOther = this;
    ui.m_nIndexMax = static_cast<UINT>(GetCount());
    for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
        ui.m_nID = m_panes[ui.m_nIndex].id;
        // The prompt pane has no command; the others are never disabled for
        // want of a handler.
        (void)disableIfNoHandler;
        ui.DoUpdate(target, FALSE);
    }
}

// --- rebar

CReBar::CReBar() {
    // The control sends this notification to its parent; reflection brings it back to the rebar
    // itself.
    MapNotifyReflect(RBN_HEIGHTCHANGE, &CReBar::OnHeightChange);
}

BOOL CReBar::Create(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    if ((m_dwStyle & CBRS_ALIGN_ANY) == 0)
        m_dwStyle |= CBRS_ALIGN_TOP;
    DWORD ws = (style & ~CBRS_ALL) | WS_CHILD | ctrlStyle | CCS_NOPARENTALIGN | CCS_NODIVIDER |
               CCS_NORESIZE;
    if (!CWnd::CreateEx(0, REBARCLASSNAME, nullptr, ws, CRect(0, 0, 100, 30), parent, id))
        return FALSE;
    // A zero mask and a null image list set up the rebar without band images.
    REBARINFO info{sizeof(info), 0, nullptr};
    SendMessage(RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
    AttachToFrame(parent);
    return TRUE;
}

// Moves an existing window into a new band at the end of the rebar. The window must already be
// created, since the band needs its handle and its measured size.
BOOL CReBar::AddBar(CWnd* bar, LPCTSTR text, HBITMAP bitmap, DWORD bandStyle) {
    if (!bar || !bar->m_hWnd)
        return FALSE;
    // The band's bar leaves the frame's own layout; its updates still come
    // from the frame.
    if (CControlBar* cb = dynamic_cast<CControlBar*>(bar)) {
        if (cb->m_pDockSite) {
            // The frame is remembered before the removal and stored again after it, so the bar
            // still knows where its updates come from.
            CFrameWnd* frame = cb->m_pDockSite;
            frame->RemoveControlBar(cb);
            cb->m_pDockSite = frame;
        }
    }
    ::SetParent(bar->m_hWnd, m_hWnd);
    CSize size;
    if (CControlBar* cb = dynamic_cast<CControlBar*>(bar))
        size = cb->CalcFixedLayout(FALSE, TRUE);
    CRect r;
    bar->GetWindowRect(&r);
    // A width of 32767 means "as wide as possible" and is no real size, so the window's present
    // width is used. The height is treated the same way.
    if (size.cx >= 32767 || size.cx <= 0)
        size.cx = r.Width();
    if (size.cy <= 0 || size.cy >= 32767)
        size.cy = r.Height();
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    band.fStyle = bandStyle;
    band.hwndChild = bar->m_hWnd;
    // The minimum width is capped at 400, so a child 600 wide does not stop the band from being
    // narrowed.
    band.cxMinChild = static_cast<UINT>(size.cx > 0 ? std::min<int>(size.cx, 400) : 0);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = band.cxIdeal = band.cxMinChild;
    if (text) {
        band.fMask |= RBBIM_TEXT;
        // The cast is needed because the structure has a non-const text pointer; inserting a band
        // does not write through it.
        band.lpText = const_cast<LPTSTR>(text);
    }
    if (bitmap) {
        band.fMask |= RBBIM_BACKGROUND;
        band.hbmBack = bitmap;
    }
    // Index -1 appends the band after the existing ones.
    return SendMessage(RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) !=
           0;
}

CSize CReBar::CalcFixedLayout(BOOL, BOOL) {
    return CSize(32767, static_cast<int>(SendMessage(RB_GETBARHEIGHT)));
}

void CReBar::OnUpdateCmdUI(CCmdTarget*, BOOL) {}

void CReBar::OnHeightChange(NMHDR*, LRESULT* result) {
    *result = 0;
    // Take the new height at once: right after this notification Wine's
    // rebar fills any height its window still has beyond its rows by
    // breaking bands onto rows of their own, which it never joins again.
    const int height = static_cast<int>(SendMessage(RB_GETBARHEIGHT));
    CRect window;
    GetWindowRect(&window);
    // An unchanged height is left alone, so the resize cannot set off another round for the same
    // value.
    if (height > 0 && height != window.Height())
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.Width(), height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame's layout is left for idle time, not run inside the notification.
    if (m_pDockSite)
        m_pDockSite->m_nIdleFlags |= CFrameWnd::idleLayout;
}

// --- dialog bar

namespace {
INT_PTR CALLBACK DialogBarProc(HWND, UINT msg, WPARAM, LPARAM) {
    // TRUE lets the dialog manager set the default focus; FALSE leaves other messages to its
    // default handling.
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}
} // namespace

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
    return Create(parent, MAKEINTRESOURCE(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd* parent, LPCTSTR templateName, UINT style, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    // The hook covers just the one creation call and is removed before the result is tested, so a
    // failed creation does not leave it in place.
    HookCreation(this);
    HWND h = ::CreateDialogParam(AfxGetResourceHandle(), templateName,
                                 parent ? parent->m_hWnd : nullptr, &DialogBarProc, 0);
    UnhookCreation();
    if (!h)
        return FALSE;
    // A template may describe a popup with a caption; inside a frame the dialog has to be a plain
    // child.
    ModifyStyle(WS_POPUP | WS_CAPTION | WS_BORDER, WS_CHILD);
    // A dialog created as a popup has the parent as its owner, not as its real parent, so it may
    // need to be moved under it.
    if (parent && ::GetParent(h) != parent->m_hWnd)
        ::SetParent(h, parent->m_hWnd);
    SetDlgCtrlID(static_cast<int>(id));
    CRect r;
    GetWindowRect(&r);
    // The size made from the template is kept for CalcFixedLayout, whatever size the layout gives
    // the window later.
    m_sizeDefault = r.Size();
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    AttachToFrame(parent);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    if (!stretch)
        return m_sizeDefault;
    // A horizontal bar keeps its template height and takes all the width; a vertical one does the
    // reverse.
    return horz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}

void CDialogBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
    // Unlike the status bar, the dialog bar passes the flag on, so it applies to the dialog's
    // controls.
    UpdateDialogControls(target, disableIfNoHandler);
}
