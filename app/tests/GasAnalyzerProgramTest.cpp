// Tools > Gas Analyzer in the real Kelvarin.exe over the real live-data control
// and the Pax1 server, with the simulator's G7 on the tests' tester line (the
// program's COM3, the analyzer's COM26) and an event file open: Snapshot
// clicked on the control's toolbar uploads the analyzer's snapshot, whose
// DataReady brings up the view's Add Record, and OK files it into the event
// file, where it is stored as a live-data record of the G7 that loads again
// with its sample table and, reopened from the diagnostics list, shows its
// gases over its playback bar, exports its sample table as CSV through the
// export dialog and prints, in the print preview, between the report's
// header and its page number.
#include "DiagnosticsTabProgram.h"
#include "RegTestUtil.h"

#include "Pax1Tester.h"
#include "ScreenSender.h"

#include "kvtesting/Artifacts.h"
#include "kvtesting/TestSupport.h"

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr DWORD kWaitMs = 40000;
constexpr UINT kToolsGas = 138;
constexpr int kGasView = 138, kGasControl = 1049;
constexpr int kSnapshot = 143, kDataList = 142;
constexpr short kLinkPort = 3;  // the program's end of the tester line
constexpr int kTesterPort = 26; // the analyzer's end
constexpr int kAddRecordType = 1016;
constexpr long kSampleTable = 6;     // the export format of a snapshot's samples
constexpr int kRecordFrameId = 1112; // the frame a record's control is shown in
constexpr int kPlaybackBarId = 231, kPlaybackPlay = 1007;
constexpr UINT kExportRecord = 32833;
constexpr UINT kPrintPreview = 57609;
// The print preview's Close button and the pane it takes in its frame.
constexpr int kPreviewClose = 58112, kFirstPane = 59648;
constexpr int kExportAllFrames = 1143; // the export dialog's "all frames" choice
const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
// Where the control finds the testers' definition files.
const std::string kProductSettings = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Settings";

const std::vector<MadeRecord> kOneRecord = {
    {"base", "Live Data", 45000.50, false, {{2, L"base text"}}, false},
};

struct FoundId {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK FindId(HWND wnd, LPARAM param) {
    auto* find = reinterpret_cast<FoundId*>(param);
    if (::GetDlgCtrlID(wnd) == find->id) {
        find->found = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND DescendantWithId(HWND parent, int id) {
    FoundId find{id};
    ::EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

void ClickCentre(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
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

// The captions and texts of the program's shown windows, for a failure's message.
std::string Shown(const KelvarinProcess& program) {
    std::string titles;
    for (HWND w : program.TopLevelWindows())
        if (::IsWindowVisible(w))
            titles += "[" + WindowText(w) + ": " + DialogText(w) + "] ";
    return titles;
}

// A line of quoted comma-separated cells, its cells unquoted ("<unquoted>"
// for a cell without its quotes).
std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t at = 0; at <= line.size();) {
        size_t end = line.find("\",\"", at);
        std::string cell =
            line.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"')
            return {"<unquoted>"};
        cells.push_back(cell.substr(1, cell.size() - 2));
        if (end == std::string::npos)
            break;
        at = end + 2;
    }
    return cells;
}

std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size())
        lines.push_back(text.substr(at) + "<no line end>");
    return lines;
}

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.append(chunk, got);
    ::CloseHandle(file);
    return bytes;
}

// A band of rows holding ink (a dark pixel) on the white page a preview
// pane shows, in fractions of the page's height from its top; wide when a
// row of it has ink across most of the page (a section caption's rule).
struct InkBand {
    double from, to;
    bool wide;
};

std::vector<InkBand> InkBands(HWND pane) {
    kvtest::Capture shot, again = kvtest::CaptureWindow(pane, false);
    do {
        shot = again;
        again = kvtest::CaptureWindow(pane, false);
    } while (again.bits != shot.bits);
    int top = shot.height, bottom = -1, left = shot.width, right = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.At(x, y) == RGB(255, 255, 255)) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    std::vector<InkBand> bands;
    if (bottom <= top)
        return bands;
    const double height = bottom - top + 1;
    int from = -1;
    bool wide = false;
    for (int y = top; y <= bottom + 1; ++y) {
        int ink = 0;
        for (int x = left; y <= bottom && x <= right; ++x) {
            const COLORREF c = shot.At(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
        }
        if (ink && from < 0)
            from = y, wide = false;
        wide |= ink > (right - left) * 7 / 10;
        if (!ink && from >= 0) {
            bands.push_back({(from - top) / height, (y - top) / height, wide});
            from = -1;
        }
    }
    return bands;
}

