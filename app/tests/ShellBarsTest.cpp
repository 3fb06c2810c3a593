// The real Kelvarin.exe's bars as a user meets them: the mouse over each tool
// bar button shows its tool tip and puts its prompt in status pane 0; a menu
// item highlighted in an open menu does the same, and the owner-drawn menus
// carry the command images. Each case starts and ends its own Kelvarin.
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
// The "..." buttons carry their band's id and have no text of their own.
constexpr UINT kFirstBandId = 642, kLastBandId = 653;
constexpr UINT kFileNew = 57600, kFileOpen = 57601;

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(50);
    }
    return true;
}

// A command's string in the program: the prompt, then "\n" and the tool tip.
struct CommandText {
    std::string prompt, tip;
};

CommandText LoadCommandText(UINT id) {
    static HMODULE program =
        ::LoadLibraryExA(KelvarinPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {};
    if (program)
        ::LoadStringA(program, id, text, sizeof(text));
    std::string full = text;
    size_t nl = full.find('\n');
    if (nl == std::string::npos)
        return {full, full};
    return {full.substr(0, nl), full.substr(nl + 1)};
}

std::string PaneText(HWND status, int pane) {
    char text[512] = {};
    SendWithBuffer(status, SB_GETTEXTA, static_cast<WPARAM>(pane), text, sizeof(text) - 1);
    return text;
}

// The text a window gives when asked (the caption of another process's
// window is not what a tool tip shows).
std::string AskedText(HWND w) {
    char text[256] = {};
    DWORD_PTR n = 0;
    ::SendMessageTimeoutA(w, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 2000, &n);
    return text;
}

// The shown tool tip window of the process and its text.
std::string ShownTip(const KelvarinProcess& kelvarin) {
    for (HWND w : kelvarin.TopLevelWindows()) {
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof(cls));
        if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0 && ::IsWindowVisible(w)) {
            std::string text = AskedText(w);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

struct Button {
    HWND bar;
    int index;
    UINT command;
    RECT screen;
};

// The shown buttons of the shown tool bars, with their screen rectangles.
std::vector<Button> ShownButtons(HWND main) {
    std::vector<Button> buttons;
    for (HWND bar : ChildrenOfClass(main, TOOLBARCLASSNAMEA)) {
        if (!::IsWindowVisible(bar))
            continue;
        int count = static_cast<int>(::SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            SendWithBuffer(bar, TB_GETBUTTON, static_cast<WPARAM>(i), &b, sizeof(b));
            if ((b.fsState & TBSTATE_HIDDEN) || (b.fsStyle & BTNS_SEP))
                continue;
            RECT r{};
            if (!SendWithBuffer(bar, TB_GETITEMRECT, static_cast<WPARAM>(i), &r, sizeof(r)))
                continue;
            ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
            buttons.push_back({bar, i, static_cast<UINT>(b.idCommand), r});
        }
    }
    return buttons;
}

// Colours that are not greys: the command images are drawn in colour, the
// menu itself (face, text, frames) in greys only.
int ColouredPixels(const RECT& r, COLORREF except = CLR_INVALID) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return 0;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    int coloured = 0;
    auto* px = static_cast<const BYTE*>(bits);
    for (int i = 0; i < w * h; ++i) {
        int b = px[4 * i], g = px[4 * i + 1], red = px[4 * i + 2];
        int hi = std::max({b, g, red}), lo = std::min({b, g, red});
        if (hi - lo > 40 && RGB(red, g, b) != except)
            ++coloured;
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return coloured;
}

std::string DescribeTips(const KelvarinProcess& kelvarin) {
    std::string out;
    for (HWND w : kelvarin.TopLevelWindows()) {
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof(cls));
        if (lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
            out += std::string(" [tip visible=") + (::IsWindowVisible(w) ? "1" : "0") +
                   " text=" + AskedText(w) + "]";
    }
    return out;
}

HWND ShownMenuPopup(const KelvarinProcess& kelvarin) {
    for (HWND w : kelvarin.TopLevelWindows()) {
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof(cls));
        if (std::string(cls) == "#32768" && ::IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

class ShellBars : public ::testing::Test {
protected:
    void SetUp() override {
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 1);
        ASSERT_TRUE(kelvarin.Start());
        main = kelvarin.WaitForMainWindow(kStartMs);
        ASSERT_NE(main, nullptr);
        auto bars = ChildrenOfClass(main, STATUSCLASSNAMEA);
        ASSERT_EQ(bars.size(), 1u);
        status = bars[0];
        ::Sleep(1500); // painted and idle
        restingPane0 = PaneText(status, 0);
    }
    void TearDown() override {
        ::SetCursorPos(0, 0);
        kelvarin.Kill();
    }
    // The cursor somewhere without tips: the middle of the MDI client.
    void RestCursor() {
        RECT r{};
        auto clients = ChildrenOfClass(main, "MDIClient");
        if (!clients.empty())
            ::GetWindowRect(clients[0], &r);
        ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    KelvarinProcess kelvarin;
    HWND main = nullptr, status = nullptr;
    std::string restingPane0;
};

TEST_F(ShellBars, EveryToolBarButtonShowsItsTipAndItsPromptInPaneZero) {
    std::vector<Button> buttons = ShownButtons(main);
    ASSERT_GE(buttons.size(), 8u) << "main, device and home page bars";
    int checked = 0;
    for (const Button& b : buttons) {
        if (b.command >= kFirstBandId && b.command <= kLastBandId)
            continue;
        CommandText expected = LoadCommandText(b.command);
        ASSERT_FALSE(expected.tip.empty()) << "no string for " << b.command;
        // The prompt comes at once, the tip after the hover delay. The mouse
        // comes in as a hand moves it: onto the button's edge, then its middle.
        bool prompted = false;
        for (int attempt = 0; attempt < 3 && !prompted; ++attempt) {
            RestCursor();
            ::Sleep(150);
            int y = (b.screen.top + b.screen.bottom) / 2;
            ::SetCursorPos(b.screen.left + 3, y);
            ::Sleep(100);
            ::SetCursorPos((b.screen.left + b.screen.right) / 2, y);
            prompted = WaitFor([&] { return PaneText(status, 0) == expected.prompt; }, 1500);
        }
        EXPECT_TRUE(prompted) << "button " << b.command << ": pane 0 \"" << PaneText(status, 0)
                              << "\"";
        EXPECT_TRUE(WaitFor([&] { return ShownTip(kelvarin) == expected.tip; }, 5000))
            << "button " << b.command << ": tip \"" << ShownTip(kelvarin) << "\", expected \""
            << expected.tip << "\"" << DescribeTips(kelvarin);
        ++checked;
    }
    EXPECT_GE(checked, 8);
    // Leaving the bars gives pane 0 its own text back.
    RestCursor();
    EXPECT_TRUE(WaitFor([&] { return PaneText(status, 0) == restingPane0; }, 5000))
        << PaneText(status, 0);
}

TEST_F(ShellBars, AHighlightedMenuItemPutsItsPromptInPaneZeroAndTheMenuShowsCommandImages) {
    // Alt+F: the File menu, its first item highlighted. Taking the
    // foreground from the test process is asynchronous under Wine: when the
    // main window is raised after the menu opened, the menu stands hidden
    // behind it on the X screen. Then the menu is closed and opened again.
    const auto openFileMenu = [&] {
        if (::GetForegroundWindow() != main) {
            ::SetForegroundWindow(main);
            WaitFor([&] { return ::GetForegroundWindow() == main; }, 2000);
        }
        ::PostMessageA(main, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    };
    const auto closeMenu = [&] {
        ::PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
        ::PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
        ::PostMessageA(main, WM_CANCELMODE, 0, 0);
    };
    openFileMenu();
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = ShownMenuPopup(kelvarin)) != nullptr; }, 5000))
        << "the File menu did not open";
    // The image squares of New and Open (the first items) hold their images,
    // once the open menu has painted; the highlight of a selected item does
    // not count (without an image it covers the square too).
    int coloured = 0, polls = 0, opened = 1;
    RECT shown{};
    EXPECT_TRUE(WaitFor(
        [&] {
            popup = ShownMenuPopup(kelvarin);
            ++polls;
            if (!popup) {
                if (polls >= 10) {
                    openFileMenu();
                    ++opened;
                    polls = 0;
                }
                return false;
            }
            ::GetWindowRect(popup, &shown);
            RECT images{shown.left + 2, shown.top + 2, shown.left + 24, shown.top + 2 + 2 * 24};
            coloured = ColouredPixels(images, ::GetSysColor(COLOR_HIGHLIGHT));
            if (coloured > 20)
                return true;
            if (polls >= 30 && opened < 4) {
                closeMenu();
                polls = 0;
            }
            return false;
        },
        30000))
        << "no command images in the File menu (" << coloured << " coloured pixels; popup at "
        << shown.left << "," << shown.top << "-" << shown.right << "," << shown.bottom
        << ", opened " << opened << " times)";
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_file_menu.bmp")));
    ::PostMessageA(main, WM_KEYDOWN, VK_DOWN, 0);
    CommandText first = LoadCommandText(kFileNew), second = LoadCommandText(kFileOpen);
    std::string seen;
    bool prompted = WaitFor(
        [&] {
            seen = PaneText(status, 0);
            return seen == first.prompt || seen == second.prompt;
        },
        5000);
    EXPECT_TRUE(prompted) << "pane 0 shows \"" << seen << "\"";
    if (prompted && seen == first.prompt) {
        ::PostMessageA(main, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(WaitFor([&] { return PaneText(status, 0) == second.prompt; }, 5000))
            << PaneText(status, 0);
    }
    ::PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(main, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ShownMenuPopup(kelvarin) == nullptr; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return PaneText(status, 0) == restingPane0; }, 5000))
        << "pane 0 keeps \"" << PaneText(status, 0) << "\" after the menu closed";
}

