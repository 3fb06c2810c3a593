// The Search Files dialog in the test process: its first Look In, the
// search's results, status and preview, the history, Stop, closing in the
// middle of a search, the prefill from a repair-order summary and Open File.
#include "EvnSearchTestSupport.h"
#include "MessageBoxScript.h"

#include "documents/ROWInfo.h"
#include "documents/SearchFilesDlg.h"
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "shell/tests/RegTestUtil.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace searchtest;

namespace {

// Carries the wanted id into the enumeration and the match back out, since EnumChildWindows hands
// its callback one LPARAM.
struct DescendantSearch {
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first window with the id wins.
BOOL CALLBACK TakeDescendant(HWND child, LPARAM data) {
    auto* s = reinterpret_cast<DescendantSearch*>(data);
    if (::GetDlgCtrlID(child) == s->id) {
        s->found = child;
        return FALSE;
    }
    return TRUE;
}

// GetDlgItem looks at direct children; EnumChildWindows also goes into their children, which
// reaches controls nested in a pane. The result is null when no window has the id.
HWND FindDescendant(HWND parent, int id) {
    DescendantSearch search{id, nullptr};
    ::EnumChildWindows(parent, TakeDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The zeroed buffer makes a window without text, or a failed call, give an empty string. Text
// beyond 1023 characters is cut.
std::string WindowText(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

// Dispatches what is queued, including messages posted by the handlers it runs, and returns
// without waiting once the queue is empty.
void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Runs the dialog against the real user preferences key, saved and emptied for the test. The
// callbacks given to the dialog record into this fixture and take their answers from it. A test
// sets its fields first, then calls Open itself.
class SearchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The window classes must be registered before the dialog is created, or a template that
        // uses them cannot be.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        // The snapshot has to come before DeleteTree; taken after it, there would be nothing of
        // the user's preferences left to keep.
        m_user = std::make_unique<kvtest::KeySnapshot>(kUser);
        kvtest::DeleteTree(kUser);
        saveDir = NewFolder("save");
        settings = std::make_unique<CKelvarinSettings>();
        settings->Load();
        settings->SetSaveDirectory(saveDir.c_str());
    }
    void TearDown() override {
        // The window may be gone already, or the dialog never made, when a test destroyed it
        // itself or stopped early.
        if (dialog && dialog->m_hWnd)
            dialog->DestroyWindow();
        // The dialog holds the raw settings pointer, so it goes before the settings. The key's
        // snapshot goes last, after both of its users.
        dialog.reset();
        Pump();
        settings.reset();
        m_user.reset();
    }

    // The callbacks capture the fixture and read its fields when called, so a test can change the
    // answers while the dialog is open. ASSERT_TRUE needs a function returning void, hence no
    // result.
    void Open() {
        dialog = std::make_unique<CSearchFilesDlg>(
            settings.get(),
            [this](const CString& path, bool& alreadyOpen) {
                opened.emplace_back(static_cast<LPCSTR>(path));
                alreadyOpen = answerAlreadyOpen;
                return true;
            },
            [this](CString texts[5]) {
                for (int i = 0; i < 5; ++i)
                    texts[i] = summary[i].c_str();
                return summaryResult;
            });
        // Set before the window is created, so that a beep during creation would be recorded too.
        dialog->SetBeepHandler([this](UINT type) { beeps.push_back(type); });
        ASSERT_TRUE(dialog->CreateModeless(nullptr));
        dialog->ShowWindow(SW_SHOW);
        Pump();
    }
    HWND Item(int id) const { return ::GetDlgItem(dialog->m_hWnd, id); }
    std::string Text(int id) const { return WindowText(Item(id)); }
    void SetText(int id, const std::string& text) { ::SetWindowTextA(Item(id), text.c_str()); }
    // Sends the command a button would send. The handler has run when this returns, and a disabled
    // button does not block it, so tests can also press past a limit.
    void Click(int id) {
        ::SendMessageA(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(id)));
    }
    // Find Now, then pumps until the dialog is idle again (20 s at most).
    bool FindNow() {
        Click(IDC_SEARCH_FIND_NOW);
        const DWORD start = ::GetTickCount();
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to
        // zero.
        while (dialog->GetState() == CSearchFilesDlg::Searching &&
               ::GetTickCount() - start < 20000) {
            // The dialog gets its messages through this pump. The wait after it ends on new input
            // or after 20 ms, so the state and the time limit are checked again even in silence.
            Pump();
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        Pump();
        // True means that no search is running any more, not that it found files: a failed search
        // also gives true.
        return dialog->GetState() != CSearchFilesDlg::Searching;
    }
    int Rows() const { return ListView_GetItemCount(Item(IDC_SEARCH_RESULTS)); }
    // Columns count from zero: 0 is the name, 1 the folder, 2 the size and 3 the modified time.
    std::string Cell(int row, int column) const {
        char text[MAX_PATH] = {};
        ListView_GetItemText(Item(IDC_SEARCH_RESULTS), row, column, text, MAX_PATH);
        return text;
    }
    // Reads the drop-down rows, whereas Text gives the edit field. A failed count is -1, which
    // leaves the list empty.
    std::vector<std::string> LookInList() const {
        std::vector<std::string> rows;
        const int count =
            static_cast<int>(::SendMessageA(Item(IDC_SEARCH_LOOK_IN), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[MAX_PATH] = {};
            ::SendMessageA(Item(IDC_SEARCH_LOOK_IN), CB_GETLBTEXT, i,
                           reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }
    // Asks the settings and not the dialog, so the tests see what was stored.
    CSearchHistoryArray History() const {
        CSearchHistoryArray entries;
        settings->GetSearchHistory(entries);
        return entries;
    }
    // Three customers contain "Smith", one of them in a sub-folder, and one is "Jones". Just
    // one.evn has all four sections that the preview test reads.
    std::string Fixture() {
        const std::string folder = NewFolder("dlg");
        WriteEventFile(folder + "\\one.evn", {{kROWVehicle, {"2004", "Ford", "F150", "4x4"}},
                                              {kROWCustomer, {"John Smith"}},
                                              {kROWRepairOrder, {"RO 17"}},
                                              {kROWSymptoms, {"No start when cold"}}});
        WriteEventFile(folder + "\\two.evn",
                       {{kROWVehicle, {"2001", "Ford", "Ranger"}}, {kROWCustomer, {"Ann Smith"}}});
        ::CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
        WriteEventFile(folder + "\\sub\\three.evn", {{kROWCustomer, {"Smith"}}});
        WriteEventFile(folder + "\\other.evn", {{kROWCustomer, {"Jones"}}});
        return folder;
    }

    static constexpr char kUser[] =
        "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
    // Declared before the settings and the dialog, so it is destroyed after them even without
    // TearDown.
    std::unique_ptr<kvtest::KeySnapshot> m_user;
    std::unique_ptr<CKelvarinSettings> settings;
    std::unique_ptr<CSearchFilesDlg> dialog;
    std::string saveDir;
    std::vector<std::string> opened;
    bool answerAlreadyOpen = false;
    std::vector<UINT> beeps;
    // In order: vehicle, customer, repair order, symptoms, technician. The vehicle text is itself
    // split at semicolons.
    std::string summary[5];
    CSearchFilesDlg::SummaryResult summaryResult = CSearchFilesDlg::NoBrowser;
};

TEST_F(SearchFiles, FirstOpeningOffersTheSaveFolderAndTheColumns) {
    // A stored folder with or without its trailing backslash must give the same single entry, with
    // one backslash before the pattern.
    for (const std::string& stored : {saveDir, saveDir + "\\"}) {
        settings->SetSaveDirectory(stored.c_str());
        Open();
        EXPECT_EQ(LookInList(), std::vector<std::string>{saveDir + "\\*.evn"}) << stored;
        EXPECT_EQ(Text(IDC_SEARCH_LOOK_IN), saveDir + "\\*.evn");
        EXPECT_EQ(WindowText(dialog->m_hWnd), "Search Files");
        EXPECT_EQ(Text(IDC_SEARCH_MODE), "Match All");
        EXPECT_EQ(::IsDlgButtonChecked(dialog->m_hWnd, IDC_SEARCH_SUBFOLDERS), BST_CHECKED);
        EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_STOP)));
        EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_OPEN_FILE)));
        EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_BACK)));
        HWND header = ListView_GetHeader(Item(IDC_SEARCH_RESULTS));
        std::vector<std::string> headings;
        for (int i = 0; i < Header_GetItemCount(header); ++i) {
            char text[64] = {};
            HDITEMA item{};
            // The header copies the text into the caller's buffer, so the mask, the buffer and its
            // size must be set before the call.
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            Header_GetItem(header, i, &item);
            headings.emplace_back(text);
        }
        EXPECT_EQ(headings, (std::vector<std::string>{"Name", "In Folder", "Size", "Modified"}));
        dialog->DestroyWindow();
        dialog.reset();
    }
}

