// The vehicle health view in the real Kelvarin.exe over the J2534 simulator's
// typical CAN car: what a scan read stays on the screen while the technician
// rearranges the view. The view's own File > Export writes what its subviews
// show, so the freeze-frame and current-data blocks of two exports, one
// before and one after a change of layout, must be the same. Screenshots of
// each step go to the run's artifacts folder.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>
#include <kvtesting/Artifacts.h>
#include <kvtesting/TestSupport.h>

#include <dlgs.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kVehicleMs = 120000;
constexpr UINT kToolsGenericOBD = 32885;
constexpr UINT kExportRecord = 32833;
constexpr UINT kViewFullScreen = 130;
constexpr UINT kPrintPreview = 57609;
// The print preview's tool bar buttons and the pane it takes in its frame.
constexpr int kPreviewClose = 58112, kPreviewNext = 58114, kPreviewPrev = 58115;
constexpr int kFirstPane = 59648;
// Commands of the OBD control's own windows: a new scan, the vehicle health
// of the start view, and the subview buttons of the data view's tool bar.
constexpr WORD kNewScan = 105;
constexpr WORD kVehicleHealth = 206;
constexpr WORD kSpecificResultsButton = 117;
constexpr WORD kFreezeFrameButton = 168;
constexpr int kViewId = 139;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSimulatorVIN = "1KV0A1B29A1234567"; // of scenarios/typical-can.txt

// The blocks of a CSV export (each subview's starts with its title, a line of
// one field) whose title starts with one of the prefixes, in order.
std::vector<std::string> BlocksTitled(const std::string& csv,
                                      const std::vector<std::string>& prefixes) {
    std::vector<std::string> blocks;
    bool keep = false;
    for (size_t start = 0; start < csv.size();) {
        size_t end = csv.find("\r\n", start);
        if (end == std::string::npos)
            end = csv.size();
        const std::string line = csv.substr(start, end - start);
        start = end + 2;
        const bool title = line.size() >= 2 && line.front() == '"' && line.back() == '"' &&
                           line.find("\",\"") == std::string::npos;
        if (title) {
            keep = false;
            for (const std::string& p : prefixes)
                keep = keep || line.rfind("\"" + p, 0) == 0;
            if (keep)
                blocks.push_back(std::string());
        }
        if (keep)
            blocks.back() += line + "\n";
    }
    return blocks;
}

