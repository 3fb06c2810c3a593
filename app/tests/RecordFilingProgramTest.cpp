// Records filed from the diagnostics tab in the real Kelvarin.exe: a memo
// typed into the memo dialog's note control and a picture pasted from the
// clipboard, each
// followed through to the record stored in the saved file and loaded back.
#include "ClipboardWait.h"
#include "DiagnosticsTabProgram.h"
#include "NoteEdits.h"
#include "RegTestUtil.h"

#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr UINT kNewMemo = 133;
constexpr UINT kEditPaste = 57637;
constexpr UINT kImportFromFile = 132;
constexpr int kMemoAdd = 1042;

const std::vector<MadeRecord> kOneRecord = {
    {"base", "Live Data", 45000.50, false, {{2, L"base text"}}, false},
};

const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kToolbarState[] = "Vertical Toolbar State";

// The system open dialog of the program's Import from File.
HWND WaitForOpenDialog(const KelvarinProcess& program) {
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            dialog = program.WaitForMessageBox(100);
            return dialog && ::IsWindowVisible(dialog) && ::GetDlgItem(dialog, IDOK);
        },
        kWaitMs);
    return dialog;
}

// Types the name into the dialog's file name box and presses Open.
void ChooseTyped(HWND dialog, const std::string& name) {
    HWND box = ::GetDlgItem(dialog, 1148);
    if (!box)
        box = ::GetDlgItem(dialog, 1152);
    ::SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

class ProgramRecordFiling : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(tab.WriteFile(kOneRecord)); }
    void TearDown() override { tab.program.Kill(); }

    // New Memo: the dialog and the edit of the note control in it.
    bool OpenMemo(HWND& dialog, HWND& noteEdit) {
        ::PostMessageA(tab.main, WM_COMMAND, kNewMemo, 0);
        dialog = nullptr;
        noteEdit = nullptr;
        return WaitUntil(
            [&] {
                for (HWND w : tab.program.TopLevelWindows())
                    if (::IsWindowVisible(w) && WindowText(w).rfind("New Memo", 0) == 0)
                        dialog = w;
                noteEdit = dialog ? NoteEditIn(dialog, kMemoNoteId) : nullptr;
                return dialog && noteEdit;
            },
            kWaitMs);
    }
    bool AddEnabled(HWND dialog) { return ::IsWindowEnabled(::GetDlgItem(dialog, kMemoAdd)); }
    bool Gone(HWND dialog) {
        return WaitUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); },
                         kWaitMs);
    }

    DiagnosticsTabProgram tab{"recordfiling"};
};

TEST_F(ProgramRecordFiling, AMemoIsFiledAsANoteRecordOnlyByAddToDocument) {
    ASSERT_TRUE(tab.Open());
    HWND dialog = nullptr, typed = nullptr;
    // Cancel files nothing, also with text.
    ASSERT_TRUE(OpenMemo(dialog, typed));
    EXPECT_FALSE(AddEnabled(dialog));
    ASSERT_TRUE(TypeIntoNote(typed, "never filed"));
    EXPECT_TRUE(WaitUntil([&] { return AddEnabled(dialog); }, kWaitMs));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(Gone(dialog));
    // The close box of an empty memo files nothing either.
    ASSERT_TRUE(OpenMemo(dialog, typed));
    EXPECT_FALSE(AddEnabled(dialog));
    ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Gone(dialog));
    // Typed, emptied and typed again: Add to Document files it.
    ASSERT_TRUE(OpenMemo(dialog, typed));
    ASSERT_TRUE(TypeIntoNote(typed, "first try"));
    EXPECT_TRUE(WaitUntil([&] { return AddEnabled(dialog); }, kWaitMs));
    ASSERT_TRUE(TypeIntoNote(typed, ""));
    EXPECT_TRUE(WaitUntil([&] { return !AddEnabled(dialog); }, kWaitMs));
    ASSERT_TRUE(TypeIntoNote(typed, "brake pads worn"));
    ASSERT_TRUE(WaitUntil([&] { return AddEnabled(dialog); }, kWaitMs));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMemoAdd, BN_CLICKED), 0);
    ASSERT_TRUE(Gone(dialog));
    // The new record opens at once: its control loads what it saved.
    EXPECT_EQ(tab.program.WaitForMessageBox(3000), nullptr) << "a record that does not load";
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    ASSERT_EQ(stored.size(), 2u);
    const StoredRecord& memo =
        stored[0].header.ProgID == "Darnovel.NotepaneCtrl" ? stored[0] : stored[1];
    EXPECT_STREQ(memo.header.ProgID, "Darnovel.NotepaneCtrl");
    EXPECT_EQ(memo.header.RecordDataType, 3);
    EXPECT_STREQ(memo.header.Description, "brake pads worn");
    EXPECT_TRUE(memo.loaded);
    EXPECT_EQ(memo.loadedNote, L"brake pads worn");
}

