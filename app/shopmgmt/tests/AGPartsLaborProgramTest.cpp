// Kelvarin.exe under Xvfb over the LedgerPlus stand-in: an RO opened from
// the browse list shows its lines on the document's third tab, "Parts And
// Labor": list 2000 filling the page with its nine columns, a row per line
// and per further technician, technicians named from the browser's list;
// Ctrl+C puts the selected rows on the clipboard; Tech Notes is enabled
// only for an RO whose list has rows; a widened column is written to the
// settings when the document closes. A screenshot of the tab is kept. The
// vehicle history tab beside it reads the visits of the document's RO.
#include "AshgroveProgram.h"

#include "kvtesting/Artifacts.h"

#include <objbase.h>

namespace {

using namespace kvtest;
using namespace kvashgrove;

constexpr UINT kOpenRO = 32862;
constexpr UINT kTechNotes = 2003;
constexpr int kBrowseList = 1163;
constexpr int kPartsList = 2000;

// Line fields: type|description|quantity|part number|code|sale price|other
// amount|labor hours|inventory|core flag|technician ids|symptom|note
// text|note id|print flag.
const std::string kShop =
    "technician 7 3 Pat|Miller\n"
    "technician 8 3 Lee|Chan\n"
    "ro 1 5001 2\n"
    "  customer = Ann Fox|Fox|Ann|1 Oak St|Springfield|IL|62701|555||ann@x\n"
    "  vehicle = 2004|Ford|Focus|2.0L||U-1|ABC123|1FT000001|Sedan|\n"
    "  vehicleids = 5000 1 10 100 0 200 300\n"
    "  technicians = 7\n"
    "  line = 0|Brake pads front|2|BP-100|P|89.95|0|0|4|1||||0|0\n"
    "  line = 9|||||||||||Grinding noise||0|0\n"
    "  line = 1|Replace front pads|0||L|120|0|1.5|0|0|7 8|||0|0\n"
    "  line = 5|||||0|0|0|0|0|||Customer waits|1|1\n"
    "  line = 0|Brake fluid|1.5|BF-1|P|12.5|0|0|2.5|0||||0|0\n"
    "  line = 4|Alignment at partner|0|||45|0|0|0|0||||0|0\n"
    "  line = 6|Shop supplies|0|SS-9|S|4.25|0|0|0|0||||0|0\n"
    "  line = 7|Parts discount|0|||-10|0|0|0|0||||0|0\n"
    "  line = 8|Labor discount|0|||-5|0|0|0|0||||0|0\n"
    "  line = 2|Hazardous waste fee|0|||3|0|0|0|0||||0|0\n"
    "history 1 5001^03/05/2024^81200^1^Replace front pads^^^^^1.5^Pat Miller\n"
    "history 1 4990^11/02/2023^76000^1^Oil change^^^^^0.5^Lee Chan\n"
    "ro 2 5002 2\n"
    "  customer = Bo Lane|Lane|Bo|2 Elm St|Springfield|IL|62702|556||\n"
    "  vehicle = 2004|Ford|Focus|2.0L||U-2|XYZ789|1FT000002|Sedan|\n"
    "  technicians = 7\n";

void Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

void Click(POINT screen) {
    MouseAt(screen, 0);
    MouseAt(screen, MOUSEEVENTF_LEFTDOWN);
    MouseAt(screen, MOUSEEVENTF_LEFTUP);
}

bool OpenClipboardWithin(DWORD ms) {
    return WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, ms);
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboardWithin(5000))
        return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (OpenClipboardWithin(5000)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

// A column's caption, format and width in the program's list.
struct ColumnInfo {
    std::string caption;
    int format = 0;
    int width = 0;
};

ColumnInfo Column(HWND list, int column) {
    ColumnInfo info;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(list, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return info;
    struct Block {
        LVCOLUMNA column;
        char text[128];
    };
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {
        Block block{};
        block.column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        block.column.pszText = remote->text;
        block.column.cchTextMax = sizeof block.text;
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n) &&
            ::SendMessageA(list, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(remote)) &&
            ::ReadProcessMemory(process, remote, &block, sizeof block, &n)) {
            block.text[sizeof block.text - 1] = 0;
            info = {block.text, block.column.fmt & LVCFMT_JUSTIFYMASK, block.column.cx};
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return info;
}

class AshgrovePartsLaborProgram : public AshgroveBrowserProgram {
protected:
    // Starts the program (unless it runs) and opens the browser; its browse
    // list once it lists the scenario's ROs.
    HWND BrowseList() {
        if (!m_main) {
            if (!program.Start())
                return nullptr;
            m_main = program.WaitForMainWindow(kStartMs);
            if (!m_main)
                return nullptr;
        }
        ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
        HWND list = nullptr;
        WaitUntil([&] {
            for (HWND w : ChildrenOfClass(m_main, "SysListView32"))
                if (::GetDlgCtrlID(w) == kBrowseList && ::IsWindowVisible(w) &&
                    ::SendMessageA(w, LVM_GETITEMCOUNT, 0, 0) > 1)
                    list = w;
            return list != nullptr;
        });
        return list;
    }
    // The browse list's row opened as the Open command does; its document.
    HWND OpenRO(int row, const char* number) {
        HWND list = BrowseList();
        if (!list)
            return nullptr;
        int index = -1;
        const std::vector<std::string> numbers = FirstColumn(list);
        for (size_t i = 0; i < numbers.size(); ++i)
            if (numbers[i] == number)
                index = static_cast<int>(i);
        if (index < 0)
            index = row;
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendWithBuffer(list, LVM_SETITEMSTATE, index, &item, sizeof item);
        ::PostMessageA(::GetParent(list), WM_COMMAND, kOpenRO, 0);
        HWND found = nullptr;
        WaitUntil([&] {
            for (HWND child : MdiChildren(m_main))
                if (::IsWindowVisible(child) &&
                    WindowText(child).find(number) != std::string::npos &&
                    DescendantOfClass(child, "SysTabControl32"))
                    found = child;
            return found != nullptr && ActiveDocument() == found;
        });
        return found;
    }
    HWND ActiveDocument() const {
        for (HWND client : ChildrenOfClass(m_main, "MDIClient"))
            return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        return nullptr;
    }
    // A click on a tab, as the user chooses it.
    static void ClickTab(HWND tabs, int index) {
        RECT rect{};
        SendWithBuffer(tabs, TCM_GETITEMRECT, index, &rect, sizeof rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    }
    // The tab control's visible parts list, waited for.
    static HWND ShownPartsList(HWND tabs) {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                for (HWND w : ChildrenOfClass(tabs, "SysListView32"))
                    if (::GetDlgCtrlID(w) == kPartsList && ::IsWindowVisible(w))
                        found = w;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // Whether a shown tool bar offers the command, and enabled.
    bool ShownButton(UINT command, bool* enabled) const {
        for (HWND bar : ChildrenOfClass(m_main, "ToolbarWindow32"))
            if (::IsWindowVisible(bar) && ::SendMessageA(bar, TB_COMMANDTOINDEX, command, 0) >= 0) {
                *enabled = ::SendMessageA(bar, TB_ISBUTTONENABLED, command, 0) != 0;
                return true;
            }
        return false;
    }
    std::vector<std::string> Row(HWND list, int row) {
        std::vector<std::string> cells;
        for (int column = 0; column < 9; ++column)
            if (column != 1)
                cells.push_back(ListItemText(list, row, column));
        return cells;
    }
    POINT RowPoint(HWND list, int row) {
        RECT rect{};
        rect.left = LVIR_LABEL;
        SendWithBuffer(list, LVM_GETITEMRECT, row, &rect, sizeof rect);
        POINT at{rect.left + 8, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(list, &at);
        return at;
    }

    HWND m_main = nullptr;
};

TEST_F(AshgrovePartsLaborProgram, TheThirdTabListsTheROsLinesAndCtrlCCopiesTheSelectedRows) {
    Scenario(kShop);
    HWND document = OpenRO(0, "5001");
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ASSERT_NE(tabs, nullptr);
    ClickTab(tabs, 2);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 2; }));
    HWND list = ShownPartsList(tabs);
    ASSERT_NE(list, nullptr) << "no list 2000 on the third tab";
    // The page has the template's caption, "Parts And Labor", as its tab.
    HWND page = ::GetParent(list);
    EXPECT_EQ(WindowText(page), "Parts And Labor");
    // The list fills its page.
    RECT client{}, placed{};
    ::GetClientRect(page, &client);
    ::GetWindowRect(list, &placed);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, client.left);
    EXPECT_EQ(placed.top, client.top);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom);

    const std::vector<std::pair<std::string, int>> columns = {
        {"Item", 52},      {"P/L", 47},          {"Part Number/Tech", 156},
        {"Line Code", 90}, {"Description", 295}, {"Qty/Units", 90},
        {"Inventory", 88}, {"Sale Price", 85},   {"Core Charge", 102}};
    for (int c = 0; c < 9; ++c) {
        const ColumnInfo info = Column(list, c);
        EXPECT_EQ(info.caption, columns[c].first);
        EXPECT_EQ(info.width, columns[c].second) << info.caption;
        EXPECT_EQ(info.format, c == 7 ? LVCFMT_RIGHT : LVCFMT_LEFT) << info.caption;
    }

    // Item, Part Number/Tech, Line Code, Description, Qty/Units, Inventory,
    // Sale Price, Core Charge.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "BP-100", "P", "Brake pads front", "2 each", "4", "$89.95", "Core"},
        {"2", "Miller,Pat 7", "", "Replace front pads", "1.5 hours", "", "", ""},
        {"", "Chan,Lee 8", "", "", "", "", "", ""},
        {"3", "BF-1", "P", "Brake fluid", "1.50 each", "2.50", "$12.50", ""},
        {"4", "Sublet", "", "Alignment at partner", "", "", "$45.00", ""},
        {"5", "SS-9", "", "Shop supplies", "", "", "$4.25", ""},
        {"6", "Part-Price Discount", "", "Parts discount", "", "", "", ""},
        {"7", "Labor-Price Discount", "", "Labor discount", "", "", "$-5.00", ""},
        {"8", "", "", "Hazardous waste fee", "", "", "$3.00", ""},
    };
    ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(Row(list, static_cast<int>(r)), rows[r]) << "row " << r;

    // Tech Notes is there for an RO from the browse list with lines.
    bool enabled = false;
    EXPECT_TRUE(WaitUntil([&] { return ShownButton(kTechNotes, &enabled) && enabled; }, 10000))
        << "Tech Notes not enabled";

    // The user picks rows 1 and 3 (Ctrl+click) and presses Ctrl+C.
    EmptyTheClipboard();
    Click(RowPoint(list, 0));
    ASSERT_TRUE(WaitUntil([&] {
        return ::SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 0;
    })) << "the click did not select the first row";
    Key(VK_CONTROL, false);
    Click(RowPoint(list, 3));
    Key(VK_CONTROL, true);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 2; }));
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_parts_and_labor.bmp")));
    Key(VK_CONTROL, false);
    Key('C', false);
    Key('C', true);
    Key(VK_CONTROL, true);
    const std::string expected = "1\t\tBP-100\tP\tBrake pads front\t2 each\t4\t$89.95\tCore\r\n"
                                 "3\t\tBF-1\tP\tBrake fluid\t1.50 each\t2.50\t$12.50\t";
    std::string copied;
    EXPECT_TRUE(WaitUntil(
        [&] {
            copied = ClipboardText();
            return copied == expected;
        },
        10000))
        << copied;

    // A column the user widened is the width of the next page: the page
    // writes its nine widths when the document closes.
    const std::string widthsKey = kProduct + "\\AG_Plenmoor\\PartsLabor";
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, 4, MAKELPARAM(240, 0));
    ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitUntil([&] {
        // A question about saving is answered No.
        if (HWND box = program.WaitForMessageBox(0))
            ::PostMessageA(box, WM_COMMAND, IDNO, 0);
        return !::IsWindow(document);
    }));
    EXPECT_EQ(kvtest::ReadRaw(widthsKey, "Count").AsDword(), 9u);
    EXPECT_EQ(kvtest::ReadRaw(widthsKey, "Width5").AsDword(), 240u);
    EXPECT_EQ(kvtest::ReadRaw(widthsKey, "Width9").AsDword(), 102u);
}

