// The history button's class in a dialog of its own: what it tells the
// dialog manager and how it sizes itself.
#include "ButtonSSL.h"
#include "MenuButtonTestIds.h"

#include "kvui/CDialog.h"

#include <gtest/gtest.h>

namespace {

class ButtonsDialog : public CDialog {
public:
    ButtonsDialog() { Create(IDD_BUTTONS); }
    ~ButtonsDialog() override { DestroyWindow(); }
    adhoc::CButtonSSL buttons[5];
};

TEST(MenuButton, TellsTheDialogManagerWhetherItIsOrCanBeTheDefault) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.m_hWnd);
    const struct {
        int id;
        LRESULT code; // the flag among 0x10, 0x20, 0x40 it adds
    } cases[] = {{IDC_PLAIN, DLGC_UNDEFPUSHBUTTON},
                 {IDC_DEFAULT, DLGC_DEFPUSHBUTTON},
                 {IDC_RADIO, DLGC_RADIOBUTTON},
                 {IDC_CHECK, DLGC_UNDEFPUSHBUTTON}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_TRUE(dialog.buttons[i].SubclassDlgItem(cases[i].id, &dialog));
        const LRESULT code = dialog.buttons[i].SendMessage(WM_GETDLGCODE);
        EXPECT_EQ(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON),
                  cases[i].code)
            << cases[i].id;
        EXPECT_EQ(dialog.buttons[i].GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
    }
    // The dialog manager moving the default away: the button follows, and
    // stays owner-drawn.
    dialog.buttons[1].SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(dialog.buttons[1].IsDefault());
    EXPECT_EQ(dialog.buttons[1].GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(dialog.buttons[1].SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON,
              DLGC_UNDEFPUSHBUTTON);
}

TEST(MenuButton, SizesItselfToTextOrImagePlusTheDropDownPart) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.m_hWnd);
    adhoc::CButtonSSL& iconOnly = dialog.buttons[4];
    ASSERT_TRUE(iconOnly.SubclassDlgItem(IDC_ICON_ONLY, &dialog));
    iconOnly.SetStyleFlags(adhoc::CButtonSSL::kDropDown | adhoc::CButtonSSL::kAutoSize);
    iconOnly.SetButtonIcon(IDI_TEST_ICON);
    RECT r{};
    iconOnly.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 16 + 6 + 19);
    EXPECT_EQ(r.bottom - r.top, 16 + 6);
    iconOnly.SetButtonMenu(IDR_TEST_MENU);
    EXPECT_TRUE(iconOnly.Menu());
    EXPECT_TRUE(iconOnly.StyleFlagsOf() & adhoc::CButtonSSL::kDropDown);

    adhoc::CButtonSSL& text = dialog.buttons[0];
    ASSERT_TRUE(text.SubclassDlgItem(IDC_PLAIN, &dialog));
    text.SetStyleFlags(adhoc::CButtonSSL::kAutoSize);
    HDC dc = ::GetDC(text.m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(text.SendMessage(WM_GETFONT)));
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, L"Plain", 5, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(text.m_hWnd, dc);
    text.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, extent.cx + 6);
    EXPECT_EQ(r.bottom - r.top, extent.cy + 6);
}

} // namespace
