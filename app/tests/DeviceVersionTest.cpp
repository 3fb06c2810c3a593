// The maker's QM8800 version rule and the version dialog.
#include "DialogsTestSupport.h"

#include "liveviews/DeviceVersionCheck.h"
#include "liveviews/DeviceVersionDlg.h"
#include "resource.h"

#include <string>

using namespace kvtest;

// Maker and product must both match, and letter case is ignored in each. Text after the model, as
// in "QM8800 USB", is accepted, while "QM880" is one digit short and fails.
TEST(DeviceVersionCheck, OnlyTheMakersQM8800IsTested) {
    const struct {
        const char* maker;
        const char* name;
        bool tested;
    } cases[] = {
        {"Darnovel Corporation", "QM8800 USB", true},
        {"DARNOVEL corporation", "qm8800", true},
        {"Darnovel Corporation", "QM880", false},
        {"Darnovel Corporation", "Kelvarin Vehicle Simulator", false},
        {"Acme Tools", "QM8800 USB", false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.tested, CDeviceVersionCheck::IsMakerQM8800(c.maker, c.name))
            << c.maker << " / " << c.name;
}

// Either version being too low is enough. The dot may be left out, and the part before it decides
// first: 10.00 passes although its 00 is below 09. Text that is empty, too short or not numeric
// counts as old, so "07.1" is not read as 07.10.
TEST(DeviceVersionCheck, FirmwareBelow0909OrDllBelow0710IsOld) {
    const struct {
        const char* firmware;
        const char* dll;
        bool old;
    } cases[] = {
        {"09.09", "07.10", false}, {"0909", "0710", false},  {"10.00", "08.00", false},
        {"09.08", "07.10", true},  {"08.99", "07.10", true}, {"09.09", "07.09", true},
        {"09.09", "06.99", true},  {"090", "07.10", true},   {"09.09", "", true},
        {"0x.09", "07.10", true},  {"09.09", "07.1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.old, CDeviceVersionCheck::IsOlderThanRecommended(c.firmware, c.dll))
            << c.firmware << " / " << c.dll;
}

TEST_F(DialogTest, DeviceVersionDialogShowsTheThreeVersions) {
    CDeviceVersionDlg dlg("09.09", "07.10", "04.04");
    std::string caption, firmware, dll, api;
    // The texts are collected while the dialog is open, since its controls no longer exist once
    // DoModal returns. The comparisons can then wait until afterwards.
    WhenIdle([&] {
        char text[256] = {};
        ::GetWindowTextA(dlg.m_hWnd, text, sizeof(text));
        // The buffer is reused for each read, so every text is copied out before the next call
        // overwrites it.
        caption = text;
        ::GetDlgItemTextA(dlg.m_hWnd, IDC_DEVICE_VERSION_FIRMWARE, text, sizeof(text));
        firmware = text;
        ::GetDlgItemTextA(dlg.m_hWnd, IDC_DEVICE_VERSION_DLL, text, sizeof(text));
        dll = text;
        ::GetDlgItemTextA(dlg.m_hWnd, IDC_DEVICE_VERSION_API, text, sizeof(text));
        api = text;
        // Comes last, because OK ends the dialog whose controls were just read.
        ClickButton(dlg.m_hWnd, IDOK);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("Vehicle Interface Device Version Information", caption);
    EXPECT_EQ("09.09", firmware);
    EXPECT_EQ("07.10", dll);
    EXPECT_EQ("04.04", api);
}