// Tool bar buttons take the size the screen width gives (50 x 50 from 1024
// pixels wide, else 40 x 40) even though their texts would fit in less, and
// a band goes onto a row of its own only when it does not fit beside the
// bands before it.
TEST_F(ShellBars, ButtonsTakeTheScreensSizeAndBandsShareRowsWhereTheyFit) {
    const int side = ::GetSystemMetrics(SM_CXSCREEN) >= 1024 ? 50 : 40;
    std::vector<Button> buttons = ShownButtons(main);
    ASSERT_GE(buttons.size(), 8u);
    for (const Button& b : buttons) {
        if (b.command >= kFirstBandId && b.command <= kLastBandId)
            continue; // the "..." button sizes itself to its arrow
        EXPECT_EQ(b.screen.bottom - b.screen.top, side) << "button " << b.command;
        EXPECT_GE(b.screen.right - b.screen.left, side) << "button " << b.command;
        EXPECT_LE(b.screen.right - b.screen.left, 2 * side) << "button " << b.command;
    }

    auto rebars = ChildrenOfClass(main, REBARCLASSNAMEA);
    ASSERT_EQ(rebars.size(), 1u);
    HWND rebar = rebars[0];
    RECT client{};
    ::GetClientRect(rebar, &client);
    struct Band {
        RECT rect;
        UINT minWidth, minHeight;
    };
    std::vector<Band> shown;
    int count = static_cast<int>(::SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        REBARBANDINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = RBBIM_STYLE | RBBIM_CHILDSIZE;
        ASSERT_TRUE(
            SendWithBuffer(rebar, RB_GETBANDINFOA, static_cast<WPARAM>(i), &info, sizeof(info)));
        if (info.fStyle & RBBS_HIDDEN)
            continue;
        RECT r{};
        SendWithBuffer(rebar, RB_GETRECT, static_cast<WPARAM>(i), &r, sizeof(r));
        shown.push_back({r, info.cxMinChild, info.cyMinChild});
    }
    ASSERT_GE(shown.size(), 3u) << "main, user, devices and home page bands";
    int rows = static_cast<int>(::SendMessageA(rebar, RB_GETROWCOUNT, 0, 0));
    EXPECT_LT(rows, static_cast<int>(shown.size())) << "every band on a row of its own";
    // A band that starts a row did not fit after the bands of the row above
    // (each band needs its minimum plus a few pixels of border and header).
    constexpr UINT kBandOverhead = 16;
    UINT rowWidth = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Band& band = shown[i];
        bool startsRow = i == 0 || band.rect.top > shown[i - 1].rect.top;
        if (startsRow && i > 0)
            EXPECT_GT(rowWidth + band.minWidth + kBandOverhead,
                      static_cast<UINT>(client.right - client.left))
                << "band " << i << " (minimum " << band.minWidth
                << ") would fit on the row above, which uses " << rowWidth;
        rowWidth = (startsRow ? 0 : rowWidth) + band.minWidth + kBandOverhead;
    }
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_bands.bmp")));
}

// A modal dialog leaves the main window drawn behind it: the tool bar buttons
// it does not cover still show their coloured images.
TEST_F(ShellBars, TheMainWindowStaysDrawnBehindAModalDialog) {
    constexpr UINT kVehicleDatabase = 32791;
    ::PostMessageA(main, WM_COMMAND, kVehicleDatabase, 0);
    HWND sheet = WaitForWindowTitled(kelvarin, "Vehicle Database Setup", 20000);
    ASSERT_NE(sheet, nullptr);
    ::Sleep(1000); // painted
    RECT dialog{};
    ::GetWindowRect(sheet, &dialog);
    // Disabled buttons are drawn in greys: count the buttons with colour.
    int uncovered = 0, coloured = 0;
    for (const Button& b : ShownButtons(main)) {
        RECT overlap{};
        if (::IntersectRect(&overlap, &b.screen, &dialog))
            continue;
        ++uncovered;
        if (ColouredPixels(b.screen) > 10)
            ++coloured;
    }
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_modal_behind.bmp")));
    ASSERT_GT(uncovered, 3);
    EXPECT_GE(coloured, uncovered / 2) << "the tool bars behind the dialog are not drawn";
    ::PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(sheet); }, 10000));
}

} // namespace
