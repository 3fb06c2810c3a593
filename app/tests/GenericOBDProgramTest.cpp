// Tools > generic OBD-II in the real Kelvarin.exe with the J2534 vehicle
// simulator as the selected pass-thru device and its typical CAN car: the
// view hosts the OBD control, the control connects, the vehicle goes into
// the history, the health data arrives and Data Capture starts on it; the
// device's versions and the J2534 log are shown. A screenshot of the view
// with the vehicle's data stays in the run's artifacts folder.
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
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

std::string Artifact(const char* name) {
    return kvtest::ArtifactPath(name);
}

bool DataCaptureEnabled(HWND main) {
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32"))
        if (::SendMessageA(bar, TB_COMMANDTOINDEX, kDataCapture, 0) >= 0 &&
            ::SendMessageA(bar, TB_ISBUTTONENABLED, kDataCapture, 0))
            return true;
    return false;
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

    // Tools > generic OBD-II: the control's window in the view's host.
    HWND OpenView(HWND main) {
        ::PostMessageA(main, WM_COMMAND, kToolsGenericOBD, 0);
        HWND host = nullptr;
        if (!WaitUntil(
                [&] { return (host = DescendantOfClass(main, "KvAxWin", kViewId)) != nullptr; },
                kStartMs))
            return nullptr;
        HWND control = nullptr;
        WaitUntil([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; }, kStartMs);
        return control;
    }
    // A new scan; true once the car is the newest of the vehicle history.
    bool Connect(HWND control) {
        ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
        return WaitUntil(
            [&] {
                return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                       kSimulatorVIN;
            },
            kVehicleMs);
    }
    // A message box of the program whose text holds part, waited for.
    HWND WaitForBoxSaying(const std::string& part, DWORD ms) const {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                for (HWND wnd : m_program.TopLevelWindows())
                    if (::IsWindowVisible(wnd) && DialogText(wnd).find(part) != std::string::npos)
                        found = wnd;
                return found != nullptr;
            },
            ms);
        return found;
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
    ASSERT_TRUE(WaitUntil(
        [&] { return (host = DescendantOfClass(main, "KvAxWin", kViewId)) != nullptr; }, kStartMs))
        << OpenBoxes();
    HWND view = ::GetParent(host);
    EXPECT_EQ(kViewId, ::GetDlgCtrlID(view));
    HWND control = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; }, kStartMs));
    // Created before it is shown: wait for it rather than sample it.
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowVisible(control) != FALSE; }, kStartMs));

    // A new scan connects; the connection puts the car into the history.
    ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                   kSimulatorVIN;
        },
        kVehicleMs))
        << "windows open: " << OpenBoxes();
    EXPECT_EQ(1u, kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "Count").AsDword());
    // The listed car keeps the protocol it was found on (ISO 15765 CAN).
    EXPECT_NE(0u, kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "ProtocolID1").AsDword());
    ::Sleep(1500); // the start view shows the vehicle's VIN and protocol
    EXPECT_TRUE(SaveScreenshot(Artifact("generic-obd-connected.bmp")));

    // The vehicle health: its data valid enables Data Capture, its arrival
    // starts it (the Add Record dialog of the capture).
    ::PostMessageA(control, WM_COMMAND, kVehicleHealth, 0);
    HWND addRecord = WaitForWindowTitled(m_program, "Add Record", kVehicleMs);
    ASSERT_NE(nullptr, addRecord) << "windows open: " << OpenBoxes();
    ::PostMessageA(addRecord, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(addRecord); }, 20000));
    // Data Capture stays enabled on the main tool bar while the data is valid.
    EXPECT_TRUE(WaitUntil([&] { return DataCaptureEnabled(main); }, 10000));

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
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(versions); }, 20000));

    // Application Comm Log with logging on: the server's lines.
    ::PostMessageA(main, WM_COMMAND, kApplicationCommLog, 0);
    HWND logDialog = WaitForWindowTitled(
        m_program, "Log of Messages Between Plenmoor Pro and the Vehicle Interface Device", 20000);
    ASSERT_NE(nullptr, logDialog) << "windows open: " << OpenBoxes();
    ::PostMessageA(logDialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(logDialog); }, 20000));
}

