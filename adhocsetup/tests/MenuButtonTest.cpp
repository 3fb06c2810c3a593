// The history button's class in a dialog of its own: what it tells the
// dialog manager and how it sizes itself.
#include "ButtonSSL.h"
#include "MenuButtonTestIds.h"

#include "kvui/CDialog.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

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

TEST(MenuButton, HoversWhileThePointerIsOverItAndOpensItsMenuBelowItsRightEdge) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.m_hWnd);
    adhoc::CButtonSSL& button = dialog.buttons[4];
    ASSERT_TRUE(button.SubclassDlgItem(IDC_ICON_ONLY, &dialog));
    button.SetStyleFlags(adhoc::CButtonSSL::kDropDown | adhoc::CButtonSSL::kAutoSize);
    button.SetButtonIcon(IDI_TEST_ICON);
    button.SetButtonMenu(IDR_TEST_MENU);
    // Room on the left for a menu aligned to the button's right edge.
    ::SetWindowPos(dialog.m_hWnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    kvtest::PumpFor(100);
    EXPECT_TRUE(kvtest::SaveCapture(kvtest::CaptureWindow(button.m_hWnd), "menubutton_normal"));

    RECT r{};
    button.GetWindowRect(&r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHover());
    EXPECT_TRUE(
        kvtest::SaveCapture(kvtest::CaptureWindow(button.m_hWnd, false), "menubutton_hover"));
    // Away from it: the hover check (every 100 ms) ends the look.
    ::SetCursorPos(r.right + 200, r.bottom + 200);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return !button.IsHover(); }, 5000));

    // A click in the drop-down part opens the menu; the chosen command goes
    // to the dialog. The menu runs its own loop, so the answer is posted first.
    UINT chosen = 0;
    HWND menuWindow = nullptr;
    std::thread chooser([&] {
        for (int i = 0; i < 200 && !menuWindow; ++i) {
            menuWindow = ::FindWindowW(L"#32768", nullptr);
            ::Sleep(20);
        }
        if (menuWindow) {
            RECT m{};
            ::GetWindowRect(menuWindow, &m);
            chosen = (m.right == r.right && m.top == r.bottom) ? 1 : 2;
            for (WPARAM key : {VK_DOWN, VK_RETURN})
                ::PostMessageW(menuWindow, WM_KEYDOWN, key, 0);
        }
    });
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - r.left - 4, 4));
    chooser.join();
    ASSERT_TRUE(menuWindow);
    EXPECT_EQ(chosen, 1u) << "right-aligned at the bottom-right corner";
    MSG msg{};
    EXPECT_TRUE(kvtest::PumpUntil(
        [&] {
            return ::PeekMessageW(&msg, dialog.m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
                   LOWORD(msg.wParam) == 2000;
        },
        5000))
        << "the dialog receives the menu's command";
    EXPECT_FALSE(button.IsMenuOpen());
}

} // namespace
