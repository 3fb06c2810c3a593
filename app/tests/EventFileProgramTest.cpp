// File > Save of an opened event file in the real Kelvarin.exe: the file is
// written anew and stays valid; a save that cannot be made leaves the file as
// it was and says so. The file opens on the tab it stored and stores the tab
// it is saved on.
#include "EventFileTestSupport.h"
#include "documents/EvnXmlReader.h"
#include "KelvarinProcess.h"

#include <commctrl.h>

#include <gtest/gtest.h>

using namespace evntest;

namespace {

constexpr DWORD kStartMs = 60000;
constexpr UINT kFileSave = 57603;
constexpr int kGridId = 184; // the Diagnostics tab's record list

// The "FileOnlyViewTab" selection the file stored; -1 when it cannot be read.
int StoredTab(const std::string& path) {
    const std::string bytes = RootStream(path, evnfile::kDocumentPersistence);
    kvcom::com_ptr<IStream> stream;
    if (bytes.empty() || FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())) ||
        FAILED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr)))
        return -1;
    const LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    CDocumentPersistence layout;
    layout.Selection = -1;
    CEvnXmlReader reader;
    if (FAILED(reader.LoadDocumentPersistenceXml(stream.get(), layout)))
        return -1;
    return layout.Selection;
}

// The tab control of the view holding the window.
HWND ViewTabsAbove(HWND wnd) {
    char name[64] = {};
    for (HWND up = ::GetParent(wnd); up; up = ::GetParent(up))
        if (::GetClassNameA(up, name, sizeof name) && lstrcmpiA(name, WC_TABCONTROLA) == 0)
            return up;
    return nullptr;
}

std::string GoldenFile(const std::string& path) {
    CEventStorage storage;
    EXPECT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    for (int i = 0; i < 3; ++i) {
        CRecordItemInfo header = Header(i ? "later" : "first", i);
        kvcom::com_ptr<IStream> stream;
        EXPECT_TRUE(storage.CreateRecordStream(header, stream.put()));
        std::string bytes(2000 + i * 65536, static_cast<char>('k' + i));
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
        auto item = std::make_unique<CRecordItem>(header);
        item->SetData(stream.get());
        records.Add(std::move(item));
    }
    CDocumentPersistence layout;
    layout.Selection = 1;
    layout.TimestampColumnWidth = 123;
    // The list sections' items carry the numbered labels an open gives them.
    CROWInfoArray sections = NineSections();
    for (auto& section : sections)
        if (section->Type == kROWSymptoms || section->Type == kROWRONotes) {
            int number = 0;
            for (auto& item : section->Items)
                item->Name.Format("%s %d", section->Type == kROWSymptoms ? "Symptom" : "Note",
                                  ++number);
        }
    EXPECT_TRUE(storage.Save(path.c_str(), records, sections, layout, 1, nullptr));
    return ReadBytes(path);
}

struct Streams {
    std::vector<std::string> names, bytes;
};

Streams StreamsOf(const std::string& path) {
    Streams s;
    s.names = RootStreams(path);
    for (const std::string& n : s.names)
        s.bytes.push_back(RootStream(path, std::wstring(n.begin(), n.end()).c_str()));
    return s;
}

class ProgramSave : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "evnsave\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        path = folder + "golden.evn";
        before = GoldenFile(path);
        ASSERT_FALSE(before.empty());
    }
    void TearDown() override { program.Kill(); }
    // Starts the program on the file and waits for its document window.
    HWND OpenInProgram() {
        if (!program.Start("\"" + path + "\""))
            return nullptr;
        HWND main = program.WaitForMainWindow(kStartMs);
        if (!main)
            return nullptr;
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 30000; ::Sleep(100))
            for (HWND client : ChildrenOfClass(main, "MDIClient"))
                for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                    if (WindowText(c).find("golden") != std::string::npos)
                        return main;
        return nullptr;
    }
    // Waits until the file's write time differs from the one given.
    bool WaitForWrite(const FILETIME& opened) {
        return WaitUntil(
            [&] {
                WIN32_FILE_ATTRIBUTE_DATA info{};
                ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info);
                return ::CompareFileTime(&info.ftLastWriteTime, &opened) != 0;
            },
            30000);
    }
    KelvarinProcess program;
    std::string folder, path, before;
};

