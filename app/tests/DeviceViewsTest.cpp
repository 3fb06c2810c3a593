// The gas analyzer, scan tool and N6 views in the real main frame over the
// device control doubles (the contract control under the live-data and
// tester screen controls' class ids, registered in this process: the
// prefix has the real controls): what each view tells its control, as the
// control's call log shows, and what the views do with its events.
#include "FrameTestHarness.h"
#include "LinkControllerDouble.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ClassObjectRegistration.h"

#include "ContractSim.h"
#include "DnvWBits.h"
#include "KvLinkController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using F = CMainFrame;
using kvcom::com_ptr;
using Calls = std::vector<std::string>;

// Keeps only the low byte of each character, which is enough for the plain ASCII entries of the
// call log. A null pointer gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (const wchar_t* c = text; c && *c; ++c)
        out += static_cast<char>(*c);
    return out;
}

// Bool, Short and NoArgument build event arguments that own no memory, so no VariantClear is
// needed after use.
VARIANT Bool(VARIANT_BOOL value) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value;
    return v;
}

VARIANT Short(SHORT value) {
    VARIANT v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

// For events that carry no value, such as the switch to VCI.
VARIANT NoArgument() {
    VARIANT v;
    v.vt = VT_EMPTY;
    return v;
}

// Dispids of the two event interfaces.
constexpr long kLinkDataValid = 1, kLinkPrintReady = 4, kLinkSwitchToVCI = 5;
// The numbers overlap with the link control's but mean different events: PrintReady is 4 there and
// 3 here, DataValid 1 there and 2 here. A test must take both from the interface of the view it
// drives.
constexpr long kScreenDataValid = 2, kScreenPrintReady = 3;

// SetUp stores settings and creates the frame, Open sends a menu command and fetches the script
// interface of the control the new view made. Tests then either compare DeviceCalls with an
// expected sequence or use Fire and SetConnectionStatus to play the device and look at the view
// and frame.
class DeviceViews : public ::testing::Test {
protected:
    // Whether the views make the live-data double (registered in this
    // process before the frame) or the real control of the prefix.
    virtual bool OverTheDouble() const { return true; }

    void SetUp() override {
        // The registration was made when the fixture was constructed, so its result can be checked
        // before anything else is built.
        ASSERT_TRUE(screenDouble.registered())
            << "the screen control's double: 0x" << std::hex << screenDouble.status();
        if (OverTheDouble()) {
            // Created here and not as a plain member because OverTheDouble is virtual: a derived
            // fixture's answer is not yet in effect while the base class is being constructed.
            linkDouble = std::make_unique<kvtestdouble::LinkControllerDoubleInProcess>();
            ASSERT_EQ(S_OK, linkDouble->status());
        }
        // This executable runs the real views; the other frame tests keep
        // the controls out.
        CTestKelvarinApp& app = TestApp();
        // The templates have to be changed before Open is called, as a template creates its view
        // from the class it holds at that moment.
        app.Template(KvTemplate::LiveGas)->m_pViewClass = RUNTIME_CLASS(CLiveGasAnalyzerView);
        app.Template(KvTemplate::LiveScanTool)->m_pViewClass = RUNTIME_CLASS(CLiveScanToolView);
        app.Template(KvTemplate::LiveN6)->m_pViewClass = RUNTIME_CLASS(CLiveN6View);
        settings = GetAppSettings();
        // Every device gets a different port and rate, and none equals a default (COM1, 9600 or
        // 115200). A logged value therefore shows which setting it came from. The rates must also
        // be nonzero, since a missing rate brings up the setup dialog in place of the view.
        settings->SetGasAnalyzerPort(3);
        settings->WriteInt(kvreg::kSettings, kvreg::kGasAnalyzerBaud, 19200);
        settings->SetScanToolPort(2);
        settings->WriteInt(kvreg::kSettings, kvreg::kScanToolBaud, 38400);
        settings->SetScanToolType(1);
        settings->SetN6Port(4);
        settings->WriteInt(kvreg::kSettings, kvreg::kN6Baud, 57600);
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // The frame goes first, taking the views and their controls with it, and only then is the
        // registration of the live-data double dropped.
        harness.Destroy();
        linkDouble.reset();
    }

    // Returns null when the command made no device frame. script is filled only if the view has a
    // control and that control implements IContractScript. The real control does not, so a valid
    // view with an empty script is a normal result there.
    CLiveView* Open(UINT command, F::Device device) {
        frame->SendMessage(WM_COMMAND, command);
        PumpMessages();
        CLiveViewChildFrame* f = frame->GetDeviceFrame(device);
        CLiveView* view = f ? f->GetLiveView() : nullptr;
        if (view && view->GetControlUnknown())
            view->GetControlUnknown()->QueryInterface(IID_IContractScript, script.put_void());
        return view;
    }
    // The device calls logged so far (settings, modes, activation and the
    // tool bar state), without the reads; the log starts over.
    Calls DeviceCalls() {
        // Each entry is the interface and method, followed by the argument where one is logged.
        // Tests also call this just to discard what has been logged up to that point.
        Calls calls;
        long count = 0;
        script->get_LogCount(&count);
        for (long i = 0; i < count; ++i) {
            BSTR name = nullptr;
            // The returned string belongs to the caller, so it is copied and then freed in every
            // pass.
            script->get_LogName(i, &name);
            const std::string call = Narrow(name);
            ::SysFreeString(name);
            // rfind with position 0 tests for a prefix. The shorter interface name therefore also
            // lets through calls of IKelvarinLinkController2 and IDnvWBitsCtrl2. The toolbar entry
            // is compared whole, so no other toolbar call is kept.
            const bool device = call.rfind("IKelvarinLinkController", 0) == 0 ||
                                call.rfind("IDnvWBitsCtrl", 0) == 0 ||
                                call == "IVerticalToolbar::SetState";
            // Reads, connection queries and the location are left out, so the expected lists hold
            // only the calls that configure or drive the device.
            if (device && call.find("::get_") == std::string::npos &&
                call.find("::IsConnected") == std::string::npos &&
                call.rfind("IKelvarinLinkController::put_Location", 0) != 0)
                calls.push_back(call);
        }
        // Without this the next comparison would still see the calls already returned.
        script->ClearLog();
        return calls;
    }
    // A failed ASSERT in here leaves only this helper, not the test that called it, though the
    // test is still marked as failed. Pumping afterwards lets the views handle messages that the
    // event caused to be posted.
    void Fire(long dispid, VARIANT argument) {
        ASSERT_HRESULT_SUCCEEDED(script->FireDeviceEvent(dispid, argument));
        PumpMessages();
    }

    // As the first member it is constructed before and destroyed after all the others, so the
    // class id stays registered for as long as the frame or a control pointer exists.
    kvtest::ClassObjectRegistration screenDouble{KV_CONTRACTSIM_DLL, CLSID_DnvWBitsCtrl};
    std::unique_ptr<kvtestdouble::LinkControllerDoubleInProcess> linkDouble;
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    CKelvarinSettings* settings = nullptr;
    // Empty until Open fills it. It keeps a reference to the control of the view opened last, so a
    // test that opens several views resets it in between.
    com_ptr<IContractScript> script;
};

TEST_F(DeviceViews, TheGasAnalyzerOpensMaximisedOnItsPortAsAGasAnalyzerInLiveMode) {
    CLiveView* view = Open(ID_TOOLS_GAS, F::Gas);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script) << "the live-data control double was created by its class id";
    EXPECT_TRUE(frame->GetDeviceFrame(F::Gas)->IsZoomed());
    EXPECT_EQ(view->GetDlgCtrlID(), 138);
    EXPECT_NE(::GetDlgItem(view->m_hWnd, 1049), nullptr) << "the control's window";
    EXPECT_TRUE(::IsWindowVisible(view->m_hWnd));
    // The order is part of the check: port, rate and tester type have to be set before live mode
    // is activated. The 3 and 19200 are the values stored in SetUp.
    EXPECT_EQ(DeviceCalls(),
              (Calls{"IKelvarinLinkController::put_COMPort 3",
                     "IKelvarinLinkController::put_BaudRate 19200",
                     "IKelvarinLinkController::put_TesterType 2", "IVerticalToolbar::SetState",
                     "IKelvarinLinkController::ActivateLiveMode"}));
    auto* gas = dynamic_cast<CLiveGasAnalyzerView*>(view);
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->GetComPort(), 3);
    EXPECT_EQ(gas->GetBaudRate(), 19200);
    // With a control present its answer is passed on. The same view without a control answers 1.
    EXPECT_EQ(gas->GetRecordDataType(), -1) << "the control's own answer";
}