class KelvarinVehicleHealth : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
        kvtest::WriteString(kUserRoot + "\\J2534", "Vendor", "Kelvarin");
        kvtest::WriteString(kUserRoot + "\\J2534", "Device", "Kelvarin Vehicle Simulator");
        kvtest::WriteDword(kUserRoot + "\\J2534", "Version", 1);
        kvtest::WriteDword(kUserRoot + "\\Settings", "J2534ReadinessWarning", 0);
        m_folder = TestFolder() + "health\\";
        ::CreateDirectoryA(TestFolder().c_str(), nullptr);
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
    }

    // Tools > generic OBD-II, a new scan, the vehicle health (its capture's
    // Add Record dialog cancelled): the data view's window once it is there.
    HWND ShowHealth() {
        if (!m_program.Start())
            return nullptr;
        m_main = m_program.WaitForMainWindow(kStartMs);
        if (!m_main)
            return nullptr;
        ::PostMessageA(m_main, WM_COMMAND, kToolsGenericOBD, 0);
        HWND host = nullptr;
        if (!WaitUntil(
                [&] { return (host = DescendantOfClass(m_main, "KvAxWin", kViewId)) != nullptr; },
                kStartMs))
            return nullptr;
        HWND control = nullptr;
        WaitUntil([&] { return (control = ::GetWindow(host, GW_CHILD)) != nullptr; }, kStartMs);
        if (!control)
            return nullptr;
        ::PostMessageA(control, WM_COMMAND, kNewScan, 0);
        if (!WaitUntil(
                [&] {
                    return kvtest::ReadRaw(kUserRoot + "\\OBDIIHistory", "VIN1").AsString() ==
                           kSimulatorVIN;
                },
                kVehicleMs))
            return nullptr;
        ::PostMessageA(control, WM_COMMAND, kVehicleHealth, 0);
        HWND addRecord = WaitForWindowTitled(m_program, "Add Record", kVehicleMs);
        if (!addRecord)
            return nullptr;
        ::PostMessageA(addRecord, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !::IsWindow(addRecord); });
        return control;
    }
    HWND ToolBar() const { return DescendantOfClass(m_main, "KvObdViewToolBar"); }
    // The subview windows the pane shows now.
    size_t SubviewCount() const {
        HWND pane = DescendantOfClass(m_main, "KvSubviewPane");
        return pane ? ChildrenOfClass(pane, "KvSubview").size() : 0;
    }
    // File > Export of the view to a new file; its text, empty when none came.
    std::string Export(const std::string& name) {
        const std::string path = m_folder + name;
        ::DeleteFileA(path.c_str());
        ::PostMessageA(m_main, WM_COMMAND, kExportRecord, 0);
        HWND dialog = WaitForWindowTitled(m_program, "Save As", 20000);
        EXPECT_NE(dialog, nullptr) << "no export dialog";
        if (!dialog)
            return std::string();
        ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(path.c_str()));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        std::string text;
        WaitUntil([&] {
            text = kvtest::ReadFileBytes(path);
            return !::IsWindow(dialog) && !text.empty();
        });
        return text;
    }
    void Shot(const char* name) {
        ::RedrawWindow(m_main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SaveScreenshot(kvtest::ArtifactPath(name));
    }

    KelvarinProcess m_program;
    HWND m_main = nullptr;
    std::string m_folder;

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinVehicleHealth, ToggledSubviewsAndFullScreenKeepTheFreezeFrameAndCurrentData) {
    ASSERT_NE(ShowHealth(), nullptr) << "the vehicle health did not arrive";
    const std::vector<std::string> titles = {"Freeze Frame", "Current Data"};
    // The data as read: some rows in each block, none of them the empty text.
    std::string readCsv;
    std::vector<std::string> read;
    ASSERT_TRUE(WaitUntil([&] {
        readCsv = Export("read.csv");
        read = BlocksTitled(readCsv, titles);
        return read.size() >= 2;
    })) << "no freeze-frame and current-data blocks";
    for (const std::string& block : read) {
        EXPECT_EQ(block.find("<No Freeze Frame"), std::string::npos) << block;
        EXPECT_EQ(block.find("<No Items to Display>"), std::string::npos) << block;
    }
    Shot("health-as-read.bmp");

    HWND bar = ToolBar();
    ASSERT_NE(bar, nullptr);
    struct Step {
        const char* name;
        UINT command; // to the tool bar, or else to the main window
        bool toMain;
    };
    const Step steps[] = {{"specific-results-hidden", kSpecificResultsButton, false},
                          {"specific-results-shown", kSpecificResultsButton, false},
                          {"freeze-frame-hidden", kFreezeFrameButton, false},
                          {"freeze-frame-shown", kFreezeFrameButton, false},
                          {"full-screen", kViewFullScreen, true},
                          {"full-screen-left", kViewFullScreen, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = SubviewCount();
        const LONG style = ::GetWindowLongA(m_main, GWL_STYLE);
        ::PostMessageA(step.toMain ? m_main : bar, WM_COMMAND, step.command, 0);
        // A subview button acts once its double-click time is over; full
        // screen changes the frame's style.
        ASSERT_TRUE(WaitUntil([&] {
            return step.toMain ? ::GetWindowLongA(m_main, GWL_STYLE) != style
                               : SubviewCount() != before;
        })) << "the step changed nothing";
        Shot((std::string("health-") + step.name + ".bmp").c_str());
        // While the freeze frame is hidden only the current data is compared.
        const std::vector<std::string> wanted = std::string(step.name) == "freeze-frame-hidden"
                                                    ? std::vector<std::string>{"Current Data"}
                                                    : titles;
        EXPECT_EQ(BlocksTitled(Export(std::string(step.name) + ".csv"), wanted),
                  BlocksTitled(readCsv, wanted));
    }
}

// The pixels of a capture, row after row, for comparing two of them.
std::vector<COLORREF> PixelsOf(const kvtest::Capture& c) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            pixels.push_back(c.At(x, y));
    return pixels;
}

