/*
 * Gives the repair-order sections their input controls and a header button. Constructors hook
 * window messages to handlers: the editor turns Enter, Tab and Escape into focus moves to a grid,
 * and the coloured controls answer reflected control-colour messages with a brush they own. The
 * button must first go through Create, which sets up its region and images; mouse messages then
 * change its hover and press flags, and DrawItem picks an image from the item state and the hover
 * flag. Caption and edges go into the images at the first paint, so later painting is a plain
 * copy.
 */
#include "SectionControls.h"

namespace {

constexpr COLORREF kEdgeLight = RGB(154, 165, 241);
constexpr COLORREF kEdgeDark = RGB(1, 11, 129);
constexpr COLORREF kEdgePressedLight = RGB(130, 150, 220);
constexpr COLORREF kCaptionColor = RGB(255, 255, 255);

// The region less itself moved by (dx, dy): a one-pixel strip along one side.
HRGN EdgeStrip(HRGN region, int dx, int dy) {
    // CombineRgn needs an existing region as its destination, hence the two empty ones. A 10 by 10
    // square moved by (1, 1) leaves its top row and left column; moved by (-1, -1), its bottom row
    // and right column.
    HRGN moved = ::CreateRectRgn(0, 0, 0, 0);
    HRGN strip = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(moved, region, nullptr, RGN_COPY);
    ::OffsetRgn(moved, dx, dy);
    ::CombineRgn(strip, region, moved, RGN_DIFF);
    ::DeleteObject(moved);
    // The caller owns the strip and has to delete it, as DrawEdges does.
    return strip;
}

} // namespace

// Only the top byte counts, so 0xFF123456 is as much a default as kDefaultColor.
bool IsDefaultColor(DWORD color) {
    return (color & 0xFF000000) == 0xFF000000;
}

// 0x8000000F asks for system colour 15, the button face. Other values just lose their top byte, so
// kDefaultColor would come out as black; CColorScheme::OnCtlColor therefore tests for the default
// first.
COLORREF ResolveColor(DWORD color) {
    if ((color & 0xFF000000) == 0x80000000)
        return ::GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0x00FFFFFF;
}

// --- the in-place editor

CInPlaceEdit::CInPlaceEdit() {
    MapMessage(WM_CHAR, &CInPlaceEdit::OnChar);
    MapMessage(WM_GETDLGCODE, &CInPlaceEdit::OnGetDlgCode);
}

// The given text is also what Escape brings back. Without a window only that restore text is
// recorded.
void CInPlaceEdit::SetText(const CString& text) {
    m_restoreText = text;
    if (m_hWnd)
        ::SetWindowTextA(m_hWnd, text);
}

