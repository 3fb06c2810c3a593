// Kelvarin.exe under Xvfb with the Corvel integration over this run's
// Firebird server: a hand-made type-4 event file opened through File > Open
// shows the RO viewer and diagnostics tabs only, its vehicle checked on all
// five levels by id and text (engine included, no exception for id 0), the
// cannot-communicate message with the server stopped, and a save keeps the
// file's type.
#include "CorvelPeer.h"
#include "KelvarinProcess.h"
#include "PartnerEventFile.h"
#include "PartnerFileProgram.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include "kvtesting/Artifacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

using namespace kvpartnerfile;

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr UINT kTallis = 654;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const char kInvalid[] = "This file contains invalid vehicle data. Please reselect the vehicle.";
const char kNoPartner[] = "Unable to communicate with LedgerPlus.";

// Vehicle 1 of the shop database: its body style is the one of code 1.
const Vehicle kFocus{"2004", "Ford", "Focus", "", "2.0L", 2004, 11, 21, 0, 1, 31};
const Fields kFields = {{"Year", "2004"}, {"Make", "Ford"}, {"Model", "Focus"}, {"Engine", "2.0L"}};

bool Contains(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string ReadAll(const std::string& path) {
    return ReadText(path);
}

class CorvelFileProgram : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kvtest::kUsersKey);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 1);
        ::CoInitialize(nullptr);
    }
    void TearDown() override {
        program.Kill();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        m_snapshot.reset();
        ::CoUninitialize();
        CorvelPeer::TearDown();
    }
    std::string MakeFile(const char* stem, const Vehicle& vehicle) {
        const std::string path = SlotDir() + "\\" + stem + ".evn";
        ::DeleteFileA(path.c_str());
        EXPECT_TRUE(WritePartnerFile(path, kEvnCorvelFile, vehicle, kFields));
        return path;
    }
    void Start() {
        ASSERT_TRUE(program.Start());
        m_main = program.WaitForMainWindow(kStartMs);
        ASSERT_NE(m_main, nullptr) << "the main frame never appeared";
        ASSERT_TRUE(WaitUntil([&] { return HasToolbarButton(m_main, kTallis); }, 20000))
            << "the Corvel integration is not active";
    }
    std::vector<std::string> Open(const std::string& path, const char* stem) {
        EXPECT_TRUE(OpenThroughFileMenu(program, m_main, path));
        std::vector<std::string> boxes = BoxesUntilDocument(program, m_main, stem, &m_document);
        EXPECT_NE(m_document, nullptr) << "the file's document did not appear";
        return boxes;
    }

    KelvarinProcess program;
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
    HWND m_main = nullptr;
    HWND m_document = nullptr;
};

// An engine the database does not hold for that vehicle: the warning, the
// two tabs; the save keeps type 4.
TEST_F(CorvelFileProgram, AFileShowsTwoTabsWarnsOfItsEngineAndKeepsItsTypeWhenSaved) {
    Vehicle other = kFocus;
    other.engineId = 32;
    other.engine = "5.4L";
    const std::string path = MakeFile("corvelfile-engine", other);
    Start();
    const std::vector<std::string> boxes = Open(path, "corvelfile-engine");
    ASSERT_NE(m_document, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{kInvalid});
    HWND tabs = DescendantOfClass(m_document, "SysTabControl32");
    EXPECT_EQ(TabTexts(tabs), (std::vector<std::string>{"RO Viewer", "Diagnostics"}));
    EXPECT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }))
        << SectionWindows(tabs).size() << " sections shown";
    EXPECT_TRUE(KeepScreenshot(m_main, kvtest::ArtifactPath("kelvarin_corvelfile_opened.bmp")));
    // Every section read-only without a menu, the vehicle lists hidden.
    const std::vector<HWND> sections = SectionWindows(tabs);
    ASSERT_EQ(sections.size(), 9u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(ContextMenuOpens(program, sections[i])) << "section " << i;
    EXPECT_FALSE(ShowsComboBoxes(sections[1]));

    const std::string written = ReadAll(path);
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] {
        const std::string now = ReadAll(path);
        return !now.empty() && now != written;
    })) << "the save wrote nothing";
    ::PostMessageA(m_document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(m_document); }));
    int type = 0;
    ASSERT_TRUE(WaitUntil([&] { return SUCCEEDED(ReadEvnDocumentType(path.c_str(), type)); }));
    EXPECT_EQ(type, kEvnCorvelFile);
}