// Settings taken again by an open view (after its setup dialog): a port of 0
// means COM1, a rate not set the device's default.
TEST_F(DeviceViews, AnOpenViewTakesTheSettingsAgainWithTheDefaultsForMissingOnes) {
    // Pairs a device with its two settings and the exact calls expected when they are applied
    // again.
    struct Case {
        UINT command;
        F::Device device;
        const char* portSetting;
        const char* baudSetting;
        Calls expected;
    };
    // Taking the settings again sends just port and rate, with no tester type and no activation.
    // With both stored as 0, the gas analyzer gets 1 and 9600 and the N6 gets 1 and 115200.
    const Case cases[] = {
        {ID_TOOLS_GAS,
         F::Gas,
         kvreg::kGasAnalyzerPort,
         kvreg::kGasAnalyzerBaud,
         {"IKelvarinLinkController::put_COMPort 1", "IKelvarinLinkController::put_BaudRate 9600"}},
        {ID_TOOLS_N6,
         F::N6,
         kvreg::kN6Port,
         kvreg::kN6Baud,
         {"IDnvWBitsCtrl::put_COMPort 1", "IDnvWBitsCtrl::put_BaudRate 115200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portSetting);
        ASSERT_NE(Open(c.command, c.device), nullptr);
        ASSERT_TRUE(script);
        // Discards the calls made by opening the view, so that the next comparison sees only those
        // of ApplyDeviceSettings.
        DeviceCalls();
        settings->WriteInt(kvreg::kSettings, c.portSetting, 0);
        settings->WriteInt(kvreg::kSettings, c.baudSetting, 0);
        frame->GetDeviceFrame(c.device)->ApplyDeviceSettings();
        EXPECT_EQ(DeviceCalls(), c.expected);
        // Releases this view's control, so the check of script in the next pass can succeed only
        // with the control of the next view.
        script.reset();
    }
}

TEST_F(DeviceViews, TheScanToolsTesterApplicationChoosesThePax1OnlyForTheCartridge) {
    // Only a stored 1 gives tester type 1. A stored 0, 2 or 3 gives type 0, so the stored number
    // is not simply passed through.
    const std::pair<int, const char*> cases[] = {
        {0, "IKelvarinLinkController::put_TesterType 0"}, // not set
        {1, "IKelvarinLinkController::put_TesterType 1"},
        {2, "IKelvarinLinkController::put_TesterType 0"},
        {3, "IKelvarinLinkController::put_TesterType 0"},
    };
    CLiveView* view = Open(ID_TOOLS_SCANTOOL, F::ScanTool);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script);
    EXPECT_EQ(view->GetDlgCtrlID(), 139);
    EXPECT_NE(::GetDlgItem(view->m_hWnd, 1048), nullptr);
    // SetUp stored type 1, hence put_TesterType 1. The scan tool also has its VCI mode set, to 0,
    // before live mode is activated.
    EXPECT_EQ(DeviceCalls(),
              (Calls{"IKelvarinLinkController::put_COMPort 2",
                     "IKelvarinLinkController::put_BaudRate 38400",
                     "IKelvarinLinkController::put_TesterType 1",
                     "IKelvarinLinkController2::put_VCIMode 0", "IVerticalToolbar::SetState",
                     "IKelvarinLinkController::ActivateLiveMode"}));
    for (const auto& [type, call] : cases) {
        settings->WriteInt(kvreg::kSettings, kvreg::kScanToolType, type);
        view->ApplyDeviceSettings();
        Calls calls = DeviceCalls();
        // The four calls are port, rate, tester type and VCI mode, so the type is at index 2. The
        // size is asserted first because a shorter list would make that index invalid.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[2], call) << "type " << type;
    }
}

TEST_F(DeviceViews, TheScanToolInVCIModeGetsTheVCIAddressAndLeavesAConnectedControlAlone) {
    auto* view = dynamic_cast<CLiveScanToolView*>(Open(ID_TOOLS_SCANTOOL, F::ScanTool));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script);
    // The address 0 is a precondition for the expected log: it reaches the control as an empty
    // text, so the put_VCIIPAddress entries end right after the space.
    ASSERT_EQ(frame->GetVCIIPAddress(), 0u) << "no VCI found in this prefix";
    DeviceCalls();
    view->SetVCIMode(TRUE);
    // Entering VCI mode sends only the mode, address and port number. Serial port and rate are not
    // sent again.
    EXPECT_EQ(DeviceCalls(), (Calls{"IKelvarinLinkController2::put_VCIMode 1",
                                    "IKelvarinLinkController2::put_VCIIPAddress ",
                                    "IKelvarinLinkController2::put_VCIPortNumber 5004"}));
    view->SetVCIMode(TRUE);
    EXPECT_EQ(DeviceCalls(), Calls{}) << "the same mode again";

    // A connected control keeps every setting, VCI mode included.
    ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(KVW_S2_STATUS_READY));
    view->ApplyDeviceSettings();
    EXPECT_EQ(DeviceCalls(), Calls{});

    // The type the control already has: no disconnection.
    view->SetTesterType(TRUE, TYPE_PAX1);
    // The control is still connected and already has TYPE_PAX1 from the stored type 1, so the
    // request causes no call at all.
    EXPECT_EQ(DeviceCalls(), Calls{});
    // Another one: disconnected, then the settings with the requested type.
    view->SetTesterType(TRUE, TYPE_FENNICK);
    // Disconnect has to come first, because a connected control is not given settings. The
    // requested type, logged as 0, wins over the stored type 1, and the VCI mode switched on
    // earlier is sent again with its address and port.
    EXPECT_EQ(DeviceCalls(), (Calls{"IKelvarinLinkController2::Disconnect",
                                    "IKelvarinLinkController::put_COMPort 2",
                                    "IKelvarinLinkController::put_BaudRate 38400",
                                    "IKelvarinLinkController::put_TesterType 0",
                                    "IKelvarinLinkController2::put_VCIMode 1",
                                    "IKelvarinLinkController2::put_VCIIPAddress ",
                                    "IKelvarinLinkController2::put_VCIPortNumber 5004"}));
    EXPECT_TRUE(view->IsTesterTypeRequested());
}