std::string WindowClassOf(HWND wnd) {
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

// The event file's frame shows it modified (its title ends with a star).
bool EventFileModified(HWND main) {
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            const std::string title = WindowText(c);
            if (title.find("records") != std::string::npos && !title.empty() && title.back() == '*')
                return true;
        }
    return false;
}

// The G7's definition files of the Pax1 fixtures, as a Windows path.
std::string DefinitionFolder() {
    std::string path = "Z:";
    for (const char* p = KV_PAX1_FIXTURES "/g7"; *p; ++p)
        path += *p == '/' ? '\\' : *p;
    return path;
}

class KelvarinGasAnalyzer : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<KeySnapshot>(kSettings);
        m_product = std::make_unique<KeySnapshot>(kProductSettings);
        WriteDword(kSettings, "Gas Analyzer Port", kLinkPort);
        WriteDword(kSettings, "Gas Analyzer Baud", 9600);
        WriteDword(kSettings, "Splash Page Enabled", 0);
        WriteString(kProductSettings, "Scan Tool Par Files Directory", DefinitionFolder());
        ASSERT_NO_FATAL_FAILURE(tab.WriteFile(kOneRecord));
        ASSERT_TRUE(m_analyzer.startSerial(kTesterPort)) << "the tester line's end COM26";
    }
    void TearDown() override {
        tab.program.Kill();
        m_product.reset();
        m_settings.reset();
    }

    DiagnosticsTabProgram tab{"gasprogram"};
    testersim::Pax1Tester m_analyzer{testersim::gasAnalyzerSetup()};

private:
    std::unique_ptr<KeySnapshot> m_settings, m_product;
};

