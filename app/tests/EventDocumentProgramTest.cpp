// File New and the two save roads in the real Kelvarin.exe: the plain save
// dialog and what a new event file holds, the repair-order road's refusal
// of a repair order without a number, its save dialog that keeps the RO
// number part of the name, and files named like an open RO number.
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"

#include "documents/EvnXmlReader.h"
#include "shell/KelvarinSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <commctrl.h>
#include <dlgs.h>

using namespace evntest;

namespace {

// Longest wait, in milliseconds, for the main window or the first message box of a program that
// has just been started.
constexpr DWORD kStartMs = 60000;
// Command numbers the tests post to the main window as WM_COMMAND. They are posted rather than
// sent, since a command that opens a modal dialog would otherwise keep the test waiting until the
// dialog closes.
constexpr UINT kFileNew = 57600, kFileSave = 57603, kFileSaveAs = 57604;
constexpr UINT kRecentSecond = 57617;
// Control number of the name box that the repair-order save dialog shows in place of the system's
// own one.
constexpr int kOwnNameBox = 33225;
constexpr char kPreferences[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\";
constexpr char kRecentKey[] = "Software\\Darnovel\\Kelvarin\\Recent File List";

// Reads a control of the other process with WM_GETTEXT, because GetWindowText does not fetch the
// text of another process's control. A program that hangs or a null window gives an empty string,
// and text beyond 1023 characters is cut.
std::string Text(HWND wnd) {
    char text[1024] = {};
    ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

// Counts by part of the title, so the part must be one that no other open document shares. A count
// lets a test tell "opened once" from both "not opened" and "opened twice".
int DocumentsTitled(HWND main, const std::string& part) {
    int n = 0;
    for (HWND c : DocumentWindows(main))
        n += WindowText(c).find(part) != std::string::npos;
    return n;
}

// Keeps the stored order, so a comparison checks the sequence of the sections as well as which
// ones exist.
std::vector<int> TypesOf(const CROWInfoArray& sections) {
    std::vector<int> types;
    for (const auto& s : sections)
        types.push_back(s->Type);
    return types;
}

// Reads the saved file directly from its stream, apart from the program. If the file or the stream
// cannot be opened the array stays empty, and the comparison in the calling test fails on that.
CROWInfoArray SectionsOf(const std::string& path) {
    CEventStorage storage;
    CROWInfoArray sections;
    kvcom::com_ptr<IStream> stream;
    if (storage.Open(path.c_str(), false) &&
        storage.OpenFileStream(evnfile::kROBrowser, stream.put()))
        CEvnXmlReader().LoadROBrowserXml(stream.get(), sections);
    return sections;
}

// Blank items are appended until the index exists, so index 2 of an empty section makes three
// items. Without that GetItemAt would be asked for an item that is not there.
void SetItem(CROWInfo& section, int index, const char* name, const char* value) {
    while (section.GetItemCount() <= index)
        section.AppendItem(std::make_unique<CROWItem>());
    section.GetItemAt(index)->Name = name;
    section.GetItemAt(index)->Description = value;
}

// An event file with this repair order.
void WriteRepairOrder(const std::string& path, const char* ro) {
    CROWInfoArray sections = NineSections();
    for (auto& s : sections) {
        if (s->Type == kROWRepairOrder)
            SetItem(*s, 0, "RO Number", ro);
        if (s->Type == kROWVehicle) {
            SetItem(*s, 0, "Year", "2003");
            SetItem(*s, 1, "Make", "Ford");
            SetItem(*s, 2, "Model", "Taurus");
        }
        // The slash cannot stand in a file name; the repair-order name for this customer has
        // "Smith_Jones" instead.
        if (s->Type == kROWCustomer)
            SetItem(*s, 0, "Name", "Smith/Jones");
    }
    CEventStorage storage;
    // A failed ASSERT leaves only this helper, which is why it returns nothing. The test that
    // called it runs on and fails later for want of the file.
    ASSERT_TRUE(storage.CreateScratchStorage());
    CRecordItemList records;
    ASSERT_TRUE(storage.Save(path.c_str(), records, sections, CDocumentPersistence(), 1, nullptr));
}

// Each test starts from an emptied folder and the plain road, and runs its own program against the
// real registry of the current user. What a test changes there outlives the process, so it has to
// be put back.
class ProgramDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "evnroads\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // DeleteFile refuses a read-only file, and a read-only test that stops early can leave one
        // behind. The attribute is therefore cleared before each deletion.
        for (const std::string& f : FilesIn(folder)) {
            ::SetFileAttributesA((folder + f).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((folder + f).c_str());
        }
        // The folder is stored without its trailing backslash. The save dialog starts there, which
        // is what lets a test type a bare "fresh.evn" and look for it in this folder.
        SetString(HKEY_CURRENT_USER, (std::string(kPreferences) + "History").c_str(), "SaveDir",
                  folder.substr(0, folder.size() - 1));
        SetRoad(0);
    }
    // Also runs after a failed ASSERT, so no program is left holding files of the folder when the
    // next test empties it.
    void TearDown() override {
        program.Kill();
        SetRoad(0);
    }
    // 0 chooses the plain save road and 1 the repair-order road. The tests that need 1 write it
    // before they start the program.
    static void SetRoad(DWORD value) {
        SetDword(HKEY_CURRENT_USER, (std::string(kPreferences) + "Settings").c_str(),
                 "Setup Option Database Enable", value);
    }
    // Null means either that the process did not start or that no main window came in time. Paths
    // are passed in quotes by the callers so that a space does not split them into two arguments.
    HWND Start(const std::string& arguments = "") {
        if (!program.Start(arguments))
            return nullptr;
        return program.WaitForMainWindow(kStartMs);
    }
    // A new document, its window's title.
    std::string NewDocument(HWND main) {
        ::PostMessageA(main, WM_COMMAND, kFileNew, 0);
        // Stays empty until some document window has "EventFile" in its title, and an empty result
        // tells the caller that the command made no document in time.
        std::string title;
        WaitUntil([&] {
            for (HWND c : DocumentWindows(main))
                if (WindowText(c).find("EventFile") != std::string::npos)
                    title = WindowText(c);
            return !title.empty();
        });
        // On a timeout the titles that were found are put into the test's output, since the empty
        // string alone would not show what the program had open instead.
        if (title.empty())
            for (HWND c : DocumentWindows(main))
                ADD_FAILURE() << "window: " << WindowText(c);
        return title;
    }
    KelvarinProcess program;
    std::string folder;
};

// A stored user made the current one for a case, and the previous one back.
class CurrentUser {
public:
    // Writes under HKEY_LOCAL_MACHINE, so the test process needs the right to do so. The id must
    // be one that no real user has, because its key is overwritten here and removed in the
    // destructor.
    CurrentUser(long id, const char* last, const char* first, const char* number)
        : m_key(std::string(kUsersKey) + "\\" + std::to_string(id)) {
        DWORD size = sizeof(m_previous);
        // The old id is read before anything is written. A value that does not exist is remembered
        // as such, so that the destructor deletes it rather than storing a 0.
        m_hadPrevious =
            ::RegGetValueA(HKEY_LOCAL_MACHINE, kUsersKey, "Current User ID", RRF_RT_REG_DWORD,
                           nullptr, &m_previous, &size) == ERROR_SUCCESS;
        SetString(HKEY_LOCAL_MACHINE, m_key.c_str(), "User Last Name", last);
        SetString(HKEY_LOCAL_MACHINE, m_key.c_str(), "User First Name", first);
        SetString(HKEY_LOCAL_MACHINE, m_key.c_str(), "User ID", number);
        SetDword(HKEY_LOCAL_MACHINE, m_key.c_str(), "User Administrative", 0);
        // Written last, when the user it points to already has all the fields.
        SetDword(HKEY_LOCAL_MACHINE, kUsersKey, "Current User ID", static_cast<DWORD>(id));
    }
    // The current id is put back first and the user's key removed after it, so the id does not
    // point to a deleted user in between.
    ~CurrentUser() {
        if (m_hadPrevious)
            SetDword(HKEY_LOCAL_MACHINE, kUsersKey, "Current User ID", m_previous);
        else
            DeleteValue(HKEY_LOCAL_MACHINE, kUsersKey, "Current User ID");
        DeleteTree(HKEY_LOCAL_MACHINE, m_key.c_str());
    }

private:
    static constexpr char kUsersKey[] = "Software\\Darnovel\\Kelvarin\\Users";
    std::string m_key;
    DWORD m_previous = 0;
    bool m_hadPrevious = false;
};

TEST_F(ProgramDocuments, FileNewSavedOnThePlainRoadHoldsTheNineSections) {
    CurrentUser user(9102, "Okafor", "Chidi", "T-12");
    // The current user goes into the new file as it is, without the question
    // that confirms it (its own test is the users' program test).
    const std::string settings = std::string(kPreferences) + "Settings";
    SetDword(HKEY_CURRENT_USER, settings.c_str(), "Confirm User Option", 0);
    // Its destructor runs on every way out of the test, a failed ASSERT included, so the question
    // is not left switched off for the user who runs the tests.
    struct Restore {
        std::string key;
        ~Restore() { DeleteValue(HKEY_CURRENT_USER, key.c_str(), "Confirm User Option"); }
    } restore{settings};
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    const std::string title = NewDocument(main);
    ASSERT_FALSE(title.empty());
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
    ASSERT_NE(dialog, nullptr) << "a new document asks for a name";
    // In the common file dialog cmb1 is the box of file types and cmb13 the one for the name.
    EXPECT_EQ(Text(::GetDlgItem(dialog, cmb1)), "Application Files (*.evn)");
    EXPECT_EQ(Text(::GetDlgItem(dialog, cmb13)), title + ".evn");
    ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>("fresh.evn"));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Only a bare name was typed, so finding the file here also shows that the dialog used the
    // SaveDir setting.
    const std::string saved = folder + "fresh.evn";
    CString message;
    // Validity is polled rather than mere existence, because a file can be seen on disk before its
    // content is complete.
    ASSERT_TRUE(WaitUntil([&] { return CEventStorage::IsValidEvnFile(saved.c_str(), message); }));
    EXPECT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "fresh.evn") == 1; }))
        << "the document is named after its file";
    EXPECT_EQ(program.WaitForMessageBox(1000), nullptr);
    // Ended before the file is read, so that the program cannot be holding it or still change it.
    program.Kill();

    CROWInfoArray sections = SectionsOf(saved);
    // The sections have a fixed order that is not the order of their type numbers, and 7 and 8
    // come at the end.
    EXPECT_EQ(TypesOf(sections), (std::vector<int>{2, 0, 3, 6, 1, 5, 4, 7, 8}));
    for (const auto& s : sections) {
        // Compares two booleans: a section must be expanded unless it is Technician or Shop Info,
        // and those two must be collapsed.
        EXPECT_EQ(s->ExpandedState, s->Type != kROWTechnician && s->Type != kROWShopInfo)
            << s->Type;
        if (s->Type != kROWTechnician)
            continue;
        // An ASSERT, because the three lines after it would reach for items that do not exist.
        // They expect last name, first name and number in the order CurrentUser was given them.
        ASSERT_EQ(s->GetItemCount(), 3);
        EXPECT_EQ(std::string(s->GetItemAt(0)->Description), "Okafor");
        EXPECT_EQ(std::string(s->GetItemAt(1)->Description), "Chidi");
        EXPECT_EQ(std::string(s->GetItemAt(2)->Description), "T-12");
    }
}

