// The generic OBD view over the recording stand-ins of its chain: what a
// connection stores in the vehicle history, the once-per-run device version
// check, and its two device commands.
#include "DialogsTestSupport.h"
#include "ObdChainStandIns.h"

#include "liveviews/LiveGenericOBDView.h"
#include "liveviews/ObdControlHost.h"
#include "resource.h"

#include <memory>
#include <string>

using namespace kvtest;

namespace {

const std::string kHistory = kUserRoot + "OBDIIHistory";
const std::string kSettings = kUserRoot + "Settings";
const char kLogCaption[] = "Log of Messages Between Plenmoor Pro and the Vehicle Interface Device";
const char kVersionCaption[] = "Vehicle Interface Device Version Information";

class GenericOBDView : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        m_standIns = std::make_unique<ChainStandIns>(log);
        ASSERT_TRUE(m_standIns->Registered());
        ASSERT_TRUE(
            owner.CreateEx(0, "STATIC", "owner", WS_POPUP, 0, 0, 500, 400, nullptr, nullptr));
        // The once-per-run flag is static and outlives a view, so without this reset a warning in
        // one test would silence the next.
        CLiveGenericOBDView::ResetVersionCheck();
        view = new CLiveGenericOBDView; // a child window: it deletes itself
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380),
                                 &owner, 139));
        ASSERT_EQ(S_OK, view->CreateDeviceControl());
        ASSERT_NE(nullptr, view->GetHost());
        // Building the control chain records calls of its own, such as "create ObdController";
        // they would make Called true before a test has done anything.
        messages.clear();
        log.calls.clear();
    }
    void TearDown() override {
        // A test that destroys the view itself must set the pointer to null, since the object is
        // deleted with its window and m_hWnd could not be read any more.
        if (view && view->m_hWnd)
            view->DestroyWindow();
        if (owner.m_hWnd)
            owner.DestroyWindow();
        EXPECT_EQ(0, ChainStandIns::Alive());
        m_standIns.reset();
        DialogTest::TearDown();
    }
    // A connection as the control reports it, with the posted check run.
    void Connect() {
        view->OnConnectionStatusChange(TRUE);
        PumpFor(200);
    }
    // Compares the whole recorded text, so a call logged with arguments is found only when they
    // are given too, as in "IObdControl::AddVehicleHistory(2HGES16575H512345, 0)".
    bool Called(const std::string& call) const {
        for (const std::string& c : log.calls)
            if (c == call)
                return true;
        return false;
    }
    // SendMessage returns after the handler is done, so anything meant to act on a dialog during
    // the command has to be queued with WhenIdle beforehand.
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

    ChainLog log;
    CWnd owner;
    CLiveGenericOBDView* view = nullptr;

private:
    std::unique_ptr<ChainStandIns> m_standIns;
};