TEST_F(KelvarinGasAnalyzer, ASnapshotFromTheToolbarIsFiledIntoTheOpenEventFile) {
    ASSERT_TRUE(tab.Open());
    HWND main = tab.main;
    ::PostMessageA(main, WM_COMMAND, kToolsGas, 0);
    HWND control = nullptr, snapshot = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND view = DescendantWithId(main, kGasView);
            HWND host = view ? ::GetDlgItem(view, kGasControl) : nullptr;
            HWND picture = host ? DescendantOfClass(host, "KvTesterPictureView") : nullptr;
            control = picture ? ::GetParent(picture) : nullptr;
            snapshot = control ? DescendantWithId(control, kSnapshot) : nullptr;
            return snapshot && ::IsWindowVisible(snapshot);
        },
        kWaitMs))
        << "no Snapshot on the gas analyzer's toolbar";
    EXPECT_NE(DescendantWithId(control, kDataList), nullptr);

    ::SetForegroundWindow(main);
    ClickCentre(snapshot);
    // The upload's DataReady: the view's Add Record for the snapshot.
    HWND add = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            add = WaitForWindowTitled(tab.program, "Add Record", 200);
            return add && ::IsWindowVisible(add);
        },
        kWaitMs))
        << "no Add Record after the snapshot; windows: " << Shown(tab.program)
        << (SaveScreenshot(ArtifactPath("gas-no-add-record.bmp")) ? "" : "");
    const std::string type = WindowText(::GetDlgItem(add, kAddRecordType));
    SaveScreenshot(ArtifactPath("gas-snapshot-add-record.bmp"));
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(add) || !::IsWindowVisible(add); }, kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return EventFileModified(main); }, kWaitMs))
        << "the snapshot was not filed into the open event file";
    EXPECT_FALSE(m_analyzer.streaming()) << "a snapshot leaves the analyzer's stream off";
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);

    // The event file is saved once the analyzer's view is closed.
    HWND frame = ::GetParent(DescendantWithId(main, kGasView));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }, kWaitMs));
    ASSERT_TRUE(tab.Save());
    tab.program.Kill();
    const std::vector<StoredRecord> stored = tab.ReadRecords();
    ASSERT_EQ(stored.size(), 2u);
    const StoredRecord& filed =
        std::string(stored[0].header.ProgID) == "KvLinkController.KelvarinLinkController"
            ? stored[0]
            : stored[1];
    EXPECT_STREQ(filed.header.ProgID, "KvLinkController.KelvarinLinkController");
    EXPECT_STREQ(filed.header.EquipmentID, "Karst G7 Gas Analyzer");
    EXPECT_EQ(std::string(filed.header.RecordType), type) << "the type Add Record showed";
    EXPECT_TRUE(filed.loaded) << "the filed snapshot loads in the live-data control";
    EXPECT_NE(std::find(filed.formats.begin(), filed.formats.end(), kSampleTable),
              filed.formats.end())
        << "a snapshot exports its sample table";

    // Reopened from the diagnostics list (newest first: the snapshot heads
    // it), the record shows its gases in the control over its playback bar.
    ASSERT_TRUE(tab.Open());
    HWND recordFrame = DescendantOfClass(tab.main, "Static", kRecordFrameId);
    ASSERT_NE(recordFrame, nullptr);
    ::SendMessageA(tab.gridControl, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageA(tab.gridControl, WM_KEYDOWN, VK_UP, 0);
    HWND bar = nullptr, list = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            bar = DescendantOfClass(recordFrame, "#32770", kPlaybackBarId);
            HWND view = DescendantOfClass(recordFrame, "KvAllParamsView");
            list = view ? DescendantOfClass(view, "SysListView32") : nullptr;
            return bar && ::IsWindowVisible(bar) && list &&
                   ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        kWaitMs))
        << "the reopened snapshot shows no playback bar or no parameters";
    EXPECT_EQ(ListItemText(list, 0, 0), "HC");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kPlaybackPlay)) != FALSE);
    SaveScreenshot(ArtifactPath("gas-snapshot-reopened.bmp"));
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);

    // File > Export, all frames, as CSV: the snapshot's table of five frames
    // numbered from the trigger (the analyzer's samples -2 to 2), its time
    // column first (a second a frame, the analyzer's interval), every gas
    // with its units (Lambda's a plain "-") and the value the analyzer's
    // frames carry, each cell quoted, each line ended by CR LF.
    const std::string path = tab.folder + "gases.csv";
    ::DeleteFileA(path.c_str());
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            ::PostMessageA(tab.main, WM_COMMAND, kExportRecord, 0);
            dialog = WaitForWindowTitled(tab.program, "File Export", 5000);
            return dialog != nullptr;
        },
        kWaitMs))
        << "no export dialog; windows: " << Shown(tab.program);
    HWND allFrames = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            allFrames = DescendantWithId(dialog, kExportAllFrames);
            return allFrames && ::IsWindowVisible(allFrames);
        },
        kWaitMs))
        << "a snapshot's CSV offers all frames";
    ::SendMessageA(allFrames, BM_CLICK, 0, 0);
    ::SendMessageA(::GetDlgItem(dialog, cmb13), WM_SETTEXT, 0,
                   reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    std::string written;
    ASSERT_TRUE(WaitUntil(
        [&] {
            written = ReadWhole(path);
            return !::IsWindow(dialog) && !written.empty();
        },
        kWaitMs))
        << "no file exported";
    const std::vector<std::string> lines = CrLfLines(written);
    ASSERT_EQ(lines.size(), 7u) << written;
    EXPECT_EQ(CsvCells(lines[0]), (std::vector<std::string>{"Sample Time", "Frame Number", "HC",
                                                            "CO", "CO2", "O2", "Lambda"}))
        << lines[0];
    EXPECT_EQ(CsvCells(lines[1]),
              (std::vector<std::string>{"MM:SS.mmm", " ", "ppm", "%", "%", "%", "-"}))
        << lines[1];
    for (int frame = -2; frame <= 2; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> cells = CsvCells(lines[static_cast<size_t>(frame + 4)]);
        ASSERT_EQ(cells.size(), 7u) << lines[static_cast<size_t>(frame + 4)];
        // The time from the trigger's: the analyzer's interval (1000 ms)
        // a frame, not the upload's pace.
        const char* const times[] = {"-02.000 sec", "-01.000 sec", "00.000 sec", "01.000 sec",
                                     "02.000 sec"};
        EXPECT_EQ(cells[0], times[frame + 2]);
        EXPECT_EQ(cells[1], std::to_string(frame));
        EXPECT_EQ(std::vector<std::string>(cells.begin() + 2, cells.end()),
                  (std::vector<std::string>{"120", "0.40", "15.1", "1.2", "1.010"}));
    }
    ::WriteFileBytes(ArtifactPath("gas-snapshot-export.csv"), written);
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);

    // File > Print Preview: the program prints the record's page through the
    // metafile printer of its preview, the report's header at the page's
    // top, its page number at the foot and, between them, the record's
    // section: its caption, then the parameter list's lines.
    ::PostMessageA(tab.main, WM_COMMAND, kPrintPreview, 0);
    HWND close = nullptr, pane = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            close = DescendantOfClass(tab.main, "Button", kPreviewClose);
            HWND frame = close;
            while (frame && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
                frame = ::GetParent(frame);
            pane = frame ? ::GetDlgItem(frame, kFirstPane) : nullptr;
            return close && pane && ::IsWindowVisible(close) && ::IsWindowVisible(pane);
        },
        kWaitMs))
        << "no print preview; windows: " << Shown(tab.program);
    EXPECT_EQ(tab.program.WaitForMessageBox(1000), nullptr) << "printing the record failed";
    const auto bands = InkBands(pane);
    SaveScreenshot(ArtifactPath("gas-snapshot-preview.bmp"));
    std::string seen;
    size_t header = 0, footer = 0, afterLastRule = 0;
    for (const InkBand& b : bands) {
        seen +=
            "[" + std::to_string(b.from) + "," + std::to_string(b.to) + (b.wide ? " rule) " : ") ");
        header += b.to <= 0.12;
        footer += b.from >= 0.9;
        if (b.wide)
            afterLastRule = 0;
        else if (b.from < 0.9)
            ++afterLastRule;
    }
    EXPECT_GE(header, 2u) << "the print time and the report's title: " << seen;
    EXPECT_GE(footer, 1u) << "the page number: " << seen;
    // The record's section comes last, under its rule: a line per gas.
    EXPECT_GE(afterLastRule, 5u) << "the record's five gases: " << seen;
    ClickCentre(close);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(close) || !::IsWindowVisible(close); }, kWaitMs))
        << "the preview did not close";
    EXPECT_EQ(tab.program.WaitForMessageBox(500), nullptr);
}