TEST_F(ProgramDocuments, ACancelledSaveAsKeepsTheDocumentsFile) {
    const std::string path = folder + "kept.evn";
    WriteRepairOrder(path, "55");
    const std::string before = ReadBytes(path);
    HWND main = Start("\"" + path + "\"");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "kept") == 1; }));
    ::PostMessageA(main, WM_COMMAND, kFileSaveAs, 0);
    HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
    ASSERT_NE(dialog, nullptr);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // While the modal dialog is up the main window is not free for a new command, so the save is
    // posted only once the dialog has gone.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    // File > Save still writes the same file, without asking.
    ::Sleep(1100);
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    WIN32_FILE_ATTRIBUTE_DATA opened{}, now{};
    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &opened);
    // Either sign is enough: a new last write time, or bytes that differ from those read before
    // the program started. The wait repeats only the time check; the bytes are compared once, if
    // that check runs out.
    EXPECT_TRUE(WaitUntil([&] {
                    ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &now);
                    return ::CompareFileTime(&now.ftLastWriteTime, &opened.ftLastWriteTime) != 0;
                }) ||
                ReadBytes(path) != before)
        << "the save after a cancelled Save As did not go to the document's file";
    EXPECT_EQ(WaitForWindowTitled(program, "Save As", 1000), nullptr);
    program.Kill();
    // The exact list also rules out a second file written under another name and a temporary one
    // left behind.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.evn"});
}

