// The generic OBD chain as the host builds and tears it down, call by call,
// over recording stand-ins of its three components; and what each failing
// creation step tells the technician.
#include "DialogsTestSupport.h"
#include "ObdChainStandIns.h"

#include "liveviews/ComponentCallError.h"
#include "liveviews/ObdControlHost.h"
#include "resource.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

const std::string k0404 =
    "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport.04.04\\Kelvarin Host Probe";
const std::string kLegacyVendor = "HKEY_LOCAL_MACHINE\\Software\\PassThruSupport\\Vendor7";
const std::string kSelection = kUserRoot + "J2534";
const std::string kSettings = kUserRoot + "Settings";

class RecordingEvents : public CObdControlEventTarget {
public:
    void OnDataValid(BOOL) override {}
    void OnDataReady() override {}
    void OnPrintReady(BOOL) override {}
    void OnConnectionStatusChange(BOOL) override {}
    void OnClearVehicleHistory() override {}
    void OnReadinessWarningStateChanged(BOOL) override {}
};

class ObdChainTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_library = TestFolderPath() + "probe32.dll";
        WriteFileBytes(m_library, "stands for the vendor's library");
        m_standIns = std::make_unique<ChainStandIns>(log);
        ASSERT_TRUE(m_standIns->Registered());
        ASSERT_TRUE(
            owner.CreateEx(0, "STATIC", "owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        settings->GetGlobalOBDIIDirectory(m_folder);
        messages.clear();
    }
    void TearDown() override {
        host.reset();
        if (owner.m_hWnd)
            owner.DestroyWindow();
        m_standIns.reset();
        DeleteTree(k0404);
        DeleteTree(kLegacyVendor);
        ::DeleteFileA(m_library.c_str());
        DialogTest::TearDown();
    }
    static std::string TestFolderPath() {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        return folder;
    }
    void Register0404(const std::string& vendor, const std::string& name) {
        WriteString(k0404, "Vendor", vendor);
        WriteString(k0404, "Name", name);
        WriteString(k0404, "FunctionLibrary", m_library);
        WriteString(kSelection, "Vendor", vendor);
        WriteString(kSelection, "Device", name);
        WriteDword(kSelection, "Version", 1);
    }
    void RegisterLegacy() {
        WriteString(kLegacyVendor, "Name", "Old Tools");
        WriteDword(kLegacyVendor, "Id", 4);
        const std::string device = kLegacyVendor + "\\Devices\\Device1";
        WriteDword(device, "DeviceId", 3);
        WriteString(device, "Name", "Old Probe");
        WriteString(device, "APIVersion", "0202");
        WriteString(device, "ConfigApplication", "");
        WriteString(device, "FunctionLibrary", m_library);
        WriteString(kSelection, "Vendor", "Old Tools");
        WriteString(kSelection, "Device", "Old Probe");
        WriteDword(kSelection, "Version", 0);
    }
    void Options(bool logging, bool readiness) {
        WriteDword(kSettings, "J2534Logging", logging ? 1 : 0);
        WriteDword(kSettings, "J2534ReadinessWarning", readiness ? 1 : 0);
    }
    HRESULT Create() {
        host = std::make_unique<CObdControlHost>(&owner, settings, &events);
        return host->CreateControls(CRect(0, 0, 300, 200), 139);
    }
    // The calls from the first one with that prefix on.
    std::vector<std::string> CallsFrom(const std::string& first) const {
        auto it = std::find_if(log.calls.begin(), log.calls.end(),
                               [&](const std::string& c) { return c.rfind(first, 0) == 0; });
        return std::vector<std::string>(it, log.calls.end());
    }
    std::string Folder() const { return std::string(m_folder); }
    std::string Library() const { return m_library; }

    ChainLog log;
    CWnd owner;
    RecordingEvents events;
    std::unique_ptr<CObdControlHost> host;

private:
    std::unique_ptr<ChainStandIns> m_standIns;
    std::string m_library;
    CString m_folder;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST_F(ObdChainTest, CreationConfiguresAndCrossWiresTheChainInOrder) {
    Register0404("Acme Tools", "Probe");
    Options(true, true);
    ASSERT_EQ(S_OK, Create());
    const std::vector<std::string> expected = {
        "create ObdController",
        "IObdControl::put_LiveMode(1)",
        "create VehicleController",
        "create QM8800Controller",
        "IQM8800Comm::put_DeviceName(Probe)",
        "IQM8800Comm::put_DeviceMfgName(Acme Tools)",
        "IQM8800Comm::put_DeviceID(0/0404)",
        "IQM8800Comm::put_J2534DLLPath(" + Library() + ")",
        "IQM8800Comm::put_J2534DLLVersion(1)",
        "IQM8800Comm::EnableApplicationLogging(1)",
        "IQM8800Comm::put_J2534DLLPath(" + Library() + ")",
        "IQM8800Comm::put_J2534DLLVersion(1)",
        "IJ1979Data::SetVehicleInterface(J2534 server)",
        "IObdControl::SetVehicleInterface(data server)",
        "IObdControl::put_ReadinessTestWarningEnabled(-1)",
        "IObdControl::put_SnaplistDirectory(" + Folder() + ")",
        "Advise(IObdControllerEvents)",
        "Advise(IVerticalToolbarEvents)",
    };
    EXPECT_EQ(Joined(expected), Joined(log.calls));
    EXPECT_NE(std::string::npos, Folder().find("Ruveru DUD AZ")) << Folder();
    EXPECT_TRUE(messages.empty());

    log.calls.clear();
    host->ReleaseControls();
    const std::vector<std::string> teardown = {
        "Unadvise(IObdControllerEvents)",
        "Unadvise(IVerticalToolbarEvents)",
        "IObdControl::DisconnectFromVehicle",
        "IJ1979Data::ReleaseVehicleInterface",
        "IObdControl::ReleaseVehicleInterface",
        "released VehicleController",
        "released QM8800Controller",
        "released ObdController",
    };
    EXPECT_EQ(Joined(teardown), Joined(log.calls));
    EXPECT_FALSE(host->m_hWnd);
    EXPECT_EQ(0, ChainStandIns::Alive());
}

TEST_F(ObdChainTest, TheOlderLayoutGivesDllVersionZeroAndItsOwnDeviceNumber) {
    RegisterLegacy();
    Options(false, false);
    ASSERT_EQ(S_OK, Create());
    const std::vector<std::string> expected = {
        "IQM8800Comm::put_DeviceName(Old Probe)",
        "IQM8800Comm::put_DeviceMfgName(Old Tools)",
        "IQM8800Comm::put_DeviceID(3/0202)",
        "IQM8800Comm::put_J2534DLLPath(" + Library() + ")",
        "IQM8800Comm::put_J2534DLLVersion(0)",
        "IQM8800Comm::EnableApplicationLogging(0)",
        "IQM8800Comm::put_J2534DLLPath(" + Library() + ")",
        "IQM8800Comm::put_J2534DLLVersion(0)",
        "IJ1979Data::SetVehicleInterface(J2534 server)",
        "IObdControl::SetVehicleInterface(data server)",
        "IObdControl::put_ReadinessTestWarningEnabled(0)",
    };
    std::vector<std::string> got = CallsFrom("IQM8800Comm::put_DeviceName");
    got.resize(std::min(got.size(), expected.size()));
    EXPECT_EQ(Joined(expected), Joined(got));
}

TEST_F(ObdChainTest, WithoutASelectedDeviceTheChainIsStillBuilt) {
    Options(false, false);
    ASSERT_EQ(S_OK, Create());
    const std::vector<std::string> expected = {
        "create ObdController",
        "IObdControl::put_LiveMode(1)",
        "create VehicleController",
        "create QM8800Controller",
        "IQM8800Comm::EnableApplicationLogging(0)",
        "IJ1979Data::SetVehicleInterface(J2534 server)",
        "IObdControl::SetVehicleInterface(data server)",
        "IObdControl::put_ReadinessTestWarningEnabled(0)",
        "IObdControl::put_SnaplistDirectory(" + Folder() + ")",
        "Advise(IObdControllerEvents)",
        "Advise(IVerticalToolbarEvents)",
    };
    EXPECT_EQ(Joined(expected), Joined(log.calls));
}

TEST_F(ObdChainTest, EachFailedCreationShowsItsTextAndLeavesNothingBehind) {
    const struct {
        const char* fail;
        const char* text; // empty: no message
    } cases[] = {
        {"create ObdController", ""},
        {"QueryInterface(IObdControl)", "Failed to create ObdController component."},
        {"create VehicleController", "Failed to create VehicleData component."},
        {"create QM8800Controller", "Failed to create QM8800 component."},
        {"IQM8800Comm::put_DeviceMfgName", "Failed to create QM8800 component."},
        {"QueryInterface(IJ1979Comm)", "Failed to create QM8800 component."},
        {"Advise", ""},
    };
    Register0404("Acme Tools", "Probe");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        log = ChainLog();
        log.Fail(c.fail, E_FAIL);
        messages.clear();
        EXPECT_EQ(E_FAIL, Create());
        if (*c.text) {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.text, messages[0]);
        } else {
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
        }
        // The owner deletes a host whose creation failed: all of it goes.
        host->ReleaseControls();
        host.reset();
        EXPECT_EQ(0, ChainStandIns::Alive());
    }
}

