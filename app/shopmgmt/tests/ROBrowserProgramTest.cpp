// The Ashgrove RO browser in Kelvarin.exe under Xvfb over the LedgerPlus
// stand-in: its columns' texts and the item count in the status bar, an
// empty shop's one row, a technician's ROs, sorting by real clicks on the
// column headers, the areas between their splitters and a drag of one, the
// pane commands, and the column widths kept from one opening to the next.
#include "AshgroveProgram.h"

#include "kvtesting/Artifacts.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kvashgrove;

constexpr int kTreeId = 1162, kListId = 1163;

const char kShop[] = "technician 7 3 Pat|Miller\n"
                     "technician 9 3 Lee|Chan\n"
                     "ro 101 5001 2\n"
                     "vehicle = 2004|Ford|Focus|2.0L||||||\n"
                     "technicians = 7\n"
                     "ro 102 5002 2\n"
                     "technicians = 9\n"
                     "ro 103 5003 3\n"
                     "ro 104 0 2\n";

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

// The main window's status bar's first pane.
std::string StatusText(HWND main) {
    for (HWND bar : ChildrenOfClass(main, "msctls_statusbar32")) {
        char text[256] = {};
        if (SendWithBuffer(bar, SB_GETTEXTA, 0, text, sizeof text) >= 0)
            return text;
    }
    return std::string();
}

class AshgroveBrowserWindows : public AshgroveBrowserProgram {
protected:
    // The program started and the browser opened: its tree and browse list.
    bool OpenBrowser(const std::string& scenario) {
        Scenario(scenario);
        if (!program.Start() || !(main = program.WaitForMainWindow(kStartMs)))
            return false;
        ::SetForegroundWindow(main);
        ::PostMessageA(main, WM_COMMAND, kAshgroveROList, 0);
        return WaitUntil([&] { return (tree = Control(kTreeId)) && (list = Control(kListId)); },
                         20000);
    }
    HWND Control(int id) const {
        for (HWND w : ChildrenOfClass(main, id == kTreeId ? "SysTreeView32" : "SysListView32"))
            if (::GetDlgCtrlID(w) == id)
                return w;
        return nullptr;
    }
    // A column header's middle on the screen.
    POINT HeaderItem(int column) const {
        HWND header = ::GetWindow(list, GW_CHILD);
        RECT r{};
        SendWithBuffer(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), &r, sizeof r);
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(header, &at);
        return at;
    }

    // A button of the view's pane tool bar, its middle on the screen.
    bool PaneButton(UINT command, POINT& at) const {
        for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32")) {
            const LRESULT index = ::SendMessageA(bar, TB_COMMANDTOINDEX, command, 0);
            if (index < 0 || !::IsChild(::GetParent(tree), bar))
                continue;
            RECT r{};
            if (!SendWithBuffer(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), &r, sizeof r))
                continue;
            at = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ::ClientToScreen(bar, &at);
            return true;
        }
        return false;
    }

    HWND main = nullptr, tree = nullptr, list = nullptr;
};

TEST_F(AshgroveBrowserWindows, TheListShowsTheVehicleOrNoneAndTheStatusBarCountsTheItems) {
    ASSERT_TRUE(OpenBrowser(kShop));
    const std::vector<std::string> numbers = {"5001", "5002", "104"};
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(list) == numbers; }, 10000)) << "server calls:\n"
                                                                                << ReadAll(m_log);
    EXPECT_EQ(ListItemText(list, 0, 2), "2004 Ford Focus 2.0L");
    EXPECT_EQ(ListItemText(list, 1, 2), "No Vehicle");
    EXPECT_TRUE(WaitUntil([&] { return StatusText(main) == "3 Items"; }, 10000))
        << "status \"" << StatusText(main) << "\"";
    SaveScreenshot(kvtest::ArtifactPath("kelvarin_ag_browser.bmp"));
}

TEST_F(AshgroveBrowserWindows, AnEmptyShopShowsOneRowSayingSoAndNoItems) {
    ASSERT_TRUE(OpenBrowser("technician 7 3 Pat|Miller\n"));
    ASSERT_TRUE(WaitUntil(
        [&] { return FirstColumn(list) == std::vector<std::string>{"No RO Items Found."}; }, 10000))
        << "rows " << FirstColumn(list).size();
    EXPECT_TRUE(WaitUntil([&] { return StatusText(main) == "0 Items"; }, 10000))
        << "status \"" << StatusText(main) << "\"";
}

