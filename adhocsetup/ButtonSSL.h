#pragma once
// The history button: an owner-drawn push button with a drop-down part that
// opens its menu below its right edge, and a hover look while the pointer
// is over it. Of the class's other behaviours (check, radio, hyperlink,
// tooltips) the program uses none, and they are not built.
#include "OddButton.h"

#include "kvcom/UniqueHandle.h"

namespace adhoc {

class CButtonSSL : public COddButton {
public:
    enum StyleFlags : UINT {
        kFlat = 1,
        kDropDown = 2,
        kAutoSize = 4,
        kWholeButtonMenu = 8,
    };
    static constexpr int kDropDownWidth = 16;
    static constexpr int kInset = 3;

    void SetStyleFlags(UINT flags);
    UINT StyleFlagsOf() const { return m_styleFlags; }
    void SetButtonIcon(UINT iconId);
    void SetButtonMenu(UINT menuId);
    HMENU Menu() const { return m_menu.get(); }
    bool IsHover() const { return m_hover; }
    bool IsMenuOpen() const { return m_menuOpen; }
    void AutoSize();

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool HitMenu(POINT client) const;
    void OnLButtonDown(POINT client);
    void OnMouseMove(WPARAM keys);
    void Redraw() { ::InvalidateRect(m_hWnd, nullptr, FALSE); }

    kvcom::unique_hmenu m_menu;
    kvcom::unique_hfont m_font;
    kvcom::unique_himagelist m_images;
    kvcom::unique_hicon m_icon;
    int m_imageWidth = 0, m_imageHeight = 0;
    bool m_hasImage = false, m_hasMenu = false, m_menuOpen = false;
    bool m_pressed = false, m_hover = false;
    UINT m_styleFlags = kFlat;
};

} // namespace adhoc
