/*
 * Places control bars along a frame's edges, forwards their messages to an owner, and builds tool
 * bars on the common toolbar control. LayoutBars asks bars for their size and cuts each strip off
 * a rectangle shared with the caller. On idle, OnIdleUpdateCmdUI picks a command target and
 * CToolBar walks its buttons, with ToolCmdUI writing command states into them.
 * CToolBar::WindowProc also sees the messages its own methods send, and restores the requested
 * button size after those that may change it.
 */
#include "kvui/CControlBar.h"
#include "kvui/CFrameWnd.h"

#include <algorithm>

// Bars are served in vector order, so a side bar after a top bar starts below it. With rect 0 to
// 600 high and a top bar of 28, the bar gets 0 to 28 and the next one starts at 28. On return rect
// holds the space left over.
void kvui::LayoutBars(const std::vector<CControlBar*>& bars, CRect& rect) {
    for (CControlBar* bar : bars) {
        // The bar's own visible style: a frame not shown yet lays its bars
        // out too, so that showing it does not move and paint them again.
        if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE))
            continue;
        // With several alignment bits set the first test wins: top, bottom, left, right. A bar
        // with none stays where it is and takes no space.
        DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        if (align & CBRS_ALIGN_TOP) {
            CSize size = bar->CalcFixedLayout(TRUE, TRUE);
            // Never more than the height left: a bar wanting 28 with 20 left gets 20, and a
            // negative height counts as 0.
            int cy = std::min<int>(size.cy, std::max<int>(rect.Height(), 0));
            bar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), cy,
                              SWP_NOZORDER | SWP_NOACTIVATE);
            rect.top += cy;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            CSize size = bar->CalcFixedLayout(TRUE, TRUE);
            int cy = std::min<int>(size.cy, std::max<int>(rect.Height(), 0));
            bar->SetWindowPos(nullptr, rect.left, rect.bottom - cy, rect.Width(), cy,
                              SWP_NOZORDER | SWP_NOACTIVATE);
            rect.bottom -= cy;
        } else if (align & CBRS_ALIGN_LEFT) {
            CSize size = bar->CalcFixedLayout(TRUE, FALSE);
            bar->SetWindowPos(nullptr, rect.left, rect.top, size.cx, rect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
            rect.left += size.cx;
        } else if (align & CBRS_ALIGN_RIGHT) {
            CSize size = bar->CalcFixedLayout(TRUE, FALSE);
            bar->SetWindowPos(nullptr, rect.right - size.cx, rect.top, size.cx, rect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
            rect.right -= size.cx;
        }
    }
}

CControlBar::~CControlBar() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::PostNcDestroy() {
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        // Keeps the destructor, which the delete below runs, from removing the bar a second time.
        m_pDockSite = nullptr;
    }
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::AttachToFrame(CWnd* parent) {
    if (parent && parent->IsFrameWnd())
        static_cast<CFrameWnd*>(parent)->AddControlBar(this);
}

// Both flags are ignored here: a plain bar asks for the size its window has now.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
    CRect r;
    GetWindowRect(&r);
    return r.Size();
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsWindowVisible())
        return 0;
    // The explicit owner comes first, then the docking frame, then the parent frame. wParam
    // carries disableIfNoHandler.
    CCmdTarget* target = m_pOwner;
    if (!target)
        target = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CWnd* owner = GetOwner();
    if (owner && owner != this && owner->m_hWnd)
        owner->SendMessage(WM_COMMAND, wParam, lParam);
    // TRUE even when no owner took it: a bar's command ends here.
    return TRUE;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    CWnd* owner = GetOwner();
    if (owner && owner != this && owner->m_hWnd) {
        *result = owner->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

// --- tool bar

namespace {

// Turns the generic update calls into state bits of one toolbar button, the one at m_nIndex in the
// bar m_pOther. Text updates are dropped.
class ToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        // Tells DoUpdate that the state has been set, so its fallback does not overwrite it.
        m_bEnableChanged = TRUE;
        SetStateBit(TBSTATE_ENABLED, on);
    }
    void SetCheck(int check) override { SetStateBit(TBSTATE_CHECKED, check != 0); }
    void SetText(LPCTSTR) override {}

private:
    void SetStateBit(BYTE bit, BOOL on) {
        HWND bar = m_pOther->m_hWnd;
        TBBUTTONINFO info{sizeof(info), TBIF_BYINDEX | TBIF_STATE};
        ::SendMessage(bar, TB_GETBUTTONINFO, m_nIndex, reinterpret_cast<LPARAM>(&info));
        BYTE state = on ? (info.fsState | bit) : (info.fsState & ~bit);
        // Idle updates repeat, so an unchanged state is not written back; that spares the bar
        // needless work, including the size check in WindowProc.
        if (state != info.fsState) {
            info.fsState = state;
            ::SendMessage(bar, TB_SETBUTTONINFO, m_nIndex, reinterpret_cast<LPARAM>(&info));
        }
    }
};

