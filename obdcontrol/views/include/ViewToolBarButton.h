// The buttons of a view's vertical tool bar: CViewToolBarButton, an
// owner-drawn push button that sends its command, and
// CViewToolBarMenuButton, which only opens its popup menu. Both draw a
// picture in a square at their left and, unless compact, a bold one- or
// two-line caption ("^" is its line break) beside it, and carry a tooltip.
// What they do not handle goes to the owner's alternate map 9 first.
#pragma once

#include "kvatlwin/WindowImpl.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

// Posted by a menu button to its own window once its menu has closed.
inline constexpr UINT kMenuClosedMessage = 1170;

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
    void SetCompact(bool compact) { compact_ = compact; }
    void SetChecked(bool checked);
    bool IsCompact() const { return compact_; }
    const CWString& Caption() const { return caption_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Draw(const DRAWITEMSTRUCT& item);

    kvatl::CMessageMap* owner_;
    HBITMAP normal_ = nullptr, pressed_ = nullptr;
    int bitmapWidth_ = 0, bitmapHeight_ = 0;
    CWString caption_;
    HWND tooltip_ = nullptr;
    bool tracking_ = false, hover_ = false, checked_ = false, compact_ = false;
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
    HMENU Menu() const { return menu_; }
    bool IsMenuOpen() const { return menuOpen_; }
    void SetCompact(bool compact) { compact_ = compact; }
    bool IsCompact() const { return compact_; }
    const CWString& Caption() const { return caption_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint(HWND hWnd);
    void OpenMenu(HWND hWnd);

    kvatl::CMessageMap* owner_;
    HMENU menu_ = nullptr;
    HBITMAP normal_ = nullptr, open_ = nullptr;
    int bitmapWidth_ = 0, bitmapHeight_ = 0;
    CWString caption_;
    HWND tooltip_ = nullptr;
    bool tracking_ = false, hover_ = false, menuOpen_ = false, compact_ = false;
};

} // namespace obdcontrol