TEST_F(DeviceViews, SwitchToVCIFromTheScanToolOpensTheVCIView) {
    ASSERT_NE(Open(ID_TOOLS_SCANTOOL, F::ScanTool), nullptr);
    ASSERT_TRUE(script);
    // With no VCI frame beforehand, the one found later must have been opened by the event.
    ASSERT_EQ(frame->GetDeviceFrame(F::S2), nullptr);
    Fire(kLinkSwitchToVCI, NoArgument());
    // Waits for the frame while messages are pumped, so the view need not be open by the time the
    // event call returns.
    EXPECT_TRUE(PumpUntil([&] { return frame->GetDeviceFrame(F::S2) != nullptr; }));
}

// Print readiness follows PrintReady in whatever form of TRUE the control
// sends, and DataValid(FALSE) takes it away until the next PrintReady.
TEST_F(DeviceViews, PrintReadyInAnyFormOfTrueEnablesPrintingAndInvalidDataDisablesIt) {
    // Holds the event numbers along with the command, because the N6 view listens to a different
    // event interface from the other two.
    struct Case {
        UINT command;
        F::Device device;
        long printReady;
        long dataValid;
    };
    const Case cases[] = {{ID_TOOLS_GAS, F::Gas, kLinkPrintReady, kLinkDataValid},
                          {ID_TOOLS_SCANTOOL, F::ScanTool, kLinkPrintReady, kLinkDataValid},
                          {ID_TOOLS_N6, F::N6, kScreenPrintReady, kScreenDataValid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CLiveView* view = Open(c.command, c.device);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(script);
        // A newly opened view is not ready to print until its control says so.
        EXPECT_FALSE(view->IsPrintReady());
        Fire(c.printReady, Bool(VARIANT_TRUE));
        EXPECT_TRUE(view->IsPrintReady()) << "VT_BOOL VARIANT_TRUE";
        Fire(c.dataValid, Bool(VARIANT_FALSE));
        EXPECT_FALSE(view->IsPrintReady()) << "invalid data";
        // VARIANT_TRUE is -1, so this is the same number under another variant type. It also shows
        // that PrintReady restores readiness after invalid data.
        Fire(c.printReady, Short(-1));
        EXPECT_TRUE(view->IsPrintReady()) << "a 16-bit -1";
        Fire(c.printReady, Short(0));
        EXPECT_FALSE(view->IsPrintReady());
        // A 1 differs from VARIANT_TRUE, so comparing the value with that constant would miss it.
        // Any nonzero number has to count as true.
        Fire(c.printReady, Short(1));
        EXPECT_TRUE(view->IsPrintReady());
        script.reset();
    }
}

TEST_F(DeviceViews, TheGasAnalyzersDataStaysValidWhileItsControlReportsAConnection) {
    ASSERT_NE(Open(ID_TOOLS_GAS, F::Gas), nullptr);
    ASSERT_TRUE(script);
    // The test moves from receiving to ready to not connected. DataValid is fired once, with TRUE,
    // so the final loss of validity comes from the status change alone.
    ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(KVW_S2_STATUS_RECEIVING_DATA));
    PumpMessages();
    Fire(kLinkDataValid, Bool(VARIANT_TRUE));
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
    ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(KVW_S2_STATUS_READY));
    PumpMessages();
    EXPECT_TRUE(frame->IsActiveDeviceDataValid()) << "still connected";
    ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(KVW_S2_STATUS_NOT_CONNECTED));
    PumpMessages();
    // No DataValid(FALSE) was sent: losing the connection is enough to clear the flag.
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
}