TEST_F(ProgramDocuments, TheRepairOrderRoadRefusesARepairOrderWithoutNumber) {
    // The road is set before the start; the new document made below has no RO number yet.
    SetRoad(1);
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_FALSE(NewDocument(main).empty());
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Please enter a valid RO Number before attempting to save.");
    CloseMessageBox(box);
    // The message has to end the save. A name dialog following it within this time would mean that
    // the refusal was only a warning.
    EXPECT_EQ(WaitForWindowTitled(program, "Save As", 1500), nullptr);
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(ProgramDocuments, TheRepairOrderSaveDialogKeepsTheRONumberOfTheName) {
    SetRoad(1);
    // The file already has the name its repair order yields: RO number 1234, a "-", the vehicle, a
    // "-", and the customer with the slash turned into "_".
    const std::string name = "1234-2003 Ford Taurus-Smith_Jones";
    const std::string path = folder + name + ".evn";
    WriteRepairOrder(path, "1234");
    HWND main = Start("\"" + path + "\"");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "1234-") == 1; }));
    ::PostMessageA(main, WM_COMMAND, kFileSaveAs, 0);
    HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
    ASSERT_NE(dialog, nullptr);
    HWND own = nullptr;
    // The program's own box may appear later than the dialog's window, so it is polled for instead
    // of being looked up once.
    ASSERT_TRUE(WaitUntil([&] { return (own = ::GetDlgItem(dialog, kOwnNameBox)) != nullptr; }));
    // The system's name box is hidden but still there. It has to carry the same text as the
    // visible one, as the checks after typing show.
    HWND hidden = ::GetDlgItem(dialog, cmb13);
    EXPECT_TRUE(::IsWindowVisible(own));
    EXPECT_FALSE(::IsWindowVisible(hidden));
    EXPECT_EQ(Text(own), name + ".evn");

    // An empty selection at the position places the caret, then one character is typed. Both
    // messages are sent, not posted, so the edit has been handled when the text is read.
    auto typeAt = [&](int at, char c) {
        ::SendMessageA(own, EM_SETSEL, at, at);
        ::SendMessageA(own, WM_CHAR, static_cast<WPARAM>(c), 0);
    };
    // Inside the RO number and its "-": undone.
    for (int at : {0, 2, 4}) {
        typeAt(at, 'x');
        EXPECT_EQ(Text(own), name + ".evn") << at;
    }
    ::SendMessageA(own, EM_SETSEL, 3, 5);
    ::SendMessageA(own, WM_CHAR, VK_BACK, 0);
    // The selection from 3 to 5 covered "4-", so the backspace would have joined "123" to the
    // year. The whole text must come back.
    EXPECT_EQ(Text(own), name + ".evn");
    // After them: kept, and the dialog's own box follows.
    typeAt(5, 'Q');
    const std::string typed = "1234-Q2003 Ford Taurus-Smith_Jones.evn";
    EXPECT_EQ(Text(own), typed);
    EXPECT_EQ(Text(hidden), typed);

    // Picking the listed file leaves the name.
    std::vector<HWND> lists = ChildrenOfClass(dialog, "SysListView32");
    ASSERT_FALSE(lists.empty());
    // The list is filled after the dialog appears, and selecting in an empty list would prove
    // nothing.
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(lists[0], LVM_GETITEMCOUNT, 0, 0) > 0; }));
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    // The message carries a pointer, and an address of the test process means nothing in the
    // program's. The structure is therefore passed together with its size for SendWithBuffer to
    // deliver.
    SendWithBuffer(lists[0], LVM_SETITEMSTATE, 0, &item, sizeof(item));
    ::Sleep(500);
    // A common dialog normally copies a selected file into its name box. Here that would throw
    // away the typed "Q", so both boxes must still hold the typed name.
    EXPECT_EQ(Text(hidden), typed);
    EXPECT_EQ(Text(own), typed);

    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const std::string saved = folder + typed;
    CString message;
    EXPECT_TRUE(WaitUntil([&] { return CEventStorage::IsValidEvnFile(saved.c_str(), message); }));
    program.Kill();
}