TEST_F(ObdChainTest, AFailingDisconnectStillReleasesTheVehicleInterfaces) {
    ASSERT_EQ(S_OK, Create());
    log.calls.clear();
    log.Fail("IObdControl::DisconnectFromVehicle", E_FAIL);
    host->ReleaseControls();
    const std::vector<std::string> expected = {
        "IObdControl::DisconnectFromVehicle",
        "IJ1979Data::ReleaseVehicleInterface",
        "IObdControl::ReleaseVehicleInterface",
        "released VehicleController",
        "released QM8800Controller",
        "released ObdController",
    };
    EXPECT_EQ(Joined(expected), Joined(CallsFrom("IObdControl::DisconnectFromVehicle")));
}

TEST_F(ObdChainTest, AStepAfterCreationThatFailsIsRaisedWithItsInterface) {
    log.Fail("IObdControl::put_ReadinessTestWarningEnabled", E_ACCESSDENIED);
    try {
        Create();
        ADD_FAILURE() << "no error raised";
    } catch (const CComponentCallError& error) {
        EXPECT_EQ(E_ACCESSDENIED, error.Result());
        EXPECT_TRUE(IsEqualIID(IID_IObdControl, error.Interface()));
    }
    host->ReleaseControls();
    host.reset();
    EXPECT_EQ(0, ChainStandIns::Alive());
}