TEST_F(DeviceViews, TheN6OpensWithConnectAndWithoutReturnAndIsConnectedOnlyWhileReceiving) {
    CLiveView* view = Open(ID_TOOLS_N6, F::N6);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(script) << "the tester screen control double was created by its class id";
    EXPECT_EQ(view->GetDlgCtrlID(), 32855);
    EXPECT_NE(::GetDlgItem(view->m_hWnd, 137), nullptr);
    // The buttons are set up before Activate, as are port, rate and type. The 4 and 57600 come
    // from SetUp.
    EXPECT_EQ(DeviceCalls(),
              (Calls{"IDnvWBitsCtrl::put_COMPort 4", "IDnvWBitsCtrl::put_BaudRate 57600",
                     "IDnvWBitsCtrl::put_TesterType 2", "IVerticalToolbar::SetState",
                     "IDnvWBitsCtrl2::put_ShowReturnButton 0",
                     "IDnvWBitsCtrl2::put_ShowConnectButton 1", "IDnvWBitsCtrl::Activate"}));
    EXPECT_EQ(view->GetRecordDataType(), -1);

    // Of these states only 3 counts as connected. The 4 after it shows that the view leaves the
    // connected state again, so a test for 3 or above would be wrong.
    const std::pair<long, bool> states[] = {{0, false}, {2, false}, {3, true}, {4, false}};
    for (const auto& [status, connected] : states) {
        ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(status));
        PumpMessages();
        // IsConnected returns a BOOL, and comparing with FALSE turns any nonzero value into a
        // proper bool for the comparison.
        EXPECT_EQ(view->IsConnected() != FALSE, connected) << "status " << status;
    }
    // Ready keeps the data valid; any other state clears it.
    Fire(kScreenDataValid, Bool(VARIANT_TRUE));
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
    // For this view ready is not a connected state, yet it leaves valid data valid. The two
    // answers follow separate rules.
    ASSERT_HRESULT_SUCCEEDED(script->SetConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS_READY));
    PumpMessages();
    EXPECT_TRUE(frame->IsActiveDeviceDataValid());
    ASSERT_HRESULT_SUCCEEDED(
        script->SetConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE));
    PumpMessages();
    EXPECT_FALSE(frame->IsActiveDeviceDataValid());
}

