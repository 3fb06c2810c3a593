// Tools > VCI in the real Kelvarin.exe over the resolver library stand-in,
// the real scan tool control and the VCI simulator on a 127.0.0.x of this
// test's own: the view warns of the missing sub-application file, the
// control gets the resolved address and connects, the applications reach
// their groups, a launch shows the VCI's screen, and two busy answers back to
// back show two boxes, each with its own text. An open scan tool view goes
// into VCI mode with it and shows the VCI's picture in place of the tester's.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "ScanVci.h"

#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 60000;
constexpr UINT kToolsVCI = 32890;
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kMakerSuite = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillane\\PlenmoorPro";
constexpr int kVciHost = 141;
constexpr UINT kLaunchFirstApplication = 134; // the control's toolbar command

BOOL CALLBACK FindKeypadView(HWND w, LPARAM found) {
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "KvScanKeypadView")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

class KelvarinVCI : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& key : {kProduct, kUserRoot, kMakerSuite}) {
            m_snapshots.push_back(std::make_unique<kvtest::KeySnapshot>(key));
            kvtest::DeleteTree(key);
        }
        kvtest::WriteString(kMakerSuite, "FVCIRESOLVERDLLLocation",
                            WindowsPath(VCI_RESOLVER_STANDIN_PATH));
        kvtest::WriteString(kUserRoot + "\\Settings", "VCIServiceInstance",
                            "resolve:127.0.0." + std::to_string(kVciHost) +
                                ",FVCI-1234.local,usb]");
        kvtest::WriteDword(kUserRoot + "\\Settings", "VCIKeypad", 2);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshots.clear();
        vci.reset();
    }
    // The VCI, which tells it is alive every second; while busy is set every
    // launch (request 18) is answered busy twice, back to back.
    void StartVci() {
        vcisim::Script script = vcisim::scanVci();
        script.keepAlivePeriod = 1000;
        auto answer = script.answer;
        auto twiceBusy = busy;
        script.answer = [answer, twiceBusy](const vcisim::Bytes& request) {
            if (*twiceBusy && !request.empty() && request[0] == 18)
                return std::vector<vcisim::Bytes>{{21}, {21}};
            return answer(request);
        };
        vci = std::make_unique<vcisim::VciSim>(std::move(script));
        ASSERT_TRUE(vci->start(INADDR_LOOPBACK + kVciHost - 1, vcisim::kVciPort));
    }
    int Launches() const {
        int n = 0;
        for (const vcisim::Bytes& r : vci->received())
            n += vcisim::describeRequest(r) == "launch VCIGLOBALOBDII";
        return n;
    }
    bool AskedForTheTime() const {
        for (const vcisim::Bytes& r : vci->received())
            if (vcisim::describeRequest(r).rfind("time", 0) == 0)
                return true;
        return false;
    }
    // The control's live screen view among the program's windows.
    static HWND KeypadView(HWND main) {
        HWND found = nullptr;
        ::EnumChildWindows(main, &FindKeypadView, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    std::vector<HWND> BoxesSaying(const std::string& part) const {
        std::vector<HWND> boxes;
        for (HWND wnd : m_program.TopLevelWindows())
            if (::IsWindowVisible(wnd) && DialogText(wnd).find(part) != std::string::npos)
                boxes.push_back(wnd);
        return boxes;
    }
    HWND BoxSaying(const std::string& part) const {
        for (HWND wnd : m_program.TopLevelWindows())
            if (::IsWindowVisible(wnd) && DialogText(wnd).find(part) != std::string::npos)
                return wnd;
        return nullptr;
    }
    HWND WaitForBoxSaying(const std::string& part) const {
        HWND found = nullptr;
        WaitUntil([&] { return (found = BoxSaying(part)) != nullptr; }, kWaitMs);
        return found;
    }
    std::string OpenBoxes() const {
        std::string all;
        for (HWND wnd : m_program.TopLevelWindows()) {
            char cls[64] = {};
            ::GetClassNameA(wnd, cls, sizeof(cls));
            if (std::string(cls) == "#32770" && ::IsWindowVisible(wnd))
                all += "[" + WindowText(wnd) + ": " + DialogText(wnd) + "]";
        }
        return all;
    }

    KelvarinProcess m_program;
    std::unique_ptr<vcisim::VciSim> vci;
    std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(false);

private:
    std::vector<std::unique_ptr<kvtest::KeySnapshot>> m_snapshots;
};

TEST_F(KelvarinVCI, ToolsVCIConnectsToTheVciLaunchesAndShowsItsScreen) {
    StartVci();
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kToolsVCI, 0);

    // No sub-application file in this prefix: a warning, and on.
    HWND warning = WaitForBoxSaying("sub-application identification file is not installed");
    ASSERT_NE(nullptr, warning) << OpenBoxes();
    CloseMessageBox(warning);

    // The resolved address reaches the VCI, which is asked for the time; its
    // applications are read into their groups without a complaint.
    ASSERT_TRUE(WaitUntil([&] { return AskedForTheTime(); }, kWaitMs)) << OpenBoxes();
    ASSERT_TRUE(WaitUntil([&] { return KeypadView(main) != nullptr; }, kWaitMs));
    HWND view = KeypadView(main);
    HWND control = ::GetParent(view);
    EXPECT_EQ("", OpenBoxes());

    // The first application from the control's toolbar: its screen is drawn.
    ::PostMessageA(control, WM_COMMAND, kLaunchFirstApplication, 0);
    ASSERT_TRUE(WaitUntil([&] { return Launches() == 1; }, kWaitMs)) << OpenBoxes();
    bool drawn = false;
    WaitUntil(
        [&] {
            const kvtest::Capture shot = kvtest::CaptureWindow(view);
            int black = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x)
                    black += shot.At(x, y) == RGB(0, 0, 0);
            drawn = black > 100;
            if (drawn)
                kvtest::SaveCapture(shot, "vci_program_live_screen");
            return drawn;
        },
        kWaitMs);
    EXPECT_TRUE(drawn) << "no VCI screen in the view";

    // Launched again, the VCI answers busy twice back to back: two boxes,
    // each with the application's own text.
    *busy = true;
    ::PostMessageA(control, WM_COMMAND, kLaunchFirstApplication, 0);
    ASSERT_TRUE(WaitUntil([&] { return Launches() == 2; }, kWaitMs)) << OpenBoxes();
    std::vector<HWND> boxes;
    EXPECT_TRUE(WaitUntil(
        [&] { return (boxes = BoxesSaying("'Global OBD II' could not be launched")).size() == 2; },
        kWaitMs))
        << OpenBoxes();
    for (HWND box : boxes)
        EXPECT_NE(DialogText(box).find("launch 'Global OBD II' again"), std::string::npos);
    for (HWND box : boxes)
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return OpenBoxes().empty(); }, kWaitMs)) << OpenBoxes();
}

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