LRESULT CInPlaceEdit::OnGetDlgCode(WPARAM, LPARAM) {
    // Enter, Tab and Escape are the editor's own keys. Tab is named apart:
    // dialog navigation leaves it to a control only for DLGC_WANTTAB, and
    // would otherwise move the focus, and the typing, to the next box.
    return DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

// The key is replayed as a key press, so the target makes its own move from its own current
// position; key 0 moves the focus alone. With no target the focus stays where it is.
void CInPlaceEdit::GiveFocusTo(HWND target, UINT key) {
    if (!target)
        return;
    ::SetFocus(target);
    if (key)
        ::SendMessageA(target, WM_KEYDOWN, key, 0);
}

// Returning 0 keeps a character from the edit control; what is not handled here goes on to the
// default procedure and is typed as usual.
LRESULT CInPlaceEdit::OnChar(WPARAM wParam, LPARAM lParam) {
    const bool shift = ::GetKeyState(VK_SHIFT) < 0, control = ::GetKeyState(VK_CONTROL) < 0;
    HWND parent = ::GetParent(m_hWnd);
    if (wParam == 0x01) {
        // Ctrl+A arrives as character 1: the whole text is selected, as
        // the shop's other programs do, instead of a beep.
        ::SendMessageA(m_hWnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (m_navigationMode) {
        // The edit of a Vehicle combo box: its grandparent is the grid.
        HWND grid = parent ? ::GetParent(parent) : nullptr;
        if (wParam == VK_RETURN) {
            GiveFocusTo(grid, VK_DOWN);
            return 0;
        }
        if (wParam == VK_TAB) {
            GiveFocusTo(grid, VK_TAB);
            return 0;
        }
        return DefWindowProc(WM_CHAR, wParam, lParam);
    }
    // Outside navigation mode the grid is a sibling of the editor, found by its id in their common
    // parent.
    HWND grid = parent ? ::GetDlgItem(parent, kGridId) : nullptr;
    switch (wParam) {
    case VK_RETURN:
        if (shift && (lParam & 0x40000000) == 0)
            return 0;
        // The line break replaces the selection, and TRUE lets the user undo it.
        if (control) {
            ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\r\n"));
            return 0;
        }
        GiveFocusTo(grid, VK_DOWN);
        return 0;
    // The old text goes back before the focus leaves, so code that reads the editor on losing the
    // focus finds the restored value.
    case VK_ESCAPE:
        ::SetWindowTextA(m_hWnd, m_restoreText);
        GiveFocusTo(grid, 0);
        return 0;
    case VK_TAB:
        GiveFocusTo(grid, VK_TAB);
        return 0;
    case 0x0A: // Ctrl+Enter arrives as a line feed
        if (control) {
            ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("\r\n"));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(WM_CHAR, wParam, lParam);
}

// --- coloured controls

HBRUSH CColorScheme::OnCtlColor(HDC dc, UINT colorMessage) {
    // With neither colour set, null leaves the answer to the parent. Once one is set, this code
    // must supply both, because the brush returned here replaces the parent's: red text with a
    // default background in an edit box gets the system window colour behind it.
    if (IsDefaultColor(m_text) && IsDefaultColor(m_back))
        return nullptr;
    COLORREF text, back;
    if (IsDefaultColor(m_text))
        text = ::GetSysColor(colorMessage == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    else
        text = ResolveColor(m_text);
    if (IsDefaultColor(m_back)) {
        if (colorMessage == WM_CTLCOLORSCROLLBAR)
            return nullptr;
        back = ::GetSysColor(colorMessage == WM_CTLCOLOREDIT || colorMessage == WM_CTLCOLORLISTBOX
                                 ? COLOR_WINDOW
                                 : COLOR_BTNFACE);
    } else {
        back = ResolveColor(m_back);
    }
    ::SetTextColor(dc, text);
    ::SetBkColor(dc, back);
    ::SetBkMode(dc, TRANSPARENT);
    // The brush is rebuilt on each request, the previous one being released first, so one at most
    // is held. The returned handle still belongs to m_brush: callers must not delete it, and it
    // lasts only until the next request.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(back);
    return static_cast<HBRUSH>(m_brush.m_hObject);
}

CColorEdit::CColorEdit() {
    // A read-only or disabled edit asks with the static message, so both are hooked. msg is
    // captured by value because the loop variable is gone when a message arrives. A null brush
    // makes the handler return false, which reports the message as not handled.
    for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC})
        AddMessage(kReflectedMessageBase + msg, [this, msg](WPARAM wParam, LPARAM, LRESULT& r) {
            HBRUSH brush = m_colors.OnCtlColor(reinterpret_cast<HDC>(wParam), msg);
            r = reinterpret_cast<LRESULT>(brush);
            return brush != nullptr;
        });
}

CColorComboBox::CColorComboBox() {
    for (UINT msg : {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC})
        AddMessage(kReflectedMessageBase + msg, [this, msg](WPARAM wParam, LPARAM, LRESULT& r) {
            HBRUSH brush = m_colors.OnCtlColor(reinterpret_cast<HDC>(wParam), msg);
            r = reinterpret_cast<LRESULT>(brush);
            return brush != nullptr;
        });
}

CColorStatic::CColorStatic()
    : m_textColor(::GetSysColor(COLOR_BTNTEXT)), m_backColor(::GetSysColor(COLOR_BTNFACE)) {
    // The handler below hands out this brush without building one, so it must always match
    // m_backColor; SetBackColor replaces both together.
    m_brush.CreateSolidBrush(ResolveColor(m_backColor));
    AddMessage(kReflectedMessageBase + WM_CTLCOLORSTATIC,
               [this](WPARAM wParam, LPARAM, LRESULT& r) {
                   HDC dc = reinterpret_cast<HDC>(wParam);
                   ::SetTextColor(dc, ResolveColor(m_textColor));
                   ::SetBkColor(dc, ResolveColor(m_backColor));
                   r = reinterpret_cast<LRESULT>(m_brush.m_hObject);
                   return TRUE;
               });
}

void CColorStatic::SetBackColor(DWORD color) {
    m_backColor = color;
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(ResolveColor(color));
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CColorStatic::SetTextColor(DWORD color) {
    m_textColor = color;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// --- the header button

CRegionBitmapButton::CRegionBitmapButton() {
    MapMessage(WM_MOUSEMOVE, &CRegionBitmapButton::OnMouseMove);
    MapMessage(WM_LBUTTONDOWN, &CRegionBitmapButton::OnLButtonDown);
    MapMessage(WM_LBUTTONDBLCLK, &CRegionBitmapButton::OnLButtonDown);
    MapMessage(WM_LBUTTONUP, &CRegionBitmapButton::OnLButtonUp);
    // The erase message is reported as done without painting, since DrawItem covers the region
    // anyway and erasing first would flicker.
    MapMessage(WM_ERASEBKGND, &CRegionBitmapButton::OnEraseBackground);
}

BOOL CRegionBitmapButton::Create(LPCTSTR caption, DWORD style, int x, int y, HRGN region,
                                 CWnd* parent, UINT id, int depth, const HBITMAP images[4],
                                 const UINT bitmapIds[4], HFONT font) {
    if (!region || !m_region.CreateRectRgn(0, 0, 0, 0))
        return FALSE;
    ::CombineRgn(m_region, region, nullptr, RGN_COPY);
    RECT box{};
    // The first box gives the distance to the origin, and after the move right and bottom are
    // simply width and height. A region spanning (10, 20) to (110, 50) becomes (0, 0) to (100,
    // 30), with its centre at (50, 15).
    m_region.GetRgnBox(&box);
    m_region.OffsetRgn(-box.left, -box.top);
    m_region.GetRgnBox(&box);
    m_center = {(box.right - box.left) / 2, (box.bottom - box.top) / 2};
    m_depth = depth;
    // Only the handle is kept, so the caller's font must outlive the button. The images below are
    // copied instead.
    m_font = font;
    m_caption = caption ? caption : "";
    HDC screen = ::GetDC(nullptr);
    for (int i = 0; i < 4; ++i) {
        if (images && images[i])
            m_images[i].Attach(::CopyImage(images[i], IMAGE_BITMAP, 0, 0, 0));
        else if (bitmapIds && bitmapIds[i])
            m_images[i].LoadBitmap(bitmapIds[i]);
        // This also catches a copy or load that failed, so painting has a bitmap to select. The
        // screen's context is used because a fresh memory context would yield a monochrome bitmap.
        if (!m_images[i].m_hObject)
            m_images[i].CreateCompatibleBitmap(screen, box.right, box.bottom);
    }
    ::ReleaseDC(nullptr, screen);
    RECT rect{x, y, x + box.right, y + box.bottom};
    if (!CButton::Create(caption, style | BS_OWNERDRAW | WS_CHILD, rect, parent, id))
        return FALSE;
    // The window keeps its own copy of the region.
    HRGN windowRegion = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(windowRegion, m_region, nullptr, RGN_COPY);
    // Once accepted, the region belongs to the system and must not be deleted or used again; only
    // after a refusal is it still ours to free.
    if (!::SetWindowRgn(m_hWnd, windowRegion, TRUE))
        ::DeleteObject(windowRegion);
    return TRUE;
}

// The point is in client coordinates, which fits because Create moved the region to the origin.
bool CRegionBitmapButton::InRegion(POINT p) const {
    RECT box{};
    m_region.GetRgnBox(&box);
    return ::PtInRect(&box, p) && m_region.PtInRegion(p);
}

// The mouse stays captured while it is over the region; otherwise the move that leaves the window
// would never arrive and the button would stay lit. Repainting happens only when the hover state
// changes, at once on entering and with the next paint message on leaving.
void CRegionBitmapButton::UpdateHover(POINT p) {
    if (InRegion(p)) {
        if (!m_captured) {
            ::SetCapture(m_hWnd);
            m_captured = true;
        }
        if (!m_hovering) {
            m_hovering = true;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            ::UpdateWindow(m_hWnd);
        }
        return;
    }
    if (m_captured) {
        m_captured = false;
        ::ReleaseCapture();
    }
    if (m_hovering) {
        m_hovering = false;
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

// With the capture held, coordinates may be negative, hence the casts to short: 0xFFFB means -5,
// not 65531. Hovering is frozen while the button is pressed.
LRESULT CRegionBitmapButton::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    if (!m_pressed)
        UpdateHover({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return DefWindowProc(WM_MOUSEMOVE, wParam, lParam);
}

LRESULT CRegionBitmapButton::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    m_pressed = true;
    ::SetCapture(m_hWnd);
    m_captured = true;
    // A double click is a second single click.
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

// The default handling runs with the capture still held, since a standard button drops its press
// when it loses the capture. m_pressed is cleared before that, so a click handler called from it
// already sees the button as released. Afterwards the hover state is worked out afresh, as the
// mouse may have left during the press.
LRESULT CRegionBitmapButton::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    m_pressed = false;
    LRESULT result = DefWindowProc(WM_LBUTTONUP, wParam, lParam);
    if (m_captured) {
        m_captured = false;
        ::ReleaseCapture();
    }
    UpdateHover({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    return result;
}

void CRegionBitmapButton::DrawCaption(HDC dc, int offset) {
    HFONT font = m_font;
    // Without a font of its own the button copies the parent's, or the default GUI font if the
    // parent names none. The copy is made once and kept in m_parentFont.
    if (!font) {
        if (!m_parentFont.m_hObject) {
            LOGFONT parentFont{};
            HFONT given =
                reinterpret_cast<HFONT>(::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
            if (::GetObjectA(given ? given : ::GetStockObject(DEFAULT_GUI_FONT), sizeof(parentFont),
                             &parentFont))
                m_parentFont.CreateFontIndirect(&parentFont);
        }
        font = static_cast<HFONT>(m_parentFont.m_hObject);
    }
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kCaptionColor);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, m_caption, m_caption.GetLength(), &size);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    int x, baseline;
    // With the centre at (50, 15) and a text of 40 by 12, a centred caption starts at x 30 with
    // its baseline at 22 + 6 = 28; otherwise it starts at x 25 with the baseline at 21. TextOut
    // expects the top of the text by default, so the ascent is subtracted below.
    if (m_centeredCaption) {
        x = m_center.x - size.cx / 2;
        baseline = m_center.y * 3 / 2 + size.cy / 2;
    } else {
        x = m_center.x / 2;
        baseline = m_center.y + size.cy / 2;
    }
    ::TextOutA(dc, x + offset, baseline - metrics.tmAscent + offset, m_caption,
               m_caption.GetLength());
    if (old)
        ::SelectObject(dc, old);
}

// The strips overlap at the top right and bottom left corners of a rectangle; the second fill wins
// there, so those pixels take the bottomRight colour.
void CRegionBitmapButton::DrawEdges(HDC dc, COLORREF topLeft, COLORREF bottomRight) {
    HRGN top = EdgeStrip(m_region, 1, 1), bottom = EdgeStrip(m_region, -1, -1);
    HBRUSH light = ::CreateSolidBrush(topLeft), dark = ::CreateSolidBrush(bottomRight);
    ::FillRgn(dc, top, light);
    ::FillRgn(dc, bottom, dark);
    ::DeleteObject(light);
    ::DeleteObject(dark);
    ::DeleteObject(top);
    ::DeleteObject(bottom);
}

// Runs once, at the first DrawItem. m_centeredCaption and m_drawEdges must be set before then,
// because later changes no longer reach the images.
void CRegionBitmapButton::PrepareImages(HDC dc) {
    // Caption and edges are drawn once into the images.
    HDC memory = ::CreateCompatibleDC(dc);
    // The pressed image swaps light and dark edges and shifts the caption right and down by
    // m_depth, which makes the button look sunken.
    const struct {
        Image image;
        int offset;
        COLORREF topLeft, bottomRight;
    } steps[] = {{Normal, 0, kEdgeLight, kEdgeDark},
                 {Hover, 0, kEdgeLight, kEdgeDark},
                 {PressedImage, m_depth, kEdgeDark, kEdgePressedLight}};
    for (const auto& step : steps) {
        HGDIOBJ old = ::SelectObject(memory, m_images[step.image]);
        DrawCaption(memory, step.offset);
        if (m_drawEdges)
            DrawEdges(memory, step.topLeft, step.bottomRight);
        ::SelectObject(memory, old);
    }
    ::DeleteDC(memory);
    m_prepareImages = false;
}

void CRegionBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (m_prepareImages)
        PrepareImages(item->hDC);
    // Pressed outranks hovering, as the mouse is normally over the button during a press.
    const Image shown = (item->itemState & ODS_SELECTED) ? PressedImage
                        : m_hovering                     ? Hover
                                                         : Normal;
    HDC memory = ::CreateCompatibleDC(item->hDC);
    HGDIOBJ old = ::SelectObject(memory, m_images[shown]);
    ::SelectClipRgn(item->hDC, m_region);
    RECT box{};
    m_region.GetRgnBox(&box);
    ::BitBlt(item->hDC, 0, 0, box.right, box.bottom, memory, 0, 0, SRCCOPY);
    ::SelectClipRgn(item->hDC, nullptr);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