TEST_F(GenericOBDView, AConnectionStoresTheProtocolAndAddsOnlyAWholeVIN) {
    // Surrounding blanks are trimmed before the VIN is judged: the second row is listed as its 17
    // characters. The third row also has 17 characters but is refused for its "*".
    const struct {
        const char* vin;
        const char* listed; // nullptr: not added
    } cases[] = {
        {"1FTEW1E50JFA12345", "1FTEW1E50JFA12345"},
        {"  1FTEW1E50JFA12345 ", "1FTEW1E50JFA12345"},
        {"1FTEW1E50JFA1234*", nullptr},
        {"     ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("VIN '") + c.vin + "'");
        // One vehicle listed already: the most recent protocol is kept beside it.
        DeleteTree(kHistory);
        COBDIIHistoryEntry known;
        known.m_strVIN = "2HGES16575H512345";
        known.m_dwProtocolID = 3;
        settings->LookupOBDIIHistory(known);
        log.vin = c.vin;
        // Differs from the known car's protocol 3, so reading 7 back proves the value came from
        // this connection, even in the rows whose VIN is refused.
        log.protocol = 7;
        log.baudRate = 250000;
        log.fastInit = true;
        Connect();
        COBDIIHistoryEntry recent;
        ASSERT_TRUE(settings->ReadOBDIIHistory(recent));
        EXPECT_EQ(7u, recent.m_dwProtocolID);
        EXPECT_EQ(250000u, recent.m_dwBaudRate);
        EXPECT_TRUE(recent.m_bFastInit);
        COBDIIHistoryArray listed;
        settings->LoadOBDIIHistoryEntries(listed);
        if (c.listed) {
            ASSERT_EQ(2, listed.GetSize());
            EXPECT_EQ(std::string(c.listed), std::string(listed[0].m_strVIN));
            EXPECT_EQ(7u, listed[0].m_dwProtocolID);
            EXPECT_GT(listed[0].m_dTimestamp, 0.0);
        } else {
            ASSERT_EQ(1, listed.GetSize());
            EXPECT_EQ("2HGES16575H512345", std::string(listed[0].m_strVIN));
        }
    }
}

TEST_F(GenericOBDView, TheVehicleHistoryKeepsTheTenNewestVehicles) {
    for (int i = 1; i <= 12; ++i) {
        // The padding keeps the VIN at 17 characters: 15 fixed ones plus "07" for 7 or "12" for
        // 12. A shorter one would not be a whole VIN.
        log.vin = "1FTEW1E50JFA000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        Connect();
    }
    COBDIIHistoryArray listed;
    settings->LoadOBDIIHistoryEntries(listed);
    // Twelve connections leave vehicles 12 down to 3, newest first; 1 and 2 have dropped off the
    // end.
    ASSERT_EQ(10, listed.GetSize());
    EXPECT_EQ("1FTEW1E50JFA00012", std::string(listed[0].m_strVIN));
    EXPECT_EQ("1FTEW1E50JFA00003", std::string(listed[9].m_strVIN));
}

TEST_F(GenericOBDView, OnlyTheMakersOwnDeviceIsCheckedAndAnOldOneWarnsOncePerRun) {
    // The limits are firmware 09.09 and DLL 07.10, and falling below either one is enough to warn.
    // The dot does not matter ("0909" passes like "09.09"), nor does the case of the maker's name.
    // The last two rows fail on the maker or on the device name, so the device is not even asked
    // despite its 01.00 versions.
    const struct {
        const char* maker;
        const char* name;
        const char* firmware;
        const char* dll;
        bool asked;
        int warnings; // over three connections
    } cases[] = {
        {"Darnovel Corporation", "QM8800 USB", "09.09", "07.10", true, 0},
        {"Darnovel Corporation", "QM8800 USB", "0909", "0710", true, 0},
        {"darnovel corporation", "QM8800", "09.08", "07.10", true, 1},
        {"Darnovel Corporation", "QM8800 USB", "09.09", "07.09", true, 1},
        {"Acme Tools", "QM8800 USB", "01.00", "01.00", false, 0},
        {"Darnovel Corporation", "Kelvarin Vehicle Simulator", "01.00", "01.00", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maker) + " / " + c.name + " " + c.firmware + "/" + c.dll);
        // Makes each row a run of its own; without it the second old device would give 0 warnings
        // instead of 1.
        CLiveGenericOBDView::ResetVersionCheck();
        messages.clear();
        log.calls.clear();
        log.deviceMaker = c.maker;
        log.deviceName = c.name;
        log.firmware = c.firmware;
        log.dll = c.dll;
        for (int i = 0; i < 3; ++i)
            Connect();
        EXPECT_EQ(c.asked, Called("IQM8800Comm::GetInterfaceVersion"));
        // Stops here on a wrong count, so messages[0] below is read only when it exists.
        ASSERT_EQ(static_cast<size_t>(c.warnings), messages.size());
        if (c.warnings)
            EXPECT_NE(std::string::npos,
                      messages[0].find(std::string("(") + c.firmware + "/" + c.dll + ")"))
                << messages[0];
    }
}

TEST_F(GenericOBDView, WithLoggingOffTheLogCommandSaysSoAndReadsNothing) {
    // Written after the view was created, so the command has to read the setting when it runs.
    WriteDword(kSettings, "J2534Logging", 0);
    Command(ID_VIEW_APPLICATION_COMM_LOG);
    ASSERT_EQ(1u, messages.size());
    // Position 0 means the message begins with this sentence; whatever follows it is left open.
    EXPECT_EQ(0u, messages[0].find("Logging for the Ruveru DUD AZ feature is disabled."))
        << messages[0];
    EXPECT_FALSE(Called("IQM8800Comm::GetApplicationLog"));
}