// The screen's dark pixels inside the window, as the screen shows them.
long DarkPixels(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    HDC screen = ::GetDC(nullptr);
    long dark = 0;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2)
            dark += ::GetPixel(screen, x, y) == RGB(0, 0, 0);
    ::ReleaseDC(nullptr, screen);
    return dark;
}

// Get Screen (187) clicked on the gas analyzer's toolbar: the tester screen
// control takes the live-data control's whole client area in its host
// window (186), opens the line, and shows the screen the G7 sends.
class KelvarinGasScreen : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<KeySnapshot>(kSettings);
        WriteDword(kSettings, "Gas Analyzer Port", kLinkPort);
        WriteDword(kSettings, "Gas Analyzer Baud", 9600);
        WriteDword(kSettings, "Splash Page Enabled", 0);
        ASSERT_TRUE(m_sender.start(kTesterPort)) << "the tester line's end COM26";
    }
    void TearDown() override {
        m_program.Kill();
        m_settings.reset();
    }

    KelvarinProcess m_program;
    testersim::ScreenSender m_sender{9600};

private:
    std::unique_ptr<KeySnapshot> m_settings;
};

TEST_F(KelvarinGasScreen, GetScreenShowsTheScreenTheG7Sends) {
    constexpr int kGetScreen = 187, kScreenHost = 186, kG7ScreenType = 1;
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kWaitMs);
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsGas, 0);
    HWND control = nullptr, getScreen = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND view = DescendantWithId(main, kGasView);
            HWND host = view ? ::GetDlgItem(view, kGasControl) : nullptr;
            HWND picture = host ? DescendantOfClass(host, "KvTesterPictureView") : nullptr;
            control = picture ? ::GetParent(picture) : nullptr;
            getScreen = control ? DescendantWithId(control, kGetScreen) : nullptr;
            return getScreen && ::IsWindowVisible(getScreen);
        },
        kWaitMs))
        << "no Get Screen on the gas analyzer's toolbar";
    ::SetForegroundWindow(main);
    ClickCentre(getScreen);
    HWND screenHost = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            screenHost = ::GetDlgItem(control, kScreenHost);
            return screenHost && ::IsWindowVisible(screenHost);
        },
        kWaitMs))
        << "Get Screen hosted no screen control";
    RECT client{}, placed{};
    ::GetClientRect(control, &client);
    ::GetWindowRect(screenHost, &placed);
    ::MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 0);
    EXPECT_EQ(placed.top, 0);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, client.bottom);
    EXPECT_EQ(WindowClassOf(screenHost), "AtlAxWin");

    // A dark screen sent until the control, once it has the line open, shows it.
    const long before = DarkPixels(screenHost);
    const auto dark = testersim::screenFrame(
        kG7ScreenType, testersim::picture(kG7ScreenType, testersim::Picture::Dark));
    const testersim::ScreenGeometry g = testersim::screenGeometry(kG7ScreenType);
    const long wanted = before + g.width * g.height / 4 * 9 / 10; // every other pixel counted
    long now = before;
    EXPECT_TRUE(WaitUntil(
        [&] {
            m_sender.write(dark);
            for (int i = 0; i < 20 && (now = DarkPixels(screenHost)) < wanted; ++i)
                ::Sleep(50);
            return now >= wanted;
        },
        kWaitMs))
        << "the G7's screen never showed: " << before << " then " << now << " dark pixels";
    SaveScreenshot(ArtifactPath("gas-get-screen.bmp"));
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
}

} // namespace
