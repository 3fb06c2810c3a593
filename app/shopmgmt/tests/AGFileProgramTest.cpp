// Kelvarin.exe under Xvfb with the Ashgrove integration over the LedgerPlus
// stand-in: a hand-made type-3 event file opened through File > Open shows
// the RO viewer, diagnostics and service-information tabs, warns of a
// vehicle the stand-in's catalogue lacks, says when the partner cannot be
// reached, and a save keeps the file's type; Modify Vehicle that changes
// only the generic model leaves the document unchanged.
#include "AshgroveProgram.h"
#include "PartnerEventFile.h"
#include "PartnerFileProgram.h"

#include "kvtesting/Artifacts.h"

namespace {

using namespace kvtest;
using namespace kvashgrove;
using namespace kvpartnerfile;

const char kInvalid[] = "This file contains invalid vehicle data. Please reselect the vehicle.";
const char kNoPartner[] = "Unable to communicate with LedgerPlus.";

const std::string kCatalogue = "year 1 2004\n"
                               "make 1 10 Ford\n"
                               "model 1 10 100 0 Focus\n"
                               "body 1 10 100 200 Sedan\n"
                               "engine 1 10 100 200 300 2.0L\n"
                               "engine 1 10 100 200 301 1.6L Turbo\n";
constexpr int kEngineList = 210;
// The generic model the file stores is not the catalogue's.
const Vehicle kFocus{"2004", "Ford", "Focus", "Sedan", "2.0L", 1, 10, 100, 5, 200, 300};
const Fields kFields = {{"Year", "2004"}, {"Make", "Ford"}, {"Model", "Focus"}, {"Engine", "2.0L"}};

bool Contains(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class AshgroveFileProgram : public AshgroveBrowserProgram {
protected:
    void SetUp() override {
        AshgroveBrowserProgram::SetUp();
        ::CoInitialize(nullptr);
        Scenario(kCatalogue);
    }
    void TearDown() override {
        AshgroveBrowserProgram::TearDown();
        ::CoUninitialize();
    }
    std::string MakeFile(const char* stem, const Vehicle& vehicle) {
        const std::string path = ::WindowsPath(m_tmp + "/" + stem + ".evn");
        ::DeleteFileA(path.c_str());
        EXPECT_TRUE(WritePartnerFile(path, kEvnAshgroveFile, vehicle, kFields));
        return path;
    }
    bool StartProgram() {
        if (!program.Start())
            return false;
        m_main = program.WaitForMainWindow(kStartMs);
        return m_main != nullptr;
    }
    // File > Open of the file; the boxes shown before its document appeared.
    std::vector<std::string> Open(const std::string& path, const char* stem) {
        EXPECT_TRUE(OpenThroughFileMenu(program, m_main, path));
        std::vector<std::string> boxes = BoxesUntilDocument(program, m_main, stem, &m_document);
        EXPECT_NE(m_document, nullptr) << "the file's document did not appear";
        return boxes;
    }
    static int StoredType(const std::string& path) {
        int type = 0;
        WaitUntil([&] { return SUCCEEDED(ReadEvnDocumentType(path.c_str(), type)); });
        return type;
    }

    HWND m_main = nullptr;
    HWND m_document = nullptr;
};

// A file of a vehicle the catalogue lacks: the warning, then the three tabs;
// a save keeps type 3, so the file opens with the Ashgrove template again.
TEST_F(AshgroveFileProgram, AFileOpensWithItsTabsWarnsOfItsVehicleAndKeepsItsTypeWhenSaved) {
    Vehicle bad = kFocus;
    bad.make = "Fjord";
    const std::string path = MakeFile("agfile-bad", bad);
    ASSERT_TRUE(StartProgram());
    const std::vector<std::string> boxes = Open(path, "agfile-bad");
    ASSERT_NE(m_document, nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{kInvalid});
    HWND tabs = DescendantOfClass(m_document, "SysTabControl32");
    const std::vector<std::string> expected = {"RO Viewer", "Diagnostics", "Service Information"};
    EXPECT_EQ(TabTexts(tabs), expected);
    EXPECT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }))
        << SectionWindows(tabs).size() << " sections shown";
    EXPECT_TRUE(KeepScreenshot(m_main, ArtifactPath("kelvarin_agfile_opened.bmp")));
    // RO Notes and the Technician section offer their menus, Repair Order,
    // Symptoms, Customer and Shop Info none (the Vehicle section's menu is
    // an administrator's); the Vehicle section shows no lists to choose from.
    const std::vector<HWND> sections = SectionWindows(tabs);
    ASSERT_EQ(sections.size(), 9u);
    const std::pair<size_t, bool> menus[] = {{0, false}, {2, false}, {3, true},
                                             {4, false}, {5, true},  {6, false}};
    for (const auto& [index, menu] : menus)
        EXPECT_EQ(ContextMenuOpens(program, sections[index]), menu) << "section " << index;
    EXPECT_FALSE(ShowsComboBoxes(sections[1]));

    const std::string written = ReadAll(m_tmp + "/agfile-bad.evn");
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] {
        const std::string now = ReadAll(m_tmp + "/agfile-bad.evn");
        return !now.empty() && now != written;
    })) << "the save wrote nothing";
    ::PostMessageA(m_document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(m_document); }));
    EXPECT_EQ(StoredType(path), kEvnAshgroveFile);
    // Opened again, it is the Ashgrove document once more.
    const std::vector<std::string> again = Open(path, "agfile-bad");
    ASSERT_NE(m_document, nullptr);
    EXPECT_EQ(again, std::vector<std::string>{kInvalid});
    EXPECT_EQ(TabTexts(DescendantOfClass(m_document, "SysTabControl32")), expected);
}

