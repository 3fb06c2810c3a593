// Tools > generic OBD-II in the real Kelvarin.exe with the J2534 vehicle
// simulator as the selected pass-thru device and its typical CAN car: the
// view hosts the OBD control, the control connects, the vehicle goes into
// the history, the health data arrives and Data Capture starts on it; the
// device's versions and the J2534 log are shown. A screenshot of the view
// with the vehicle's data stays in the build's artifacts folder.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kVehicleMs = 120000;
constexpr UINT kToolsGenericOBD = 32885;
constexpr UINT kDeviceVersionInfo = 32887;
constexpr UINT kApplicationCommLog = 32888;
constexpr UINT kDataCapture = 32772;
// Commands of the OBD control's own window: a new scan (connect) and the
// vehicle health of the start view.
constexpr WORD kNewScan = 105;
constexpr WORD kVehicleHealth = 206;
constexpr int kViewId = 139;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSimulatorVIN = "1KV0A1B29A1234567"; // of scenarios/typical-can.txt

struct FoundChild {
    const char* className;
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<FoundChild*>(param);
    char cls[64] = {};
    ::GetClassNameA(wnd, cls, sizeof(cls));
    if (lstrcmpiA(cls, find->className) == 0 && (find->id < 0 || ::GetDlgCtrlID(wnd) == find->id)) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND Descendant(HWND parent, const char* className, int id = -1) {
    FoundChild find{className, id};
    ::EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

std::string Artifact(const char* name) {
    return WindowsPath(std::string(KELVARIN_ARTIFACTS_DIR) + "/" + name);
}

bool DataCaptureEnabled(HWND main) {
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32"))
        if (::SendMessageA(bar, TB_COMMANDTOINDEX, kDataCapture, 0) >= 0 &&
            ::SendMessageA(bar, TB_ISBUTTONENABLED, kDataCapture, 0))
            return true;
    return false;
}

template <class F> bool WaitFor(F done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(200);
    }
    return true;
}

class KelvarinGenericOBD : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
        kvtest::WriteString(kUserRoot + "\\J2534", "Vendor", "Kelvarin");
        kvtest::WriteString(kUserRoot + "\\J2534", "Device", "Kelvarin Vehicle Simulator");
        kvtest::WriteDword(kUserRoot + "\\J2534", "Version", 1);
        kvtest::WriteDword(kUserRoot + "\\Settings", "J2534Logging", 1);
        kvtest::WriteDword(kUserRoot + "\\Settings", "J2534ReadinessWarning", 0);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
    }
    // Message boxes of the program that are not the control's connect dialog.
    std::string OpenBoxes() const {
        std::string all;
        for (HWND wnd : m_program.TopLevelWindows()) {
            char cls[64] = {};
            ::GetClassNameA(wnd, cls, sizeof(cls));
            if (std::string(cls) == "#32770" && ::IsWindowVisible(wnd))
                all += "[" + WindowText(wnd) + ": " + DialogText(wnd) + "]";
        }
        return all;
    }

    KelvarinProcess m_program;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinGenericOBD, ToolsOpensTheViewWhoseControlConnectsToTheSimulatedCar) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kToolsGenericOBD, 0);

    // The view (child 139 of its frame) hosts the control in its host window.
    HWND host = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (host = Descendant(main, "KvAxWin", kViewId)) != nullptr; }, kStartMs))
        << OpenBoxes();
    HWND view = ::GetParent(host);
    EXPECT_EQ(kViewId, ::GetDlgCtrlID(view));
    HWND control = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; }, kStartMs));
    EXPECT_TRUE(::IsWindowVisible(control));

    // A new scan connects; the connection puts the car into the history.
    ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                   kSimulatorVIN;
        },
        kVehicleMs))
        << "windows open: " << OpenBoxes();
    EXPECT_EQ(1u, kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "Count").AsDword());
    const DWORD protocol = kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "ProtocolID0").AsDword();
    EXPECT_NE(0u, protocol);
    EXPECT_EQ(protocol, kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "ProtocolID1").AsDword());
    ::Sleep(1500); // the start view shows the vehicle's VIN and protocol
    EXPECT_TRUE(SaveScreenshot(Artifact("generic-obd-connected.bmp")));

    // The vehicle health: its data valid enables Data Capture, its arrival
    // starts it (the Add Record dialog of the capture).
    ::PostMessageA(control, WM_COMMAND, kVehicleHealth, 0);
    HWND addRecord = WaitForWindowTitled(m_program, "Add Record", kVehicleMs);
    ASSERT_NE(nullptr, addRecord) << "windows open: " << OpenBoxes();
    ::PostMessageA(addRecord, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(addRecord); }, 20000));
    // Data Capture stays enabled on the main tool bar while the data is valid.
    EXPECT_TRUE(WaitFor([&] { return DataCaptureEnabled(main); }, 10000));

    ::Sleep(1500); // the health view paints
    EXPECT_TRUE(SaveScreenshot(Artifact("generic-obd-health.bmp")));

    // Device Version Info: the simulator's versions once connected.
    ::PostMessageA(main, WM_COMMAND, kDeviceVersionInfo, 0);
    HWND versions =
        WaitForWindowTitled(m_program, "Vehicle Interface Device Version Information", 20000);
    ASSERT_NE(nullptr, versions) << "windows open: " << OpenBoxes();
    char firmware[64] = {};
    ::GetDlgItemTextA(versions, 1188, firmware, sizeof(firmware));
    EXPECT_STRNE("", firmware);
    ::PostMessageA(versions, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(versions); }, 20000));

    // Application Comm Log with logging on: the server's lines.
    ::PostMessageA(main, WM_COMMAND, kApplicationCommLog, 0);
    HWND logDialog = WaitForWindowTitled(
        m_program, "Log of Messages Between Plenmoor Pro and the Vehicle Interface Device", 20000);
    ASSERT_NE(nullptr, logDialog) << "windows open: " << OpenBoxes();
    ::PostMessageA(logDialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(logDialog); }, 20000));
}

} // namespace
