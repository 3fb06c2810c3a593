// The main frame's tool bar: buttons in order of recent use, the least
// recently used hidden first when the bar narrows, and the "..." menu that
// runs a hidden command and brings its button to the front.
#include "FrameTestHarness.h"
#include "MainFrameToolBar.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kBand = 700;
const UINT kCommands[] = {501, 502, 503, 504, 505};

// A bar of five buttons (501 first) and the "..." button in a window of its own.
class ToolBarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        parent = new CFrameWnd; // frames delete themselves with their window
        ASSERT_TRUE(
            parent->Create(nullptr, "tool bar test", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 200)));
        ASSERT_TRUE(bar.CreateEx(parent, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
        bar.SetButtonSizes(50, 50, 25, 20);
        for (size_t i = 0; i < std::size(kCommands); ++i) {
            std::string text = "B" + std::to_string(i + 1);
            bar.AddButton(kCommands[i], 0, static_cast<int>(i), text.c_str());
            bar.AddMenuItem(kCommands[i], text.c_str());
        }
        bar.AddDropDownButton(kBand, 31);
        bw = bar.GetButtonWidth();
        ASSERT_GT(bw, 0);
    }
    void TearDown() override {
        if (::IsWindow(parent->m_hWnd))
            parent->DestroyWindow();
        PumpMessages();
    }
    std::vector<UINT> Shown() const {
        std::vector<UINT> shown;
        for (UINT c : kCommands)
            if (bar.IsButtonShown(c))
                shown.push_back(c);
        if (bar.IsButtonShown(kBand))
            shown.push_back(kBand);
        return shown;
    }
    // The WM_COMMAND posted to the bar's top-level window, or 0.
    UINT PostedCommand() {
        MSG msg;
        UINT command = 0;
        while (::PeekMessage(&msg, parent->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            command = LOWORD(msg.wParam);
        return command;
    }
    CFrameWnd* parent = nullptr;
    CMainFrmToolBar bar;
    int bw = 0;
};

struct LayoutCase {
    const char* name;
    int quarterWidths;            // the bar's width in quarters of a button width
    std::vector<int> alwaysShown; // button indexes
    std::vector<UINT> shown;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class ToolBarLayout : public ToolBarFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ToolBarLayout, ShowsTheButtonsThatFitByRecentUse) {
    const LayoutCase& c = GetParam();
    for (int index : c.alwaysShown)
        bar.SetAlwaysShown(index);
    bar.LayoutForWidth(c.quarterWidths * bw / 4);
    EXPECT_EQ(Shown(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Widths, ToolBarLayout,
                         ::testing::Values(
                             // All five fit when at most half a button is missing: no "..." button.
                             LayoutCase{"wide", 20, {}, {501, 502, 503, 504, 505}},
                             LayoutCase{"half a button short", 18, {}, {501, 502, 503, 504, 505}},
                             // Less: the most recently used (the first added) that fit, and "...".
                             LayoutCase{"just short", 17, {}, {501, 502, 503, 504, kBand}},
                             LayoutCase{"two buttons", 9, {}, {501, 502, kBand}},
                             LayoutCase{"one button", 4, {}, {kBand}},
                             // Always-shown buttons stay and take their room first.
                             LayoutCase{"one always shown", 13, {4}, {501, 502, 505, kBand}},
                             LayoutCase{"narrower than the always shown", 6, {1, 3}, {502, 504}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST_F(ToolBarFixture, NarrowerThanOneButtonChangesNothing) {
    bar.LayoutForWidth(9 * bw / 4);
    std::vector<UINT> before = Shown();
    bar.LayoutForWidth(bw - 1);
    EXPECT_EQ(Shown(), before);
}

TEST_F(ToolBarFixture, AChoiceFromTheMenuRunsItAndShowsItsButtonFirst) {
    CRect r(0, 0, 9 * bw / 4, 40);
    bar.MoveWindow(&r);
    bar.LayoutForWidth(r.Width());
    ASSERT_EQ(Shown(), (std::vector<UINT>{501, 502, kBand}));
    bar.OnDropDownChoice(505);
    EXPECT_EQ(PostedCommand(), 505u);
    // 505 is now the most recently used; the least recent of the rest goes.
    EXPECT_EQ(Shown(), (std::vector<UINT>{501, 505, kBand}));
    bar.OnDropDownChoice(503);
    EXPECT_EQ(PostedCommand(), 503u);
    EXPECT_EQ(Shown(), (std::vector<UINT>{503, 505, kBand}));
    // The orders stay a run from 0 without gaps or repeats.
    std::vector<int> orders;
    for (const auto& b : bar.GetButtonRecords())
        if (!b.dropDown)
            orders.push_back(b.order);
    EXPECT_EQ(orders, (std::vector<int>{2, 3, 0, 4, 1}));
}

TEST_F(ToolBarFixture, ADisabledButtonChosenFromTheMenuDoesNotRun) {
    bar.SendMessage(TB_ENABLEBUTTON, 504, MAKELPARAM(FALSE, 0));
    bar.OnDropDownChoice(504);
    EXPECT_EQ(PostedCommand(), 0u);
    // A command of the menu without a button of the bar goes to the window.
    bar.OnDropDownChoice(ID_APP_ABOUT);
    EXPECT_EQ(PostedCommand(), static_cast<UINT>(ID_APP_ABOUT));
}

TEST_F(ToolBarFixture, TheMenuListsEveryCommandOwnerDrawn) {
    HMENU menu = bar.GetDropDownMenu();
    ASSERT_EQ(::GetMenuItemCount(menu), 5);
    for (int i = 0; i < 5; ++i) {
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
        ASSERT_TRUE(::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &mii));
        EXPECT_EQ(mii.wID, kCommands[i]);
        EXPECT_TRUE(mii.fType & MFT_OWNERDRAW);
        auto* record = reinterpret_cast<COwnerDrawMenuItem*>(mii.dwItemData);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::string(record->text), "B" + std::to_string(i + 1));
    }
}

// Draws the menu item of a command through the bar, as the menu would.
std::vector<DWORD> DrawMenuItem(CMainFrmToolBar& bar, UINT command, UINT state) {
    constexpr int w = 120, h = 24;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HMENU menu = bar.GetDropDownMenu();
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA;
    ::GetMenuItemInfoA(menu, command, FALSE, &mii);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = command;
    dis.itemState = state;
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    dis.hDC = dc;
    dis.rcItem = {0, 0, w, h};
    dis.itemData = mii.dwItemData;
    bar.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits),
                              static_cast<const DWORD*>(bits) + w * h);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(ToolBarFixture, MenuItemsAreDrawnAsTheirButtonsAre) {
    auto enabled = DrawMenuItem(bar, 502, 0);
    auto enabledMarkedDisabled = DrawMenuItem(bar, 502, ODS_DISABLED);
    EXPECT_EQ(enabledMarkedDisabled, enabled) << "an enabled button's item was drawn disabled";
    bar.SendMessage(TB_ENABLEBUTTON, 502, MAKELPARAM(FALSE, 0));
    auto disabled = DrawMenuItem(bar, 502, 0);
    EXPECT_NE(disabled, enabled) << "a disabled button's item was drawn enabled";
    EXPECT_EQ(DrawMenuItem(bar, 502, ODS_DISABLED), disabled);
}

// Picks the n-th item of the menu that opens next, by keyboard.
std::thread ChooseFromNextMenu(int downs, std::atomic<bool>& seen) {
    return std::thread([downs, &seen] {
        DWORD start = ::GetTickCount();
        HWND menu = nullptr;
        while (!menu && ::GetTickCount() - start < 10000) {
            ::Sleep(50);
            menu = ::FindWindowA("#32768", nullptr);
        }
        if (!menu)
            return;
        seen = true;
        ::Sleep(200);
        for (int i = 0; i < downs; ++i)
            ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
    });
}

TEST_F(ToolBarFixture, TrackingTheMenuRunsTheChosenCommand) {
    parent->ShowWindow(SW_SHOWNORMAL);
    ::SetForegroundWindow(parent->m_hWnd);
    std::atomic<bool> seen{false};
    std::thread chooser = ChooseFromNextMenu(4, seen); // the fourth item down: B4
    RECT r{10, 10, 60, 60};
    bar.TrackDropDownMenu(r);
    chooser.join();
    ASSERT_TRUE(seen) << "no menu opened";
    EXPECT_EQ(PostedCommand(), 504u);
    for (const auto& b : bar.GetButtonRecords()) {
        if (b.command == 504) {
            EXPECT_EQ(b.order, 0);
        }
    }
}

struct RequiredCase {
    int ordinary, always, buttons; // expected width in button widths
};

TEST(ToolBarRequiredWidth, FollowsTheAlwaysShownButtons) {
    TestApp();
    const RequiredCase cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 0, 2},
                                  {4, 1, 2}, {4, 3, 4}, {5, 4, 5}, {3, 2, 3}};
    for (const RequiredCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ordinary << " buttons, " << c.always << " always");
        CFrameWnd* parent = new CFrameWnd;
        ASSERT_TRUE(parent->Create(nullptr, "required width"));
        {
            CMainFrmToolBar bar;
            ASSERT_TRUE(bar.CreateEx(parent));
            bar.SetButtonSizes(40, 40, 25, 20);
            for (int i = 0; i < c.ordinary; ++i)
                bar.AddButton(600 + i, 0, i, "X");
            for (int i = 0; i < c.always; ++i)
                bar.SetAlwaysShown(i);
            bar.AddDropDownButton(kBand, 31);
            EXPECT_EQ(bar.GetRequiredWidth(), c.buttons * bar.GetButtonWidth());
        }
        parent->DestroyWindow();
    }
}

} // namespace
