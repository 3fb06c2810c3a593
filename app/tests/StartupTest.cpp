// The real Kelvarin.exe under Xvfb: start-up, single instance, files on the
// command line, messages and partner detection. Each case starts and ends
// its own Kelvarin; settings and partner registrations are put back after.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"
#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kMachineSettingsKey[] = "Software\\Darnovel\\Kelvarin\\Settings";
constexpr char kAshgroveClsidKey[] = "CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
constexpr char kCorvelKey[] = "software\\corvel\\tallis";
constexpr char kProductTitle[] = "Plenmoor Pro";
constexpr char kContentInvalid[] =
    "Content of the selected file is not valid for use in this application.";
constexpr char kTypeNotSupported[] = "The selected file type is not supported.";
constexpr UINT kROList = 32860, kTallis = 654, kPrintMenu = 2004, kPrintDirect = 57608;

std::string SmallBitmap() {
    std::string bmp(54 + 4 * 4 * 3, '\0');
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&bmp[at], &v, 4); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<DWORD>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    for (size_t i = 54; i < bmp.size(); ++i)
        bmp[i] = static_cast<char>(i * 7);
    return bmp;
}

// A long-header snapshot with one recorded frame.
std::string Snapshot() {
    std::string s(4 + 327 + 9 + 155, '\0');
    DWORD magic = 0xEFACEBAE;
    std::memcpy(&s[0], &magic, 4);
    auto slot = [&](int offset, const char* text) {
        std::memcpy(&s[4 + offset], text, strlen(text));
    };
    slot(0, "Smith");
    slot(16, "Ann");
    slot(27, "Ford");
    slot(38, "Focus");
    slot(59, "2004");
    slot(64, "1FAF");
    return s;
}

class KelvarinStartup : public ::testing::Test {
protected:
    void SetUp() override {
        // A known start: home page on, no partner chosen.
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 1);
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        // The prefix's registered partner stand-in comes back after the test.
        m_ashgroveClass = std::make_unique<kvtest::KeySnapshot>(std::string("HKEY_CLASSES_ROOT\\") +
                                                                kAshgroveClsidKey);
        // The program's own keys too: a case that chooses Ashgrove imports
        // the partner's technicians as users, which a later program start in
        // this slot would find.
        m_product = std::make_unique<kvtest::KeySnapshot>(
            "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
        DeleteTree(HKEY_CLASSES_ROOT, kAshgroveClsidKey);
        DeleteTree(HKEY_LOCAL_MACHINE, kCorvelKey);
    }
    void TearDown() override {
        first.Kill();
        second.Kill();
        m_ashgroveClass.reset();
        m_product.reset();
        DeleteTree(HKEY_LOCAL_MACHINE, kCorvelKey);
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
    }
    static std::vector<HWND> MdiChildren(HWND main) {
        std::vector<HWND> children;
        for (HWND client : ChildrenOfClass(main, "MDIClient"))
            for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                children.push_back(c);
        return children;
    }
    static bool HasChildTitled(HWND main, const std::string& part) {
        for (HWND c : MdiChildren(main))
            if (WindowText(c).find(part) != std::string::npos)
                return true;
        return false;
    }
    KelvarinProcess first, second;
    std::unique_ptr<kvtest::KeySnapshot> m_ashgroveClass, m_product;
};

TEST_F(KelvarinStartup, MainFrameComesUpMaximisedWithTitleMenusBarsAndStatusPanes) {
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr) << "the main frame never appeared";
    ::Sleep(1500); // let it paint
    EXPECT_EQ(WindowText(main).rfind(kProductTitle, 0), 0u) << WindowText(main);
    EXPECT_TRUE(::IsZoomed(main));
    EXPECT_NE(::GetMenu(main), nullptr);
    auto rebars = ChildrenOfClass(main, "ReBarWindow32");
    ASSERT_EQ(rebars.size(), 1u);
    // The user bar and at least the main and device tool bars are bands.
    EXPECT_GE(::SendMessageA(rebars[0], RB_GETBANDCOUNT, 0, 0), 3);
    EXPECT_TRUE(HasToolbarButton(main, 57601)); // Open
    EXPECT_TRUE(HasToolbarButton(main, 32885)); // OBD II on the device bar
    auto status = ChildrenOfClass(main, "msctls_statusbar32");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(::SendMessageA(status[0], SB_GETPARTS, 0, 0), 7);
    EXPECT_EQ(ChildrenOfClass(main, "SysTabControl32").size(), 1u) << "document bar";
    EXPECT_TRUE(HasChildTitled(main, "Home Page"));
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_main_frame.bmp")));
}

