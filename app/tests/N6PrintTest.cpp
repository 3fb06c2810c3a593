// The N6 and engine analyzer views in the real main frame over the real
// tester screen and engine analyzer controls (the prefix's), with the screen
// sender on the tests' tester line and the simulator's analyzer on a
// loopback address: a screen they received prints on a metafile printer as
// the picture between the program's header and footer.
#include "AnalyzerPersonality.h"
#include "EmfReader.h"
#include "FrameTestHarness.h"
#include "ScreenSender.h"
#include "StreamPeer.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include "EngineAnalyzerComm.h"
#include "kvcom/ComPtr.h"
#include "kvui/CMetaFilePrinterDC.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using F = CMainFrame;
constexpr short kLinkPort = 25;
constexpr int kSenderPort = 26;
constexpr long kBaud = 115200;
constexpr WORD kConnect = 129; // the control's Connect button
constexpr int kN6Type = 2;     // the screen sender's N6

size_t CountText(const kvtest::EmfRecords& page, const std::string& part) {
    size_t n = 0;
    for (const auto& t : page.texts)
        n += t.text.find(part) != std::string::npos;
    return n;
}

TEST(N6Print, AReceivedScreenPrintsBetweenTheHeaderAndTheFooter) {
    CTestKelvarinApp& app = TestApp();
    app.Template(KvTemplate::LiveN6)->m_pViewClass = RUNTIME_CLASS(CLiveN6View);
    CKelvarinSettings* settings = GetAppSettings();
    settings->SetN6Port(kLinkPort);
    settings->WriteInt(kvreg::kSettings, kvreg::kN6Baud, kBaud);
    FrameHarness harness;
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    testersim::ScreenSender sender(kBaud);
    ASSERT_TRUE(sender.start(kSenderPort)) << "the tester line's far end";

    frame->SendMessage(WM_COMMAND, ID_TOOLS_N6);
    PumpMessages();
    CLiveViewChildFrame* child = frame->GetDeviceFrame(F::N6);
    auto* view = child ? dynamic_cast<CLiveN6View*>(child->GetLiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    HWND site = ::GetDlgItem(view->m_hWnd, 137);
    ASSERT_NE(site, nullptr);
    HWND control = ::GetWindow(site, GW_CHILD);
    ::SendMessageW(control ? control : site, WM_COMMAND, kConnect, 0);
    ASSERT_TRUE(PumpUntil([&] { return view->GetConnectionStatus() == 2; })) << "Ready";
    ASSERT_TRUE(sender.write(testersim::screenFrame(
        kN6Type, testersim::picture(kN6Type, testersim::Picture::Checkerboard))));
    ASSERT_TRUE(PumpUntil([&] { return view->IsPrintReady() != FALSE; })) << "a screen arrived";

    CMetaFilePrinterDC printer;
    view->m_pPrintTarget = &printer;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    view->m_pPrintTarget = nullptr;
    ASSERT_EQ(printer.Pages().size(), 1u);
    const kvtest::EmfRecords page = kvtest::ReadEmf(printer.Pages()[0]);
    EXPECT_EQ(CountText(page, "Diagnostic Result"), 1u) << "the header";
    EXPECT_GE(CountText(page, "Page 1"), 1u) << "the footer";
    EXPECT_GE(page.Count(EMR_STRETCHDIBITS) + page.Count(EMR_STRETCHBLT) + page.Count(EMR_BITBLT),
              1u)
        << "the screen's picture";
    harness.Destroy();
}

TEST(EngineAnalyzerPrint, TheLiveScreenPrintsBetweenTheHeaderAndTheFooter) {
    // 127.<210 + slot>.<process>.1: the analyzer's own address at port 5004.
    int slot = 0;
    if (const char* v = std::getenv("KV_SLOT"))
        slot = std::atoi(v) % 40;
    const std::uint32_t address = (127u << 24) | (static_cast<std::uint32_t>(210 + slot) << 16) |
                                  ((::GetCurrentProcessId() % 250 + 1) << 8) | 1u;
    testersim::AnalyzerPersonality analyzer;
    testersim::StreamPeer peer(analyzer.script());
    ASSERT_TRUE(peer.listen(5004, address));
    GetAppSettings()->SetEngineAnalyzerPort(address);
    FrameHarness harness;
    CTestMainFrame* frame = harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_TOOLS_ENGINE);
    PumpMessages();
    CLiveViewChildFrame* child = frame->GetDeviceFrame(F::Engine);
    CLiveView* view = child ? child->GetLiveView() : nullptr;
    ASSERT_NE(view, nullptr);
    kvcom::com_ptr<ICommunicationControl> control;
    ASSERT_TRUE(view->GetControlUnknown());
    ASSERT_HRESULT_SUCCEEDED(
        view->GetControlUnknown()->QueryInterface(IID_ICommunicationControl, control.put_void()));
    ASSERT_HRESULT_SUCCEEDED(control->OpenConnection());
    ASSERT_TRUE(PumpUntil([&] {
        BOOL valid = FALSE;
        control->get_ValidImage(&valid);
        return valid && view->IsPrintReady();
    })) << "connected with the live screen";

    CMetaFilePrinterDC printer;
    view->m_pPrintTarget = &printer;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    view->m_pPrintTarget = nullptr;
    ASSERT_EQ(printer.Pages().size(), 1u);
    const kvtest::EmfRecords page = kvtest::ReadEmf(printer.Pages()[0]);
    EXPECT_EQ(CountText(page, "Diagnostic Result"), 1u) << "the header";
    EXPECT_GE(CountText(page, "Page 1"), 1u) << "the footer";
    EXPECT_GE(page.Count(EMR_STRETCHDIBITS), 1u) << "the analyzer's screen";
    control->CloseConnection();
    control.reset();
    harness.Destroy();
}

} // namespace
