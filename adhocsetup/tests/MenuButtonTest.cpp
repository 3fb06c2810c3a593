// The history button's class in a dialog of its own: what it tells the
// dialog manager and how it sizes itself.
#include "ButtonSSL.h"
#include "MenuButtonTestIds.h"

#include "kvui/CDialog.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The shell's part taken over: what a click would have opened.
class RecordingButton : public adhoc::CButtonSSL {
public:
    std::vector<std::wstring> opened;

protected:
    void OpenHyperlink(const CString& address) override {
        opened.emplace_back(static_cast<LPCWSTR>(address));
    }
};

class ButtonsDialog : public CDialog {
public:
    ButtonsDialog() {
        MapControl(BN_CLICKED, IDC_LINK, &ButtonsDialog::OnLinkClicked);
        Create(IDD_BUTTONS);
    }
    ~ButtonsDialog() override { DestroyWindow(); }
    RecordingButton buttons[8];
    int linkClicks = 0;

private:
    void OnLinkClicked() { ++linkClicks; }
};

// Presses and releases the button as a mouse click on its left part does.
void Click(CWnd& button) {
    button.SendMessage(BM_CLICK);
}

int CheckOf(CWnd& button) {
    return static_cast<int>(button.SendMessage(BM_GETCHECK));
}

bool SameCapture(const kvtest::Capture& a, const kvtest::Capture& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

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

namespace {

TEST(MenuButton, CheckAndRadioTypesKeepTheirCheckAndAPlainOneOpensOnlyWebAddresses) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.m_hWnd);
    RecordingButton& radio = dialog.buttons[0];
    RecordingButton& radio2 = dialog.buttons[1];
    RecordingButton& check = dialog.buttons[2];
    RecordingButton& link = dialog.buttons[3];
    ASSERT_TRUE(radio.SubclassDlgItem(IDC_RADIO, &dialog));
    ASSERT_TRUE(radio2.SubclassDlgItem(IDC_RADIO2, &dialog));
    ASSERT_TRUE(check.SubclassDlgItem(IDC_CHECK, &dialog));
    ASSERT_TRUE(link.SubclassDlgItem(IDC_LINK, &dialog));

    // A check box toggles on each click and looks pressed while checked.
    Click(check);
    EXPECT_EQ(CheckOf(check), BST_CHECKED);
    EXPECT_TRUE(check.IsPressed());
    Click(check);
    EXPECT_EQ(CheckOf(check), BST_UNCHECKED);
    EXPECT_FALSE(check.IsPressed());
    // Pressed, then released away from it: no click, and not left pressed.
    check.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_TRUE(check.IsPressed());
    check.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-50, -50));
    EXPECT_EQ(CheckOf(check), BST_UNCHECKED);
    EXPECT_FALSE(check.IsPressed()) << "an unchecked box was left looking pressed";
    Click(check);

    // A radio button checks itself and unchecks the other radio of its
    // group; the check box of the same group keeps its check.
    Click(radio);
    EXPECT_EQ(CheckOf(radio), BST_CHECKED);
    Click(radio);
    EXPECT_EQ(CheckOf(radio), BST_CHECKED) << "a second click unchecked a radio button";
    Click(radio2);
    EXPECT_EQ(CheckOf(radio2), BST_CHECKED);
    EXPECT_EQ(CheckOf(radio), BST_UNCHECKED);
    EXPECT_FALSE(radio.IsPressed());
    EXPECT_EQ(CheckOf(check), BST_CHECKED);
    // Set from outside, as a dialog sets its buttons.
    radio.SendMessage(BM_SETCHECK, BST_CHECKED);
    EXPECT_EQ(CheckOf(radio), BST_CHECKED);
    EXPECT_TRUE(radio.IsPressed());

    // A push button has no check; its click opens its link only when that
    // is a web address.
    const struct {
        const wchar_t* address;
        bool opened;
    } links[] = {{L"https://example.com/help", true},
                 {L"HTTP://example.com/", true},
                 {L"http://", false},
                 {L"C:\\Windows\\system32\\calc.exe", false},
                 {L"calc.exe", false},
                 {L"file:///C:/Windows/system32/calc.exe", false},
                 {L"javascript:alert(1)", false},
                 {L"\\\\server\\share\\setup.exe", false},
                 {L"", false}};
    int clicks = 0;
    for (const auto& c : links) {
        link.opened.clear();
        link.SetHyperlink(c.address);
        Click(link);
        EXPECT_EQ(link.opened.size(), c.opened ? 1u : 0u) << c.address;
        if (c.opened && !link.opened.empty())
            EXPECT_EQ(link.opened[0], c.address);
        EXPECT_EQ(CheckOf(link), BST_UNCHECKED);
        EXPECT_FALSE(link.IsPressed()) << "the push button stayed pressed";
        // The button's own handling leaves the click to the dialog too.
        EXPECT_EQ(dialog.linkClicks, ++clicks) << c.address;
    }
    // The class keeps 259 characters of a link.
    link.SetHyperlink(CString(L'x', 400));
    EXPECT_EQ(link.Hyperlink().GetLength(), adhoc::CButtonSSL::kMaxLinkLength);
}