DWORD WindowStyleFor(DWORD style) {
    // The bar flags are kept in m_dwStyle and must not reach Windows as window style bits.
    return (style & ~CBRS_ALL) | WS_CHILD;
}

} // namespace

void CControlBar::SetBarStyle(DWORD style) {
    m_dwStyle = style;
    if (!(style & CBRS_TOOLTIPS) || !m_hWnd)
        return;
    TCHAR cls[32] = {};
    ::GetClassName(m_hWnd, cls, 32);
    // Toolbar messages are numbered from WM_USER and would mean something else to another window
    // class, so the class is checked first. A bar that already has a tooltip keeps it.
    if (lstrcmpi(cls, TOOLBARCLASSNAME) != 0 || SendMessage(TB_GETTOOLTIPS))
        return;
    HWND tips = ::CreateWindowEx(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                                 AfxGetInstanceHandle(), nullptr);
    if (tips)
        SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips));
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
    m_dwStyle = style & CBRS_ALL;
    if ((m_dwStyle & CBRS_ALIGN_ANY) == 0)
        m_dwStyle |= CBRS_ALIGN_TOP;
    // These CCS flags stop the control from placing and sizing itself, which would fight with
    // LayoutBars.
    DWORD ws = WindowStyleFor(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER |
               CCS_NORESIZE;
    if (m_dwStyle & CBRS_TOOLTIPS)
        ws |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAME, nullptr, ws, CRect(0, 0, 100, 28), parent, id))
        return FALSE;
    // The control must know the structure size before any button is added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    AttachToFrame(parent);
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT resourceId) {
    HINSTANCE inst = AfxGetResourceHandle();
    // Loaded only to learn the strip's width; the control is given the resource id and loads the
    // images itself. They are counted as 16 wide, so 160 pixels give 10.
    HBITMAP probe = ::LoadBitmap(inst, MAKEINTRESOURCE(resourceId));
    if (!probe)
        return FALSE;
    BITMAP info{};
    ::GetObject(probe, sizeof(info), &info);
    ::DeleteObject(probe);
    int imageWidth = 16;
    TBADDBITMAP add{inst, resourceId};
    return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(info.bmWidth / imageWidth),
                       reinterpret_cast<LPARAM>(&add)) != -1;
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
    HINSTANCE inst = AfxGetResourceHandle();
    HRSRC res = ::FindResource(inst, MAKEINTRESOURCE(resourceId), MAKEINTRESOURCE(241));
    if (!res)
        return FALSE;
    HGLOBAL data = ::LoadResource(inst, res);
    const WORD* p = data ? static_cast<const WORD*>(::LockResource(data)) : nullptr;
    DWORD bytes = ::SizeofResource(inst, res);
    // The resource is four words (a leading 1, image width, image height, count), then one word
    // per button. Five buttons need 8 + 5 * 2 = 18 bytes; a shorter block is refused before the
    // ids are read.
    if (!p || bytes < 8 || p[0] != 1 || bytes < 8u + p[3] * 2u)
        return FALSE;
    int width = p[1], height = p[2], count = p[3];
    std::vector<UINT> ids(p + 4, p + 4 + count);
    if (!SetButtons(ids.data(), count))
        return FALSE;
    // A 16 x 15 image gives a 23 x 22 button. The sizes go in before the bitmap, because the
    // control cuts the strip by them.
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    return LoadBitmap(resourceId);
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    if (!ids)
        return count == 0 || SendMessage(TB_ADDBUTTONS, 0, 0) >= 0;
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b = TBBUTTON{};
        b.idCommand = static_cast<int>(ids[i]);
        if (ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            // For a separator this is a width, and no image is used up: ids A, separator, B give A
            // image 0 and B image 1.
            b.iBitmap = 6;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            b.iBitmap = image++;
        }
        b.iString = -1;
    }
    return SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count),
                       reinterpret_cast<LPARAM>(buttons.data())) != FALSE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