// Only the same file brings its open document forward: a file named like
// the open document's RO number is another document.
TEST_F(ProgramDocuments, AFileNamedLikeAnOpenRONumberOpensAsItsOwnDocument) {
    const std::string other = folder + "other\\";
    ::CreateDirectoryA(other.c_str(), nullptr);
    ::DeleteFileA((other + "1234.evn").c_str());
    // The two files cross over: "first" holds RO number 1234, while the file named 1234 holds
    // number 99. Matching by number instead of by path would bring "first" forward and never open
    // the other.
    WriteRepairOrder(folder + "first.evn", "1234");
    WriteRepairOrder(other + "1234.evn", "99");
    // The list is emptied so that its positions are known: after "first" is opened at the start,
    // the entry written here has moved from first to second place.
    DeleteTree(HKEY_CURRENT_USER, kRecentKey);
    SetString(HKEY_CURRENT_USER, kRecentKey, "File1", other + "1234.evn");
    HWND main = Start("\"" + folder + "first.evn\"");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "first") == 1; }));
    // The opened file went to the top of the list: the other one is second.
    ::PostMessageA(main, WM_COMMAND, kRecentSecond, 0);
    EXPECT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "1234") == 1; }))
        << "the file named like the open RO number was not opened";
    EXPECT_EQ(DocumentsTitled(main, "first"), 1);
    EXPECT_EQ(program.WaitForMessageBox(500), nullptr);
    // The program must let go of the file before it can be deleted. The subfolder is removed here
    // because SetUp deletes only files directly in the test folder.
    program.Kill();
    ::DeleteFileA((other + "1234.evn").c_str());
    ::RemoveDirectoryA(other.c_str());
}