// With the partner gone after start-up the check says it cannot reach it;
// the file opens all the same and no vehicle warning is given.
TEST_F(AshgroveFileProgram, WithoutThePartnerTheFileOpensAndSaysItCannotCommunicate) {
    const std::string path = MakeFile("agfile-nopartner", kFocus);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitUntil([&] { return HasToolbarButton(m_main, kAshgroveROList); }))
        << "the Ashgrove integration is not active";
    Scenario(kCatalogue + "fault ro 0 0 0x80004005\n");
    const std::vector<std::string> boxes = Open(path, "agfile-nopartner");
    ASSERT_NE(m_document, nullptr);
    EXPECT_TRUE(Contains(boxes, kNoPartner)) << boxes.size() << " boxes";
    EXPECT_FALSE(Contains(boxes, kInvalid));
    EXPECT_EQ(TabTexts(DescendantOfClass(m_document, "SysTabControl32")).size(), 3u);
}

// A held vehicle opens without a warning; Modify Vehicle confirmed as the
// dialog preselected it changes only the generic model, which changes
// nothing: the document closes without asking to save. Another engine
// chosen changes the document, and the save stores it.
TEST_F(AshgroveFileProgram, ModifyVehicleChangingOnlyTheGenericModelChangesNothing) {
    const std::string path = MakeFile("agfile-good", kFocus);
    const std::string before = ReadAll(m_tmp + "/agfile-good.evn");
    ASSERT_TRUE(StartProgram());
    const std::vector<std::string> boxes = Open(path, "agfile-good");
    ASSERT_NE(m_document, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    HWND tabs = DescendantOfClass(m_document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    // Modify Vehicle, preselected from the stored vehicle; the step may
    // choose another engine before OK.
    auto modify = [&](auto choose) {
        ::PostMessageA(SectionWindows(tabs)[1], WM_COMMAND, kModifyVehicle, 0);
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            dialog = program.WaitForMessageBox(100);
            return dialog && ::GetDlgItem(dialog, kModifyVehicleOK);
        })) << "Modify Vehicle did not open";
        HWND ok = ::GetDlgItem(dialog, kModifyVehicleOK);
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(ok) != FALSE; }))
            << "the stored vehicle was not preselected";
        choose(dialog);
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kModifyVehicleOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(ok));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    };
    modify([](HWND) {});
    const std::string saved = m_tmp + "/agfile-good.evn";
    const FILETIME unchanged = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }();
    // A change would make the close ask; the answer No keeps the file.
    ::PostMessageA(m_document, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(m_document); }, 10000))
        << "closing asked: " << DialogText(program.WaitForMessageBox(100));
    EXPECT_EQ(ReadAll(saved), before);

    ASSERT_TRUE(Open(path, "agfile-good").empty());
    tabs = DescendantOfClass(m_document, "SysTabControl32");
    ASSERT_TRUE(WaitUntil([&] { return SectionWindows(tabs).size() == 9; }));
    modify([](HWND dialog) {
        HWND engines = ::GetDlgItem(dialog, kEngineList);
        const LRESULT count = ::SendMessageA(engines, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if (::SendMessageA(engines, LB_GETTEXTLEN, i, 0) == 10) { // "1.6L Turbo"
                ::SendMessageA(engines, LB_SETCURSEL, i, 0);
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kEngineList, LBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(engines));
            }
    });
    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(WaitUntil([&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        return ::CompareFileTime(&data.ftLastWriteTime, &unchanged) != 0;
    })) << "the changed vehicle was not saved";
    ::PostMessageA(m_document, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(m_document); }, 10000))
        << "closing asked: " << DialogText(program.WaitForMessageBox(100));
    // Readable once the program let the file go.
    std::string info;
    ASSERT_TRUE(WaitUntil([&] { return !(info = StreamText(path, L"ServiceInfo")).empty(); }));
    EXPECT_NE(info.find("<EngineId>301</EngineId>"), std::string::npos) << info;
    EXPECT_NE(info.find("1.6L Turbo"), std::string::npos) << info;
    EXPECT_NE(StreamText(path, L"ROBrowser").find("1.6L Turbo"), std::string::npos)
        << "the Vehicle section kept its engine";
    EXPECT_EQ(StoredType(path), kEvnAshgroveFile);
}

// Without the partner's repair-info viewer the service-information tab
// says so and the RO viewer stays selected.
TEST_F(AshgroveFileProgram, TheServiceInformationTabNeedsThePartnersViewer) {
    // The viewer stand-in without its interface: start-up finds no viewer.
    const std::string viewerKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\AshgroveRIViewer";
    kvtest::KeySnapshot viewer(viewerKey);
    kvtest::WriteDword(viewerKey, "Interface", 0);
    const std::string path = MakeFile("agfile-viewer", kFocus);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(Open(path, "agfile-viewer").empty());
    ASSERT_NE(m_document, nullptr);
    HWND tabs = DescendantOfClass(m_document, "SysTabControl32");
    RECT rect{};
    SendWithBuffer(tabs, TCM_GETITEMRECT, 2, &rect, sizeof rect);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box),
              "In order to view service information within Plenmoor Pro, the Ashgrove RepairDesk "
              "application must be installed on this PC.  If you have purchased the RepairDesk "
              "application, install it on this PC and then restart Plenmoor Pro.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_EQ(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
}

} // namespace