TEST_F(SearchFiles, ResultsArriveWithStatusAndTheSelectedOneShowsItsSections) {
    const std::string folder = Fixture();
    Open();
    SetText(IDC_SEARCH_LOOK_IN, folder);
    SetText(IDC_SEARCH_CUSTOMER, "smith");
    ASSERT_TRUE(FindNow());
    EXPECT_EQ(Text(IDC_SEARCH_STATUS), " 3 file(s) found");
    ASSERT_EQ(Rows(), 3);
    EXPECT_TRUE(beeps.empty()) << "a search that found files is no error";
    // The files of a folder come before those of its sub-folders.
    EXPECT_EQ(Cell(2, 0), "three.evn");
    EXPECT_EQ(Cell(2, 1), folder + "\\sub");
    // The order of one.evn and two.evn is left open; the row is looked up, and the next line
    // proves the guess.
    int one = Cell(0, 0) == "one.evn" ? 0 : 1;
    ASSERT_EQ(Cell(one, 0), "one.evn");
    EXPECT_EQ(Cell(one, 1), folder);
    // The time depends on the run, so it is just checked for being there.
    EXPECT_FALSE(Cell(one, 3).empty());
    ListView_SetItemState(Item(IDC_SEARCH_RESULTS), one, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_OPEN_FILE)));
    // The expected texts end in a space because the pane puts one after each value: "2004",
    // "Ford", "F150", "4x4" become "2004 Ford F150 4x4 ".
    EXPECT_EQ(WindowText(FindDescendant(dialog->m_hWnd, IDC_FILE_INFO_VEHICLE)),
              "2004 Ford F150 4x4 ");
    EXPECT_EQ(WindowText(FindDescendant(dialog->m_hWnd, IDC_FILE_INFO_CUSTOMER)), "John Smith ");
    EXPECT_EQ(WindowText(FindDescendant(dialog->m_hWnd, IDC_FILE_INFO_RO)), "RO 17 ");
    EXPECT_EQ(WindowText(FindDescendant(dialog->m_hWnd, IDC_FILE_INFO_SYMPTOMS)),
              "No start when cold ");
    // Open File hands the path on and hides the dialog.
    Click(IDC_SEARCH_OPEN_FILE);
    EXPECT_EQ(opened, std::vector<std::string>{folder + "\\one.evn"});
    EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd));
    // An already open one came forward: the dialog stays.
    dialog->ShowWindow(SW_SHOW);
    answerAlreadyOpen = true;
    Click(IDC_SEARCH_OPEN_FILE);
    // The path is handed on a second time; it is the answer alreadyOpen that keeps the dialog
    // visible and makes it beep.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd));
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONHAND});
    // A search that finds nothing beeps.
    SetText(IDC_SEARCH_CUSTOMER, "nobody");
    ASSERT_TRUE(FindNow());
    EXPECT_EQ(Text(IDC_SEARCH_STATUS), " 0 file(s) found");
    // One beep from the file already open, one from the empty search.
    EXPECT_EQ(beeps.size(), 2u);
    // New Search empties the criteria, the results and the pane.
    Click(IDC_SEARCH_NEW);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(Text(IDC_SEARCH_CUSTOMER), "");
    EXPECT_EQ(WindowText(FindDescendant(dialog->m_hWnd, IDC_FILE_INFO_VEHICLE)), "");
    EXPECT_TRUE(kvtest::ScriptedMessageBoxes::Get().Shown().empty());
}

