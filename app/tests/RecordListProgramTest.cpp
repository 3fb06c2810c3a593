// The diagnostics tab's record list in the real Kelvarin.exe, over an event
// file whose three records the contract test control made (each keeping a
// log of its calls): newest first, each opened on a thread of its own after
// the selection with its note in the note control, the check column marking
// the document and stored with it.
#include "DiagnosticsTabProgram.h"
#include "NoteEdits.h"

#include "ContractSim.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace evntest;
using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 20000;
constexpr UINT kFileSave = 57603;
constexpr UINT kFileClose = 57602;
constexpr int kRecordFrameId = 1112;

template <class F> bool WaitFor(F done, DWORD ms = kWaitMs) {
    for (DWORD start = ::GetTickCount(); !done(); ::Sleep(100))
        if (::GetTickCount() - start > ms)
            return false;
    return true;
}

// The thread a record's control logged a call on; 0 when it was not made.
DWORD LoggedThread(const std::string& log, const std::string& call) {
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, call.size() + 1, call + "\t") == 0)
            return static_cast<DWORD>(std::stoul(line.substr(call.size() + 1)));
    }
    return 0;
}

// The text of every root stream of the file, UTF-16 ones read as ASCII.
std::string AllStreamText(const std::string& path) {
    std::string all;
    for (const std::string& name : RootStreams(path)) {
        std::string bytes = RootStream(path, std::wstring(name.begin(), name.end()).c_str());
        std::string text;
        for (char c : bytes)
            if (c != '\0')
                text += c;
        all += text;
    }
    return all;
}

// The RecordChecked value after the record whose origin is origin.
std::string StoredCheck(const std::string& text, const std::string& origin) {
    const size_t at = text.find(">" + origin + "<");
    if (at == std::string::npos)
        return "<no record>";
    const std::string tag = "<RecordChecked>";
    const size_t checked = text.find(tag, at);
    return checked == std::string::npos ? "<none>" : text.substr(checked + tag.size(), 1);
}

class ProgramRecordList : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(WriteFile()); }
    void TearDown() override { program.Kill(); }

    std::string LogOf(const char* origin) { return tab.LogOf(origin); }
    // The notes pane's note control shows this note, editable.
    bool NoteShown(const std::string& note) {
        return WaitFor([&] {
            HWND edit = NoteEditIn(main, kNotesPaneId);
            return edit && NoteEditText(edit) == note && !NoteEditReadOnly(edit);
        });
    }

    // Three records, stored out of their time order: t2, t3, t1. With a
    // release event named, t2's control hangs in its close until it is set.
    void WriteFile(const std::wstring& hangRelease = L"") {
        std::vector<MadeRecord> made = {
            {"t2", "Live Data", 45000.50, false, {}, false, L"t2"},
            {"t3", "Live Data", 45000.75, false, {}, false, L"t3"},
            {"t1", "Live Data", 45000.25, false, {}, false, L"t1"},
        };
        if (!hangRelease.empty()) {
            made[0].hangCall = L"IDataObject::DUnadvise";
            made[0].hangRelease = hangRelease;
        }
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(made));
    }

    // Starts the program on the file; its main window and the list's grid.
    bool Open() {
        const bool started = tab.Open();
        if (!started)
            return false;
        main = tab.main;
        gridControl = tab.gridControl;
        frame = DescendantOfClass(main, "Static", kRecordFrameId);
        return frame != nullptr;
    }
    void Key(WPARAM key) { ::SendMessageA(gridControl, WM_KEYDOWN, key, 0); }
    bool Opened(const char* origin) {
        return WaitFor(
            [&] { return LoggedThread(LogOf(origin), "IPersistStreamInit::Load") != 0; });
    }
    HWND DocumentFrame() {
        for (HWND client : ChildrenOfClass(main, "MDIClient"))
            for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                if (WindowText(c).find("records") != std::string::npos)
                    return c;
        return nullptr;
    }

    DiagnosticsTabProgram tab{"recordlist"};
    KelvarinProcess& program = tab.program;
    const std::string& path = tab.path;
    HWND main = nullptr, gridControl = nullptr, frame = nullptr;
};

TEST_F(ProgramRecordList, ANoteEditedInTheNotesPaneIsSavedWithTheFile) {
    ASSERT_TRUE(Open());
    Key(VK_DOWN);
    ASSERT_TRUE(Opened("t2"));
    ASSERT_TRUE(NoteShown("note t2"));
    HWND edit = NoteEditIn(main, kNotesPaneId);
    ASSERT_TRUE(TypeIntoNote(edit, "alternator whine"));
    ASSERT_TRUE(WaitFor([&] { return NoteEditText(edit) == "alternator whine"; }));
    // The edit marks the document changed; only then is there a save to wait for.
    ASSERT_TRUE(WaitFor([&] {
        HWND document = DocumentFrame();
        return document && WindowText(document).find('*') != std::string::npos;
    }));
    ASSERT_TRUE(tab.Save());
    program.Kill();
    bool found = false;
    for (const StoredRecord& r : tab.ReadRecords()) {
        if (std::string(r.header.EquipmentID) != "t2")
            continue;
        found = true;
        EXPECT_EQ(r.loadedNote, L"alternator whine");
    }
    EXPECT_TRUE(found);
}