TEST(MenuButton, ShowsItsPressedLookWhileTheMouseHoldsItDown) {
    ButtonsDialog dialog;
    ASSERT_TRUE(dialog.m_hWnd);
    RecordingButton& button = dialog.buttons[4];
    ASSERT_TRUE(button.SubclassDlgItem(IDC_ICON_ONLY, &dialog));
    button.SetStyleFlags(adhoc::CButtonSSL::kDropDown | adhoc::CButtonSSL::kAutoSize);
    button.SetButtonIcon(IDI_TEST_ICON);
    button.SetButtonMenu(IDR_TEST_MENU);
    kvtest::PumpFor(100);
    const kvtest::Capture normal = kvtest::CaptureWindow(button.m_hWnd);
    // Down on the left part, away from the drop-down part: pressed, no menu.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    EXPECT_TRUE(button.IsPressed());
    EXPECT_FALSE(button.IsMenuOpen());
    const kvtest::Capture pressed = kvtest::CaptureWindow(button.m_hWnd, false);
    EXPECT_TRUE(kvtest::SaveCapture(pressed, "menubutton_pressed"));
    EXPECT_FALSE(SameCapture(normal, pressed)) << "the pressed look is the normal one";
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_FALSE(button.IsPressed());
    // Released it takes the focus (and so the default look): it no longer
    // looks pressed.
    EXPECT_TRUE(kvtest::PumpUntil(
        [&] { return !SameCapture(pressed, kvtest::CaptureWindow(button.m_hWnd, false)); }, 5000))
        << "released, the button still looks pressed";
}

// The dialog's own modal loop, as the program runs it: the button's tip
// window sees the messages, and stays silent without a tool.
class ModalButtonsDialog : public CDialog {
public:
    ModalButtonsDialog() : CDialog(IDD_BUTTONS) {}
    RecordingButton button;
    HWND tip = nullptr;
    LRESULT tipWidth = 0, tools = -1;
    BOOL tipActiveShown = FALSE;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        button.SubclassDlgItem(IDC_PLAIN, this);
        ::PostMessageW(button.m_hWnd, WM_NULL, 0, 0);
        SetTimer(1, 50, nullptr);
        return TRUE;
    }
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        tip = button.ToolTipWindow();
        if (tip) {
            tipWidth = ::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0);
            tools = ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0);
            tipActiveShown = ::IsWindowVisible(tip);
        }
        EndDialog(IDOK);
    }
};

TEST(MenuButton, EveryMessageOfTheLoopPassesASilentTipOfThreeHundredPixels) {
    ModalButtonsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_NE(dialog.tip, nullptr) << "no tip window was made";
    EXPECT_EQ(dialog.tipWidth, adhoc::CButtonSSL::kTipWidth);
    EXPECT_EQ(dialog.tools, 0);
    EXPECT_FALSE(dialog.tipActiveShown);
}

} // namespace