TEST_F(DeviceViews, AViewWhoseControlWasNeverMadeAnswersItsDefaultsAndClosesCleanly) {
    struct Case {
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // can create each view type when its turn comes.
        CLiveView* (*make)();
        int recordDataType;
    };
    // Without a control, the gas analyzer and scan tool views answer record type 1 and the N6 view
    // 8. With a control, the tests above get -1 from the gas analyzer and the N6.
    const Case cases[] = {
        {[]() -> CLiveView* { return new CLiveGasAnalyzerView; }, 1},
        {[]() -> CLiveView* { return new CLiveScanToolView; }, 1},
        {[]() -> CLiveView* { return new CLiveN6View; }, 8},
    };
    for (const Case& c : cases) {
        CLiveView* view = c.make(); // a child window that deletes itself
        // The window is created directly under the frame with no creation context, bypassing the
        // document template. The view ends up without a control, as the next checks confirm.
        ASSERT_TRUE(
            view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 200, 100), frame, 4711, nullptr));
        // The port, rate and status getters belong to the base class shared by the three serial
        // views, so the cast is needed to reach them.
        auto* serial = dynamic_cast<CSerialTesterView*>(view);
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(view->GetControlUnknown(), nullptr);
        EXPECT_EQ(view->GetRecordDataType(), c.recordDataType);
        EXPECT_FALSE(view->IsConnected());
        EXPECT_FALSE(view->IsPrintReady());
        EXPECT_EQ(serial->GetComPort(), 0);
        EXPECT_EQ(serial->GetBaudRate(), 0);
        EXPECT_EQ(serial->GetConnectionStatus(), 0);
        // These three calls have no result to compare. The point is that they return normally
        // although there is no control to pass them on to.
        view->ApplyDeviceSettings();
        view->FreezeDisplay();
        view->UnfreezeDisplay();
        // The view deletes itself while being destroyed, so the pointer must not be used after
        // this call.
        view->DestroyWindow();
        PumpMessages();
    }
}