// The simulator registered a second time as the maker's own QM8800, its
// versions from a scenario of the case's own.
class KelvarinDeviceVersion : public KelvarinGenericOBD {
protected:
    void SetUp() override {
        KelvarinGenericOBD::SetUp();
        m_maker = std::make_unique<kvtest::KeySnapshot>(kMakerDevice);
        const std::string library = kvtest::ReadRaw(kSimulatorDevice, "FunctionLibrary").AsString();
        ASSERT_FALSE(library.empty()) << "the simulator is not registered";
        kvtest::WriteString(kMakerDevice, "Vendor", "Darnovel Corporation");
        kvtest::WriteString(kMakerDevice, "Name", "QM8800 Simulated");
        kvtest::WriteString(kMakerDevice, "FunctionLibrary", library);
        kvtest::WriteString(kUserRoot + "\\J2534", "Vendor", "Darnovel Corporation");
        kvtest::WriteString(kUserRoot + "\\J2534", "Device", "QM8800 Simulated");
    }
    void TearDown() override {
        KelvarinGenericOBD::TearDown();
        ::SetEnvironmentVariableA("KV_J2534_SCENARIO", nullptr);
        kvtest::DeleteTree(kMakerDevice);
        m_maker.reset();
    }
    // The typical CAN car reporting these versions.
    void UseVersions(const char* firmware, const char* dll) {
        const std::string typical = kvtest::ReadRaw(kSimulatorSettings, "Scenario").AsString();
        ASSERT_FALSE(typical.empty());
        const std::string path =
            WindowsPath(kvtest::SlotFolder(KELVARIN_TEST_TMP) + "/versions.txt");
        kvtest::WriteFileBytes(path, "include " + typical + "\nfirmware \"" + firmware +
                                         "\"\ndll_version \"" + dll + "\"\n");
        ::SetEnvironmentVariableA("KV_J2534_SCENARIO", path.c_str());
    }

    const std::string kSimulatorDevice =
        "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04\\Kelvarin Vehicle Simulator";
    const std::string kSimulatorSettings =
        "HKEY_LOCAL_MACHINE\\Software\\Kelvarin\\J2534 Simulator";
    const std::string kMakerDevice =
        "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04\\Darnovel QM8800 Simulated";

private:
    std::unique_ptr<kvtest::KeySnapshot> m_maker;
};

TEST_F(KelvarinDeviceVersion, AnOldQM8800WarnsOnceAndNotAgainInTheSameRun) {
    UseVersions("09.08", "07.10");
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    HWND control = OpenView(main);
    ASSERT_NE(nullptr, control) << OpenBoxes();
    ASSERT_TRUE(Connect(control)) << "windows open: " << OpenBoxes();
    HWND warning = WaitForBoxSaying("older than the recommended versions", 30000);
    ASSERT_NE(nullptr, warning) << "windows open: " << OpenBoxes();
    EXPECT_NE(std::string::npos, DialogText(warning).find("(09.08/07.10)")) << DialogText(warning);
    CloseMessageBox(warning);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(warning); }, 20000));

    // Closed and opened again: new components, a new connection, no warning.
    ::PostMessageA(::GetParent(::GetParent(::GetParent(control))), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(control); }, 30000));
    kvtest::DeleteTree(kUserRoot + "\\OBDIIHistory");
    control = OpenView(main);
    ASSERT_NE(nullptr, control) << OpenBoxes();
    ASSERT_TRUE(Connect(control)) << "windows open: " << OpenBoxes();
    EXPECT_EQ(nullptr, WaitForBoxSaying("older than the recommended versions", 5000));
}

TEST_F(KelvarinDeviceVersion, TheLowestAcceptedVersionsPassSilently) {
    UseVersions("09.09", "07.10");
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    HWND control = OpenView(main);
    ASSERT_NE(nullptr, control) << OpenBoxes();
    ASSERT_TRUE(Connect(control)) << "windows open: " << OpenBoxes();
    EXPECT_EQ(nullptr, WaitForBoxSaying("older than the recommended versions", 5000));
}

} // namespace
