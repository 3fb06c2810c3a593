// A web tab in the real Kelvarin.exe: with a new event file open, the Home
// button's drop-down offers the technician's start pages; choosing one adds
// a tab beside the document's pages whose page comes from the web page
// template and whose browser view fills it, also after the frame is resized.
// The drop-down is opened and chosen from with the real mouse and keyboard.
// A screenshot of the tab is kept.
#include "KelvarinProcess.h"
#include "LoopbackHttpServer.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>
#include <kvtesting/Artifacts.h>

#include <commctrl.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr UINT kFileNew = 57600;
constexpr UINT kHomeButton = 32847;
constexpr int kFirstBrowserId = 3300;
const std::string kPreferences =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

void ClickAt(POINT screen) {
    MouseAt(screen, 0);
    MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
    MouseAt(screen, MOUSEEVENTF_LEFTUP);
}

void PressKey(WORD key) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof keys[0]);
}

HWND VisiblePopupMenu() {
    HWND popup = ::FindWindowA("#32768", nullptr);
    return popup && ::IsWindowVisible(popup) ? popup : nullptr;
}

RECT ScreenRect(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    return r;
}

// A window's client area in screen coordinates.
RECT ClientOnScreen(HWND wnd) {
    RECT r{};
    ::GetClientRect(wnd, &r);
    ::MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

// The tab control of the visible document frame.
HWND DocumentTabs(HWND main) {
    for (HWND frame : DocumentWindows(main))
        if (HWND tabs = DescendantOfClass(frame, "SysTabControl32"))
            return tabs;
    return nullptr;
}

BOOL CALLBACK FindId(HWND wnd, LPARAM param) {
    auto* found = reinterpret_cast<std::pair<int, HWND>*>(param);
    if (::GetDlgCtrlID(wnd) != found->first)
        return TRUE;
    found->second = wnd;
    return FALSE;
}

HWND DescendantWithId(HWND parent, int id) {
    std::pair<int, HWND> found{id, nullptr};
    ::EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// A tab's text, read in the tab control's own process: the item and its
// text buffer in one block there.
std::string TabText(HWND tabs, int index) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tabs, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return "<no process>";
    struct Block {
        TCITEMA item;
        char text[260];
    } block{};
    std::string text = "<unread>";
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof block, MEM_COMMIT, PAGE_READWRITE))) {
        block.item.mask = TCIF_TEXT;
        block.item.pszText = remote->text;
        block.item.cchTextMax = sizeof block.text;
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n) &&
            ::SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(remote)) &&
            ::ReadProcessMemory(process, remote, &block, sizeof block, &n))
            text = block.text;
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

// The Home button's place on the screen: its tool bar and item rectangle.
bool HomeButton(HWND main, RECT& place) {
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32")) {
        const LRESULT index = ::SendMessageA(bar, TB_COMMANDTOINDEX, kHomeButton, 0);
        if (index < 0 || !::IsWindowVisible(bar))
            continue;
        RECT r{};
        if (!SendWithBuffer(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), &r, sizeof r))
            continue;
        ::MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        place = r;
        return r.right > r.left;
    }
    return false;
}

// A screenshot once the windows have no part left to paint.
void ShotWhenPainted(std::initializer_list<HWND> windows, const char* name) {
    WaitUntil([&] {
        for (HWND w : windows)
            if (::GetUpdateRect(w, nullptr, FALSE))
                return false;
        return true;
    });
    SaveScreenshot(kvtest::ArtifactPath(name));
}

class KelvarinWebTab : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kPreferences);
        kvtest::WriteString(kPreferences + "\\Settings", "Splash Page1",
                            m_server.Url("/shop.html"));
        kvtest::WriteDword(kPreferences + "\\Settings", "Setup Option Database Enable", 0);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshot.reset();
    }

    kvtest::LoopbackHttpServer m_server{kvtest::LoopbackHttpServer::Mode::Answer};
    KelvarinProcess m_program;
    HWND m_main = nullptr;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(KelvarinWebTab, TheHomeDropDownOpensAStartPageInATabWhoseBrowserFillsItsPage) {
    ASSERT_TRUE(m_program.Start());
    m_main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(m_main, nullptr);
    ::SetForegroundWindow(m_main);
    ::PostMessageA(m_main, WM_COMMAND, kFileNew, 0);
    HWND tabs = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (tabs = DocumentTabs(m_main)) != nullptr; }, kStartMs))
        << "no document with its tabs";
    const LRESULT before = ::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0);
    ASSERT_GT(before, 0);

    // The drop-down part of the Home button, clicked until its menu shows
    // (the first click may come while the frame still lays out its bars).
    RECT home{};
    ASSERT_TRUE(WaitUntil([&] { return HomeButton(m_main, home); })) << "no Home button";
    HWND popup = nullptr;
    WaitUntil([&] {
        HomeButton(m_main, home);
        ClickAt(POINT{home.right - 4, (home.top + home.bottom) / 2});
        return WaitUntil([&] { return (popup = VisiblePopupMenu()) != nullptr; }, 2000);
    });
    ASSERT_NE(popup, nullptr) << "the Home button dropped no menu";
    // The first item is the technician's first start page.
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] {
        return ::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == before + 1;
    })) << "no web tab was added";
    const int added = static_cast<int>(before);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == added; }))
        << "the web tab is not the selected one";

    // Its browser view and page: the page is the web page template's dialog,
    // captioned as the template says, and the browser fills its client.
    HWND browser = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        browser = DescendantWithId(tabs, kFirstBrowserId);
        return browser && ::IsWindowVisible(browser);
    })) << "no visible browser view "
        << kFirstBrowserId;
    HWND page = ::GetParent(browser);
    char cls[64] = {};
    ::GetClassNameA(page, cls, sizeof cls);
    EXPECT_STREQ(cls, "#32770");
    EXPECT_EQ(WindowText(page), "DezaveDire");
    auto fills = [&] { return Same(ScreenRect(browser), ClientOnScreen(page)); };
    EXPECT_TRUE(WaitUntil(fills)) << "browser " << Describe(ScreenRect(browser)) << ", page client "
                                  << Describe(ClientOnScreen(page));
    const RECT shown = ClientOnScreen(page);
    EXPECT_GT(shown.right - shown.left, 200);
    EXPECT_GT(shown.bottom - shown.top, 100);

    // The tab's text starts as the address (the page has no title yet: no
    // HTML engine here completes it).
    EXPECT_TRUE(WaitUntil([&] { return TabText(tabs, added).rfind("http://127.0.0.1", 0) == 0; }))
        << "tab text \"" << TabText(tabs, added) << "\"";
    ShotWhenPainted({tabs, page}, "kelvarin_webtab.bmp");

    // After the main window is made smaller the browser still fills its page.
    RECT frame = ScreenRect(m_main);
    ::ShowWindow(m_main, SW_RESTORE);
    ::MoveWindow(m_main, frame.left, frame.top, (frame.right - frame.left) * 3 / 4,
                 (frame.bottom - frame.top) * 3 / 4, TRUE);
    EXPECT_TRUE(WaitUntil([&] {
        const RECT now = ClientOnScreen(page);
        return fills() && !Same(now, shown);
    })) << "after the resize: browser "
        << Describe(ScreenRect(browser)) << ", page client " << Describe(ClientOnScreen(page));
    ShotWhenPainted({tabs, page}, "kelvarin_webtab_resized.bmp");
}

} // namespace