TEST_F(SearchFiles, AnEmptyOrMissingLookInIsRefused) {
    Open();
    kvtest::ScriptedMessageBoxes::Get().Reset({IDOK});
    SetText(IDC_SEARCH_LOOK_IN, "");
    Click(IDC_SEARCH_FIND_NOW);
    auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Folder not selected for search");
    // The refusal happens within the click: no search starts and no history entry is stored.
    EXPECT_EQ(dialog->GetState(), CSearchFilesDlg::Idle);
    EXPECT_EQ(History().GetSize(), 0);
    // Starts the record of boxes anew, so the count of one below is for the second refusal alone.
    kvtest::ScriptedMessageBoxes::Get().Reset({IDOK});
    SetText(IDC_SEARCH_LOOK_IN, NewFolder("gone") + "\\missing\\*.evn");
    ASSERT_TRUE(FindNow());
    shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 1u);
    // Compares the first 28 characters and leaves the rest of the message open.
    EXPECT_EQ(shown[0].text.substr(0, 28), "The search cannot be perform");
    EXPECT_EQ(Text(IDC_SEARCH_STATUS), " 0 file(s) found");
    // The beeps are not reset between the two cases, so a single one proves that the empty Look In
    // was silent.
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONHAND}) << "only the failed search beeps";
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_FIND_NOW)));
}

