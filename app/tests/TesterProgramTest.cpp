// Tools > Scan Tool in the real Kelvarin.exe over the real live-data control
// and the Fennick server, with the simulator's S2 tester on the tests' tester
// line (the program's COM3, the tester's COM26): Get Data clicked on the
// control's toolbar connects through the server under the progress dialog,
// the tester's live dataset shows in the control's all-parameters view with
// its values moving at every poll, a print preview freezes the display only
// while it shows, and Clear ends the connection; the tester thread's hidden
// window lives as long as the view. A custom display of five slots built
// on the live data follows it and shows in the print preview.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include "FennickMaintenance.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvtesting/Artifacts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 40000;
constexpr UINT kToolsScanTool = 139, kPrintPreview = 57609;
constexpr int kPreviewClose = 58112;
constexpr int kScanToolView = 139, kScanToolControl = 1048;
constexpr int kGetData = 147, kGetScreen = 187, kClear = 152;
constexpr short kLinkPort = 3;  // the program's end of the tester line
constexpr int kTesterPort = 26; // the tester's end
constexpr int kLiveDataset = 0; // of the scenario: the live dataset
constexpr int kLiveType = 0;    // a real-time dataset
constexpr std::uint16_t kLivePoll = 1012;
constexpr char kThreadWindow[] = "KvCommFennickThreadWindow";
const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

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

void MouseAt(POINT screen, DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((screen.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof input);
}

void ClickCentre(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    MouseAt(at, 0);
    MouseAt(at, MOUSEEVENTF_LEFTDOWN);
    MouseAt(at, MOUSEEVENTF_LEFTUP);
}

// The hidden window of the program's Fennick tester thread, or null.
HWND ThreadWindowOf(const KelvarinProcess& program) {
    for (HWND w = ::FindWindowA(nullptr, kThreadWindow); w;
         w = ::FindWindowExA(nullptr, w, nullptr, kThreadWindow)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(w, &process);
        if (process == program.Id())
            return w;
    }
    return nullptr;
}

// The rows of the all-parameters view's lists: "label=value" each.
std::vector<std::string> ShownRows(HWND view) {
    std::vector<std::string> rows;
    for (HWND list : ChildrenOfClass(view, "SysListView32")) {
        if (!::IsWindowVisible(list))
            continue;
        const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            rows.push_back(ListItemText(list, row, 0) + "=" + ListItemText(list, row, 1));
    }
    return rows;
}

std::string Joined(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& r : rows)
        all += r + "; ";
    return all;
}

// A combo box item's index by its text (the system carries the text over
// to the combo's process, as it does for list box and combo box strings).
int ComboIndexOf(HWND combo, const char* text) {
    return static_cast<int>(::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text)));
}