TEST_F(ProgramRecordFiling, APastedPictureIsStoredAsAnImageRecordOfTheImageViewer) {
    ASSERT_TRUE(tab.Open());
    tab.UseRealViewer(); // the pasted picture goes into the real control
    {
        ASSERT_TRUE(OpenClipboardWithin(nullptr));
        ::EmptyClipboard();
        HDC screen = ::GetDC(nullptr);
        HBITMAP picture = ::CreateCompatibleBitmap(screen, 24, 12);
        ::ReleaseDC(nullptr, screen);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(::SetClipboardData(CF_BITMAP, picture), nullptr);
        ::CloseClipboard();
    }
    ::PostMessageA(tab.main, WM_COMMAND, kEditPaste, 0);
    HWND add = WaitForWindowTitled(tab.program, "Paste from Clipboard", kWaitMs);
    ASSERT_NE(add, nullptr) << "no Add Record dialog";
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(Gone(add));
    EXPECT_EQ(tab.program.WaitForMessageBox(3000), nullptr) << "a record that does not load";
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    ASSERT_EQ(stored.size(), 2u);
    const StoredRecord& image = stored[0].header.RecordDataType == 8 ? stored[0] : stored[1];
    EXPECT_EQ(image.header.RecordDataType, 8);
    EXPECT_STREQ(image.header.ProgID, "KvImageViewer.ImageViewerCtrl");
    EXPECT_TRUE(image.loaded) << "the stored picture loads into the real image viewer";
    // Loaded without a window, the real viewer has no picture kit yet: it
    // offers its bitmap export only once shown.
    EXPECT_EQ(image.formats, std::vector<long>{0});
}

// A record's control that fires its tool bar event once it is loaded (as
// a click on its own tool bar does) changes the main window's state, which
// the main window stores.
TEST_F(ProgramRecordFiling, AnOpenedRecordsToolBarEventReachesTheMainWindow) {
    ASSERT_NO_FATAL_FAILURE(tab.WriteFile({
        {"newer", "Live Data", 45000.60, false, {{2, L"newer text"}}, false},
        {"older", "Live Data", 45000.40, false, {{2, L"older text"}}, false},
    }));
    KeySnapshot settings(kSettings);
    WriteDword(kSettings, kToolbarState, 2);
    ::SetEnvironmentVariableA("KV_CONTRACT_TOOLBAR_AFTER_LOAD", "1");
    const bool opened = tab.Open();
    ::SetEnvironmentVariableA("KV_CONTRACT_TOOLBAR_AFTER_LOAD", nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ReadRaw(kSettings, kToolbarState).AsDword(), 2u);
    ::SendMessageA(tab.gridControl, WM_KEYDOWN, VK_DOWN, 0); // row 2 opens
    const std::string log = tab.LogOf("older");
    ASSERT_TRUE(WaitUntil([&] { return tab.Logged(log, "IPersistStreamInit::Load"); }, kWaitMs));
    EXPECT_TRUE(
        WaitUntil([&] { return ReadRaw(kSettings, kToolbarState).AsDword() == 1u; }, kWaitMs))
        << "the main window never heard the record's tool bar";
    tab.program.Kill();
}

// Import from File in the real program: a file type without an importer
// and a file that cannot be imported are reported, a cancelled dialog shows
// nothing, and nothing is filed.
TEST_F(ProgramRecordFiling, ImportFromFileReportsWhatCannotBeImported) {
    const std::string other = tab.folder + "other\\";
    ::CreateDirectoryA(other.c_str(), nullptr);
    evntest::WriteBytes(other + "notes.xyz", "notes");
    evntest::WriteBytes(other + "broken.bmp", "no picture at all");
    ASSERT_TRUE(tab.Open());
    const struct {
        const char* file; // null: the dialog is cancelled
        const char* message;
    } cases[] = {
        {"notes.xyz", "The selected file type is not supported."},
        {"broken.bmp", "Content of the selected file is not valid"},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "cancelled");
        ::PostMessageA(tab.main, WM_COMMAND, kImportFromFile, 0);
        HWND dialog = WaitForOpenDialog(tab.program);
        ASSERT_NE(dialog, nullptr);
        if (!c.file) {
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
            ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, kWaitMs));
            EXPECT_EQ(tab.program.WaitForMessageBox(1000), nullptr);
            continue;
        }
        ChooseTyped(dialog, other + c.file);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil(
            [&] {
                box = tab.program.WaitForMessageBox(100);
                return box && box != dialog && ::IsWindowVisible(box);
            },
            kWaitMs));
        EXPECT_NE(DialogText(box).find(c.message), std::string::npos) << DialogText(box);
        CloseMessageBox(box);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, kWaitMs));
    }
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    EXPECT_EQ(tab.ReadRecords().size(), 1u) << "nothing filed";
}

} // namespace