// The window's pixels once two captures in a row agree (its painting done).
std::vector<COLORREF> SettledPixels(HWND wnd) {
    std::vector<COLORREF> last, now;
    WaitUntil([&] {
        now = PixelsOf(kvtest::CaptureWindow(wnd, false));
        const bool same = !now.empty() && now == last;
        last = now;
        return same;
    });
    return now;
}

void ClickCentre(HWND button) {
    RECT r{};
    ::GetWindowRect(button, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    for (DWORD flags : {DWORD(0), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = LONG((at.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = LONG((at.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
        ::SendInput(1, &input, sizeof input);
    }
}

// File > Print Preview of the scanned car's vehicle health: the report runs
// over several pages, each one's picture its own (the next page carries on
// where the last ended instead of drawing the first again), paging back by
// the Previous button shows the first page as it was, and Close gives the
// view back as it stood, with nothing of the preview left on it.
TEST_F(KelvarinVehicleHealth, ThePrintPreviewPagesThroughTheWholeReportAndLeavesNothingBehind) {
    ASSERT_NE(ShowHealth(), nullptr) << "the vehicle health did not arrive";
    // What the scan read is on the screen before the preview starts.
    ASSERT_TRUE(WaitUntil([&] {
        return BlocksTitled(Export("before-preview.csv"), {"Current Data"}).size() == 1;
    })) << "no current data";
    HWND frame = ::GetParent(::GetParent(DescendantOfClass(m_main, "KvAxWin", kViewId)));
    while (frame && ::GetParent(frame) && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
        frame = ::GetParent(frame);
    ASSERT_NE(frame, nullptr) << "the view's frame";
    const std::vector<COLORREF> viewBefore = SettledPixels(frame);
    Shot("health-before-preview.bmp");

    ::PostMessageA(m_main, WM_COMMAND, kPrintPreview, 0);
    HWND next = nullptr, prev = nullptr, close = nullptr, pane = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            next = DescendantOfClass(frame, "Button", kPreviewNext);
            prev = DescendantOfClass(frame, "Button", kPreviewPrev);
            close = DescendantOfClass(frame, "Button", kPreviewClose);
            pane = ::GetDlgItem(frame, kFirstPane);
            return next && prev && close && pane && ::IsWindowVisible(close) &&
                   ::IsWindowVisible(pane);
        },
        kStartMs))
        << "no print preview";
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(next) && !::IsWindowEnabled(prev); }))
        << "the report has one page only, or Previous is offered on the first";

    // Forward by the Next button, a page at a time, to the last page.
    std::vector<std::vector<COLORREF>> pages{SettledPixels(pane)};
    Shot("health-preview-page1.bmp");
    while (::IsWindowEnabled(next) && pages.size() < 20) {
        ClickCentre(next);
        std::vector<COLORREF> shown;
        ASSERT_TRUE(WaitUntil([&] {
            shown = SettledPixels(pane);
            return shown != pages.back();
        })) << "Next did not turn page "
            << pages.size();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_NE(shown, pages[i]) << "page " << pages.size() + 1 << " repeats page " << i + 1;
        pages.push_back(shown);
        Shot(("health-preview-page" + std::to_string(pages.size()) + ".bmp").c_str());
        // The tool bar's states follow at the next idle time.
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(prev) != FALSE; }));
    }
    EXPECT_GE(pages.size(), 2u);
    EXPECT_FALSE(::IsWindowEnabled(next)) << "the report never ended";
    // Back to the first page: the same picture as before.
    for (size_t back = pages.size() - 1; back > 0; --back) {
        ClickCentre(prev);
        ASSERT_TRUE(WaitUntil([&] { return SettledPixels(pane) == pages[back - 1]; }))
            << "Previous from page " << back + 1 << " did not show page " << back;
    }
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(prev); }));

    ClickCentre(close);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(close); })) << "the preview did not close";
    std::vector<COLORREF> viewAfter;
    EXPECT_TRUE(WaitUntil([&] { return (viewAfter = SettledPixels(frame)) == viewBefore; }))
        << "the view is not painted as it was before the preview";
    Shot("health-after-preview.bmp");
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
}