LRESULT CToolBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Remembers what was asked for. The correction sent by KeepRequestedButtonSize is excluded, or
    // a grown size would become the new request.
    if (msg == TB_SETBUTTONSIZE && !m_keepingSize)
        m_requestedButton =
            CSize(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    LRESULT result = CControlBar::WindowProc(msg, wParam, lParam);
    // These messages can make the control recompute its button size, so the request is enforced
    // after the control has handled them.
    switch (msg) {
    case TB_ADDBUTTONSA:
    case TB_ADDBUTTONSW:
    case TB_INSERTBUTTONA:
    case TB_INSERTBUTTONW:
    case TB_DELETEBUTTON:
    case TB_ADDSTRINGA:
    case TB_ADDSTRINGW:
    case TB_SETBUTTONINFOA:
    case TB_SETBUTTONINFOW:
    case TB_SETBUTTONWIDTH:
    case TB_SETBITMAPSIZE:
    case TB_SETBUTTONSIZE:
    case TB_SETEXTENDEDSTYLE:
    case WM_SETFONT:
        KeepRequestedButtonSize();
        break;
    default:
        break;
    }
    return result;
}

// The requested size is a minimum: with 23 x 22 requested and the control at 20 x 24, the result
// is 23 x 24. Without buttons or a request, nothing is done.
void CToolBar::KeepRequestedButtonSize() {
    if (m_keepingSize || !m_hWnd || m_requestedButton.cx <= 0 || m_requestedButton.cy <= 0 ||
        SendMessage(TB_BUTTONCOUNT) <= 0)
        return;
    const DWORD now = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    const int width = std::max<int>(LOWORD(now), m_requestedButton.cx);
    const int height = std::max<int>(HIWORD(now), m_requestedButton.cy);
    if (width == LOWORD(now) && height == HIWORD(now))
        return;
    // The message comes back through WindowProc, which would call this method again without the
    // flag.
    m_keepingSize = true;
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(width, height));
    m_keepingSize = false;
}

int CToolBar::GetCount() const {
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

int CToolBar::CommandToIndex(UINT id) const {
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return 0;
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const {
    SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON b{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    // The enabled bit is flipped, so a plain enabled button has a zero high word and a disabled
    // one carries TBSTATE_ENABLED there. SetButtonStyle flips it back.
    return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    TBBUTTONINFO info{sizeof(info), TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE};
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    // In the style word the enabled bit means disabled.
    info.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON b{};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    id = static_cast<UINT>(b.idCommand);
    style = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
    image = b.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    // TBIF_STATE is not in the mask, so the high word of style is ignored and the button keeps its
    // state.
    TBBUTTONINFO info{sizeof(info), TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE};
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    info.iImage = image;
    if (LOWORD(style) & TBSTYLE_SEP) {
        // For a separator the image is its width.
        info.dwMask |= TBIF_SIZE;
        info.cx = static_cast<WORD>(image);
    }
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text) {
    TBBUTTONINFO info{sizeof(info), TBIF_BYINDEX | TBIF_TEXT};
    info.pszText = const_cast<LPTSTR>(text);
    return SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&info)) != 0;
}

CString CToolBar::GetButtonText(int index) const {
    TCHAR buf[256] = {};
    TBBUTTONINFO info{sizeof(info), TBIF_BYINDEX | TBIF_TEXT};
    info.pszText = buf;
    info.cchText = 256;
    SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    return CString(buf);
}

CSize CToolBar::CalcFixedLayout(BOOL, BOOL horz) {
    DWORD button = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    // A 23 x 22 button gives a height of 28 for a horizontal bar or a width of 29 for a vertical
    // one. 32767 means as long as possible; LayoutBars uses only the other dimension.
    int height = HIWORD(button) + 6;
    return horz ? CSize(32767, height) : CSize(LOWORD(button) + 6, 32767);
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, BOOL disableIfNoHandler) {
    ToolCmdUI ui;
    ui.m_pOther = this;
    // Read once before the loop, so update handlers must not add or remove buttons. m_nIndex is
    // also the button ToolCmdUI writes to.
    ui.m_nIndexMax = static_cast<UINT>(GetCount());
    for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, ui.m_nIndex, reinterpret_cast<LPARAM>(&b));
        if (b.fsStyle & TBSTYLE_SEP)
            continue;
        ui.m_nID = static_cast<UINT>(b.idCommand);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}
