// The buttons of a view's vertical tool bar: CViewToolBarButton, an
// owner-drawn push button that sends its command, and
// CViewToolBarMenuButton, which only opens its popup menu. Both draw a
// picture in a square at their left and, unless compact, a bold one- or
// two-line caption ("^" is its line break) beside it, and carry a tooltip.
// What they do not handle goes to the owner's alternate map 9 first.
#pragma once

#include "ControlMessages.h"

#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

// Posted by a menu button to its own window once its menu has closed.
inline constexpr UINT kMenuClosedMessage = WM_OBD_MENU_CLOSED;

inline constexpr COLORREF kToolBarColour = RGB(29, 67, 109);
inline constexpr COLORREF kOpenMenuColour = RGB(214, 211, 206);

// Draws a caption into the text area by the line-break rule: two lines
// when one line is too wide and the first "^" stands after the first
// character, otherwise one line with every "^" a blank, centred vertically.
// Returns the number of lines drawn.
int DrawToolBarCaption(HDC dc, const CWString& caption, const RECT& area, int h);
// The raised frame around the left square (side h) of a hovered button.
void DrawHoverFrame(HDC dc, int h);

class CViewToolBarButton : public kvatl::CWindowImpl<CViewToolBarButton> {
public:
    explicit CViewToolBarButton(kvatl::CMessageMap* owner);
    ~CViewToolBarButton() override;
    static kvatl::CWndClassInfo& GetWndClassInfo();

    // E_FAIL without module, parent or bitmaps.
    HRESULT Make(HINSTANCE module, HWND parent, const RECT& rc, UINT id, HBITMAP normal,
                 HBITMAP pressed, UINT label, UINT tip);
    void SetCompact(bool compact) { m_compact = compact; }
    void SetChecked(bool checked);
    bool IsCompact() const { return m_compact; }
    const CWString& Caption() const { return m_caption; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Draw(const DRAWITEMSTRUCT& item);

    kvatl::CMessageMap* m_owner;
    HBITMAP m_normal = nullptr, m_pressed = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
    CWString m_caption;
    HWND m_tooltip = nullptr;
    bool m_tracking = false, m_hover = false, m_checked = false, m_compact = false;
};

class CViewToolBarMenuButton : public kvatl::CWindowImpl<CViewToolBarMenuButton> {
public:
    explicit CViewToolBarMenuButton(kvatl::CMessageMap* owner);
    ~CViewToolBarMenuButton() override;
    static kvatl::CWndClassInfo& GetWndClassInfo();

    HRESULT Make(HINSTANCE module, HWND parent, const RECT& rc, UINT id, HBITMAP normal,
                 HBITMAP open, UINT label, UINT tip);
    // The button owns the menu from now on; the one it had is destroyed.
    void SetMenu(HMENU menu);
    HMENU Menu() const { return m_menu.get(); }
    bool IsMenuOpen() const { return m_menuOpen; }
    void SetCompact(bool compact) { m_compact = compact; }
    bool IsCompact() const { return m_compact; }
    const CWString& Caption() const { return m_caption; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint(HWND hWnd);
    void OpenMenu(HWND hWnd);

    kvatl::CMessageMap* m_owner;
    kvcom::unique_hmenu m_menu;
    HBITMAP m_normal = nullptr, m_open = nullptr;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
    CWString m_caption;
    HWND m_tooltip = nullptr;
    bool m_tracking = false, m_hover = false, m_menuOpen = false, m_compact = false;
};

} // namespace obdcontrol
