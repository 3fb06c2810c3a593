// Kelvarin.exe under Xvfb with the Ashgrove integration active over the
// LedgerPlus stand-in: the browser command opens the browser with the
// scenario's technicians and open ROs; the shop's users become the
// scenario's technicians.
#include "AshgroveProgram.h"
#include "StoredUsers.h"

#include <algorithm>

namespace {

using namespace kvashgrove;


std::vector<std::string> ComboEntries(HWND main) {
    std::vector<std::string> entries;
    for (HWND combo : ChildrenOfClass(main, "ComboBox")) {
        if (::GetDlgCtrlID(combo) != kUserCombo)
            continue;
        const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            if (::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) < 255)
                ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            char narrow[512] = {};
            ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
            entries.emplace_back(narrow);
        }
    }
    return entries;
}

// The bar's entries in alphabetical order (the bar sorts them itself).
std::vector<std::string> SortedEntries(HWND main) {
    std::vector<std::string> entries = ComboEntries(main);
    std::sort(entries.begin(), entries.end());
    return entries;
}

const char kBrowserShop[] = "technician 7 3 Pat|Miller\n"
                            "technician 9 3 Lee|Chan\n"
                            "ro 101 5001 2\n"
                            "customer = Ann Fox|Fox|Ann|||||||\n"
                            "vehicle = 2004|Ford|Focus|2.0L||||||\n"
                            "technicians = 7\n"
                            "ro 102 5002 2\n"
                            "technicians = 9\n"
                            "ro 103 5003 3\n"
                            "ro 104 0 2\n";

// The browser command opens the browser over the stand-in: the tree holds
// the root and the technicians, the browse list exactly the repair orders
// (order type 2) in the server's order, the RO without a number by its
// handle, in nine columns at their default widths.
TEST_F(AshgroveBrowserProgram, TheBrowserCommandListsTechniciansAndOpenROs) {
    Scenario(kBrowserShop);
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(HasToolbarButton(main, kAshgroveROList))
        << "the Ashgrove integration is not active";
    ::PostMessageA(main, WM_COMMAND, kAshgroveROList, 0);
    auto control = [&](int id) -> HWND {
        for (HWND w : ChildrenOfClass(main, id == 1162 ? "SysTreeView32" : "SysListView32"))
            if (::GetDlgCtrlID(w) == id)
                return w;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return control(1162) && control(1163); }, 20000));
    HWND tree = control(1162);
    HWND list = control(1163);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(tree, TVM_GETCOUNT, 0, 0) == 3; }, 10000));
    const std::vector<std::string> repairOrders = {"5001", "5002", "104"};
    EXPECT_TRUE(WaitUntil([&] { return FirstColumn(list) == repairOrders; }, 10000));
    EXPECT_EQ(FirstColumn(list), repairOrders) << "server calls:\n" << ReadAll(m_log);
    HWND header = ::GetWindow(list, GW_CHILD);
    EXPECT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 9);
    EXPECT_EQ(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 53);
    EXPECT_EQ(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 2, 0), 153);
    EXPECT_TRUE(::IsWindowVisible(list));
}

const char kTechnicians[] = "technician 7 3 Pat|Miller\n"
                            "technician 8 2 Robin|Desk\n"
                            "technician 9 3 Lee|Chan\n";

TEST_F(AshgroveBrowserProgram, TheUserBarListsExactlyTheScenariosTechnicians) {
    kvtest::StoreUser(4, "Smith", "John", "42");
    Scenario(kTechnicians);
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> expected = {"Chan, Lee [9]", "Generic User", "Miller, Pat [7]"};
    EXPECT_TRUE(WaitUntil([&] { return SortedEntries(main) == expected; }, 20000));
    EXPECT_EQ(SortedEntries(main), expected);
}

TEST_F(AshgroveBrowserProgram, ARefusedTechnicianLoadIsShownOnceAndKeepsTheUsers) {
    kvtest::StoreUser(4, "Smith", "John", "42");
    Scenario(std::string(kTechnicians) + "fault technicians 7 0 0x80041004\n");
    ASSERT_TRUE(program.Start());
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Error:  LedgerControls database connection failed.");
    CloseMessageBox(box);
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> kept = {"Generic User", "Smith, John [42]"};
    EXPECT_TRUE(WaitUntil([&] { return SortedEntries(main) == kept; }, 20000));
    EXPECT_EQ(SortedEntries(main), kept);
    EXPECT_EQ(program.WaitForMessageBox(2000), nullptr) << "shown once";
}

} // namespace