// A device whose settings are missing asks for them before its first
// opening; cancelling leaves it closed, OK stores them and opens it.
TEST_F(DeviceViews, AMissingRateAsksForTheSettingsBeforeTheFirstOpening) {
    // Only the rate is cleared. Port 3 from SetUp stays, which lets the test tell a kept setting
    // from one filled in by the dialog.
    settings->WriteInt(kvreg::kSettings, kvreg::kGasAnalyzerBaud, 0);
    {
        // The block limits this answer to one command, so it is gone before the OK answer for the
        // same caption is set up.
        DialogAnswer cancel("Gas Analyzer Setup", IDCANCEL);
        frame->SendMessage(WM_COMMAND, ID_TOOLS_GAS);
        EXPECT_TRUE(cancel.Seen());
    }
    PumpMessages();
    // Cancelling stored nothing, so the next command finds the rate still missing and asks again.
    EXPECT_EQ(frame->GetDeviceFrame(F::Gas), nullptr);
    {
        DialogAnswer ok("Gas Analyzer Setup", IDOK);
        frame->SendMessage(WM_COMMAND, ID_TOOLS_GAS);
        EXPECT_TRUE(ok.Seen());
    }
    PumpMessages();
    EXPECT_NE(frame->GetDeviceFrame(F::Gas), nullptr);
    // The cleared rate was shown as the default 9600, and OK stored that number.
    EXPECT_EQ(settings->ReadInt(kvreg::kSettings, kvreg::kGasAnalyzerBaud, 0), 9600);
    EXPECT_EQ(settings->GetGasAnalyzerPort(), 3) << "the stored port shown and kept";
}

