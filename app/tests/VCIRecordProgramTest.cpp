// The S2 view in the real Kelvarin.exe over an open event file, with the
// resolver library stand-in, the real scan tool control and the VCI
// simulator on 127.0.0.144: the applications file the program names gives
// the VCI's sub-application its hot keys in the control's pane, Tester Info
// shows the VCI's texts in the VCI Configuration dialog, and Data Capture
// files the screen as a type-8 "Live Screen Capture" record under the image
// viewer's ProgID, which reopens it with its picture.
#include "DiagnosticsTabProgram.h"
#include "RegTestUtil.h"
#include "ScanVci.h"

#include "kvtesting/Artifacts.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr UINT kToolsVCI = 32890, kDataCapture = 32772, kTesterInfo = 32831;
constexpr UINT kLaunchFirstApplication = 134, kHotKeys = 132; // the control's toolbar commands
constexpr int kHotKeyPane = 139;
constexpr int kAddRecordType = 1016;
constexpr int kInfoSerial = 1219, kInfoEmulator = 1220, kInfoSoftware = 1221, kInfoModel = 1223,
              kInfoApplications = 1215;
constexpr int kVciHost = 144;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kMakerSuite = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro";

const std::vector<MadeRecord> kOneRecord = {
    {"base", "Live Data", 45000.50, false, {{2, L"base text"}}, false},
};

BOOL CALLBACK FindKeypadView(HWND w, LPARAM found) {
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "KvScanKeypadView")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

HWND KeypadView(HWND main) {
    HWND found = nullptr;
    ::EnumChildWindows(main, &FindKeypadView, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string WindowClassOf(HWND wnd) {
    char name[64] = {};
    if (wnd)
        ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

// The event file's frame shows it modified (its title ends with a star).
bool EventFileModified(HWND main) {
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            const std::string title = WindowText(c);
            if (title.find("records") != std::string::npos && title.back() == '*')
                return true;
        }
    return false;
}

class KelvarinVCIRecord : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot, kMakerSuite}) {
            m_snapshots.push_back(std::make_unique<KeySnapshot>(key));
            DeleteTree(key);
        }
        WriteString(kMakerSuite, "FVCIRESOLVERDLLLocation",
                    ::WindowsPath(VCI_RESOLVER_STANDIN_PATH));
        WriteString(kUserRoot + "\\Settings", "VCIServiceInstance",
                    "resolve:127.0.0." + std::to_string(kVciHost) + ",FVCI-1234.local,usb]");
        WriteDword(kUserRoot + "\\Settings", "Splash Page Enabled", 0);
        // The applications file, where the program's setting names it.
        char temp[MAX_PATH] = {};
        ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, temp));
        m_applications = std::string(temp) + "kv_vci_applications.xml";
        std::ofstream(m_applications, std::ios::binary)
            << "<Applications><Application ID=\"0x09\" RS232=\"MFT\"><HotKeys>"
               "<HotKey><Keys>F2</Keys><Function>Freeze</Function><Description>Holds the "
               "frame</Description></HotKey><HotKey><Keys>Shift+R</Keys><Function>Record"
               "</Function><Description>Starts a recording</Description></HotKey></HotKeys>"
               "</Application></Applications>";
        WriteString(kProduct + "\\Settings", "VCISubAppPath", m_applications);
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(kOneRecord));

        vci = std::make_unique<vcisim::VciSim>(vcisim::scanVci());
        ASSERT_TRUE(vci->start(INADDR_LOOPBACK + kVciHost - 1, vcisim::kVciPort));
    }
    void TearDown() override {
        tab.program.Kill();
        m_snapshots.clear();
        vci.reset();
        ::DeleteFileA(m_applications.c_str());
    }
    int Launches() const {
        int n = 0;
        for (const vcisim::Bytes& r : vci->received())
            n += vcisim::describeRequest(r) == "launch VCIGLOBALOBDII";
        return n;
    }
    std::string OpenBoxes() const {
        std::string all;
        for (HWND wnd : tab.program.TopLevelWindows()) {
            char cls[64] = {};
            ::GetClassNameA(wnd, cls, sizeof(cls));
            if (std::string(cls) == "#32770" && ::IsWindowVisible(wnd))
                all += "[" + WindowText(wnd) + ": " + DialogText(wnd) + "]";
        }
        return all;
    }

    DiagnosticsTabProgram tab{"vcirecordprogram"};
    std::unique_ptr<vcisim::VciSim> vci;

private:
    std::vector<std::unique_ptr<KeySnapshot>> m_snapshots;
    std::string m_applications;
};

