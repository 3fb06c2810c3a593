// The gas analyzer's view in the real main frame over the real live-data
// control and the Pax1 server, with the simulator's G7 on the tests' tester
// line (the control's COM3, the analyzer's COM26): a snapshot taken with the
// control's Snapshot button prints on a metafile printer as the program's
// page header and footer around the record's section, whose parameter list
// holds the gases the analyzer sent.
#include "FrameTestHarness.h"
#include "RegTestUtil.h"
#include "resource.h"

#include "liveviews/LiveViews.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include "Pax1Tester.h"

#include "kvtesting/EmfReader.h"
#include "kvui/CMetaFilePrinterDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using F = CMainFrame;
using kvtest::KeySnapshot;
using kvtest::WriteDword;
using kvtest::WriteString;
constexpr short kLinkPort = 3;  // the control's end of the tester line
constexpr int kTesterPort = 26; // the analyzer's end
constexpr WORD kSnapshot = 143; // the control's Snapshot button
constexpr DWORD kWaitMs = 40000;
const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
// Where the control finds the testers' definition files.
const std::string kProductSettings = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Settings";

std::string DefinitionFolder() {
    std::string path = "Z:";
    for (const char* p = KV_PAX1_FIXTURES "/g7"; *p; ++p)
        path += *p == '/' ? '\\' : *p;
    return path;
}

// The texts a page draws, in drawing order.
std::vector<std::string> TextsOf(const kvtest::PageContent& page) {
    std::vector<std::string> texts;
    for (const kvtest::DrawnText& t : page.texts)
        texts.push_back(t.text);
    return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t + "|";
    return all;
}

// The first drawn text that holds the part (null when none).
const kvtest::DrawnText* Holding(const kvtest::PageContent& page, const std::string& part) {
    for (const kvtest::DrawnText& t : page.texts)
        if (t.text.find(part) != std::string::npos)
            return &t;
    return nullptr;
}

class GasAnalyzerPrint : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<KeySnapshot>(kSettings);
        m_product = std::make_unique<KeySnapshot>(kProductSettings);
        WriteDword(kSettings, "Gas Analyzer Port", kLinkPort);
        WriteDword(kSettings, "Gas Analyzer Baud", 9600);
        WriteString(kProductSettings, "Scan Tool Par Files Directory", DefinitionFolder());
        CTestKelvarinApp& app = TestApp();
        app.Template(KvTemplate::LiveGas)->m_pViewClass = RUNTIME_CLASS(CLiveGasAnalyzerView);
        ASSERT_TRUE(m_analyzer.startSerial(kTesterPort)) << "the tester line's end COM26";
    }
    void TearDown() override {
        m_harness.Destroy();
        m_product.reset();
        m_settings.reset();
    }

    FrameHarness m_harness;
    testersim::Pax1Tester m_analyzer{testersim::gasAnalyzerSetup()};

private:
    std::unique_ptr<KeySnapshot> m_settings, m_product;
};

TEST_F(GasAnalyzerPrint, ASnapshotPrintsBetweenTheHeaderAndTheFooterWithTheGasesSent) {
    CTestMainFrame* frame = m_harness.Create(FALSE);
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_TOOLS_GAS);
    PumpMessages();
    CLiveViewChildFrame* child = frame->GetDeviceFrame(F::Gas);
    auto* view = child ? dynamic_cast<CLiveGasAnalyzerView*>(child->GetLiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    HWND site = ::GetDlgItem(view->m_hWnd, IDC_GAS_ANALYZER_CONTROL);
    ASSERT_NE(site, nullptr);
    HWND control = ::GetWindow(site, GW_CHILD);
    ASSERT_NE(control, nullptr) << "the live-data control's window";
    EXPECT_FALSE(view->IsPrintReady()) << "nothing to print before the upload";

    {
        // The upload's DataReady offers the record for filing; this case
        // only prints it.
        DialogAnswer addRecord("Add Record", IDCANCEL);
        ::PostMessageW(control, WM_COMMAND, kSnapshot, 0);
        ASSERT_TRUE(PumpUntil([&] { return view->IsPrintReady() != FALSE; }, kWaitMs))
            << "no snapshot arrived";
        PumpUntil([&] { return addRecord.Seen(); }, 5000);
    }

    CMetaFilePrinterDC printer;
    view->m_pPrintTarget = &printer;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
    view->m_pPrintTarget = nullptr;
    ASSERT_EQ(printer.Pages().size(), 1u) << "five frames of five gases fit one page";
    const kvtest::PageContent page = kvtest::ReadMetafile(printer.Pages()[0]);
    const std::vector<std::string> texts = TextsOf(page);
    const std::string all = Joined(texts);

    // The header: the report's title under the print time; the footer the
    // page number, below everything else (y grows upwards in twips).
    const kvtest::DrawnText* title = page.Find("Diagnostic Report");
    const kvtest::DrawnText* footer = page.Find("Page 1");
    const kvtest::DrawnText* section = Holding(page, "Diagnostic Result");
    ASSERT_NE(title, nullptr) << all;
    ASSERT_NE(footer, nullptr) << all;
    ASSERT_NE(section, nullptr) << all;
    EXPECT_EQ(section->text, " Diagnostic Result ") << "the section caption, a blank each side";
    EXPECT_GT(title->y, section->y) << "the header stands above the record's section";
    for (const kvtest::DrawnText& t : page.texts)
        if (&t != footer)
            EXPECT_GT(t.y, footer->y) << "'" << t.text << "' below the footer";

    // The record's parameter list below its caption: each gas of the par
    // file with the value the analyzer's frame carries (HC 120 ppm, CO 4
    // tenths, CO2 151 tenths, O2 12 tenths, lambda 1010 thousandths).
    const struct {
        const char* label;
        const char* value;
    } gases[] = {
        {"HC", "120"}, {"CO", "0.40"}, {"CO2", "15.1"}, {"O2", "1.2"}, {"Lambda", "1.010"}};
    for (const auto& gas : gases) {
        SCOPED_TRACE(gas.label);
        const kvtest::DrawnText* label = page.Find(gas.label);
        ASSERT_NE(label, nullptr) << all;
        EXPECT_LT(label->y, section->y) << "under the record's caption";
        EXPECT_NE(all.find(std::string(gas.label) + "|"), std::string::npos);
        bool valueOnItsLine = false;
        for (const kvtest::DrawnText& t : page.texts)
            valueOnItsLine |= t.y == label->y && t.text.find(gas.value) != std::string::npos;
        EXPECT_TRUE(valueOnItsLine) << "no " << gas.value << " beside " << gas.label << ": " << all;
    }
    m_harness.Destroy();
}

} // namespace
