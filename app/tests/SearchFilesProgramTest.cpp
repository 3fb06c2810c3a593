// File > Search in the real Kelvarin.exe: three event files found, one of
// them held open by the program and one by another process; the selected
// result's sections in the pane (also of the file the program holds open),
// every column inside the list; Open File of the open one brings it forward,
// Open File of another one the search read opens it; a missing folder says so.
#include "EvnSearchTestSupport.h"
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "kvtesting/Artifacts.h"

#include "documents/ROWInfo.h"
#include "resource.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;

// Frames of event files (the search's fixtures), whatever else start-up shows.
int EventFileWindows(HWND main) {
    int count = 0;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (WindowText(c).find(".evn") != std::string::npos ||
                WindowText(c).find("held") != std::string::npos)
                ++count;
    return count;
}

// A message box of the program other than the Search Files dialog.
HWND WaitForBox(const KelvarinProcess& program, HWND dialog, DWORD ms) {
    for (DWORD start = ::GetTickCount();; ::Sleep(100)) {
        for (HWND w : program.TopLevelWindows()) {
            char cls[32] = {};
            ::GetClassNameA(w, cls, sizeof(cls));
            if (w != dialog && std::string(cls) == "#32770" && ::IsWindowVisible(w))
                return w;
        }
        if (::GetTickCount() - start >= ms)
            return nullptr;
    }
}

bool WaitFor(const std::function<bool()>& condition, DWORD ms = 20000) {
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < ms; ::Sleep(100))
        if (condition())
            return true;
    return condition();
}

class ProgramSearch : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "search";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* name : {"held.evn", "other.evn", "free.evn", "nomatch.evn"})
            ::DeleteFileA((folder + "\\" + name).c_str());
        searchtest::WriteEventFile(folder + "\\held.evn", {{kROWCustomer, {"Smith"}}});
        searchtest::WriteEventFile(folder + "\\other.evn", {{kROWVehicle, {"2001", "Dodge", "Ram"}},
                                                            {kROWCustomer, {"Ann Smith"}}});
        searchtest::WriteEventFile(folder + "\\free.evn",
                                   {{kROWVehicle, {"2004", "Ford", "F150", "4x4"}},
                                    {kROWCustomer, {"John Smith"}},
                                    {kROWRepairOrder, {"RO 17"}},
                                    {kROWSymptoms, {"No start when cold"}}});
        searchtest::WriteEventFile(folder + "\\nomatch.evn", {{kROWCustomer, {"Jones"}}});
    }
    void TearDown() override {
        program.Kill();
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
    }
    // Starts the program on held.evn and opens File > Search.
    void OpenSearch() {
        ASSERT_TRUE(program.Start("\"" + folder + "\\held.evn\""));
        main = program.WaitForMainWindow(kStartMs);
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(WaitFor([&] { return EventFileWindows(main) == 1; }, 30000));
        ::PostMessageA(main, WM_COMMAND, ID_FILE_SEARCH, 0);
        dialog = WaitForWindowTitled(program, "Search Files", 20000);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(dialog) != FALSE; }));
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog, id); }
    void Click(int id) {
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(id)));
    }
    void Select(int row) {
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendWithBuffer(Item(IDC_SEARCH_RESULTS), LVM_SETITEMSTATE, row, &item, sizeof(item));
    }
    // An edit keeps its text itself: asked by message, not by window title.
    std::string PaneText(int id) const {
        char text[512] = {};
        ::SendMessageA(DescendantOfClass(dialog, "Edit", id), WM_GETTEXT, sizeof(text),
                       reinterpret_cast<LPARAM>(text));
        return text;
    }

    KelvarinProcess program;
    std::string folder;
    HWND main = nullptr, dialog = nullptr;
    HANDLE writer = INVALID_HANDLE_VALUE;
};