// The MDI child frame that holds the window.
HWND FrameOf(HWND wnd) {
    while (wnd && !(::GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_MDICHILD))
        wnd = ::GetParent(wnd);
    return wnd;
}

// With the VCI view open, Tools > Scan Tool opens the live-data control in
// VCI mode: its toolbar starts with Toggle (196) and Clear (197), the latter
// disabled until a connection's status leaves 1, then the tester's; Toggle
// clicked fires SwitchToVCI, and the program brings its VCI view to the front.
TEST_F(KelvarinVCI, ToggleOnTheScanToolsVciToolbarBringsTheVciViewBack) {
    constexpr UINT kToolsScanTool = 139;
    constexpr int kScanToolView = 139, kToggle = 196, kClearVci = 197, kGetData = 147,
                  kDataList = 142;
    StartVci();
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kToolsVCI, 0);
    HWND warning = WaitForBoxSaying("sub-application identification file is not installed");
    ASSERT_NE(nullptr, warning) << OpenBoxes();
    CloseMessageBox(warning);
    ASSERT_TRUE(WaitUntil([&] { return KeypadView(main) != nullptr; }, kWaitMs));
    HWND vciFrame = FrameOf(KeypadView(main));
    ASSERT_NE(vciFrame, nullptr);
    HWND client = ::GetParent(vciFrame);

    ::PostMessageA(main, WM_COMMAND, kToolsScanTool, 0);
    HWND toggle = nullptr, scanFrame = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND view = DescendantWithId(main, kScanToolView);
            toggle = view ? DescendantWithId(view, kToggle) : nullptr;
            scanFrame = FrameOf(view);
            return toggle && ::IsWindowVisible(toggle);
        },
        kWaitMs))
        << "no Toggle on the scan tool's toolbar: " << OpenBoxes();
    ASSERT_TRUE(WaitUntil([&] {
        return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == scanFrame;
    })) << "the scan tool's view is not in front";
    HWND control = ::GetParent(toggle);
    HWND clearVci = DescendantWithId(control, kClearVci);
    ASSERT_NE(clearVci, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(clearVci)) << "Clear before a connection";
    // Then the group of the tester the VCI runs: Get Data (Fennick) or
    // Data List (Pax1).
    HWND first = DescendantWithId(control, kGetData);
    if (!first)
        first = DescendantWithId(control, kDataList);
    ASSERT_NE(first, nullptr) << "no tester's button after Toggle and Clear";
    RECT t{}, c{}, f{};
    ::GetWindowRect(toggle, &t);
    ::GetWindowRect(clearVci, &c);
    ::GetWindowRect(first, &f);
    EXPECT_LT(t.top, c.top);
    EXPECT_LT(c.top, f.top);
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-vci-mode.bmp"));

    // Toggle pressed and released by the mouse over it.
    RECT inside{};
    ::GetClientRect(toggle, &inside);
    const LPARAM at = MAKELPARAM(inside.right / 2, inside.bottom / 2);
    ::PostMessageA(toggle, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(toggle, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(toggle, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(WaitUntil([&] {
        return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == vciFrame;
    })) << "Toggle did not bring the VCI view back: "
        << OpenBoxes();
    EXPECT_TRUE(::IsWindow(scanFrame)) << "the scan tool's view stays open behind it";
    EXPECT_EQ("", OpenBoxes());
}

// The shade the build draws each of the live-data control's tester pictures in.
COLORREF PictureShade(int id) {
    const int s = (id * 37) % 200;
    return RGB(s, 160, 220 - s / 2);
}

// Whether the window's middle row shows the colour, as the screen shows it
// (the window belongs to the program).
bool ShowsColour(HWND wnd, COLORREF colour) {
    RECT client{};
    ::GetClientRect(wnd, &client);
    POINT row{0, client.bottom / 2};
    ::ClientToScreen(wnd, &row);
    HDC screen = ::GetDC(nullptr);
    bool found = false;
    for (int x = 0; screen && x < client.right && !found; x += 2)
        found = ::GetPixel(screen, row.x + x, row.y) == colour;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return found;
}

// Tools > Scan Tool with no scan tool type chosen shows the testers' picture
// (277) in the real live-data control; Tools > VCI then puts that view into
// VCI mode, and the same control shows the Fennick VCI's picture (355).
TEST_F(KelvarinVCI, ToolsVCIPutsTheOpenScanToolIntoVciModeWithTheVcisPicture) {
    constexpr UINT kToolsScanTool = 139;
    constexpr int kScanToolView = 139, kScanToolControl = 1048;
    StartVci();
    ASSERT_TRUE(m_program.Start());
    HWND main = m_program.WaitForMainWindow(kStartMs);
    ASSERT_NE(nullptr, main);
    ::PostMessageA(main, WM_COMMAND, kToolsScanTool, 0);
    // A scan tool of no chosen type asks for its settings first.
    HWND setup = WaitForWindowTitled(m_program, "Scan Tool Setup", kWaitMs);
    ASSERT_NE(setup, nullptr) << OpenBoxes();
    ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND view = nullptr, control = nullptr, picture = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            view = DescendantWithId(main, kScanToolView);
            control = view ? ::GetDlgItem(view, kScanToolControl) : nullptr;
            picture = control ? DescendantOfClass(control, "KvTesterPictureView") : nullptr;
            return picture && ::IsWindowVisible(picture);
        },
        kWaitMs))
        << "no tester picture in the scan tool's control: " << OpenBoxes();
    HWND scanFrame = FrameOf(view);
    HWND client = ::GetParent(scanFrame);
    ::SetForegroundWindow(main);
    EXPECT_TRUE(WaitUntil([&] { return ShowsColour(picture, PictureShade(277)); }, kWaitMs))
        << "the testers' picture";
    EXPECT_FALSE(ShowsColour(picture, PictureShade(355)));

    ::PostMessageA(main, WM_COMMAND, kToolsVCI, 0);
    HWND warning = WaitForBoxSaying("sub-application identification file is not installed");
    ASSERT_NE(nullptr, warning) << OpenBoxes();
    CloseMessageBox(warning);
    ASSERT_TRUE(WaitUntil([&] { return KeypadView(main) != nullptr; }, kWaitMs)) << OpenBoxes();
    ASSERT_TRUE(::IsWindow(scanFrame)) << "the scan tool's view stays open";
    // The scan tool's view brought to the front again, as from the Window menu.
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(scanFrame), 0);
    ASSERT_TRUE(WaitUntil([&] {
        return reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == scanFrame;
    }));
    ASSERT_TRUE(WaitUntil(
        [&] {
            picture = DescendantOfClass(control, "KvTesterPictureView");
            return picture && ::IsWindowVisible(picture) && ShowsColour(picture, PictureShade(355));
        },
        kWaitMs))
        << "no VCI picture after Tools > VCI: " << OpenBoxes();
    EXPECT_FALSE(ShowsColour(picture, PictureShade(277))) << "the testers' picture is gone";
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-vci-picture.bmp"));
    EXPECT_EQ("", OpenBoxes());
}

} // namespace
