// The toolbar, the context menu and their commands, the layout of the
// control's window and the zoom with its text.
#include "ImageViewerCtrl.h"

#include "ViewerClassResources.h"

#include "kvatlwin/Module.h"
#include "kvcom/ErrorInfo.h"
#include "kvwidgets/VerticalToolbar.h"

#include <algorithm>
#include <cstdio>

namespace kvviewer {

namespace {

// One toolbar button: its command id, the string ids of its caption and tooltip, and the bitmap
// ids of its normal and hot faces. separatorAfter puts a dividing line below it.
struct ButtonSpec {
    UINT command, caption, tooltip, normal, hot;
    bool separatorAfter;
};

// The order here is the order on the toolbar. The acquire button is not in the table, because
// CreateToolbar adds it first, and in camera mode only.
constexpr ButtonSpec kButtons[] = {
    {ID_TB_ZOOM_IN, IDS_ZOOM_IN, IDS_TIP_ZOOM_IN, 268, 269, false},
    {ID_TB_ZOOM_OUT, IDS_ZOOM_OUT, IDS_TIP_ZOOM_OUT, 270, 271, false},
    {ID_TB_ZOOM_100, IDS_ZOOM, IDS_TIP_ZOOM, 266, 267, false},
    {ID_TB_ANNOTATE, IDS_ANNOTATE, IDS_TIP_ANNOTATE, 248, 249, true},
    {ID_TB_ADD_TEXT, IDS_ADD_TEXT, IDS_TIP_ADD_TEXT, 264, 265, false},
    {ID_TB_FREEHAND, IDS_FREEHAND, IDS_TIP_FREEHAND, 260, 261, false},
    {ID_TB_DRAW_LINE, IDS_DRAW_LINE, IDS_TIP_DRAW_LINE, 256, 257, false},
    {ID_TB_DRAW_ARROW, IDS_DRAW_ARROW, IDS_TIP_DRAW_ARROW, 252, 253, false},
    {ID_TB_RECTANGLE, IDS_RECTANGLE, IDS_TIP_RECTANGLE, 258, 259, false},
    {ID_TB_ELLIPSE, IDS_ELLIPSE, IDS_TIP_ELLIPSE, 254, 255, false},
    {ID_TB_POINTER, IDS_POINTER, IDS_TIP_POINTER, 262, 263, false},
    {ID_TB_DEFAULTS, IDS_DEFAULTS, IDS_TIP_DEFAULTS, 250, 251, false},
};

// Heights in pixels, taken off the bottom of the window: the zoom text strip outside camera mode,
// the navigation bar in camera mode.
constexpr int kZoomStripHeight = 15;
constexpr int kNavigationBarHeight = 40;
// Both ends are allowed. Doubling from 1 gives 2, 4 and 8, and the next step, 16, is refused;
// halving stops at 0.25 in the same way.
constexpr float kZoomMin = 0.25f;
constexpr float kZoomMax = 8.0f;

} // namespace

// ---- Toolbar ---------------------------------------------------------------------

int CImageViewerCtrl::ToolbarWidth() const {
    // State 2 is the full toolbar with room for captions, 1 the narrow one, 0 the hidden one,
    // which still keeps a strip one pixel wide.
    return m_toolbarState == 2 ? 150 : m_toolbarState == 1 ? 68 : 1;
}

// Builds the toolbar anew for the current mode and state. If its window cannot be created, the
// object stays without one, which is why Layout tests m_hWnd as well as the pointer.
void CImageViewerCtrl::CreateToolbar() {
    // The old window has to go before the assignment below destroys the object that belongs to it.
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->DestroyWindow();
    m_toolbar =
        std::make_unique<kvwidgets::CVerticalToolbar>(static_cast<kvatl::CMessageMap*>(this));
    // These two describe the buttons of the previous toolbar, so they are reset to values that
    // match no state of the new one.
    m_toolsShown = -1;
    m_pressedButton = kNoButtonYet;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const bool camera = m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA;
    RECT bar{0, 0, ToolbarWidth(), client.bottom - (camera ? 0 : kZoomStripHeight)};
    if (!m_toolbar->Create(m_hWnd, bar, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0))
        return;
    HINSTANCE module = kvatl::ModuleInstance();
    if (m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA) {
        m_toolbar->AddButton(module, ViewerClassResources::Bitmap(246),
                             ViewerClassResources::Bitmap(246), ViewerClassResources::Bitmap(247),
                             ID_TB_ACQUIRE, IDS_ACQUIRE, IDS_TIP_ACQUIRE,
                             kvwidgets::CVerticalToolbar::kButton);
        m_toolbar->AddSeparator();
    }
    for (const ButtonSpec& b : kButtons) {
        // The normal face is passed twice; only the hot face differs.
        HBITMAP normal = ViewerClassResources::Bitmap(b.normal);
        m_toolbar->AddButton(module, normal, normal, ViewerClassResources::Bitmap(b.hot), b.command,
                             b.caption, b.tooltip, kvwidgets::CVerticalToolbar::kButton);
        if (b.separatorAfter)
            m_toolbar->AddSeparator();
    }
}

// ---- Layout ----------------------------------------------------------------------

void CImageViewerCtrl::LayoutNow() {
    // Lays out again at the present window size, for changes such as a new toolbar state that move
    // the children without resizing the control.
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    Layout(client.right, client.bottom);
}

// Places the children for a client area of cx by cy. At 800 by 600 with the 68 pixel toolbar,
// camera mode with a navigation bar gives the picture 732 by 560 at x 68 and the bar the 40 pixels
// below it. Otherwise the picture is 732 by 600, the toolbar 585 high, and the zoom text takes the
// 15 pixels under the toolbar.
void CImageViewerCtrl::Layout(int cx, int cy) {
    if (m_inLayout || !m_hWnd)
        return;
    // SetWindowPos sends messages before it returns, so a nested call must find this set and
    // leave. Nothing between here and the reset returns early; a new early return would have to
    // clear the flag, or layout would stop for good.
    m_inLayout = true;
    const int bar = ToolbarWidth();
    // Moves made with these flags do not repaint; the InvalidateRect at the end asks for one
    // repaint of the control instead.
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    if (m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA) {
        // The toolbar takes the full height; the navigation bar the bottom
        // right of it, under the picture.
        const int navigation = m_bar && m_bar->m_hWnd ? kNavigationBarHeight : 0;
        const int right = std::max(0, cx - bar);
        if (m_toolbar && m_toolbar->m_hWnd)
            ::SetWindowPos(m_toolbar->m_hWnd, nullptr, 0, 0, bar, cy, flags);
        if (navigation)
            ::SetWindowPos(m_bar->m_hWnd, nullptr, bar, std::max(0, cy - navigation), right,
                           navigation, SWP_NOZORDER | SWP_NOACTIVATE);
        if (m_imageWindow)
            ::SetWindowPos(m_imageWindow, nullptr, bar, 0, right, std::max(0, cy - navigation),
                           flags);
    } else {
        // In a window lower than the strip the toolbar gets height 0 and the zoom text whatever
        // height there is.
        const int barHeight = std::max(0, cy - kZoomStripHeight);
        if (m_toolbar && m_toolbar->m_hWnd)
            ::SetWindowPos(m_toolbar->m_hWnd, nullptr, 0, 0, bar, barHeight, flags);
        if (m_zoomText)
            ::SetWindowPos(m_zoomText, nullptr, 0, barHeight, bar, cy - barHeight, flags);
        if (m_imageWindow)
            ::SetWindowPos(m_imageWindow, nullptr, bar, 0, std::max(0, cx - bar), cy, flags);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_inLayout = false;
}

// ---- Zoom --------------------------------------------------------------------------

void CImageViewerCtrl::ApplyZoom(float factor) {
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    // A refused factor leaves zoom, picture and text as they were.
    if (!(factor >= kZoomMin && factor <= kZoomMax))
        return;
    // Kept even without the imaging kit, so the property and the text still follow the factor.
    m_zoom = factor;
    if (m_viewer) {
        (*m_viewer)->put_ZoomFactor(factor);
        PassImageSize();
    }
    UpdateZoomText();
}

// Shows the factor on the navigation bar in camera mode, else in the strip under the toolbar. The
// label needs room, so outside camera mode it appears with the full toolbar only: at 0.25 the
// narrow one shows just 25% after two spaces.
void CImageViewerCtrl::UpdateZoomText() {
    const bool onBar = m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA && m_bar;
    if (!m_zoomText && !onBar)
        return;
    std::wstring text = L"  ";
    if (m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA || m_toolbarState == 2) {
        std::wstring label;
        kvcom::loadString(IDS_ZOOM_FACTOR, label);
        text += label;
    }
    wchar_t number[32];
    std::swprintf(number, 32, L"%.0f%%", static_cast<double>(m_zoom) * 100.0);
    text += number;
    if (onBar)
        m_bar->SetRightText(text);
    else
        ::SetWindowTextW(m_zoomText, text.c_str());
}

void CImageViewerCtrl::MarkChanged() {
    SetModified();
}

STDMETHODIMP CImageViewerCtrl::get_ZoomFactor(float* value) {
    if (!value)
        return E_POINTER;
    *value = m_zoom;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::put_ZoomFactor(float value) {
    try {
        // A loaded record counts as changed even when the factor is refused.
        if (m_recordPresent)
            MarkChanged();
        ApplyZoom(value);
        // A factor out of range also ends here, so the caller learns of a refusal only by reading
        // the property back.
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// ---- IVerticalToolbar ----------------------------------------------------------------

STDMETHODIMP CImageViewerCtrl::GetState(long* state) {
    if (!state)
        return E_POINTER;
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP CImageViewerCtrl::SetState(long state) {
    if (state == m_toolbarState)
        return S_OK;
    if (state < 0 || state > 2)
        return E_INVALIDARG;
    try {
        // Stored before the two calls below, since both read it: the layout for the toolbar's
        // width, the text to decide on its label.
        m_toolbarState = state;
        LayoutNow();
        UpdateZoomText();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The user's way to change the state, from the context menu. Unlike a direct SetState it also
// fires event 1 with the new state, and only after a change that succeeded.
void CImageViewerCtrl::OnToolbarStateCommand(long state) {
    if (state == m_toolbarState)
        return;
    if (FAILED(SetState(state)))
        return;
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    point(2).fire(1, &arg, 1);
}

// ---- Context menu ------------------------------------------------------------------

void CImageViewerCtrl::ShowContextMenu() {
    const bool camera = m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA;
    HMENU menu = ViewerClassResources::Menu(camera ? IDR_MENU_CAMERA : IDR_MENU_NORMAL);
    HMENU popup = menu ? ::GetSubMenu(menu, 0) : nullptr;
    if (!popup)
        return;
    const auto enable = [popup](UINT id, bool on) {
        ::EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    if (camera)
        enable(ID_MENU_ACQUIRE, !m_frozen);
    const bool tools = m_imageTools != 0;
    if (tools)
        ::CheckMenuItem(popup, ID_MENU_ANNOTATE,
                        MF_BYCOMMAND | (m_annotate ? MF_CHECKED : MF_UNCHECKED));
    // Zoom and annotate need the image tools; the drawing tools below also need annotation
    // switched on.
    for (UINT id : {ID_MENU_ANNOTATE, ID_MENU_ZOOM_IN, ID_MENU_ZOOM_OUT, ID_MENU_ZOOM_100})
        enable(id, tools);
    for (UINT id : {ID_MENU_ADD_TEXT, ID_MENU_FREEHAND, ID_MENU_DRAW_LINE, ID_MENU_DRAW_ARROW,
                    ID_MENU_RECTANGLE, ID_MENU_CIRCLE, ID_MENU_POINTER, ID_MENU_DEFAULTS})
        enable(id, tools && m_annotate);
    constexpr UINT kStateItems[] = {ID_MENU_TOOLBAR_HIDE, ID_MENU_TOOLBAR_MINIMIZE,
                                    ID_MENU_TOOLBAR_MAXIMIZE};
    // The index in kStateItems is the toolbar state itself, so the item of the current state is
    // the one grayed.
    for (long s = 0; s < 3; ++s)
        enable(kStateItems[s], s != m_toolbarState);
    // No return-command flag is given, so the chosen item reaches m_hWnd as a WM_COMMAND.
    POINT at{};
    ::GetCursorPos(&at);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr);
}

// ---- Commands ------------------------------------------------------------------------

bool CImageViewerCtrl::OnCommand(UINT id) {
    // Toolbar buttons and menu items have separate ids for the same action, so they are paired
    // here. The result says whether the id is one of the control's, not whether the action
    // succeeded.
    switch (id) {
    case ID_TB_ZOOM_IN:
    case ID_MENU_ZOOM_IN:
        put_ZoomFactor(m_zoom * 2.0f);
        return true;
    case ID_TB_ZOOM_OUT:
    case ID_MENU_ZOOM_OUT:
        put_ZoomFactor(m_zoom * 0.5f);
        return true;
    case ID_TB_ZOOM_100:
    case ID_MENU_ZOOM_100:
        put_ZoomFactor(1.0f);
        return true;
    case ID_TB_ANNOTATE:
    case ID_MENU_ANNOTATE:
        ToggleAnnotate();
        return true;
    case ID_TB_ADD_TEXT:
    case ID_MENU_ADD_TEXT:
    case ID_TB_FREEHAND:
    case ID_MENU_FREEHAND:
    case ID_TB_DRAW_LINE:
    case ID_MENU_DRAW_LINE:
    case ID_TB_DRAW_ARROW:
    case ID_MENU_DRAW_ARROW:
    case ID_TB_RECTANGLE:
    case ID_MENU_RECTANGLE:
    case ID_TB_ELLIPSE:
    case ID_MENU_CIRCLE:
    case ID_TB_POINTER:
    case ID_MENU_POINTER:
    case ID_TB_DEFAULTS:
    case ID_MENU_DEFAULTS:
        // Gets the id as it came, so SelectTool has to accept both the toolbar and the menu number
        // of a tool.
        SelectTool(id);
        return true;
    case ID_TB_ACQUIRE:
    case ID_MENU_ACQUIRE:
        // Outside camera mode the command does nothing but still counts as handled.
        if (m_mode == DNV_IMAGE_VIEWER_MODE_CAMERA)
            OnAcquire();
        return true;
    case ID_MENU_TOOLBAR_HIDE:
        OnToolbarStateCommand(0);
        return true;
    case ID_MENU_TOOLBAR_MINIMIZE:
        OnToolbarStateCommand(1);
        return true;
    case ID_MENU_TOOLBAR_MAXIMIZE:
        OnToolbarStateCommand(2);
        return true;
    default:
        return false;
    }
}

} // namespace kvviewer
