// The diagnostics tab's record list in the real Kelvarin.exe, over an event
// file whose three records the contract test control made (each keeping a
// log of its calls): newest first, each opened on a thread of its own after
// the selection with its note in the note control, the check column marking
// the document and stored with it.
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"

#include "ContractSim.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace evntest;

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kFileSave = 57603;
constexpr UINT kFileClose = 57602;
constexpr int kGridId = 184;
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
    void SetUp() override {
        folder = TestFolder() + "recordlist\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        path = folder + "records.evn";
        ASSERT_NO_FATAL_FAILURE(WriteFile());
    }
    void TearDown() override { program.Kill(); }

    std::string LogOf(const char* origin) { return folder + origin + ".log"; }
    std::string NotesLog() { return folder + "notes.log"; }
    // The note control was last given this note (and made editable).
    bool NoteShown(const std::string& note) {
        return WaitFor([&] {
            std::ifstream file(NotesLog());
            std::string last, readOnly;
            for (std::string line; std::getline(file, line);) {
                if (line.rfind("INotepaneCtrl::put_Notes ", 0) == 0)
                    last = line.substr(25, line.find('\t') - 25);
                if (line.rfind("INotepaneCtrl::put_ReadOnly ", 0) == 0)
                    readOnly = line.substr(28, line.find('\t') - 28);
            }
            return last == note && readOnly == "0";
        });
    }

    // Three records, stored out of their time order: t2, t3, t1. With a
    // release event named, t2's control hangs in its close until it is set.
    void WriteFile(const std::wstring& hangRelease = L"") {
        CEventStorage storage;
        ASSERT_TRUE(storage.CreateScratchStorage());
        CRecordItemList records;
        const struct {
            const char* origin;
            double stamp;
        } made[] = {{"t2", 45000.50}, {"t3", 45000.75}, {"t1", 45000.25}};
        for (const auto& m : made) {
            kvcom::com_ptr<IContractScript> control;
            ASSERT_EQ(S_OK, control.create_instance(L"KvLinkController.KelvarinLinkController"));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->InitNew());
            const CStringW origin = KvWideFromAnsi(m.origin);
            ASSERT_EQ(S_OK, control->put_Data(kvcom::Bstr(origin.GetString()).get()));
            auto info = control.query<IDiagnosticInfo>();
            ASSERT_EQ(S_OK, info->SedAdaze(kvcom::Bstr((L"note " + origin).GetString()).get()));
            ASSERT_EQ(S_OK, info->SetRecordDataType(1));
            const CStringW log = KvWideFromAnsi(LogOf(m.origin).c_str());
            ASSERT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(log.GetString()).get()));
            if (!hangRelease.empty() && std::string(m.origin) == "t2")
                ASSERT_EQ(S_OK,
                          control->HangCall(kvcom::Bstr(L"IDataObject::DUnadvise").get(),
                                            kvcom::Bstr(std::wstring_view(hangRelease)).get()));
            CRecordItemInfo header = Header((std::string("note ") + m.origin).c_str(), 1);
            header.ProgID = "KvLinkController.KelvarinLinkController";
            header.EquipmentID = m.origin;
            header.Timestamp = COleDateTime(m.stamp);
            header.RecordChecked = 0;
            kvcom::com_ptr<IStream> stream;
            ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->Save(stream.get(), TRUE));
            auto item = std::make_unique<CRecordItem>(header);
            item->SetData(stream.get());
            records.Add(std::move(item));
        }
        CDocumentPersistence layout;
        layout.Selection = 1; // the diagnostics tab shows at open
        ASSERT_TRUE(storage.Save(path.c_str(), records, NineSections(), layout, 1, nullptr));
    }

    // Starts the program on the file; its main window and the list's grid.
    // The program's note control logs what it is told.
    bool Open() {
        ::SetEnvironmentVariableA("KV_CONTRACT_NOTEPANE_LOG", NotesLog().c_str());
        const bool started = program.Start("\"" + path + "\"");
        ::SetEnvironmentVariableA("KV_CONTRACT_NOTEPANE_LOG", nullptr);
        if (!started)
            return false;
        main = program.WaitForMainWindow(kStartMs);
        if (!main)
            return false;
        // The keys go to the grid itself, on whichever tab shows.
        WaitFor([&] {
            grid = DescendantOfClass(main, "KvAxWin", kGridId);
            return grid != nullptr;
        });
        if (!grid)
            return false;
        HWND inner = ::GetWindow(grid, GW_CHILD);
        gridControl = inner ? inner : grid;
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

    KelvarinProcess program;
    std::string folder, path;
    HWND main = nullptr, grid = nullptr, gridControl = nullptr, frame = nullptr;
};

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