TEST_F(ProgramRecordList, TheRecordsAreListedNewestFirstAndEachOpensOnAThreadOfItsOwn) {
    ASSERT_TRUE(Open());
    const DWORD mainThread = ::GetWindowThreadProcessId(main, nullptr);
    // Nothing opens before a selection.
    ::Sleep(1000);
    for (const char* origin : {"t1", "t2", "t3"})
        EXPECT_EQ(LoggedThread(LogOf(origin), "IPersistStreamInit::Load"), 0u) << origin;
    // Row 1 to row 2 opens the middle record, back up the newest, down twice the oldest.
    Key(VK_DOWN);
    ASSERT_TRUE(Opened("t2"));
    EXPECT_TRUE(NoteShown("note t2"));
    EXPECT_EQ(LoggedThread(LogOf("t3"), "IPersistStreamInit::Load"), 0u);
    EXPECT_EQ(LoggedThread(LogOf("t1"), "IPersistStreamInit::Load"), 0u);
    ASSERT_TRUE(WaitFor([&] { return ::GetWindow(frame, GW_CHILD) != nullptr; }));
    Key(VK_UP);
    ASSERT_TRUE(Opened("t3"));
    EXPECT_TRUE(NoteShown("note t3"));
    EXPECT_EQ(LoggedThread(LogOf("t1"), "IPersistStreamInit::Load"), 0u);
    ::Sleep(700); // the open's delay is over before the next key
    Key(VK_DOWN);
    ::Sleep(700);
    Key(VK_DOWN);
    ASSERT_TRUE(Opened("t1"));
    std::set<DWORD> threads;
    for (const char* origin : {"t1", "t2", "t3"}) {
        const DWORD loaded = LoggedThread(LogOf(origin), "IPersistStreamInit::Load");
        EXPECT_NE(loaded, mainThread) << origin;
        threads.insert(loaded);
        // Given the tool bar state on its own thread.
        EXPECT_EQ(LoggedThread(LogOf(origin), "IVerticalToolbar::SetState"), loaded) << origin;
    }
    EXPECT_EQ(threads.size(), 3u);
    // The control of the shown record is inside the record frame.
    EXPECT_NE(::GetWindow(frame, GW_CHILD), nullptr);
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr);
}

TEST_F(ProgramRecordList, TheCheckColumnMarksTheDocumentAndIsStoredWithTheFile) {
    ASSERT_TRUE(Open());
    HWND document = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (document = DocumentFrame()) != nullptr; }));
    EXPECT_EQ(WindowText(document).find('*'), std::string::npos);
    // Column 2 starts at the left edge (columns 0 and 1 are hidden) and is as
    // wide as the header row is high; row 1 lies below the header row.
    const LPARAM at = MAKELPARAM(5, 24);
    ::SendMessageA(gridControl, WM_MOUSEMOVE, 0, at);
    ::SendMessageA(gridControl, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(gridControl, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(WaitFor([&] { return WindowText(document).find('*') != std::string::npos; }))
        << WindowText(document);
    ASSERT_TRUE(Opened("t3")); // the click selected the newest record and opened it
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(document).find('*') == std::string::npos; }));
    program.Kill();
    const std::string text = AllStreamText(path);
    EXPECT_EQ(StoredCheck(text, "t3"), "1");
    EXPECT_EQ(StoredCheck(text, "t2"), "0");
    EXPECT_EQ(StoredCheck(text, "t1"), "0");
}

TEST_F(ProgramRecordList, TheDocumentClosesWhileARecordsControlHangsAndTheMainWindowAnswers) {
    const std::wstring releaseName =
        L"KvRecordListProgramTest.Release." + std::to_wstring(::GetCurrentProcessId());
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    ASSERT_NE(release, nullptr);
    ASSERT_NO_FATAL_FAILURE(WriteFile(releaseName));
    ASSERT_TRUE(Open());
    Key(VK_DOWN);
    ASSERT_TRUE(Opened("t2"));
    ASSERT_TRUE(WaitFor([&] { return DocumentFrame() != nullptr; }));
    ::PostMessageA(main, WM_COMMAND, kFileClose, 0);
    EXPECT_TRUE(WaitFor([&] { return DocumentFrame() == nullptr; }, 30000))
        << "the document did not close";
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
        << "the main window does not answer";
    EXPECT_NE(LoggedThread(LogOf("t2"), "IDataObject::DUnadvise"), 0u) << "the close never hung";
    ::SetEvent(release); // the hung thread ends by itself
    ::CloseHandle(release);
}

} // namespace