TEST_F(KelvarinStartup, SecondStartRestoresTheFirstAndEnds) {
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.WaitForExit(kStartMs)) << "the second instance kept running";
    EXPECT_TRUE(second.TopLevelWindows().empty());
    EXPECT_FALSE(::IsIconic(main)) << "the first instance was not restored";
    EXPECT_EQ(::GetForegroundWindow(), main);
}

TEST_F(KelvarinStartup, StaleMutexHolderWithoutWindowIsReportedNotWaitedOnForever) {
    HANDLE stale = ::CreateMutexA(nullptr, TRUE, "RXNZPPJSWMSDYMMSCSRABEYFDXLCGKI");
    ASSERT_NE(stale, nullptr);
    ASSERT_TRUE(first.Start());
    HWND box = first.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr) << "no word to the user";
    EXPECT_EQ(WindowText(box), kProductTitle);
    CloseMessageBox(box);
    EXPECT_TRUE(first.WaitForExit(kStartMs));
    ::ReleaseMutex(stale);
    ::CloseHandle(stale);
}

TEST_F(KelvarinStartup, StartsWhenTheStaleHolderLetsGoOfTheMutex) {
    HANDLE stale = ::CreateMutexA(nullptr, TRUE, "RXNZPPJSWMSDYMMSCSRABEYFDXLCGKI");
    ASSERT_NE(stale, nullptr);
    ASSERT_TRUE(first.Start());
    ::Sleep(2000);
    ::ReleaseMutex(stale);
    ::CloseHandle(stale);
    EXPECT_NE(first.WaitForMainWindow(kStartMs), nullptr);
}

struct OpenCase {
    const char* name;
    const char* file;
    int kind; // 0 bad event file, 1 event file, 2 image, 3 snapshot
    const char* expectedChild;
};