// Every level by id and text: the held vehicle opens quietly (and Modify
// Vehicle finds it in the same catalogue); a model of id 0 without text is
// no exception.
TEST_F(CorvelFileProgram, EveryLevelMustMatchByIdAndText) {
    const std::string good = MakeFile("corvelfile-good", kFocus);
    // Each level off by its id or its text, and a model of id 0 without
    // text.
    struct Case {
        const char* stem;
        void (*change)(Vehicle&);
    } cases[] = {
        {"corvelfile-year", [](Vehicle& v) { v.year = "2005"; }},
        {"corvelfile-make", [](Vehicle& v) { v.makeId = 12; }},
        {"corvelfile-model", [](Vehicle& v) { v.model = "F-150"; }},
        {"corvelfile-nomodel",
         [](Vehicle& v) {
             v.modelId = 0;
             v.model.clear();
         }},
        {"corvelfile-body", [](Vehicle& v) { v.bodyStyleId = 2; }},
        {"corvelfile-enginetext", [](Vehicle& v) { v.engine = "2.0"; }},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        Vehicle vehicle = kFocus;
        c.change(vehicle);
        files.push_back(MakeFile(c.stem, vehicle));
    }
    Start();
    std::vector<std::string> boxes = Open(good, "corvelfile-good");
    ASSERT_NE(m_document, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    // Modify Vehicle reads the same catalogue: the stored vehicle is
    // preselected on all five levels, and confirming it changes nothing.
    HWND tabs = DescendantOfClass(m_document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    ::PostMessageA(SectionWindows(tabs)[1], WM_COMMAND, kModifyVehicle, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        dialog = program.WaitForMessageBox(100);
        return dialog && ::GetDlgItem(dialog, kModifyVehicleOK);
    })) << "Modify Vehicle did not open";
    HWND ok = ::GetDlgItem(dialog, kModifyVehicleOK);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(ok) != FALSE; }))
        << "the stored vehicle was not preselected";
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kModifyVehicleOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(ok));
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    HWND first = m_document;
    ::PostMessageA(first, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(first); }, 10000))
        << "closing asked: " << DialogText(program.WaitForMessageBox(100));
    for (size_t i = 0; i < files.size(); ++i) {
        boxes = Open(files[i], cases[i].stem);
        ASSERT_NE(m_document, nullptr) << cases[i].stem;
        EXPECT_EQ(boxes, std::vector<std::string>{kInvalid}) << cases[i].stem;
        HWND opened = m_document;
        ::PostMessageA(opened, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(opened); })) << cases[i].stem;
    }
}

// The server stopped after start-up: the file opens and the check says it
// cannot reach the partner.
TEST_F(CorvelFileProgram, WithTheServerStoppedTheFileOpensAndSaysItCannotCommunicate) {
    const std::string path = MakeFile("corvelfile-stopped", kFocus);
    Start();
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    const std::vector<std::string> boxes = Open(path, "corvelfile-stopped");
    ASSERT_NE(m_document, nullptr);
    EXPECT_TRUE(Contains(boxes, kNoPartner)) << boxes.size() << " boxes";
    EXPECT_FALSE(Contains(boxes, kInvalid));
    EXPECT_EQ(TabTexts(DescendantOfClass(m_document, "SysTabControl32")).size(), 2u);
}

} // namespace
} // namespace kvcorveltest