TEST_F(KelvarinVCIRecord, HotKeysTesterInfoAndDataCaptureOfTheLiveVci) {
    ASSERT_TRUE(tab.Open());
    HWND main = tab.main;
    ::PostMessageA(main, WM_COMMAND, kToolsVCI, 0);
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (view = KeypadView(main)) != nullptr; }, kWaitMs))
        << OpenBoxes();
    HWND control = ::GetParent(view);
    // The file is there and good: no warning.
    ASSERT_TRUE(WaitUntil([&] { return vci->received().size() > 2; }, kWaitMs)) << OpenBoxes();
    EXPECT_EQ("", OpenBoxes());

    ::PostMessageA(control, WM_COMMAND, kLaunchFirstApplication, 0);
    ASSERT_TRUE(WaitUntil([&] { return Launches() == 1; }, kWaitMs)) << OpenBoxes();
    ASSERT_TRUE(
        WaitUntil([&] { return ::IsWindowVisible(::GetDlgItem(view, 127)) != FALSE; }, kWaitMs))
        << "the live screen with its keys";

    // The VCI's sub-application 9: its hot keys from the program's file.
    ASSERT_TRUE(vci->send({9, 9, 0}));
    ::PostMessageA(control, WM_COMMAND, kHotKeys, 0);
    HWND pane = nullptr, list = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            pane = ::GetDlgItem(control, kHotKeyPane);
            list = pane ? ::GetWindow(pane, GW_CHILD) : nullptr;
            return list && ::IsWindowVisible(pane) &&
                   ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 2;
        },
        kWaitMs))
        << "the hot-key pane with the file's two rows";
    EXPECT_EQ("F2", ListItemText(list, 0, 0));
    EXPECT_EQ("Freeze", ListItemText(list, 0, 1));
    EXPECT_EQ("Holds the frame", ListItemText(list, 0, 2));
    EXPECT_EQ("Shift+R", ListItemText(list, 1, 0));
    EXPECT_EQ("Starts a recording", ListItemText(list, 1, 2));
    SaveScreenshot(ArtifactPath("vci-record-hot-keys.bmp"));

    // Tester Info: the VCI Configuration dialog with the VCI's own texts.
    ::PostMessageA(main, WM_COMMAND, kTesterInfo, 0);
    HWND info = WaitForWindowTitled(tab.program, "VCI Configuration", kWaitMs);
    ASSERT_NE(nullptr, info) << OpenBoxes();
    const std::pair<int, const char*> texts[] = {{kInfoSerial, "VCI-0042"},
                                                 {kInfoModel, "Karst VCI"},
                                                 {kInfoEmulator, "EMU 2.10 - 29 Feb 2000"},
                                                 {kInfoSoftware, "BOOT 1.04 - 01 Jan 1970"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(text, WindowText(::GetDlgItem(info, id))) << id;
    EXPECT_EQ(4, ::SendMessageA(::GetDlgItem(info, kInfoApplications), LVM_GETITEMCOUNT, 0, 0));
    ::PostMessageA(info, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(info) || !::IsWindowVisible(info); }, kWaitMs));

    // Data Capture: the screen goes into the open event file.
    ::PostMessageA(main, WM_COMMAND, kDataCapture, 0);
    HWND add = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            add = WaitForWindowTitled(tab.program, "Add Record", 200);
            return add && ::IsWindowVisible(add) &&
                   WindowText(::GetDlgItem(add, kAddRecordType)) == "Live Screen Capture";
        },
        kWaitMs))
        << "the capture's Add Record dialog " << OpenBoxes();
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(add) || !::IsWindowVisible(add); }, kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return EventFileModified(main); }, kWaitMs))
        << "the record filed into the open event file " << OpenBoxes();

    // Closing the S2 view hangs up and leaves the event file's frame active.
    HWND frame = control;
    while (frame && WindowClassOf(::GetParent(frame)) != "MDIClient")
        frame = ::GetParent(frame);
    ASSERT_NE(nullptr, frame);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }, kWaitMs)) << OpenBoxes();
    EXPECT_TRUE(vci->waitForPeerClose(std::chrono::seconds(10)));
    ASSERT_TRUE(tab.Save()) << OpenBoxes();
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    ASSERT_EQ(stored.size(), 2u);
    const StoredRecord& capture = stored[0].header.RecordDataType == 8 ? stored[0] : stored[1];
    EXPECT_EQ(capture.header.RecordDataType, 8);
    EXPECT_STREQ(capture.header.RecordType, "Live Screen Capture");
    EXPECT_STREQ(capture.header.EquipmentID, "Karst S2");
    EXPECT_STREQ(capture.header.ProgID, "KvImageViewer.ImageViewerCtrl");
    EXPECT_TRUE(capture.loaded) << "the capture reopens in the image viewer";
    EXPECT_EQ(capture.formats, std::vector<long>{1}) << "with its picture";
}

} // namespace
