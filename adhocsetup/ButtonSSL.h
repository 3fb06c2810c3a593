#pragma once
// The history button: an owner-drawn push button with a drop-down part that
// opens its menu below its right edge, and a hover look while the pointer
// is over it. The class also behaves as a check box, a radio button or a
// link to a web address, as its original type and link say; the program
// uses none of these.
#include "OddButton.h"

#include "kvcom/UniqueHandle.h"
#include "kvui/CCommonCtrls.h"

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
    static constexpr int kMaxLinkLength = 259;
    static constexpr int kTipWidth = 300;

    void SetStyleFlags(UINT flags);
    UINT StyleFlagsOf() const { return m_styleFlags; }
    void SetButtonIcon(UINT iconId);
    void SetButtonMenu(UINT menuId);
    HMENU Menu() const { return m_menu.get(); }
    bool IsHover() const { return m_hover; }
    bool IsMenuOpen() const { return m_menuOpen; }
    bool IsPressed() const { return m_pressed; }
    void AutoSize();

    // The address a click opens (a button that is neither check nor radio);
    // cut to the class's 259 characters.
    void SetHyperlink(const CString& address);
    const CString& Hyperlink() const { return m_hyperlink; }
    // Only web addresses are handed to the shell: any other text could name
    // a program or document to start.
    static bool IsWebAddress(const CString& text);
    // The tip window every message to the button passes (none before the
    // first one).
    HWND ToolTipWindow() const { return m_tooltip.m_hWnd; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Opens a web address with the shell, maximised.
    virtual void OpenHyperlink(const CString& address);

private:
    void OnClicked();
    void CheckInGroup();
    void SetChecked(bool checked);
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
    bool m_pressed = false, m_hover = false, m_checked = false;
    UINT m_styleFlags = kFlat;
    CString m_hyperlink;
    CToolTipCtrl m_tooltip;
};

} // namespace adhoc