TEST_F(ProgramDocuments, AFileWithoutItsLayoutIsRefusedOnce) {
    const std::string path = folder + "nolayout.evn";
    WriteRepairOrder(path, "7");
    {
        // An event file is a compound file with a trailer behind it. The trailer is cut off before
        // the storage is edited and a new one is appended afterwards, so that the missing layout
        // is all that is wrong with the file.
        std::string bytes = ReadBytes(path);
        bytes.resize(bytes.size() - evnfile::kTrailerSize);
        WriteBytes(path, bytes);
        // Lives only in this block: the storage is open for exclusive use and has to be released
        // before the trailer is appended.
        kvcom::com_ptr<IStorage> stg;
        ASSERT_EQ(::StgOpenStorage(KvWideFromText(path.c_str()), nullptr,
                                   STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, stg.put()),
                  S_OK);
        ASSERT_EQ(stg->DestroyElement(evnfile::kDocumentPersistence), S_OK);
    }
    AppendEvnFileTrailer(path.c_str());
    const std::string before = ReadBytes(path);
    // Started without waiting for the main window, because the message box is expected first and
    // has to be answered.
    ASSERT_TRUE(program.Start("\"" + path + "\""));
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box),
              "Content of the selected file is not valid for use in this application.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_EQ(program.WaitForMessageBox(2000), nullptr) << "the refusal is told once";
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(DocumentsTitled(main, "nolayout"), 0);
    program.Kill();
    // The refusal must not alter the file, not even by opening it for writing and saving it back.
    EXPECT_EQ(ReadBytes(path), before);
}

