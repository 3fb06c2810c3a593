// The Open File and Import File dialog driven from a second thread as a user
// would, on a folder with one file of each kind; and where the imaging kit's
// library is loaded from.
#include "documents/EventStorage.h"
#include "liveviews/DataImporter.h"
#include "resource.h"
#include "liveviews/CustomFileDialog.h"
#include "pages/ImagingKitEventSink.h"
#include "pages/ImagingKitSession.h"
#include "shell/KelvarinSettings.h"

#include "../shell/tests/RegTestUtil.h"

#include "CapturedMessages.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The default value of this key names the imaging kit's library. The tests below read it, replace
// it and delete it under HKEY_LOCAL_MACHINE, so a run needs the right to write there, and a
// changed value has to be put back before another test relies on it.
const std::string kServerKey = "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{4BD5A3A1-7FFE-"
                               "11D4-A13A-004005FA6275}\\InprocServer32";

using kvtest::CaptureMessage;
// References to the capture helper's own lock and list, not copies, so what CaptureMessage records
// shows up here. The dialog recorder below borrows the same lock for its list of states.
std::mutex& g_lock = kvtest::CapturedMessagesLock();
std::vector<std::string>& g_messages = kvtest::CapturedMessages();
constexpr auto LoadText = &kvtest::ResourceText;

// Passing null gives the path of the running program. A failed call leaves the zeroed buffer, and
// so an empty string.
std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