// A window's pixels as they are on the screen.
std::vector<COLORREF> PixelsOf(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    std::vector<COLORREF> pixels;
    HDC screen = ::GetDC(nullptr);
    for (int y = r.top; y < r.bottom; y += 3)
        for (int x = r.left; x < r.right; x += 3)
            pixels.push_back(::GetPixel(screen, x, y));
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// Clicks a button of the control's toolbar: by the mouse where it shows,
// else (scrolled out of the toolbar's view) as the button's own click.
void PressToolbarButton(HWND button) {
    RECT r{}, bar{};
    ::GetWindowRect(button, &r);
    ::GetWindowRect(::GetParent(button), &bar);
    if (::IsWindowVisible(button) && r.top >= bar.top && r.bottom <= bar.bottom)
        ClickCentre(button);
    else
        ::PostMessageA(button, BM_CLICK, 0, 0);
}

class KelvarinScanTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        kvtest::WriteDword(kSettings, "Scan Tool Type", 2); // the S2: a program card
        kvtest::WriteDword(kSettings, "Scan Tool Port", kLinkPort);
        kvtest::WriteDword(kSettings, "Scan Tool Baud", 9600);
        WSADATA data{};
        ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
        std::string error;
        ASSERT_TRUE(m_tester.scenario.load(KV_TESTER_SCENARIO_DIR "/fennick-live.txt", error))
            << error;
        m_tester.scenario.currentId = kLiveDataset;
        m_tester.scenario.currentType = kLiveType;
        testersim::AnswerMaintenance(m_tester);
        m_sim = std::make_unique<testersim::TesterSim>(m_tester.script());
        ASSERT_TRUE(m_sim->startSerial(kTesterPort)) << "the tester line's end COM26";
    }
    void TearDown() override {
        m_program.Kill();
        m_sim.reset();
        ::WSACleanup();
        m_snapshot.reset();
    }

    // Tools > Scan Tool, Get Data clicked: the control and its all-parameters
    // view once the live dataset shows.
    bool ConnectLive(HWND& main, HWND& control, HWND& view) {
        if (!m_program.Start() || !(main = m_program.WaitForMainWindow(kStartMs)))
            return false;
        ::PostMessageA(main, WM_COMMAND, kToolsScanTool, 0);
        HWND getData = nullptr;
        if (!WaitUntil(
                [&] {
                    HWND scan = DescendantWithId(main, kScanToolView);
                    HWND host = scan ? ::GetDlgItem(scan, kScanToolControl) : nullptr;
                    HWND picture = host ? DescendantOfClass(host, "KvTesterPictureView") : nullptr;
                    control = picture ? ::GetParent(picture) : nullptr;
                    getData = control ? DescendantWithId(control, kGetData) : nullptr;
                    return getData && ::IsWindowVisible(getData);
                },
                kWaitMs))
            return false;
        ::SetForegroundWindow(main);
        ClickCentre(getData);
        const bool shown = WaitUntil(
            [&] {
                view = DescendantOfClass(control, "KvAllParamsView");
                return view && ::IsWindowVisible(view) &&
                       Joined(ShownRows(view)).find("Engine speed=") != std::string::npos;
            },
            kWaitMs);
        if (!shown)
            SaveScreenshot(kvtest::ArtifactPath("scan-tool-not-live.bmp"));
        return shown;
    }

    KelvarinProcess m_program;
    testersim::FennickPersonality m_tester;
    std::unique_ptr<testersim::TesterSim> m_sim;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(KelvarinScanTool, GetDataOnTheToolbarConnectsToTheS2AndShowsItsLiveData) {
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsScanTool, 0);
    HWND control = nullptr, getData = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND view = DescendantWithId(main, kScanToolView);
            HWND host = view ? ::GetDlgItem(view, kScanToolControl) : nullptr;
            HWND picture = host ? DescendantOfClass(host, "KvTesterPictureView") : nullptr;
            control = picture ? ::GetParent(picture) : nullptr;
            getData = control ? DescendantWithId(control, kGetData) : nullptr;
            return getData && ::IsWindowVisible(getData);
        },
        kWaitMs))
        << "no Get Data on the scan tool's toolbar";
    // The Fennick tester's group: Get Data, then Get Screen below it.
    HWND getScreen = DescendantWithId(control, kGetScreen);
    ASSERT_NE(getScreen, nullptr);
    RECT data{}, screen{};
    ::GetWindowRect(getData, &data);
    ::GetWindowRect(getScreen, &screen);
    EXPECT_LT(data.top, screen.top);
    EXPECT_TRUE(WaitUntil([&] { return ThreadWindowOf(m_program) != nullptr; }, kWaitMs))
        << "live mode starts the Fennick thread";

    ::SetForegroundWindow(main);
    ClickCentre(getData);
    // Connected: the live record's all-parameters view with the dataset's
    // parameters, polled again and again.
    HWND view = nullptr;
    std::vector<std::string> first;
    ASSERT_TRUE(WaitUntil(
        [&] {
            view = DescendantOfClass(control, "KvAllParamsView");
            if (!view || !::IsWindowVisible(view))
                return false;
            first = ShownRows(view);
            return Joined(first).find("Engine speed=") != std::string::npos;
        },
        kWaitMs))
        << "no live data shown; polls " << m_tester.controls->count(kLivePoll) << ", requests "
        << m_tester.controls->requests().size() << ", rows " << Joined(first)
        << (SaveScreenshot(kvtest::ArtifactPath("scan-tool-no-data.bmp")) ? "" : "");
    const std::string joined = Joined(first);
    for (const char* label : {"Coolant=", "Brake switch=", "Throttle="})
        EXPECT_NE(joined.find(label), std::string::npos) << label << " missing: " << joined;
    // The engine speed moves by 10 a poll: a later row differs.
    EXPECT_TRUE(WaitUntil([&] { return ShownRows(view) != first; }, kWaitMs))
        << "the live values stand still: " << joined;
    EXPECT_GE(m_tester.controls->count(1000), 1u) << "the maintenance object asked first";
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-live.bmp"));
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);

    // File > Print Preview freezes the display for the print run and lets it
    // go at Close, while the tester is polled on meanwhile: the values move
    // again once the preview is gone.
    const size_t beforePreview = m_tester.controls->count(kLivePoll);
    ::PostMessageA(main, WM_COMMAND, kPrintPreview, 0);
    HWND close = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            close = DescendantOfClass(main, "Button", kPreviewClose);
            return close && ::IsWindowVisible(close);
        },
        kWaitMs))
        << "no print preview of the live data";
    EXPECT_TRUE(
        WaitUntil([&] { return m_tester.controls->count(kLivePoll) > beforePreview + 3; }, kWaitMs))
        << "the tester is not polled while the preview shows";
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-preview.bmp"));
    ClickCentre(close);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(close); }, kWaitMs)) << "the preview stays";
    std::vector<std::string> afterPreview;
    ASSERT_TRUE(WaitUntil([&] {
        view = DescendantOfClass(control, "KvAllParamsView");
        return view && ::IsWindowVisible(view) && !(afterPreview = ShownRows(view)).empty();
    }));
    EXPECT_TRUE(WaitUntil([&] { return ShownRows(view) != afterPreview; }, kWaitMs))
        << "the display stays frozen after the preview: " << Joined(afterPreview);

    // Clear on the toolbar ends the connection: the polls stop.
    HWND clear = DescendantWithId(control, kClear);
    ASSERT_NE(clear, nullptr) << "a live record offers Clear";
    ClickCentre(clear);
    ASSERT_TRUE(
        WaitUntil([&] { return DescendantOfClass(control, "KvTesterPictureView"); }, kWaitMs))
        << "Clear did not go back to the tester's picture";
    const size_t polls = m_tester.controls->count(kLivePoll);
    EXPECT_FALSE(WaitUntil([&] { return m_tester.controls->count(kLivePoll) > polls + 1; }, 2000))
        << "the polls go on after Clear";
    // Closing the view ends the tester thread.
    HWND frame = ::GetParent(DescendantWithId(main, kScanToolView));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return ThreadWindowOf(m_program) == nullptr; }, kWaitMs))
        << "the tester thread's window outlives the view";
}