TEST_F(ProgramSave, FileSaveWritesAValidFileWithTheSameContent) {
    const Streams original = StreamsOf(path);
    ASSERT_EQ(original.names.size(), 6u); // three records and three XML streams
    HWND main = OpenInProgram();
    ASSERT_NE(main, nullptr);
    FILETIME opened{};
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info);
    opened = info.ftLastWriteTime;
    ::Sleep(1100); // a new write time shows the save happened
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    bool written = false;
    for (DWORD start = ::GetTickCount(); !written && ::GetTickCount() - start < 30000;) {
        ::Sleep(200);
        ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info);
        written = ::CompareFileTime(&info.ftLastWriteTime, &opened) != 0;
    }
    ASSERT_TRUE(written) << "the file was not written";
    EXPECT_EQ(program.WaitForMessageBox(1500), nullptr) << "a successful save says nothing";
    program.Kill();

    CString message;
    EXPECT_TRUE(CEventStorage::IsValidEvnFile(path.c_str(), message));
    const Streams saved = StreamsOf(path);
    ASSERT_EQ(saved.names, original.names);
    for (size_t i = 0; i < saved.names.size(); ++i) {
        if (saved.names[i] != "DocumentPersistence") {
            EXPECT_EQ(saved.bytes[i], original.bytes[i]) << saved.names[i];
            continue;
        }
        // The diagnostics tab's layout comes from the tab as it was: what the
        // file stored stays, what it left unset (-1) is what the tab chose.
        CDocumentPersistence before, after;
        CEvnXmlReader reader;
        ASSERT_EQ(S_OK, reader.LoadDocumentPersistenceXml(
                            evntest::MemoryStream(original.bytes[i]).get(), before));
        ASSERT_EQ(S_OK, reader.LoadDocumentPersistenceXml(
                            evntest::MemoryStream(saved.bytes[i]).get(), after));
        EXPECT_EQ(after.Selection, before.Selection);
        EXPECT_EQ(after.TimestampColumnWidth, before.TimestampColumnWidth);
        EXPECT_EQ(after.ActiveRecordIndex, before.ActiveRecordIndex);
        EXPECT_EQ(after.ResultsListPaneVisible, before.ResultsListPaneVisible);
        EXPECT_EQ(after.RecordNotesPaneVisible, before.RecordNotesPaneVisible);
        for (int value :
             {after.ListPaneHeight, after.NotesPaneHeight, after.RecordTypeColumnWidth,
              after.OriginColumnWidth, after.TechnicianColumnWidth, after.NotesColumnWidth})
            EXPECT_GT(value, 0);
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"golden.evn"});
}

TEST_F(ProgramSave, ASaveThatCannotBeMadeKeepsTheFileAndTellsTheUser) {
    HWND main = OpenInProgram();
    ASSERT_NE(main, nullptr);
    // The folder goes away under the open document, so nothing can be
    // written beside the file; the file itself lives on under the new name.
    const std::string moved = TestFolder() + "evnsave_moved";
    ::RemoveDirectoryA(moved.c_str());
    std::string folderNoSlash = folder.substr(0, folder.size() - 1);
    if (!::MoveFileA(folderNoSlash.c_str(), moved.c_str()))
        GTEST_SKIP() << "this system does not let a folder with an open file move";
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    HWND box = program.WaitForMessageBox(30000);
    ASSERT_NE(box, nullptr) << "the failed save was not reported";
    EXPECT_EQ(DialogText(box), "Failed to create file '" + path + "'.");
    CloseMessageBox(box);
    program.Kill();
    EXPECT_EQ(ReadBytes(moved + "\\golden.evn"), before);
    EXPECT_EQ(FilesIn(moved + "\\"), std::vector<std::string>{"golden.evn"});
    ::DeleteFileA((moved + "\\golden.evn").c_str());
    ::RemoveDirectoryA(moved.c_str());
}

TEST_F(ProgramSave, TheFileOpensOnItsStoredTabAndStoresTheTabItIsSavedOn) {
    ASSERT_EQ(StoredTab(path), 1) << "the file is stored on the Diagnostics tab";
    HWND main = OpenInProgram();
    ASSERT_NE(main, nullptr);
    HWND grid = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (grid = DescendantOfClass(main, "KvAxWin", kGridId)); }))
        << "no record list";
    HWND tabs = ViewTabsAbove(grid);
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(WaitUntil([&] {
        return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 1 && ::IsWindowVisible(grid);
    })) << "the file did not open on the Diagnostics tab";

    // The user goes to the RO Viewer tab, then saves.
    RECT r{};
    ASSERT_TRUE(SendWithBuffer(tabs, TCM_GETITEMRECT, 0, &r, sizeof r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(WaitUntil([&] {
        return ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == 0 && !::IsWindowVisible(grid);
    })) << "the click did not show the RO Viewer tab";
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info);
    ::Sleep(1100); // a new write time shows the save happened
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitForWrite(info.ftLastWriteTime)) << "the file was not written";
    EXPECT_EQ(program.WaitForMessageBox(1500), nullptr);
    program.Kill();
    EXPECT_EQ(StoredTab(path), 0);
}

} // namespace