TEST_F(AshgrovePartsLaborProgram, AnROWithoutLinesListsNothingAndLeavesTechNotesDisabled) {
    Scenario(kShop);
    HWND document = OpenRO(1, "5002");
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 2);
    HWND list = ShownPartsList(tabs);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
    bool enabled = true;
    EXPECT_TRUE(WaitUntil([&] { return ShownButton(kTechNotes, &enabled) && !enabled; }, 10000))
        << "Tech Notes enabled for an RO without lines";
}

TEST_F(AshgrovePartsLaborProgram, TheVehicleHistoryTabReadsTheVisitsOfTheDocumentsRO) {
    Scenario(kShop);
    HWND document = OpenRO(0, "5001");
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    // The first history record asked for RO handle 1, once the document
    // knows its RO.
    auto asked = [&] { return ReadAll(m_log).find("detail 29 1\r\n") != std::string::npos; };
    EXPECT_TRUE(WaitUntil(asked, 10000)) << ReadAll(m_log);
    // Never for an RO the document did not know yet.
    EXPECT_EQ(ReadAll(m_log).find("detail 29 0\r\n"), std::string::npos) << ReadAll(m_log);
    HWND tabs = DescendantOfClass(document, "SysTabControl32");
    ClickTab(tabs, 4);
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 4; }));
    ::RedrawWindow(m_main, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(m_main, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_agdoc_history_visits.bmp")));
}

} // namespace