TEST_F(ObdChainTest, TheVehicleHistoryGoesToTheControlNewestFirst) {
    ASSERT_EQ(S_OK, Create());
    COBDIIHistoryEntry older, newer;
    older.m_strVIN = "1FTEW1E50JFA00001";
    older.m_dwProtocolID = 6;
    newer.m_strVIN = "1FTEW1E50JFA00002";
    newer.m_dwProtocolID = 5;
    settings->LookupOBDIIHistory(older);
    settings->LookupOBDIIHistory(newer);
    log.calls.clear();
    host->SendVehicleHistory();
    const std::vector<std::string> expected = {
        "IObdControl::ClearVehicleHistory",
        "IObdControl::get_MaxVehicleHistoryItems",
        "IObdControl::AddVehicleHistory(1FTEW1E50JFA00002, 5)",
        "IObdControl::AddVehicleHistory(1FTEW1E50JFA00001, 6)",
    };
    EXPECT_EQ(Joined(expected), Joined(log.calls));
}

TEST_F(ObdChainTest, ReopeningBuildsNewComponents) {
    ASSERT_EQ(S_OK, Create());
    host->ReleaseControls();
    host.reset();
    log.calls.clear();
    ASSERT_EQ(S_OK, Create());
    EXPECT_EQ("create ObdController", log.calls.front());
    EXPECT_EQ(3, ChainStandIns::Alive());
}

} // namespace