// The exported CSV of the health view holds what its subviews show: every
// trouble code the car reports, and rows each ECU's own, so the same
// parameter of the engine and of the transmission can be told apart.
TEST_F(KelvarinVehicleHealth, TheExportHoldsTheTroubleCodesAndLabelsEachEcusRows) {
    ASSERT_NE(ShowHealth(), nullptr) << "the vehicle health did not arrive";
    std::string csv;
    ASSERT_TRUE(WaitUntil([&] {
        csv = Export("codes.csv");
        return BlocksTitled(csv, {"Current Data"}).size() == 1;
    })) << "no current-data block";
    kvtest::WriteFileBytes(kvtest::ArtifactPath("health-export.csv"), csv);
    Shot("health-exported.bmp");
    // Every code of scenarios/typical-can.txt, each on a row of its own ECU.
    const std::vector<std::string> codes = BlocksTitled(csv, {"Trouble Codes"});
    ASSERT_EQ(codes.size(), 1u) << csv;
    EXPECT_EQ(codes[0].find("\"ECU ID\",\"ECU Type\",\"DTC\""), codes[0].find('\n') + 1)
        << codes[0];
    // The ECU cells as the DTC list gives them: its id and its name.
    const char* const owners[][2] = {{"P0301", "\"$07E8\",\"Engine\""},
                                     {"P0420", "\"$07E8\",\"Engine\""},
                                     {"P0171", "\"$07E8\",\"Engine\""},
                                     {"P0715", "\"$07E9\",\"Powertrain\""}};
    for (const auto& owner : owners)
        EXPECT_NE(codes[0].find(std::string(owner[1]) + ",\"" + owner[0] + "\""), std::string::npos)
            << owner[0] << " not on a row of " << owner[1] << ":\n"
            << codes[0];
    // Current Data: every row starts with its ECU, and both ECUs' rows are there.
    const std::string data = BlocksTitled(csv, {"Current Data"})[0];
    size_t engine = 0, transmission = 0, rows = 0;
    for (size_t at = data.find('\n', data.find('\n') + 1);
         at != std::string::npos && at + 1 < data.size(); at = data.find('\n', at + 1)) {
        const std::string row = data.substr(at + 1, data.find('\n', at + 1) - at - 1);
        ++rows;
        engine += row.rfind("\"$07E8\",", 0) == 0;
        transmission += row.rfind("\"$07E9\",", 0) == 0;
    }
    EXPECT_GT(engine, 0u) << data;
    EXPECT_GT(transmission, 0u) << data;
    EXPECT_EQ(engine + transmission, rows) << "a row without its ECU:\n" << data;
}

// File > Export... with Ctrl+E is on the File menu of the event files and of
// the generic OBD-II view as the real program carries them, and Ctrl+E is
// one of its accelerators.
TEST(KelvarinExportCommand, TheFileMenusAndTheAcceleratorsOfferExport) {
    constexpr UINT kMainFrame = 128, kEventFile = 136, kGenericOBD = 360;
    HMODULE program = ::LoadLibraryExA(KelvarinPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    for (UINT id : {kEventFile, kGenericOBD}) {
        SCOPED_TRACE(id);
        HMENU menu = ::LoadMenuA(program, MAKEINTRESOURCEA(id));
        ASSERT_NE(menu, nullptr);
        HMENU file = ::GetSubMenu(menu, 0);
        char text[64] = {};
        ::GetMenuStringA(file, kExportRecord, text, sizeof(text), MF_BYCOMMAND);
        EXPECT_STREQ(text, "&Export...\tCtrl+E");
        ::DestroyMenu(menu);
    }
    HACCEL table = ::LoadAcceleratorsA(program, MAKEINTRESOURCEA(kMainFrame));
    ASSERT_NE(table, nullptr);
    ACCEL keys[64] = {};
    const int count = ::CopyAcceleratorTableA(table, keys, 64);
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || (keys[i].cmd == kExportRecord && keys[i].key == 'E' &&
                          (keys[i].fVirt & (FCONTROL | FVIRTKEY)) == (FCONTROL | FVIRTKEY));
    EXPECT_TRUE(found) << "no Ctrl+E";
    ::FreeLibrary(program);
}

} // namespace