// A custom display built on the live S2 data: a bar, a gauge and a digital
// meter of the engine speed and two line graphs (engine speed, throttle),
// chosen in "Build a Custom Display"; the display follows the live values
// and the print preview shows it.
TEST_F(KelvarinScanTool, ACustomDisplayOfFiveSlotsFollowsTheLiveDataAndShowsInThePreview) {
    constexpr int kViewCustom = 167, kSelect = 173;
    constexpr int kParameterFirst = 1033, kDisplayFirst = 1039;
    constexpr int kBar = 1, kGauge = 2, kDigital = 4, kLineGraph = 5;
    HWND main = nullptr, control = nullptr, view = nullptr;
    ASSERT_TRUE(ConnectLive(main, control, view))
        << "no live data; polls " << m_tester.controls->count(kLivePoll);

    HWND custom = DescendantWithId(control, kViewCustom);
    ASSERT_NE(custom, nullptr) << "no Custom view button";
    PressToolbarButton(custom);
    HWND select = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            select = DescendantWithId(control, kSelect);
            return select && ::IsWindowEnabled(select) &&
                   DescendantOfClass(control, "KvCustomDataView") != nullptr;
        },
        kWaitMs))
        << "the custom view with Select enabled";
    // Pressed again until it opens: a press may come while the toolbar is
    // still being made for the new view.
    HWND setup = nullptr;
    WaitUntil(
        [&] {
            if (HWND now = DescendantWithId(control, kSelect))
                PressToolbarButton(now);
            return (setup = WaitForWindowTitled(m_program, "Build a Custom Display", 3000)) !=
                   nullptr;
        },
        kWaitMs);
    ASSERT_NE(setup, nullptr) << "Select opened no custom display set-up"
                              << (SaveScreenshot(kvtest::ArtifactPath("scan-tool-no-setup.bmp"))
                                      ? ""
                                      : "");
    const struct {
        const char* parameter;
        int display;
    } rows[] = {{"Engine speed", kBar},
                {"Throttle", kGauge},
                {"Engine speed", kDigital},
                {"Engine speed", kLineGraph},
                {"Throttle", kLineGraph}};
    for (int row = 0; row < 5; ++row) {
        HWND parameter = ::GetDlgItem(setup, kParameterFirst + row);
        const int at = ComboIndexOf(parameter, rows[row].parameter);
        ASSERT_GE(at, 0) << rows[row].parameter << " is not offered";
        ::SendMessageA(parameter, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        ::SendMessageA(::GetDlgItem(setup, kDisplayFirst + row), CB_SETCURSEL,
                       static_cast<WPARAM>(rows[row].display), 0);
    }
    ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(setup); }, kWaitMs)) << "the set-up stays";

    // Five slot views in the custom display.
    HWND display = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            display = DescendantOfClass(control, "KvCustomDataView");
            return display && ::IsWindowVisible(display) &&
                   DescendantOfClass(display, "KvBarGraphView") &&
                   DescendantOfClass(display, "KvGaugeMeterView") &&
                   DescendantOfClass(display, "KvDigitalMeterView") &&
                   ChildrenOfClass(display, "KvSplitLineView").size() == 2;
        },
        kWaitMs))
        << "the custom display's slots";
    // It follows the live data: what it shows changes from poll to poll.
    const std::vector<COLORREF> before = PixelsOf(display);
    EXPECT_TRUE(WaitUntil([&] { return PixelsOf(display) != before; }, kWaitMs))
        << "the custom display stands still";
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-custom.bmp"));

    const std::vector<COLORREF> shown = PixelsOf(main);
    ::PostMessageA(main, WM_COMMAND, kPrintPreview, 0);
    HWND close = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            close = DescendantOfClass(main, "Button", kPreviewClose);
            return close && ::IsWindowVisible(close);
        },
        kWaitMs))
        << "no print preview of the custom display";
    // The preview's page drawn over the display.
    EXPECT_TRUE(
        WaitUntil([&] { return !::GetUpdateRect(main, nullptr, FALSE) && PixelsOf(main) != shown; },
                  kWaitMs));
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-custom-preview.bmp"));
    ClickCentre(close);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(close); }, kWaitMs)) << "the preview stays";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
}

} // namespace