// All-digit RO numbers sort as integers; a second click reverses.
TEST_F(AshgroveBrowserWindows, AClickOnAColumnHeaderSortsTheListAndASecondReverses) {
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(list).size() == 3; }, 10000));
    const struct {
        std::vector<std::string> rows;
        const char* what;
    } clicks[] = {{{"104", "5001", "5002"}, "ascending"}, {{"5002", "5001", "104"}, "descending"}};
    int shift = 0;
    for (const auto& c : clicks) {
        // Apart from the click before, or the two would make a double click.
        POINT at = HeaderItem(0);
        at.x += shift;
        shift += 12;
        ClickAt(at);
        EXPECT_TRUE(WaitUntil([&] { return FirstColumn(list) == c.rows; }, 10000))
            << c.what << ": " << FirstColumn(list).front() << " first";
    }
}

// The pane tool bar's Hide, clicked by the real mouse, takes the left pane
// away (its tool bar with it); the list's menu brings the browse pane back.
TEST_F(AshgroveBrowserWindows, HideTakesTheLeftPaneAwayAndTheListsBrowseBringsItBack) {
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(tree) != FALSE; }, 10000));
    POINT hide{};
    ASSERT_TRUE(PaneButton(32868, hide)) << "no Hide on the pane tool bar";
    ClickAt(hide);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(tree); }, 10000)) << "still shown";
    EXPECT_TRUE(::IsWindowVisible(list)) << "the list stays";
    // "Browse" is the last item of the list's menu: Up from none reaches it.
    RECT r{};
    ::GetWindowRect(list, &r);
    const POINT inList{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MouseAt(inList, 0);
    MouseAt(inList, MOUSEEVENTF_RIGHTDOWN);
    MouseAt(inList, MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND popup = ::FindWindowA("#32768", nullptr);
            return popup && ::IsWindowVisible(popup);
        },
        10000))
        << "no menu over the list";
    for (WORD key : {WORD(VK_UP), WORD(VK_RETURN)}) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = key;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, keys, sizeof keys[0]);
    }
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(tree) != FALSE; }, 10000))
        << "Browse did not show the technicians again";
}

// Choosing a technician in the tree lists only his ROs, asked of the server
// as repair orders (search kind 2).
TEST_F(AshgroveBrowserWindows, ATechnicianChosenInTheTreeListsHisROs) {
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(list).size() == 3; }, 10000));
    HTREEITEM root =
        reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    ASSERT_NE(root, nullptr);
    ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    HTREEITEM first = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
    ASSERT_NE(first, nullptr) << "no technicians under the root";
    std::remove(m_log.c_str());
    ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    // Pat Miller (7) works on RO 5001 only.
    EXPECT_TRUE(
        WaitUntil([&] { return FirstColumn(list) == std::vector<std::string>{"5001"}; }, 10000))
        << FirstColumn(list).size() << " rows; server calls:\n"
        << ReadAll(m_log);
    // Repair orders (slot 8: kind 2) of technician 7 (slot 16).
    const std::string calls = ReadAll(m_log);
    EXPECT_NE(calls.find("ro 8 2\r\n"), std::string::npos) << calls;
    EXPECT_NE(calls.find("ro 16 7\r\n"), std::string::npos) << calls;
    EXPECT_TRUE(WaitUntil([&] { return StatusText(main) == "1 Items"; }, 10000))
        << "status \"" << StatusText(main) << "\"";
}

// A child's rectangle in its parent's client coordinates.
RECT InParent(HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The left pane under its 26-pixel header, the 6-pixel splitters between
// the areas; the vertical bar dragged by the real mouse to the far left
// stops 6 pixels in.
TEST_F(AshgroveBrowserWindows, TheAreasLieBetweenSixPixelSplittersAndADragLeftStopsSixIn) {
    constexpr int kVertical = 1047, kHorizontal = 1045;
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(tree) != FALSE; }, 10000));
    HWND view = ::GetParent(tree);
    HWND vertical = ::GetDlgItem(view, kVertical), horizontal = ::GetDlgItem(view, kHorizontal);
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    // Laid out once the list reaches the view's right edge.
    RECT client{};
    ASSERT_TRUE(WaitUntil(
        [&] {
            ::GetClientRect(view, &client);
            return client.right > 700 && InParent(list).right == client.right;
        },
        10000))
        << "not laid out: list right " << InParent(list).right << ", view " << client.right;
    const RECT t = InParent(tree), v = InParent(vertical), h = InParent(horizontal),
               l = InParent(list);
    EXPECT_EQ(t.top, 26) << "under the pane header";
    EXPECT_EQ(t.right, v.left);
    EXPECT_EQ(v.right - v.left, 6);
    EXPECT_EQ(h.bottom - h.top, 6);
    EXPECT_EQ(h.left, v.right) << "the preview starts right of the pane";
    EXPECT_EQ(l.left, v.right);
    EXPECT_LE(l.bottom, h.top);
    EXPECT_EQ(h.right, client.right);

    POINT from{(v.left + v.right) / 2, (v.top + v.bottom) / 2};
    ::ClientToScreen(view, &from);
    POINT to = from;
    to.x -= (v.left + v.right) / 2 - 2; // two pixels from the view's left edge
    MouseAt(from, 0);
    MouseAt(from, MOUSEEVENTF_LEFTDOWN);
    MouseAt(POINT{(from.x + to.x) / 2, from.y}, 0);
    MouseAt(to, 0);
    MouseAt(to, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(WaitUntil([&] { return InParent(vertical).left != v.left; }, 10000))
        << "the bar did not move";
    const RECT moved = InParent(vertical);
    // The drag's x stops at 6 from the left; the bar is centred there.
    EXPECT_EQ((moved.left + moved.right) / 2, 6) << "left " << moved.left;
    EXPECT_EQ(InParent(tree).right, moved.left);
}