TEST_F(GenericOBDView, TheLogDialogShowsTheServersLinesAndItsClearEmptiesThem) {
    WriteDword(kSettings, "J2534Logging", 1);
    log.applicationLog = {">0000012345PassThruConnect", "<0000012399STATUS_NOERROR"};
    std::string shown;
    WhenIdle([&] {
        HWND dialog = FindVisibleWindow(kLogCaption);
        if (!dialog)
            return;
        // Stays empty if the dialog was not found, which fails the check after the command.
        shown = "open";
        ClickButton(dialog, IDC_MESSAGE_LOG_CLEAR);
    });
    Command(ID_VIEW_APPLICATION_COMM_LOG);
    EXPECT_EQ("open", shown);
    EXPECT_TRUE(Called("IQM8800Comm::GetApplicationLog"));
    EXPECT_TRUE(Called("IQM8800Comm::ClearApplicationLog"));
    EXPECT_TRUE(log.applicationLog.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(GenericOBDView, DeviceVersionInfoShowsTheVersionsOrSaysTheyAreNotAvailable) {
    // Three different values, so a version shown in the wrong box fails the test.
    log.firmware = "09.12";
    log.dll = "07.11";
    log.api = "04.04";
    std::string firmware, dll, api;
    WhenIdle([&] {
        HWND dialog = FindVisibleWindow(kVersionCaption);
        if (!dialog)
            return;
        char text[64] = {};
        ::GetDlgItemTextA(dialog, IDC_DEVICE_VERSION_FIRMWARE, text, sizeof(text));
        firmware = text;
        ::GetDlgItemTextA(dialog, IDC_DEVICE_VERSION_DLL, text, sizeof(text));
        dll = text;
        ::GetDlgItemTextA(dialog, IDC_DEVICE_VERSION_API, text, sizeof(text));
        api = text;
        ClickButton(dialog, IDOK);
    });
    Command(ID_VIEW_DEVICE_VERSION_INFO);
    EXPECT_EQ("09.12", firmware);
    EXPECT_EQ("07.11", dll);
    EXPECT_EQ("04.04", api);
    EXPECT_TRUE(messages.empty());

    // The same command again, now with the query failing: the one message expected below must come
    // from this second call, as none was there before.
    log.Fail("IQM8800Comm::GetInterfaceVersion", static_cast<HRESULT>(0x80040507));
    Command(ID_VIEW_DEVICE_VERSION_INFO);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(0u, messages[0].find("Version information is not available")) << messages[0];
}

TEST_F(GenericOBDView, ClosingTheViewTearsTheChainDownAndAReopenedOneBuildsANewOne) {
    view->DestroyWindow();
    // Keeps TearDown off the deleted object should a later step fail before the new view is made.
    view = nullptr;
    EXPECT_TRUE(Called("IObdControl::DisconnectFromVehicle"));
    EXPECT_EQ(0, ChainStandIns::Alive());
    // Forgets the first chain's calls, so the "create" entries below belong to the reopened view.
    log.calls.clear();
    view = new CLiveGenericOBDView;
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 380), &owner, 139));
    ASSERT_EQ(S_OK, view->CreateDeviceControl());
    EXPECT_TRUE(Called("create ObdController"));
    EXPECT_TRUE(Called("create VehicleController"));
    EXPECT_TRUE(Called("create QM8800Controller"));
    EXPECT_TRUE(Called("IObdControl::Initialize"));
    // One each for the three controllers created above; the old chain adds nothing to the count.
    EXPECT_EQ(3, ChainStandIns::Alive());
}

TEST_F(GenericOBDView, TheControlsEventsReachTheViewThroughItsSink) {
    const VARIANT_BOOL yes = VARIANT_TRUE, no = VARIANT_FALSE;
    // Set to ready first, so that the DataValid event with false has something to take back.
    ASSERT_TRUE(ChainStandIns::FireControlEvent(3, &yes)); // PrintReady
    EXPECT_TRUE(view->IsPrintReady());
    ASSERT_TRUE(ChainStandIns::FireControlEvent(1, &no)); // DataValid
    EXPECT_FALSE(view->IsPrintReady());

    // Starts from 1, so the event carrying false must really change the stored value.
    WriteDword(kSettings, "J2534ReadinessWarning", 1);
    ASSERT_TRUE(ChainStandIns::FireControlEvent(6, &no)); // ReadinessWarningStateChanged
    EXPECT_FALSE(settings->GetJ2534ReadinessWarning());
    ASSERT_TRUE(ChainStandIns::FireControlEvent(6, &yes));
    EXPECT_TRUE(settings->GetJ2534ReadinessWarning());

    // Gives the clear event a vehicle to remove. Its protocol is left unset, hence the 0 in the
    // call that must not appear: the control is not handed the old car again.
    COBDIIHistoryEntry known;
    known.m_strVIN = "2HGES16575H512345";
    settings->LookupOBDIIHistory(known);
    log.calls.clear();
    ASSERT_TRUE(ChainStandIns::FireControlEvent(5)); // ClearVehicleHistory
    COBDIIHistoryArray listed;
    settings->LoadOBDIIHistoryEntries(listed);
    EXPECT_EQ(0, listed.GetSize());
    EXPECT_TRUE(Called("IObdControl::ClearVehicleHistory"));
    EXPECT_FALSE(Called("IObdControl::AddVehicleHistory(2HGES16575H512345, 0)"));

    // False has to be fired before true: the calls are not cleared in between, so the query made
    // by a real connection would hide the difference.
    ASSERT_TRUE(ChainStandIns::FireControlEvent(4, &no)); // ConnectionStatusChange
    EXPECT_FALSE(Called("IJ1979Data::GetProtocolInfo"));  // nothing stored when not connected
    ASSERT_TRUE(ChainStandIns::FireControlEvent(4, &yes));
    EXPECT_TRUE(Called("IJ1979Data::GetProtocolInfo"));
    // Lets the version check posted by the connection run while the view still exists.
    PumpFor(200);
}

} // namespace