TEST_F(SearchFiles, HistoryKeepsTenDistinctSearchesNewestFirst) {
    const std::string folder = NewFolder("hist");
    Open();
    SetText(IDC_SEARCH_LOOK_IN, folder);
    SetText(IDC_SEARCH_MAKE, "Ford");
    ASSERT_TRUE(FindNow());
    ASSERT_TRUE(FindNow());
    // The same search run twice makes one entry.
    ASSERT_EQ(History().GetSize(), 1);
    EXPECT_EQ(dialog->GetHistoryPosition(), 0);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_BACK)));
    // With "Ford" this makes eleven distinct searches, one more than the history holds, so the
    // oldest falls out.
    for (int i = 1; i <= 10; ++i) {
        SetText(IDC_SEARCH_MAKE, "Make" + std::to_string(i));
        ASSERT_TRUE(FindNow());
    }
    CSearchHistoryArray entries = History();
    ASSERT_EQ(entries.GetSize(), 10);
    EXPECT_EQ(std::string(entries[0].m_strVehicleMake), "Make10");
    EXPECT_EQ(std::string(entries[9].m_strVehicleMake), "Make1"); // "Ford" dropped
    EXPECT_EQ(std::string(entries[0].m_strFolder), folder);
    // Twelve searches in the same folder leave one row.
    EXPECT_EQ(LookInList(), std::vector<std::string>{folder});
    // Back and Forward walk the entries.
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_BACK)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_FORWARD)));
    Click(IDC_SEARCH_BACK);
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Make9");
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_FORWARD)));
    // Make9 is at position 1 and Make1 at 9, so eight clicks reach the oldest entry. The ninth
    // goes to a disabled button and must change nothing.
    for (int i = 0; i < 9; ++i)
        Click(IDC_SEARCH_BACK);
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Make1");
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_BACK)));
    Click(IDC_SEARCH_FORWARD);
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Make2");
    // A change of user starts anew from the newest entry.
    ::SendMessageA(dialog->m_hWnd, WM_SEARCHFILES_RESET, 0, 0);
    // The position was 8 (Make2) before the reset.
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Make10");
    EXPECT_EQ(dialog->GetHistoryPosition(), 0);
}

// Many files so that the search is still running when it is stopped.
std::string ManyFiles(int count) {
    const std::string folder = NewFolder("many");
    WriteEventFile(folder + "\\f0.evn", {{kROWCustomer, {"Smith"}}});
    // Starts at 1 because f0 is the source: a count of 300 gives f0 to f299.
    for (int i = 1; i < count; ++i)
        ::CopyFileA((folder + "\\f0.evn").c_str(),
                    (folder + "\\f" + std::to_string(i) + ".evn").c_str(), FALSE);
    return folder;
}

TEST_F(SearchFiles, StopEndsTheSearchAndTheDialogStaysUsable) {
    const std::string folder = ManyFiles(300);
    Open();
    SetText(IDC_SEARCH_LOOK_IN, folder);
    SetText(IDC_SEARCH_ALL_TEXT, "smith");
    Click(IDC_SEARCH_FIND_NOW);
    // Nothing is pumped between the click and these checks, so the test sees the dialog before it
    // handles queued messages.
    EXPECT_EQ(dialog->GetState(), CSearchFilesDlg::Searching);
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_STOP)));
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_FIND_NOW)));
    Click(IDC_SEARCH_STOP);
    // The dialog is idle at once, without waiting for the worker, which is awaited separately
    // below.
    EXPECT_EQ(dialog->GetState(), CSearchFilesDlg::Idle);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_SEARCH_STOP)));
    EXPECT_TRUE(::IsWindowEnabled(Item(IDC_SEARCH_FIND_NOW)));
    ASSERT_NE(dialog->GetSearch(), nullptr);
    // The stopped worker ends on its own.
    EXPECT_TRUE(const_cast<CEvnFileSearch*>(dialog->GetSearch())->WaitForWorker(20000));
    Pump();
    // How many rows arrived before Stop depends on timing, so there is just an upper bound.
    EXPECT_LE(Rows(), 300);
    // A new search runs to its end.
    SetText(IDC_SEARCH_LOOK_IN, folder + "\\f1*.evn");
    ASSERT_TRUE(FindNow());
    // 1 + 10 + 100 files; rows left over from the stopped search would raise the count.
    EXPECT_EQ(Rows(), 111); // f1, f10-f19, f100-f199
    EXPECT_EQ(Text(IDC_SEARCH_STATUS), " 111 file(s) found");
}