// A file whose compound-file directory runs in a circle (an entry that is its
// own sibling) is refused with the invalid-content message, once, and the
// program goes on: the system's storage is never let loop over it.
TEST_F(ProgramDocuments, AFileWhoseDirectoryCirclesIsRefusedOnceAndTheProgramGoesOn) {
    const std::string path = folder + "circling.evn";
    WriteRepairOrder(path, "8");
    std::string bytes = ReadBytes(path);
    // Makes sure that the header fields read below lie inside the data.
    ASSERT_GT(bytes.size(), 1024u);
    // Puts a little-endian number together from four bytes. The casts to unsigned char keep a byte
    // of 0x80 or more from being extended with its sign.
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
    };
    // The header stores the sector size as a power of two: 9 gives 512 bytes.
    const std::uint32_t sectorSize = 1u << (static_cast<unsigned char>(bytes[30]));
    const std::uint32_t directory = u32(48);
    // The first entry below the root: its left sibling becomes itself.
    const size_t left = (static_cast<size_t>(directory) + 1) * sectorSize + 128 + 68;
    ASSERT_LT(left + 4, bytes.size());
    // The entry after the root has number 1, so writing 1 as its left sibling makes it point to
    // itself. The other three bytes complete the little-endian number.
    bytes[left] = 1;
    bytes[left + 1] = bytes[left + 2] = bytes[left + 3] = 0;
    WriteBytes(path, bytes);
    ASSERT_TRUE(program.Start("\"" + path + "\""));
    HWND box = program.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr) << "the program hangs over the file or says nothing";
    EXPECT_EQ(DialogText(box),
              "Content of the selected file is not valid for use in this application.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_EQ(program.WaitForMessageBox(2000), nullptr) << "the refusal is told once";
    HWND main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    DWORD_PTR answer = 0;
    // WM_NULL does nothing, so a result other than zero shows simply that the window's thread
    // still handles messages.
    EXPECT_NE(::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
        << "the program answers";
    EXPECT_EQ(DocumentsTitled(main, "circling"), 0);
    program.Kill();
    EXPECT_EQ(ReadBytes(path), bytes) << "the file keeps every byte";
}

// A read-only file opens; saving it asks for another name, and the same
// name is refused before anything is written.
TEST_F(ProgramDocuments, AReadOnlyFileIsNotWrittenOver) {
    const std::string path = folder + "readonly.evn";
    // Written first and made read-only afterwards, since the save could not replace a read-only
    // file.
    WriteRepairOrder(path, "31");
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = ReadBytes(path);
    HWND main = Start("\"" + path + "\"");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return DocumentsTitled(main, "readonly") == 1; }));
    EXPECT_EQ(program.WaitForMessageBox(1000), nullptr) << "opening says nothing";
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    HWND dialog = WaitForWindowTitled(program, "Save As", 20000);
    ASSERT_NE(dialog, nullptr) << "a read-only file is saved under another name";
    ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The system dialog asks whether to replace the file; then the program
    // refuses the read-only target and tells that nothing was saved.
    std::vector<std::string> told;
    // Gathers up to two messages within 30 seconds. The unsigned difference of the ticks stays
    // right even when the counter wraps round.
    for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 30000 && told.size() < 2;
         ::Sleep(200)) {
        // Boxes are found by exclusion: whatever is visible, has text and is neither the save
        // dialog nor the main window. Their order and number need not be known.
        for (HWND w : program.TopLevelWindows()) {
            if (w == dialog || !::IsWindowVisible(w) || w == main)
                continue;
            std::string text = DialogText(w);
            if (text.empty())
                continue;
            // A Yes button marks the question about replacing the file. It is answered but not
            // recorded, so the first recorded text is the program's own message.
            if (::GetDlgItem(w, IDYES)) {
                ::PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
            } else {
                told.push_back(text);
                CloseMessageBox(w);
            }
            ::Sleep(300);
        }
    }
    // One message is enough to go on; the second is collected if it comes, but only the first has
    // its text checked.
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], "The file you are attempting to write to is set for \"read-only\". You must "
                       "choose another file name.");
    program.Kill();
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Even after Yes to replacing it, the file has the same bytes, and the list below shows that
    // nothing was written beside it.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"readonly.evn"});
}

} // namespace