// The views over the real live-data control registered in the prefix.
class RealLinkControllerViews : public DeviceViews {
protected:
    // SetUp then leaves linkDouble empty, and the live-data class id leads to the control
    // registered in the prefix. The screen control's double is still registered, as it is a member
    // of the base fixture.
    bool OverTheDouble() const override { return false; }
};

// The scan tool's control reads back what the view set: port, rate, the
// tester type and, in VCI mode, the VCI address and port.
TEST_F(RealLinkControllerViews, TheScanToolsControlReadsBackWhatTheViewSet) {
    auto* view = dynamic_cast<CLiveScanToolView*>(Open(ID_TOOLS_SCANTOOL, F::ScanTool));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(script) << "the real control, not the double";
    com_ptr<IKelvarinLinkController2> link;
    ASSERT_TRUE(view->GetControlUnknown());
    // Asks for the second interface because the VCI getters used below belong to it. It also gives
    // the port, rate and type getters.
    ASSERT_EQ(S_OK, view->GetControlUnknown()->QueryInterface(IID_IKelvarinLinkController2,
                                                              link.put_void()));
    // Each variable starts with a value other than the one expected, for example mode at -1 and
    // type at TYPE_FENNICK. A getter that returned S_OK without writing its result would therefore
    // be noticed.
    SHORT port = 0;
    long baud = 0, mode = -1, vciPort = 0;
    _TESTERTYPE type = TYPE_FENNICK;
    EXPECT_EQ(S_OK, link->get_COMPort(&port));
    EXPECT_EQ(port, 2);
    EXPECT_EQ(S_OK, link->get_BaudRate(&baud));
    EXPECT_EQ(baud, 38400);
    EXPECT_EQ(S_OK, link->get_TesterType(&type));
    EXPECT_EQ(type, TYPE_PAX1) << "the cartridge";
    EXPECT_EQ(S_OK, link->get_VCIMode(&mode));
    EXPECT_EQ(mode, 0);
    // The mode was read as 0 just before, so the 1 read next shows that the call reached the
    // control.
    view->SetVCIMode(TRUE);
    EXPECT_EQ(S_OK, link->get_VCIMode(&mode));
    EXPECT_EQ(mode, 1);
    kvcom::unique_bstr address;
    EXPECT_EQ(S_OK, link->get_VCIIPAddress(address.put()));
    // A null BSTR and one of length 0 both mean an empty string, so either is accepted.
    EXPECT_EQ(address.get() ? ::SysStringLen(address.get()) : 0u, 0u) << "no VCI in this prefix";
    EXPECT_EQ(S_OK, link->get_VCIPortNumber(&vciPort));
    EXPECT_EQ(vciPort, 5004);
}

} // namespace