TEST_F(SearchFiles, ClosingOrDestroyingMidSearchIsSafe) {
    const std::string folder = ManyFiles(300);
    // Where the worker stands when the window goes differs from run to run, so the sequence is
    // repeated.
    for (int round = 0; round < 3; ++round) {
        Open();
        SetText(IDC_SEARCH_LOOK_IN, folder);
        SetText(IDC_SEARCH_ALL_TEXT, "smith");
        Click(IDC_SEARCH_FIND_NOW);
        Click(IDCANCEL); // Close hides it
        EXPECT_FALSE(::IsWindowVisible(dialog->m_hWnd));
        Pump();
        // Close left the window alive, so it still has to be destroyed. The pump after the reset
        // dispatches what is still queued once the dialog object is gone.
        dialog->DestroyWindow();
        dialog.reset();
        Pump();
    }
}

// The dialog owns the result list's images and frees them once, with itself:
// the list's window going first must leave them alone.
TEST_F(SearchFiles, TheResultImagesOutliveTheListWindow) {
    Open();
    HIMAGELIST images = ListView_GetImageList(Item(IDC_SEARCH_RESULTS), LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(images), 1);
    dialog->DestroyWindow();
    // A list view frees its image lists with its window unless it has the LVS_SHAREIMAGELISTS
    // style; the handle must still answer here.
    EXPECT_EQ(ImageList_GetImageCount(images), 1);
    dialog.reset();
}

TEST_F(SearchFiles, ARepairOrderSummaryPrefillsTheCriteria) {
    summaryResult = CSearchFilesDlg::Summary;
    const std::string texts[5] = {"2004;Ford;F150;4x4", "Smith", "RO 9", "no start", "Bob"};
    // Filled before Open, because the criteria are expected right after opening, without a call to
    // PrefillFromRepairOrder.
    std::copy(std::begin(texts), std::end(texts), summary);
    Open();
    EXPECT_EQ(Text(IDC_SEARCH_YEAR), "2004");
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Ford");
    EXPECT_EQ(Text(IDC_SEARCH_MODEL), "F150");
    EXPECT_EQ(Text(IDC_SEARCH_OTHER), "4x4");
    EXPECT_EQ(Text(IDC_SEARCH_CUSTOMER), "Smith");
    EXPECT_EQ(Text(IDC_SEARCH_RO_INFO), "RO 9");
    EXPECT_EQ(Text(IDC_SEARCH_SYMPTOMS), "no start");
    EXPECT_EQ(Text(IDC_SEARCH_TECHNICIAN), "Bob");
    // A browser without a repair order changes nothing.
    summaryResult = CSearchFilesDlg::NoSummary;
    SetText(IDC_SEARCH_MAKE, "Dodge");
    dialog->PrefillFromRepairOrder();
    // The summary texts still say "Ford", so it is the result value that decides whether they are
    // used.
    EXPECT_EQ(Text(IDC_SEARCH_MAKE), "Dodge");
    CString parts[4];
    CSearchFilesDlg::SplitVehicleSummary("2004;Ford;F150;4x4;crew", parts);
    // Only the first three semicolons split; the fourth part keeps the rest, further semicolons
    // included.
    EXPECT_EQ(std::string(parts[3]), "4x4;crew");
    CSearchFilesDlg::SplitVehicleSummary("2004;Ford", parts);
    EXPECT_EQ(std::string(parts[1]), "Ford");
    // This part held "F150" from the call before, so missing parts must be emptied and not left
    // alone.
    EXPECT_EQ(std::string(parts[2]), "");
}

} // namespace