TEST_F(ProgramSearch, FindsFilesHeldOpenAndOpensResults) {
    // Another program writes other.evn and lets others read it.
    writer = ::CreateFileA((folder + "\\other.evn").c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    OpenSearch();
    ::SendMessageA(Item(IDC_SEARCH_LOOK_IN), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(folder.c_str()));
    ::SendMessageA(Item(IDC_SEARCH_CUSTOMER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("smith"));
    Click(IDC_SEARCH_FIND_NOW);
    ASSERT_TRUE(WaitFor([&] { return WindowText(Item(IDC_SEARCH_STATUS)) == " 3 file(s) found"; }))
        << WindowText(Item(IDC_SEARCH_STATUS));
    HWND list = Item(IDC_SEARCH_RESULTS);
    ASSERT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(WaitForBox(program, dialog, 500), nullptr);

    // Every column shows inside the list: none runs past the dialog's edge.
    RECT listClient{};
    ::GetClientRect(list, &listClient);
    int columnsWidth = 0;
    for (int column = 0; column < 4; ++column) {
        const int width = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
        EXPECT_GT(width, 40) << "column " << column;
        columnsWidth += width;
    }
    EXPECT_LE(columnsWidth, listClient.right);
    RECT listRect{}, dialogClient{};
    ::GetWindowRect(list, &listRect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&listRect), 2);
    ::GetClientRect(dialog, &dialogClient);
    EXPECT_LE(listRect.right, dialogClient.right);

    // Find free.evn by its pane: every pane shows its sections.
    int freeRow = -1;
    for (int row = 0; row < 3 && freeRow < 0; ++row) {
        Select(row);
        if (WaitFor([&] { return PaneText(IDC_FILE_INFO_VEHICLE) == "2004 Ford F150 4x4 "; }, 3000))
            freeRow = row;
    }
    ASSERT_GE(freeRow, 0) << "no result showed free.evn's sections";
    EXPECT_EQ(PaneText(IDC_FILE_INFO_CUSTOMER), "John Smith ");
    EXPECT_EQ(PaneText(IDC_FILE_INFO_RO), "RO 17 ");
    EXPECT_EQ(PaneText(IDC_FILE_INFO_SYMPTOMS), "No start when cold ");
    SaveScreenshot(kvtest::ArtifactPath("search-files-preview.bmp"));

    // The file the program itself holds open previews too, and the previous
    // file's texts go.
    int heldRow = -1;
    for (int row = 0; row < 3 && heldRow < 0; ++row) {
        Select(row);
        if (WaitFor([&] { return PaneText(IDC_FILE_INFO_CUSTOMER) == "Smith "; }, 3000))
            heldRow = row;
    }
    ASSERT_GE(heldRow, 0) << "the file the program holds open showed no sections";
    EXPECT_EQ(PaneText(IDC_FILE_INFO_VEHICLE), "");
    EXPECT_EQ(PaneText(IDC_FILE_INFO_RO), "");
    EXPECT_EQ(PaneText(IDC_FILE_INFO_SYMPTOMS), "");
    Select(freeRow);
    ASSERT_TRUE(
        WaitFor([&] { return PaneText(IDC_FILE_INFO_VEHICLE) == "2004 Ford F150 4x4 "; }, 3000));

    // The result the search just read opens in the program.
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Item(IDC_SEARCH_OPEN_FILE)) != FALSE; }));
    Click(IDC_SEARCH_OPEN_FILE);
    EXPECT_TRUE(WaitFor([&] { return EventFileWindows(main) == 2; }, 30000));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(dialog); }));
    EXPECT_EQ(WaitForBox(program, dialog, 1000), nullptr) << "opening said something";
}

// The search's worker thread reads note records through the note control.
TEST_F(ProgramSearch, AWordOfANoteRecordFindsItsFile) {
    // The dialog keeps its criteria as a setting: the other cases get theirs back.
    kvtest::KeySnapshot history(
        "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Search History");
    searchtest::WriteEventFileWithRecords(folder + "\\free.evn", {{kROWCustomer, {"Pat Doe"}}},
                                          {{"Note", "Coolant leak at the water pump"}});
    OpenSearch();
    ::SendMessageA(Item(IDC_SEARCH_LOOK_IN), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(folder.c_str()));
    for (int id :
         {IDC_SEARCH_YEAR, IDC_SEARCH_MAKE, IDC_SEARCH_MODEL, IDC_SEARCH_OTHER, IDC_SEARCH_CUSTOMER,
          IDC_SEARCH_RO_INFO, IDC_SEARCH_SYMPTOMS, IDC_SEARCH_TECHNICIAN})
        ::SendMessageA(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ::SendMessageA(Item(IDC_SEARCH_ALL_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("coolant"));
    Click(IDC_SEARCH_FIND_NOW);
    ASSERT_TRUE(WaitFor([&] { return WindowText(Item(IDC_SEARCH_STATUS)) == " 1 file(s) found"; }))
        << WindowText(Item(IDC_SEARCH_STATUS));
    EXPECT_EQ(WaitForBox(program, dialog, 500), nullptr);
    Select(0);
    ASSERT_TRUE(WaitFor([&] { return PaneText(IDC_FILE_INFO_CUSTOMER) == "Pat Doe "; }, 3000))
        << PaneText(IDC_FILE_INFO_CUSTOMER);
}

TEST_F(ProgramSearch, OpenFileOfAnOpenResultBringsItForward) {
    OpenSearch();
    const std::string lookIn = folder + "\\held*.evn";
    ::SendMessageA(Item(IDC_SEARCH_LOOK_IN), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(lookIn.c_str()));
    Click(IDC_SEARCH_FIND_NOW);
    ASSERT_TRUE(WaitFor([&] { return WindowText(Item(IDC_SEARCH_STATUS)) == " 1 file(s) found"; }))
        << WindowText(Item(IDC_SEARCH_STATUS));
    Select(0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Item(IDC_SEARCH_OPEN_FILE)) != FALSE; }));
    Click(IDC_SEARCH_OPEN_FILE);
    EXPECT_EQ(WaitForBox(program, dialog, 1500), nullptr) << "the open file was refused";
    EXPECT_EQ(EventFileWindows(main), 1);
}

TEST_F(ProgramSearch, AMissingFolderSaysSoAndTheDialogReturnsToIdle) {
    OpenSearch();
    const std::string lookIn = folder + "\\missing\\*.evn";
    ::SendMessageA(Item(IDC_SEARCH_LOOK_IN), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(lookIn.c_str()));
    Click(IDC_SEARCH_FIND_NOW);
    HWND box = WaitForBox(program, dialog, 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "The search cannot be performed, because the directory specified "
                               "in the 'Look In' field does not exist.\n");
    CloseMessageBox(box);
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(Item(IDC_SEARCH_FIND_NOW)) != FALSE; }));
}

} // namespace