// What the browser keeps at its destruction and shows at the next opening:
// the chosen technician, the preview turned off, the panes' portions.
TEST_F(AshgroveBrowserWindows, TheChosenTechnicianAndTheHiddenPreviewAreKeptForTheNextOpening) {
    const std::string shopKey = kProduct + "\\AG_Plenmoor";
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(list).size() == 3; }, 10000));
    HTREEITEM root =
        reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    HTREEITEM first = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
    ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    ASSERT_TRUE(
        WaitUntil([&] { return FirstColumn(list) == std::vector<std::string>{"5001"}; }, 10000));
    HWND view = ::GetParent(tree);
    HWND horizontal = ::GetDlgItem(view, 1045);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowVisible(horizontal) != FALSE; }, 10000));
    ::PostMessageA(view, WM_COMMAND, 143, 0); // Preview off
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(horizontal); }, 10000))
        << "the preview's splitter stays";
    RECT client{};
    ::GetClientRect(view, &client);
    const int paneWidth = InParent(tree).right;

    HWND frame = view;
    while (::GetParent(frame) && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
        frame = ::GetParent(frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(list); }, 10000)) << "the browser stays";
    EXPECT_EQ(kvtest::ReadRaw(shopKey, "Last Selected TechID").AsDword(), 7u);
    EXPECT_EQ(kvtest::ReadRaw(shopKey, "Preview Pane Enabled").AsDword(), 0u);
    const DWORD portion = kvtest::ReadRaw(shopKey, "BrowseSearch Pane Portion").AsDword();
    EXPECT_NEAR(portion, 10000.0 * paneWidth / client.right, 2.0)
        << "pane " << paneWidth << " of " << client.right;

    ::PostMessageA(main, WM_COMMAND, kAshgroveROList, 0);
    ASSERT_TRUE(
        WaitUntil([&] { return (list = Control(kListId)) && (tree = Control(kTreeId)); }, 20000));
    EXPECT_TRUE(
        WaitUntil([&] { return FirstColumn(list) == std::vector<std::string>{"5001"}; }, 10000))
        << "the technician's ROs again: " << FirstColumn(list).size() << " rows";
    HWND reopened = ::GetParent(tree);
    HWND reopenedBar = ::GetDlgItem(reopened, 1045);
    EXPECT_TRUE(WaitUntil(
        [&] {
            RECT now{};
            ::GetClientRect(reopened, &now);
            return now.right > 700 && InParent(list).right == now.right;
        },
        10000))
        << "not laid out";
    EXPECT_FALSE(::IsWindowVisible(reopenedBar)) << "the preview shows again";
}

// A column's width set in one opening of the browser is there in the next.
TEST_F(AshgroveBrowserWindows, AColumnWidthIsKeptForTheNextOpening) {
    ASSERT_TRUE(OpenBrowser(kShop));
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(list).size() == 3; }, 10000));
    ASSERT_EQ(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 90);
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 141);
    HWND frame = list;
    while (::GetParent(frame) && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
        frame = ::GetParent(frame);
    ASSERT_TRUE(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD) << "no browser frame";
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(list); }, 10000)) << "the browser stays";
    ::PostMessageA(main, WM_COMMAND, kAshgroveROList, 0);
    ASSERT_TRUE(WaitUntil([&] { return (list = Control(kListId)) != nullptr; }, 20000));
    EXPECT_TRUE(
        WaitUntil([&] { return ::SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0) == 141; }, 10000))
        << "width " << ::SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0);
}

} // namespace