class CommandLineOpen : public KelvarinStartup, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(CommandLineOpen, OpensByKindThroughTheOneRoutine) {
    const OpenCase& c = GetParam();
    std::string path = TestFolder() + c.file;
    if (c.kind == 1)
        WriteEventFile(path);
    else if (c.kind == 2)
        WriteFileBytes(path, SmallBitmap());
    else
        WriteFileBytes(path, Snapshot());
    // The snapshot's definitions (set 0) in the par-file folder, for this case only.
    struct ParFolder {
        explicit ParFolder(bool used) : used(used) {
            if (!used)
                return;
            WriteFileBytes(TestFolder() + "0.par",
                           "1 PARAMS\r\n0 B Speed Speed 0 0 On Off 0 1 %d 0 100 km/h\r\n");
            SetString(HKEY_LOCAL_MACHINE, kMachineSettingsKey, "Scan Tool Par Files Directory",
                      TestFolder());
        }
        ~ParFolder() {
            if (used)
                DeleteValue(HKEY_LOCAL_MACHINE, kMachineSettingsKey,
                            "Scan Tool Par Files Directory");
        }
        bool used;
    } parFolder(c.kind == 3);
    ASSERT_TRUE(first.Start("\"" + path + "\""));
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    DWORD start = ::GetTickCount();
    while (!HasChildTitled(main, c.expectedChild) && ::GetTickCount() - start < 20000)
        ::Sleep(100);
    EXPECT_TRUE(HasChildTitled(main, c.expectedChild)) << c.expectedChild;
    EXPECT_EQ(first.WaitForMessageBox(500), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CommandLineOpen,
                         ::testing::Values(OpenCase{"event", "ro1.evn", 1, "ro1"},
                                           OpenCase{"image", "picture.bmp", 2, "picture"},
                                           OpenCase{"snapshot", "run.snp", 3, "EventFile"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
    const char* name;
    const char* file;
    const char* content; // nullptr: the file does not exist
    const char* message;
};

class BadFileOnCommandLine : public KelvarinStartup,
                             public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileOnCommandLine, GivesTheMessageOwnedByTheMainWindowAndGoesOn) {
    const BadFileCase& c = GetParam();
    std::string path = TestFolder() + c.file;
    ::DeleteFileA(path.c_str());
    if (c.content)
        WriteFileBytes(path, c.content);
    ASSERT_TRUE(first.Start("\"" + path + "\""));
    HWND box = first.WaitForMessageBox(kStartMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), kProductTitle);
    EXPECT_EQ(DialogText(box), c.message);
    HWND owner = ::GetWindow(box, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    CloseMessageBox(box);
    HWND main = first.WaitForMainWindow(kStartMs);
    EXPECT_NE(main, nullptr) << "the program did not go on";
    EXPECT_EQ(owner, main) << "the message is owned by the main window";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFileOnCommandLine,
    ::testing::Values(BadFileCase{"missing_event_file", "gone.evn", nullptr, kContentInvalid},
                      BadFileCase{"not_an_event_file", "junk.evn", "just some text",
                                  kContentInvalid},
                      BadFileCase{"truncated_snapshot", "cut.snp", "\xAE\xEB", kContentInvalid},
                      BadFileCase{"unknown_kind", "notes.xyz", "text", kTypeNotSupported},
                      BadFileCase{"missing_image", "gone.bmp", nullptr, kContentInvalid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KelvarinStartup, ShellNewOpensNothing) {
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::Sleep(1000);
    auto children = MdiChildren(main);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(WindowText(children[0]), "Home Page");
}

// --- partner detection

enum class Ashgrove { None, Full, NoInterface, MissingDll };

struct PartnerCase {
    const char* name;
    Ashgrove ashgrove;
    bool corvelKey;
    int enable;   // "Setup Option Database Enable", -1 unset
    int selected; // "Setup Option Database Selected", -1 unset
    bool expectAshgrove;
};

class PartnerDetection : public KelvarinStartup,
                         public ::testing::WithParamInterface<PartnerCase> {};

TEST_P(PartnerDetection, AtMostOnePartnerIsSelectedAndOnlyAnInstalledOne) {
    const PartnerCase& c = GetParam();
    std::string dll;
    // The whole server for this case only: the slot's prefix has none.
    std::unique_ptr<kvtest::ScopedServerRegistration> server;
    switch (c.ashgrove) {
    case Ashgrove::Full:
        server = std::make_unique<kvtest::ScopedServerRegistration>(ASHGROVE_STANDIN_PATH);
        ASSERT_TRUE(server->Registered());
        dll = WindowsPath(ASHGROVE_STANDIN_PATH);
        break;
    case Ashgrove::NoInterface:
        dll = WindowsPath(ASHGROVE_BROKEN_PATH);
        break;
    case Ashgrove::MissingDll:
        dll = TestFolder() + "NoSuchAshgrove.dll";
        break;
    case Ashgrove::None:
        break;
    }
    if (!dll.empty()) {
        std::string key = std::string(kAshgroveClsidKey) + "\\InprocServer32";
        SetString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, dll);
        SetString(HKEY_CLASSES_ROOT, key.c_str(), "ThreadingModel", "Apartment");
    }
    if (c.corvelKey)
        SetString(HKEY_LOCAL_MACHINE, kCorvelKey, "serverpath", "C:\\corvel\\shop.fdb");
    if (c.enable >= 0)
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable",
                 static_cast<DWORD>(c.enable));
    if (c.selected >= -1 && c.selected != -1)
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected",
                 static_cast<DWORD>(c.selected));
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(HasToolbarButton(main, kROList), c.expectAshgrove);
    EXPECT_EQ(HasToolbarButton(main, kPrintMenu), c.expectAshgrove);
    EXPECT_EQ(HasToolbarButton(main, kPrintDirect), !c.expectAshgrove);
    // No Corvel database can be reached here, so Corvel is never installed.
    EXPECT_FALSE(HasToolbarButton(main, kTallis));
}

INSTANTIATE_TEST_SUITE_P(
    Registry, PartnerDetection,
    ::testing::Values(
        PartnerCase{"neither", Ashgrove::None, false, 1, 0, false},
        PartnerCase{"ashgrove_selected", Ashgrove::Full, false, 1, 0, true},
        PartnerCase{"ashgrove_not_enabled", Ashgrove::Full, false, 0, 0, false},
        PartnerCase{"ashgrove_without_its_interface", Ashgrove::NoInterface, false, 1, 0, false},
        PartnerCase{"ashgrove_dll_missing", Ashgrove::MissingDll, false, 1, 0, false},
        PartnerCase{"corvel_selected_not_reachable", Ashgrove::None, true, 1, 1, false},
        PartnerCase{"both_present_ashgrove_selected", Ashgrove::Full, true, 1, 0, true},
        PartnerCase{"both_present_corvel_selected", Ashgrove::Full, true, 1, 1, false},
        PartnerCase{"selection_out_of_range", Ashgrove::Full, true, 1, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Two event files of the same name in two folders, opened one after the
// other from the recent-file list: each is its own document, and opening one
// again only brings it forward.
class RecentFilesOfTheSameName : public KelvarinStartup {
protected:
    static constexpr char kRecentKey[] = "Software\\Darnovel\\Kelvarin\\Recent File List";
    void SetUp() override {
        KelvarinStartup::SetUp();
        DeleteTree(HKEY_CURRENT_USER, kRecentKey);
    }
    void TearDown() override {
        KelvarinStartup::TearDown();
        DeleteTree(HKEY_CURRENT_USER, kRecentKey);
    }
    static int ChildrenTitled(HWND main, const std::string& part) {
        int count = 0;
        for (HWND c : MdiChildren(main))
            if (WindowText(c).find(part) != std::string::npos)
                ++count;
        return count;
    }
    static bool WaitForChildren(HWND main, const std::string& part, int count) {
        DWORD start = ::GetTickCount();
        while (ChildrenTitled(main, part) < count && ::GetTickCount() - start < 20000)
            ::Sleep(100);
        return ChildrenTitled(main, part) == count;
    }
};

TEST_F(RecentFilesOfTheSameName, OpenAsTwoDocumentsAndAreNotOpenedTwice) {
    std::string one = TestFolder() + "shop one\\", two = TestFolder() + "shop two\\";
    ::CreateDirectoryA(one.c_str(), nullptr);
    ::CreateDirectoryA(two.c_str(), nullptr);
    WriteEventFile(one + "ro1.evn");
    WriteEventFile(two + "ro1.evn");
    // The first entry quoted, as a path with a blank may be stored, the second not.
    SetString(HKEY_CURRENT_USER, kRecentKey, "File1", "\"" + one + "ro1.evn\"");
    SetString(HKEY_CURRENT_USER, kRecentKey, "File2", two + "ro1.evn");
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    // Each file opened goes to the top of the list, so the other one is
    // second both times.
    constexpr UINT kRecentSecond = 57617;
    ::PostMessageA(main, WM_COMMAND, kRecentSecond, 0);
    EXPECT_TRUE(WaitForChildren(main, "ro1", 1));
    ::PostMessageA(main, WM_COMMAND, kRecentSecond, 0);
    EXPECT_TRUE(WaitForChildren(main, "ro1", 2)) << "the other folder's file was not opened";
    for (UINT again : {kRecentSecond - 1, kRecentSecond})
        ::PostMessageA(main, WM_COMMAND, again, 0);
    ::Sleep(2000);
    EXPECT_EQ(ChildrenTitled(main, "ro1"), 2);
    EXPECT_EQ(first.WaitForMessageBox(500), nullptr);
}
