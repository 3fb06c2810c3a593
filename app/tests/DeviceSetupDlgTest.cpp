// The device setup dialogs as real windows over the settings store: which
// port, rate and tester application each shows for what is stored (or not),
// what OK stores, that Cancel stores nothing, and the engine analyzer's
// address that must be valid before anything is stored.
#include "DialogsTestSupport.h"

#include "liveviews/DeviceSetupDialogs.h"
#include "shell/TextFunctions.h"
#include "resource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace kvtest;

namespace {

const std::string kSettingsKey = kUserRoot + "Settings";

// The checked button among ids, or 0.
UINT CheckedOf(HWND dialog, std::initializer_list<UINT> ids) {
    // Ids are tried in list order and the first checked one wins. With 0 for none checked, a
    // dialog that shows no choice fails a comparison with a real button id.
    for (UINT id : ids)
        if (::IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return 0;
}

// Reads a control's text into a zero-filled buffer, so a read that yields nothing gives an empty
// string. Text beyond 63 characters would be cut.
std::string ButtonText(HWND dialog, UINT id) {
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Reads the value straight from the store, not through a settings getter with a default. A missing
// value comes back as nullopt and so stays distinct from a stored 0.
std::optional<DWORD> Stored(const char* name) {
    RawValue value = ReadRaw(kSettingsKey, name);
    if (!value.present)
        return std::nullopt;
    return value.AsDword();
}

class DeviceSetup : public DialogTest {
protected:
    // Passing nullopt deletes the value, so a dialog opened next meets a setting that is really
    // absent and not one left by an earlier case.
    void Store(const char* name, std::optional<DWORD> value) {
        if (value)
            WriteDword(kSettingsKey, name, *value);
        else
            DeleteRawValue(kSettingsKey, name);
    }
    // Runs the dialog; look sees it on screen, then button closes it.
    INT_PTR Run(CDialog& dialog, const std::function<void(HWND)>& look, UINT button) {
        // The callback is queued before DoModal because DoModal returns only after the dialog has
        // closed. It reads m_hWnd when it runs, by which time the window exists. Capturing by
        // reference works since Run is still on the stack until DoModal returns.
        WhenIdle([&] {
            look(dialog.m_hWnd);
            ClickButton(dialog.m_hWnd, button);
        });
        return dialog.DoModal();
    }
};

// An initializer_list does not own its elements. At namespace scope the array behind it lasts for
// the whole program, so these lists can be handed to CheckedOf at any time.
constexpr std::initializer_list<UINT> kGasRates = {IDC_GAS_BAUD_9600, IDC_GAS_BAUD_19200,
                                                   IDC_GAS_BAUD_38400, IDC_GAS_BAUD_57600};
// Has one rate more than the gas analyzer's list, 115200. That is why the same stored value can
// show differently in the two dialogs.
constexpr std::initializer_list<UINT> kN6Rates = {
    IDC_N6_BAUD_9600, IDC_N6_BAUD_19200, IDC_N6_BAUD_38400, IDC_N6_BAUD_57600, IDC_N6_BAUD_115200};
constexpr std::initializer_list<UINT> kGasPorts = {IDC_GAS_COM1, IDC_GAS_COM2, IDC_GAS_COM3,
                                                   IDC_GAS_COM4};

struct RateCase {
    std::optional<DWORD> stored;
    const char* gasShown;
    DWORD gasStored;
    const char* n6Shown;
    DWORD n6Stored;
};

TEST_F(DeviceSetup, EachStoredRateShowsItsButtonAndOKStoresWhatIsShown) {
    // Unset and 4800 match no button in either dialog and lead to the defaults, 9600 and 115200.
    // The rates both dialogs offer come back unchanged.
    const RateCase cases[] = {
        {115200, "9600", 9600, "115.2 K", 115200}, {std::nullopt, "9600", 9600, "115.2 K", 115200},
        {9600, "9600", 9600, "9600", 9600},        {19200, "19.2 K", 19200, "19.2 K", 19200},
        {38400, "38.4 K", 38400, "38.4 K", 38400}, {57600, "57.6 K", 57600, "57.6 K", 57600},
        {4800, "9600", 9600, "115.2 K", 115200},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "unset");
        Store("Gas Analyzer Baud", c.stored);
        Store("N6 Baud", c.stored);
        CGasAnalyzerSetupDlg gas;
        // The caption is compared while the dialog is open, before OK is clicked. The stored value
        // is read only after Run has returned.
        EXPECT_EQ(
            IDOK,
            Run(
                gas, [&](HWND h) { EXPECT_EQ(ButtonText(h, CheckedOf(h, kGasRates)), c.gasShown); },
                IDOK));
        EXPECT_EQ(Stored("Gas Analyzer Baud"), c.gasStored);
        CNvhAnalyzerSetupDlg n6;
        EXPECT_EQ(IDOK,
                  Run(
                      n6,
                      [&](HWND h) { EXPECT_EQ(ButtonText(h, CheckedOf(h, kN6Rates)), c.n6Shown); },
                      IDOK));
        EXPECT_EQ(Stored("N6 Baud"), c.n6Stored);
    }
}

TEST_F(DeviceSetup, PortsOutsideOneToFourShowCOM1AndTheChosenPortIsStored) {
    // Unset, 0 and 5 stand for a missing port and for the values just below and just above the
    // range 1 to 4.
    for (std::optional<DWORD> stored :
         {std::optional<DWORD>(), std::optional<DWORD>(0), std::optional<DWORD>(5)}) {
        Store("Gas Analyzer Port", stored);
        CGasAnalyzerSetupDlg gas;
        Run(
            gas, [&](HWND h) { EXPECT_EQ(CheckedOf(h, kGasPorts), UINT(IDC_GAS_COM1)); }, IDOK);
        // OK writes what is shown, so a stored 5 is replaced by 1 even though the user touched
        // nothing.
        EXPECT_EQ(Stored("Gas Analyzer Port"), 1u);
    }
    // A port in range is the counterpart: 3 must show COM3 before the selection is moved to COM2.
    Store("Gas Analyzer Port", 3);
    CGasAnalyzerSetupDlg gas;
    Run(
        gas,
        [&](HWND h) {
            EXPECT_EQ(CheckedOf(h, kGasPorts), UINT(IDC_GAS_COM3));
            ::CheckRadioButton(h, IDC_GAS_COM1, IDC_GAS_COM4, IDC_GAS_COM2);
            // CheckRadioButton changes the buttons without sending a click notification, so
            // GetSelectedPort has to report the buttons' current state. It gives 2 while the store
            // still holds 3.
            EXPECT_EQ(gas.GetSelectedPort(), 2) << "what the port test would use";
        },
        IDOK);
    EXPECT_EQ(Stored("Gas Analyzer Port"), 2u);
}

TEST_F(DeviceSetup, TheScanToolsApplicationIsShownAndStoredAsMFTOrMSC) {
    // Only 1 selects MSC. A stored 3 and a missing value both show MFT, and OK then writes 2, so
    // the 3 does not survive.
    struct {
        std::optional<DWORD> stored;
        UINT shown;
        DWORD storedOnOK;
    } cases[] = {
        {1, IDC_SCANTOOL_MSC, 1},
        {2, IDC_SCANTOOL_MFT, 2},
        {3, IDC_SCANTOOL_MFT, 2},
        {std::nullopt, IDC_SCANTOOL_MFT, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "unset");
        Store("Scan Tool Type", c.stored);
        CScanToolSetupDlg dialog;
        EXPECT_EQ(IDOK,
                  Run(
                      dialog,
                      [&](HWND h) {
                          EXPECT_EQ(CheckedOf(h, {IDC_SCANTOOL_MFT, IDC_SCANTOOL_MSC}), c.shown);
                          EXPECT_EQ(ButtonText(h, IDC_SCANTOOL_MFT), "MFT Program Card");
                      },
                      IDOK));
        EXPECT_EQ(Stored("Scan Tool Type"), c.storedOnOK);
        // The test stores neither port nor rate, so OK writes the values the dialog falls back to,
        // COM1 and 9600.
        EXPECT_EQ(Stored("Scan Tool Port"), 1u);
        EXPECT_EQ(Stored("Scan Tool Baud"), 9600u);
    }
}

TEST_F(DeviceSetup, CancelStoresNothing) {
    // OK would replace a 3 with 1 or 2 and would create the missing rate. Finding the 3 intact and
    // the rate still absent therefore shows that nothing was written.
    Store("Scan Tool Type", 3);
    Store("Scan Tool Baud", std::nullopt);
    CScanToolSetupDlg dialog;
    EXPECT_EQ(IDCANCEL, Run(
                            dialog,
                            [&](HWND h) {
                                ::CheckRadioButton(h, IDC_SCANTOOL_MFT, IDC_SCANTOOL_MSC,
                                                   IDC_SCANTOOL_MSC);
                            },
                            IDCANCEL));
    EXPECT_EQ(Stored("Scan Tool Type"), 3u);
    EXPECT_FALSE(Stored("Scan Tool Baud"));
}

TEST_F(DeviceSetup, TheEngineAddressIsStoredOnlyWhenEveryGroupIsValid) {
    Store("Engine Analyzer Port", std::nullopt);
    CEngineAnalyzerSetupDlg dialog;
    // Starts false and is set only by the second callback, so the test also fails if that callback
    // never runs.
    bool stayedOpen = false;
    WhenIdle([&] {
        HWND h = dialog.m_hWnd;
        char text[32] = {};
        ::GetDlgItemTextA(h, IDC_ENGINE_ADDRESS, text, sizeof(text));
        EXPECT_STREQ(text, "192.168.001.002") << "the default, shown but not stored";
        ::SetDlgItemTextA(h, IDC_ENGINE_ADDRESS, "192.168.300.002");
        // The group 300 does not fit the range, so this OK must be refused with a message and
        // leave the dialog open for the second callback.
        ClickButton(h, IDOK);
    });
    WhenIdle([&] {
        HWND h = dialog.m_hWnd;
        // Evaluated before the second click, because after a successful OK the window is gone.
        stayedOpen = h && ::IsWindow(h);
        EXPECT_FALSE(Stored("Engine Analyzer Port"));
        ::SetDlgItemTextA(h, IDC_ENGINE_ADDRESS, "010.000.000.077");
        ClickButton(h, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(stayedOpen);
    // Exactly one message means the first OK complained and the second did not.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The IP address is not valid.  Set each field of the address to a value "
                           "in the range 1 - 255.");
    DWORD expected = 0;
    // The expected number comes from the same parser the program offers, which keeps the byte
    // order of the stored address out of this test.
    ASSERT_TRUE(ParseIPAddress("010.000.000.077", expected));
    EXPECT_EQ(Stored("Engine Analyzer Port"), expected);
}

} // namespace
