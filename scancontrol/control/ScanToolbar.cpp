// The control's vertical toolbar: its buttons from the top (the four
// applications, Graphical and Hot Keys, Connect and Disconnect, VCI Setup),
// their commands, and the layout of toolbar and view.
#include "ScanControl.h"

#include "kvatlwin/Module.h"

#include <algorithm>

namespace scan {

namespace {

struct ButtonSpec {
    UINT id;     // command id, 0 for a separator
    UINT bitmap; // normal; pressed is the next one
    UINT caption;
    UINT tooltip;
};

constexpr ButtonSpec kButtons[] = {
    {ID_LAUNCH_FIRST, 641, IDS_APP1, IDS_APP1_TIP},
    {ID_LAUNCH_FIRST + 1, 647, IDS_APP2, IDS_APP2_TIP},
    {ID_LAUNCH_FIRST + 2, 639, IDS_APP3, IDS_APP3_TIP},
    {ID_LAUNCH_FIRST + 3, 635, IDS_APP4, IDS_APP4_TIP},
    {0, 0, 0, 0},
    {ID_GRAPHICAL, 643, IDS_GRAPHICAL, IDS_GRAPHICAL_TIP},
    {ID_HOT_KEYS, 645, IDS_HOT_KEYS, IDS_HOT_KEYS_TIP},
    {0, 0, 0, 0},
    {ID_CONNECT, 637, IDS_CONNECT, IDS_CONNECT_TIP},
    {ID_DISCONNECT, 637, IDS_DISCONNECT, IDS_DISCONNECT_TIP},
    {0, 0, 0, 0},
    {ID_VCI_SETUP, 660, IDS_VCI_SETUP, IDS_VCI_SETUP_TIP},
};

// Index of a bitmap id 635 to 648, 660, 661 in the control's table.
std::size_t bitmapIndex(UINT id) {
    return id >= 660 ? 14 + (id - 660) : id - 635;
}

} // namespace

int CScanControl::ToolbarWidth() const {
    static constexpr int kWidths[] = {0, 68, 150};
    return kWidths[m_toolbarState];
}

bool CScanControl::CreateToolbar() {
    for (UINT id = 635; id <= 661; ++id) {
        if (id > 648 && id < 660)
            continue;
        m_buttonBitmaps[bitmapIndex(id)].reset(static_cast<HBITMAP>(
            ::LoadImageW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0)));
    }
    try {
        m_toolbar = std::make_unique<kvwidgets::CVerticalToolbar>(this);
    } catch (const std::bad_alloc&) {
        return false;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const RECT rect{0, 0, ToolbarWidth(), client.bottom};
    if (!m_toolbar->Create(m_hWnd, rect, nullptr, WS_CHILD | WS_CLIPCHILDREN)) {
        m_toolbar.reset();
        return false;
    }
    for (const ButtonSpec& b : kButtons) {
        if (!b.id) {
            m_toolbar->AddSeparator();
            continue;
        }
        HBITMAP normal = m_buttonBitmaps[bitmapIndex(b.bitmap)].get();
        HBITMAP pressed = m_buttonBitmaps[bitmapIndex(b.bitmap + 1)].get();
        m_toolbar->AddButton(kvatl::ModuleInstance(), normal, normal, pressed, b.id, b.caption,
                             b.tooltip, kvwidgets::CVerticalToolbar::kButton);
    }
    EnableToolbarButton(ID_GRAPHICAL, false);
    EnableToolbarButton(ID_HOT_KEYS, false);
    ::ShowWindow(m_toolbar->m_hWnd, m_toolbarState ? SW_SHOW : SW_HIDE);
    return true;
}

void CScanControl::EnableToolbarButton(UINT id, bool enable) {
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->EnableButton(id, enable ? TRUE : FALSE);
}

void CScanControl::ReleaseApplicationButtons() {
    if (!m_toolbar || !m_toolbar->m_hWnd)
        return;
    for (UINT id = ID_LAUNCH_FIRST; id < ID_LAUNCH_FIRST + 4; ++id)
        m_toolbar->SetButtonDown(id, FALSE);
}

void CScanControl::Layout() {
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int left = ToolbarWidth();
    if (m_toolbar && m_toolbar->m_hWnd) {
        ::MoveWindow(m_toolbar->m_hWnd, 0, 0, left, client.bottom, TRUE);
        ::ShowWindow(m_toolbar->m_hWnd, m_toolbarState ? SW_SHOW : SW_HIDE);
    }
    const int width = std::max(0L, client.right - left);
    HWND pane = m_pane ? m_pane->Window() : nullptr;
    HWND splitter = m_splitter ? m_splitter->Window() : nullptr;
    int viewBottom = client.bottom;
    if (Connected() && m_hotKeysShown && pane && splitter) {
        // The view keeps at least 5 pixels while there is room.
        constexpr int bar = CPaneSplitter::kThickness;
        m_paneHeight = std::max(m_paneHeight, 5);
        if (client.bottom - bar - m_paneHeight - client.top < 5)
            m_paneHeight = std::max(1, static_cast<int>(client.bottom - bar - client.top - 5));
        viewBottom = client.bottom - bar - m_paneHeight;
        m_paneRect = RECT{left, client.bottom - m_paneHeight, client.right, client.bottom};
        m_splitterRect = RECT{left, viewBottom, client.right, client.bottom - m_paneHeight};
        ::MoveWindow(pane, left, client.bottom - m_paneHeight, width, m_paneHeight, TRUE);
        ::MoveWindow(splitter, left, viewBottom, width, bar, TRUE);
        ::ShowWindow(pane, SW_SHOW);
        ::ShowWindow(splitter, SW_SHOW);
    } else {
        LeaveSplitter();
        if (pane)
            ::ShowWindow(pane, SW_HIDE);
        if (splitter)
            ::ShowWindow(splitter, SW_HIDE);
    }
    if (m_view && m_view->Window())
        ::MoveWindow(m_view->Window(), left, 0, width, std::max(0, viewBottom), TRUE);
}

void CScanControl::ToggleHotKeys() {
    m_hotKeysShown = !m_hotKeysShown;
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->SetButtonDown(ID_HOT_KEYS, m_hotKeysShown ? TRUE : FALSE);
    Layout();
}

bool CScanControl::OnCommand(UINT id) {
    if (id >= ID_LAUNCH_FIRST && id < ID_LAUNCH_FIRST + 4) {
        if (!m_busy && m_applicationButtons)
            Launch(static_cast<int>(id - ID_LAUNCH_FIRST) + 1);
        return true;
    }
    switch (id) {
    case ID_TOOLBAR_HIDE:
    case ID_TOOLBAR_MINIMIZE:
    case ID_TOOLBAR_MAXIMIZE:
        if (!m_busy)
            SetToolbarStateByUser(static_cast<long>(id - ID_TOOLBAR_HIDE));
        return true;
    case ID_MENU_GRAPHICAL:
    case ID_GRAPHICAL:
        Fire(ZZEV_OnGraphicalViews);
        return true;
    case ID_MENU_HOT_KEYS:
    case ID_HOT_KEYS:
        ToggleHotKeys();
        return true;
    case ID_MENU_CONNECT:
    case ID_CONNECT:
        if (!Connected() && !m_busy)
            Fire(ZZEV_OnVCIConnect);
        return true;
    case ID_MENU_DISCONNECT:
    case ID_DISCONNECT:
        if (Connected() && !m_busy)
            Disconnect();
        return true;
    case ID_MENU_VCI_SETUP:
    case ID_VCI_SETUP:
        Fire(ZZEV_OnVCISetup);
        return true;
    default:
        return false;
    }
}

void CScanControl::SetToolbarStateByUser(long state) {
    if (state == m_toolbarState)
        return;
    SetState(state);
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    point(2).fire(1, &arg, 1);
}

void CScanControl::ShowContextMenu(POINT screen) {
    kvcom::unique_hmenu menu(
        ::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_CONTEXT_MENU)));
    HMENU popup = menu ? ::GetSubMenu(menu.get(), 0) : nullptr;
    if (!popup)
        return;
    const bool connected = Connected();
    auto gray = [popup](UINT id, bool grayed) {
        ::EnableMenuItem(popup, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
    };
    gray(ID_MENU_CONNECT, connected);
    gray(ID_MENU_VCI_SETUP, connected);
    gray(ID_MENU_DISCONNECT, !connected);
    ::CheckMenuItem(popup, ID_MENU_HOT_KEYS,
                    MF_BYCOMMAND | (m_hotKeysShown ? MF_CHECKED : MF_UNCHECKED));
    for (long state = 0; state <= 2; ++state)
        gray(ID_TOOLBAR_HIDE + static_cast<UINT>(state), state == m_toolbarState);
    ::TrackPopupMenu(popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
}

} // namespace scan