// A 24-bit BMP file of width x height.
std::string BmpFile(int width, int height) {
    // A BMP row is padded to a multiple of 4 bytes. For width 7: 24 * 7 + 31 = 199, 199 / 32 = 6,
    // times 4 = 24 bytes, of which 21 are pixels and 3 are padding.
    int row = ((24 * width + 31) / 32) * 4;
    // The 54 bytes are the 14 byte file header and the 40 byte info header. The 7 x 5 picture
    // comes to 54 + 24 * 5 = 174 bytes. Header fields not set below stay zero, which for the
    // compression field means plain pixels.
    std::string bytes(54 + row * height, '\0');
    auto put32 = [&](int at, DWORD v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](int at, WORD v) { std::memcpy(&bytes[at], &v, 2); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, DWORD(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, DWORD(width));
    put32(22, DWORD(height));
    put16(26, 1);
    put16(28, 24);
    // Varied bytes instead of one flat colour; the padding is filled too, since readers skip it.
    for (size_t i = 54; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

// A snapshot file of the newest layout with one frame.
std::string SnapshotFile() {
    // The sizes add up to 495 bytes: the 4 byte magic, 327 bytes of text slots, 9 bytes that begin
    // with the frame range, and 155 bytes for the single frame.
    std::string bytes(4 + 327 + 9 + 155, '\0');
    DWORD magic = 0xEFACEBAE;
    std::memcpy(&bytes[0], &magic, 4);
    // Offsets count from behind the magic. Only the characters are copied; the zero fill ends each
    // text, so a text has to be shorter than the gap to the next slot: "Ines" at 16 has 11 bytes
    // until 27.
    auto slot = [&](int offset, const char* text) {
        std::memcpy(&bytes[4 + offset], text, std::strlen(text));
    };
    slot(0, "Haldane");
    slot(16, "Ines");
    slot(27, "Corvane");
    slot(38, "Strada");
    slot(59, "2004");
    // Both ends of the range are included, so 0 to 0 is one frame, which matches the single 155
    // byte block. Widening the range means adding frame blocks as well.
    short first = 0, last = 0; // the trigger frame alone
    std::memcpy(&bytes[4 + 327], &first, 2);
    std::memcpy(&bytes[4 + 327 + 2], &last, 2);
    return bytes;
}

// One state of the dialog after a selection change.
struct Seen {
    std::string file;
    bool ok = false, preview = false, page = false, ready = false;
    int kind = -1;
    std::string vehicle, customer;
};

// Takes a snapshot of its own state at each selection change, on the dialog's thread. The user
// thread only asks for the count, and the tests read the list itself after that thread has been
// joined.
class RecordingDialog : public CCustomFileDialog {
public:
    RecordingDialog(BOOL import, const std::string& folder)
        : CCustomFileDialog(TRUE, import, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            "All files (*.*)|*.*||"),
          m_folder(folder) {
        // The structure keeps only the pointer, so the text has to live as long as the dialog.
        // That is why it points into the member and not into the constructor's argument.
        m_ofn.lpstrInitialDir = m_folder.c_str();
    }
    void OnFileNameChange() override {
        // The base class reacts first; sampling before this call would record the state that
        // belonged to the previous file.
        CCustomFileDialog::OnFileNameChange();
        Seen s;
        s.file = std::string(GetFileName());
        s.ok = IsOKEnabled() != FALSE;
        s.preview = IsPreviewVisible() != FALSE;
        s.page = IsInfoPageVisible() != FALSE;
        s.kind = GetDataImporter().GetKind();
        // Without an info page the two texts stay empty.
        if (CKvFileInfoDlg* page = GetInfoPage()) {
            char text[256] = {};
            ::GetDlgItemTextA(page->m_hWnd, IDC_FILE_INFO_VEHICLE, text, sizeof text);
            s.vehicle = text;
            ::GetDlgItemTextA(page->m_hWnd, IDC_FILE_INFO_CUSTOMER, text, sizeof text);
            s.customer = text;
        }
        // The lock is held for the append alone, after the window calls, so the polling user
        // thread never waits on them.
        std::lock_guard<std::mutex> guard(g_lock);
        m_seen.push_back(s);
    }
    BOOL OnInitDialog() override {
        BOOL r = CCustomFileDialog::OnInitDialog();
        // Read after the base call, which sets the dialog up. The current folder is noted at the
        // same moment, before the user has browsed anywhere.
        m_hadPreview = HasPreview() != FALSE;
        m_cwdDuring = CurrentFolder();
        return r;
    }
    size_t SeenCount() {
        std::lock_guard<std::mutex> guard(g_lock);
        return m_seen.size();
    }
    // Static, so a test can ask for the folder before a dialog exists and after it is gone.
    static std::string CurrentFolder() {
        char cwd[MAX_PATH] = {};
        ::GetCurrentDirectoryA(MAX_PATH, cwd);
        return cwd;
    }
    std::string m_folder;
    std::vector<Seen> m_seen;
    bool m_hadPreview = false;
    std::string m_cwdDuring;
};

// Polls up to 500 times with 20 ms pauses, about 10 seconds. A window that exists but is still
// hidden does not count, since its controls may not be ready. Null means it never showed.
HWND WaitForDialog(const char* title) {
    for (int i = 0; i < 500; ++i) {
        if (HWND h = ::FindWindowA(nullptr, title))
            if (::IsWindowVisible(h))
                return h;
        ::Sleep(20);
    }
    return nullptr;
}

// Selects the file of that name in the dialog's file list, as a click would.
bool SelectInList(HWND dlg, const std::string& name) {
    // The shell's file view is a child of the dialog and holds the list; when either is not there,
    // the caller gets false and counts the name as unselectable.
    HWND view = ::FindWindowExA(dlg, nullptr, "SHELLDLL_DefView", nullptr);
    HWND list = view ? ::FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    if (!list)
        return false;
    // Explorer settings may hide known extensions, in which case "repair.evn" is listed as
    // "repair". Both forms are accepted below, so two test files must not share a stem.
    std::string stem = name.substr(0, name.rfind('.'));
    int count = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[MAX_PATH] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        // A pointer can be handed over because the list lives in this same process; from another
        // process the address would mean nothing.
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        ::SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
        if (_stricmp(text, name.c_str()) != 0 && _stricmp(text, stem.c_str()) != 0)
            continue;
        // The index -1 addresses all items. Clearing them first leaves exactly one file selected,
        // and the name seen by the dialog is then that file alone.
        LVITEMA none{};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMA on{};
        on.state = on.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&on));
        return true;
    }
    return false;
}

class OpenFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder path ends in a backslash, as the names are appended directly.
        m_folder = kvtest::MakeTempFolder("kv-opendialog");
        kvtest::WriteFileBytes(m_folder + "picture.bmp", BmpFile(7, 5));
        // A picture by its extension but not by its content, so it gets as far as the decoder and
        // fails there.
        kvtest::WriteFileBytes(m_folder + "broken.png", "this is no picture at all");
        kvtest::WriteFileBytes(m_folder + "repair.evn", std::string(64, 'x'));
        // The trailer is what turns the 64 filler bytes into something the program accepts as an
        // event file; without it the later expectations on repair.evn have no base.
        ASSERT_TRUE(CEventStorage::AppendEvnFileTrailer((m_folder + "repair.evn").c_str()));
        kvtest::WriteFileBytes(m_folder + "snapshot.snp", SnapshotFile());
        kvtest::WriteFileBytes(m_folder + "notes.txt", "notes");
        ::CreateDirectoryA((m_folder + "sub").c_str(), nullptr);
        // Messages go to the captured list instead of a box that would block the modal dialog. The
        // list is shared between tests and therefore starts empty each time.
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
    }
    void TearDown() override {
        GetAppSettings()->SetMessageHandler(nullptr);
        kvtest::RemoveFolderTree(m_folder);
    }

    // Runs the dialog; the user selects each name in turn, then cancels.
    void Run(RecordingDialog& dialog, const char* title, const std::vector<std::string>& names) {
        // Failures are counted on the user thread and checked on the test's own thread after the
        // join.
        std::atomic<int> unselectable{0};
        std::thread user([&] {
            // DoModal blocks the test's thread, so the clicks have to come from this one. The
            // title is the only way to find the window, hence a separate title for each mode.
            HWND h = WaitForDialog(title);
            if (!h)
                return;
            ::Sleep(300);
            char text[32] = {};
            ::GetWindowTextA(::GetDlgItem(h, IDOK), text, sizeof text);
            m_okText = text;
            for (const std::string& name : names) {
                // Counted before the click; counted afterwards, a quick notification would already
                // be included and the wait below would run to its end.
                size_t before = dialog.SeenCount();
                if (!SelectInList(h, name)) {
                    ++unselectable;
                    continue;
                }
                // Waits at most 200 * 20 ms = 4 seconds for a new record. A selection that brings
                // no notification does not fail here but in the test, when Last finds nothing.
                for (int i = 0; i < 200 && dialog.SeenCount() == before; ++i)
                    ::Sleep(20);
                ::Sleep(50);
            }
            ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        // Runs on the thread where OLE was initialized. It returns once the user thread has posted
        // Cancel, and the join then makes its results readable.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        user.join();
        EXPECT_EQ(unselectable.load(), 0);
    }

    // The latest record wins, so a file selected twice is judged by its second visit. The pointer
    // leads into the dialog's list and is valid as long as the dialog lives and records nothing
    // more.
    const Seen* Last(const RecordingDialog& dialog, const std::string& file) const {
        const Seen* found = nullptr;
        for (const Seen& s : dialog.m_seen)
            if (_stricmp(s.file.c_str(), file.c_str()) == 0)
                found = &s;
        return found;
    }

    std::string m_folder;
    std::string m_okText;
};

// picture.bmp is selected twice so that its final state follows notes.txt, which has no preview:
// the preview has to come back after being hidden.
TEST_F(OpenFileDialog, OpenModeShowsAPreviewOrTheFileFactsAndEnablesOKOnlyForWhatOpens) {
    RecordingDialog dialog(FALSE, m_folder);
    Run(dialog, "Open File",
        {"repair.evn", "snapshot.snp", "broken.png", "picture.bmp", "notes.txt", "picture.bmp"});
    EXPECT_TRUE(dialog.m_hadPreview);
    EXPECT_EQ(m_okText.find("Import"), std::string::npos);
    struct Expect {
        const char* file;
        int kind;
        bool ok, preview, page;
    };
    // The kinds as the importer reports them: 2 for the event file, 3 for the snapshot, 1 for a
    // picture and 0 for anything else. broken.png keeps kind 1 but loses OK, so the kind alone
    // does not decide whether a file opens.
    for (Expect e :
         {Expect{"repair.evn", 2, true, false, true}, Expect{"snapshot.snp", 3, true, false, true},
          Expect{"broken.png", 1, false, false, false}, Expect{"notes.txt", 0, false, false, false},
          Expect{"picture.bmp", 1, true, true, false}}) {
        const Seen* s = Last(dialog, e.file);
        ASSERT_NE(s, nullptr) << e.file;
        EXPECT_EQ(s->kind, e.kind) << e.file;
        EXPECT_EQ(s->ok, e.ok) << e.file;
        EXPECT_EQ(s->preview, e.preview) << e.file;
        EXPECT_EQ(s->page, e.page) << e.file;
    }
    const Seen* snapshot = Last(dialog, "snapshot.snp");
    ASSERT_NE(snapshot, nullptr);
    // Put together from separate slots of the snapshot: "2004", "Corvane" and "Strada" for the
    // vehicle, and first name before last name for the customer although the file stores them the
    // other way round.
    EXPECT_EQ(snapshot->vehicle, "2004 Corvane Strada");
    EXPECT_EQ(snapshot->customer, "Ines Haldane");
    // The unreadable picture was told once, with the kit's reason.
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_TRUE(g_messages[0] == LoadText(IDS_IMAGE_UNKNOWN_TYPE) ||
                g_messages[0] == LoadText(IDS_IMAGE_INVALID_FORMAT))
        << g_messages[0];
}

TEST_F(OpenFileDialog, ImportModeRefusesEventFilesAndTakesSnapshots) {
    RecordingDialog dialog(TRUE, m_folder);
    Run(dialog, "Import File", {"repair.evn", "snapshot.snp", "picture.bmp"});
    EXPECT_EQ(m_okText, "Import");
    const Seen* evn = Last(dialog, "repair.evn");
    ASSERT_NE(evn, nullptr);
    // The same file enables OK in open mode; here it is refused without a message, as the empty
    // list at the end shows.
    EXPECT_FALSE(evn->ok);
    EXPECT_FALSE(evn->page);
    EXPECT_FALSE(evn->preview);
    const Seen* snp = Last(dialog, "snapshot.snp");
    ASSERT_NE(snp, nullptr);
    EXPECT_TRUE(snp->ok);
    EXPECT_TRUE(snp->page);
    const Seen* bmp = Last(dialog, "picture.bmp");
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(bmp->ok);
    EXPECT_TRUE(bmp->preview);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(OpenFileDialog, TheProgramsCurrentFolderStaysWhileTheUserBrowses) {
    std::string start = kvtest::MakeTempFolder("kv-opendialog-cwd");
    ASSERT_TRUE(::SetCurrentDirectoryA(start.c_str()));
    // Read back from the system instead of using start, because the two spell the path
    // differently: start ends in a backslash.
    std::string before = RecordingDialog::CurrentFolder();
    {
        RecordingDialog dialog(FALSE, m_folder);
        Run(dialog, "Open File", {"picture.bmp"});
        EXPECT_EQ(dialog.m_cwdDuring, before); // when the kit was loaded
    }
    EXPECT_EQ(RecordingDialog::CurrentFolder(), before);
    ::SetCurrentDirectoryA("C:\\");
    kvtest::RemoveFolderTree(start);
}

TEST_F(OpenFileDialog, WithoutTheImagingKitThereIsNoPreviewButPicturesStillOpen) {
    // Taken before the value is deleted, since the other tests need the registration that this one
    // removes.
    kvtest::KeySnapshot registration(kServerKey);
    kvtest::DeleteRawValue(kServerKey, "");
    // Checks the starting point: if a library were still found, the missing preview below would
    // prove nothing.
    ASSERT_TRUE(FindImagingKitLibrary().IsEmpty());
    RecordingDialog dialog(FALSE, m_folder);
    Run(dialog, "Open File", {"picture.bmp", "snapshot.snp"});
    EXPECT_FALSE(dialog.m_hadPreview);
    const Seen* bmp = Last(dialog, "picture.bmp");
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(bmp->ok);
    EXPECT_FALSE(bmp->preview);
    const Seen* snp = Last(dialog, "snapshot.snp");
    ASSERT_NE(snp, nullptr);
    EXPECT_TRUE(snp->page);
}

// --- where the library comes from

class ImagingKitLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The snapshot comes before any change, and the registered path is read while it is still
        // the true one; the tests copy the library from there.
        m_registration = std::make_unique<kvtest::KeySnapshot>(kServerKey);
        m_registered = kvtest::ReadRaw(kServerKey, "").AsString();
        ASSERT_FALSE(m_registered.empty()) << "the kit is registered by the test fixture";
        m_folder = kvtest::MakeTempFolder("kv-kitload");
        // A library of that name in the current folder must never be taken.
        ASSERT_TRUE(::CopyFileA(m_registered.c_str(), (m_folder + "ImagXpr6.dll").c_str(), FALSE));
        ::GetCurrentDirectoryA(MAX_PATH, m_cwd);
        // Makes the folder with the copy current. The copy is a working library, so a load that
        // searched the current folder would succeed and be noticed.
        ASSERT_TRUE(::SetCurrentDirectoryA(m_folder.c_str()));
        char exe[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
        m_programCopy = std::string(exe);
        // Keeps the program's folder with its backslash: "C:\t\run.exe" becomes
        // "C:\t\ImagXpr6.dll". Only one test puts a file there, but TearDown deletes it in each
        // case.
        m_programCopy = m_programCopy.substr(0, m_programCopy.rfind('\\') + 1) + "ImagXpr6.dll";
    }
    void TearDown() override {
        ::SetCurrentDirectoryA(m_cwd);
        ::DeleteFileA(m_programCopy.c_str());
        // By now the old current folder is back in place. That has to come before the removal
        // below, as Windows does not remove a folder that is some process's current one.
        m_registration.reset();
        kvtest::RemoveFolderTree(m_folder);
    }
    // Loads, reports where from, frees.
    std::string LoadedFrom() {
        // The path is read before the library is freed, because the handle means nothing
        // afterwards. Freeing it lets the next case start without the module.
        HMODULE module = LoadImagingKitLibrary();
        if (!module)
            return "<none>";
        std::string path = ModulePath(module);
        ::FreeLibrary(module);
        return path;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_registration;
    std::string m_registered, m_folder, m_programCopy;
    char m_cwd[MAX_PATH] = {};
};

TEST_F(ImagingKitLibrary, TheRegisteredFullPathIsLoaded) {
    // Compared without regard to case, as Windows paths are. The second call runs only to explain
    // a failure.
    EXPECT_EQ(_stricmp(LoadedFrom().c_str(), m_registered.c_str()), 0) << LoadedFrom();
    CImagingKitSession session;
    ASSERT_EQ(session.Open(), S_OK);
    ASSERT_NE(session.Kit(), nullptr);
    // The kit holds our sink while connected and lets go when disconnected.
    ASSERT_NE(session.Holder(), nullptr);
    // More than one reference means somebody besides the holder keeps the sink, and a cookie other
    // than 0 means the connection was made.
    EXPECT_GT(session.Holder()->SinkRefCount(), 1);
    EXPECT_NE(session.Holder()->Cookie(), 0u);
    session.Close();
    EXPECT_FALSE(session.IsOpen());
}

TEST_F(ImagingKitLibrary, ABareOrMissingRegistrationNeverLoadsFromTheCurrentFolder) {
    struct Case {
        const char* value; // null: no value at all
    };
    // A bare name, a relative path and no value at all: none of them is a full path, and the first
    // two would reach the copy in the current folder if passed on as they are.
    for (Case c : {Case{"ImagXpr6.dll"}, Case{".\\ImagXpr6.dll"}, Case{nullptr}}) {
        if (c.value)
            kvtest::WriteString(kServerKey, "", c.value);
        else
            kvtest::DeleteRawValue(kServerKey, "");
        EXPECT_EQ(LoadedFrom(), "<none>") << (c.value ? c.value : "no value");
        // Goes beyond the reported path: the library must not be left in the process by some other
        // route either.
        EXPECT_EQ(::GetModuleHandleA("ImagXpr6.dll"), nullptr);
        CImagingKitSession session;
        EXPECT_EQ(session.Open(), E_FAIL);
    }
}

TEST_F(ImagingKitLibrary, WithoutARegistrationTheProgramsOwnFolderServes) {
    kvtest::DeleteRawValue(kServerKey, "");
    ASSERT_TRUE(::CopyFileA(m_registered.c_str(), m_programCopy.c_str(), FALSE));
    // The counterpart to the case above: with a copy beside the program, the same missing value
    // leads to a successful load.
    EXPECT_EQ(_stricmp(LoadedFrom().c_str(), m_programCopy.c_str()), 0) << LoadedFrom();
}

// The sink answers only the kit's events interface and IUnknown.
TEST(ImagingKitEventSink, AnswersTheEventsInterfaceAndIgnoresEvents) {
    CImagingKitEventSink sink;
    // Starts as a non-null value so that the check for null shows the refusal really cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(sink.QueryInterface(IID_IDispatch, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sink.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    ASSERT_EQ(sink.QueryInterface(kvkits::DIID_ImagingKitEvents, &out), S_OK);
    // The events interface is served through the sink's IDispatch part, so the pointers have to be
    // equal after the cast.
    EXPECT_EQ(out, static_cast<IDispatch*>(&sink));
    // One after a single successful query: the two refused ones added nothing, and the count
    // starts at 0. The object sits on the stack and is used again after Release.
    EXPECT_EQ(sink.GetRefCount(), 1);
    sink.Release();
    // Static because the lambda has no capture and could not reach an ordinary local.
    static std::vector<DISPID> seen;
    sink.SetCallback(5, [](LPVOID, DISPID id, DISPPARAMS*) { seen.push_back(id); });
    DISPPARAMS none{};
    // Each event is answered with S_OK, but of -605, 7 and -600 only -605 gets through to the
    // callback.
    for (DISPID id : {-605, 7, -600})
        EXPECT_EQ(sink.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
                  S_OK);
    EXPECT_EQ(seen, std::vector<DISPID>{-605});
}

} // namespace
