// The main frame's setup commands of the serial devices and the engine
// analyzer: each opens its dialog and OK stores.
#include "FrameTestHarness.h"
#include "TestGenericOBDView.h"
#include "resource.h"

#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include <gtest/gtest.h>

namespace {

using F = CMainFrame;

// Each test gets its own hidden main frame through the harness. SetUp's ASSERT ends the test
// before its body runs if no frame was made, so the body can use the pointer unchecked.
class DeviceSetupCommands : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(FALSE);
        ASSERT_NE(frame, nullptr);
    }
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
};

TEST_F(DeviceSetupCommands, EachCommandOpensItsDialogAndOKStores) {
    struct {
        UINT command;
        const char* caption;
        const char* setting;
    } cases[] = {
        {ID_SETUP_GAS, "Gas Analyzer Setup", kvreg::kGasAnalyzerBaud},
        {ID_SETUP_SCANTOOL, "Scan Tool Setup", kvreg::kScanToolBaud},
        {ID_SETUP_N6, "NVH Analyzer Setup", kvreg::kN6Baud},
        {ID_SETUP_ENGINE, "Engine Analyzer Setup", kvreg::kEngineAnalyzerPort},
    };
    CKelvarinSettings* settings = GetAppSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Zeroing the setting first means that a nonzero value read afterwards can only have been
        // written while the command ran.
        settings->WriteInt(kvreg::kSettings, c.setting, 0);
        // The answer has to be in place before SendMessage, which returns only once the command
        // has been handled.
        DialogAnswer ok(c.caption, IDOK);
        frame->SendMessage(WM_COMMAND, c.command);
        EXPECT_TRUE(ok.Seen());
        // Any nonzero value passes here.
        EXPECT_NE(settings->ReadInt(kvreg::kSettings, c.setting, 0), 0) << "stored on OK";
    }
}

} // namespace
