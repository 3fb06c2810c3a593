// The serial device views in the real Kelvarin.exe over the live-data control
// and the tester screen control's double registered in the prefix: Tools
// opens each device maximised with its view and control windows, configured
// from the settings (the status bar reads the port and rate back from the
// control) and the control's picture of its tester; a device without settings
// asks for them first; and Test COM Port of a setup dialog tests the port
// chosen on screen through the serial-port control against a pty adapter.
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"
#include "RegTestUtil.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsGas = 138, kToolsScanTool = 139, kToolsN6 = 32855, kSetupGas = 32781;
constexpr int kGasView = 138, kGasControl = 1049, kN6View = 32855, kN6Control = 137;
constexpr int kScanToolView = 139, kScanToolControl = 1048;
constexpr int kGasCom4 = 1064, kTestPort = 4, kContinue = 1145, kTestText = 1144;
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSettings = kUserRoot + "\\Settings";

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

// The MDI client's descendant with that child id.
HWND DescendantWithId(HWND main, int id) {
    std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
    if (clients.empty())
        return nullptr;
    FoundId find{id};
    ::EnumChildWindows(clients.front(), FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// The captions of the program's shown windows, for a failure's message.
std::string Shown(const KelvarinProcess& program) {
    std::string titles;
    for (HWND w : program.TopLevelWindows())
        if (::IsWindowVisible(w))
            titles += "[" + WindowText(w) + "] ";
    return titles;
}

std::string StatusPane(HWND main, int pane) {
    std::vector<HWND> bars = ChildrenOfClass(main, "msctls_statusbar32");
    if (bars.empty())
        return "<no status bar>";
    char text[512] = {};
    SendWithBuffer(bars.front(), SB_GETTEXTA, pane, text, sizeof(text) - 1);
    return text;
}

std::string Artifact(const char* name) {
    return kvtest::ArtifactPath(name);
}

bool ShownInStyle(HWND wnd) {
    return wnd && (::GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

class KelvarinDevices : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kSettings);
        for (const char* name : {"Gas Analyzer Port", "Gas Analyzer Baud", "Scan Tool Port",
                                 "Scan Tool Baud", "Scan Tool Type", "N6 Port", "N6 Baud",
                                 "Engine Analyzer Port", "Splash Page Enabled"})
            kvtest::DeleteRawValue(kSettings, name);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshot.reset();
    }
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }

    KelvarinProcess m_program;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

// Both open the live-data control registered in the prefix, whose port and
// rate the status bar reads back.
TEST_F(KelvarinDevices, TheLiveDataDevicesOpenMaximisedOnThePortAndRateOfTheirSettings) {
    const struct {
        const char* name;
        UINT command;
        int view, control;
        const char *portSetting, *baudSetting, *typeSetting; // the tester type: none
        DWORD port, baud;
        const char *status, *shot;
    } cases[] = {
        {"gas analyzer", kToolsGas, kGasView, kGasControl, "Gas Analyzer Port", "Gas Analyzer Baud",
         nullptr, 3, 19200, "Gas Analyzer on COM3   Baud Rate 19200", "gas-analyzer-view.bmp"},
        {"scan tool", kToolsScanTool, kScanToolView, kScanToolControl, "Scan Tool Port",
         "Scan Tool Baud", "Scan Tool Type", 2, 38400, "Scan Tool on COM2   Baud Rate 38400",
         "scan-tool-view.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WriteDword(kSettings, c.portSetting, c.port);
        kvtest::WriteDword(kSettings, c.baudSetting, c.baud);
        if (c.typeSetting)
            kvtest::WriteDword(kSettings, c.typeSetting, 1); // the cartridge
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        ::PostMessageA(main, WM_COMMAND, c.command, 0);
        HWND view = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (view = DescendantWithId(main, c.view)) != nullptr; }, kWaitMs))
            << Shown(m_program);
        HWND control = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (control = ::GetDlgItem(view, c.control)) != nullptr; },
                              kWaitMs));
        EXPECT_TRUE(::IsZoomed(::GetParent(view))) << "the frame is maximised";
        EXPECT_TRUE(::IsWindowVisible(view));
        EXPECT_TRUE(WaitUntil([&] { return StatusPane(main, 0) == c.status; }, kWaitMs))
            << StatusPane(main, 0);
        EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "the control opens with no error";
        EXPECT_TRUE(SaveScreenshot(Artifact(c.shot)));
        m_program.Kill();
    }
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

// Before any tester connects, the control shows its tester's picture: the
// gas analyzer's, and the testers' one for a scan tool of no chosen type.
TEST_F(KelvarinDevices, TheLiveDataDevicesShowTheirTestersPictureInTheRealControl) {
    const struct {
        const char* name;
        UINT command;
        int view, control;
        const char *portSetting, *baudSetting;
        DWORD port, baud;
        const char* setup; // the dialog asked first
        int picture, other;
    } cases[] = {
        {"gas analyzer", kToolsGas, kGasView, kGasControl, "Gas Analyzer Port", "Gas Analyzer Baud",
         3, 19200, nullptr, 276, 277},
        {"scan tool", kToolsScanTool, kScanToolView, kScanToolControl, "Scan Tool Port",
         "Scan Tool Baud", 2, 38400, "Scan Tool Setup", 277, 276},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::WriteDword(kSettings, c.portSetting, c.port);
        kvtest::WriteDword(kSettings, c.baudSetting, c.baud);
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        ::PostMessageA(main, WM_COMMAND, c.command, 0);
        // A scan tool of no chosen type asks for its settings first.
        if (c.setup) {
            HWND setup = WaitForWindowTitled(m_program, c.setup, kWaitMs);
            ASSERT_NE(setup, nullptr) << Shown(m_program);
            ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        HWND view = nullptr, picture = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (view = DescendantWithId(main, c.view)) != nullptr; }, kWaitMs))
            << Shown(m_program);
        ASSERT_TRUE(WaitUntil(
            [&] {
                HWND control = ::GetDlgItem(view, c.control);
                picture = control ? DescendantOfClass(control, "KvTesterPictureView") : nullptr;
                return picture != nullptr;
            },
            kWaitMs))
            << "the control shows no tester picture";
        ::SetForegroundWindow(main);
        EXPECT_TRUE(
            WaitUntil([&] { return ShowsColour(picture, PictureShade(c.picture)); }, kWaitMs))
            << "picture " << c.picture;
        EXPECT_FALSE(ShowsColour(picture, PictureShade(c.other)));
        EXPECT_TRUE(ShowsColour(picture, RGB(160, 183, 207))) << "on the view's own colour";
        // The picture is made once, when live mode starts: the one seen first
        // is the one that stays.
        EXPECT_TRUE(::IsWindow(picture)) << "the first picture was remade";
        EXPECT_EQ(ChildrenOfClass(::GetDlgItem(view, c.control), "KvTesterPictureView").size(), 1u);
        m_program.Kill();
    }
}

// The first descendant of a window with that child id.
HWND WithId(HWND parent, int id) {
    FoundId find{id};
    ::EnumChildWindows(parent, FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// The window's rectangle in its parent's client coordinates.
RECT InParent(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The program's shown popup menu (class #32768), waited for.
HWND WaitForMenu(const KelvarinProcess& program) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND w : program.TopLevelWindows()) {
            char cls[16] = {};
            ::GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == "#32768" && ::IsWindowVisible(w))
                found = w;
        }
        return found != nullptr;
    });
    return found;
}

void PressInMenu(HWND menu, WPARAM key) {
    ::PostMessageA(menu, WM_KEYDOWN, key, 1);
    ::PostMessageA(menu, WM_KEYUP, key, 0xC0000001);
}

// Tools > Gas Analyzer before a connection: the control's toolbar holds the
// gas analyzer's group, Data List, Snapshot and Get Screen one under the
// other, and its tester picture's menu (the gas analyzer's of the toolbar
// menus) opened by a right click carries Toolbar > Hide, Minimize and
// Maximize, which give the toolbar's strip 0, 68 and 150 pixels with the
// picture one pixel right of it.
TEST_F(KelvarinDevices, TheGasAnalyzersToolbarAndTesterMenuSetTheToolbarsWidth) {
    kvtest::WriteDword(kSettings, "Gas Analyzer Port", 3);
    kvtest::WriteDword(kSettings, "Gas Analyzer Baud", 19200);
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsGas, 0);
    HWND picture = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            HWND view = DescendantWithId(main, kGasView);
            HWND control = view ? ::GetDlgItem(view, kGasControl) : nullptr;
            picture = control ? DescendantOfClass(control, "KvTesterPictureView") : nullptr;
            return picture && ::IsWindowVisible(picture);
        },
        kWaitMs))
        << Shown(m_program);
    HWND control = ::GetParent(picture);
    const int group[] = {142, 143, 187};
    std::vector<RECT> places;
    for (int id : group) {
        HWND button = WithId(control, id);
        ASSERT_NE(button, nullptr) << "no button " << id;
        EXPECT_TRUE(::IsWindowVisible(button)) << id;
        places.push_back(InParent(button));
    }
    EXPECT_LT(places[0].top, places[1].top);
    EXPECT_LT(places[1].top, places[2].top);
    EXPECT_EQ(places[0].left, places[2].left);
    for (int absent : {152, 147, 191, 159, 173})
        EXPECT_EQ(WithId(control, absent), nullptr) << absent << " is not the gas analyzer's";
    HWND toolbar = ::GetParent(WithId(control, 142));
    EXPECT_EQ(InParent(picture).left, InParent(toolbar).right + 1);

    // Down to "Toolbar" (after Data List, Snapshot and Get Screen), Right
    // into it on "Hide", then Down to the state wanted.
    const struct {
        int downs;
        long left;
        bool shown;
        const char* name;
    } states[] = {{1, 69, true, "Minimize"}, {0, 1, false, "Hide"}, {2, 151, true, "Maximize"}};
    for (const auto& st : states) {
        SCOPED_TRACE(st.name);
        ::PostMessageA(picture, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 40));
        ::PostMessageA(picture, WM_RBUTTONUP, 0, MAKELPARAM(40, 40));
        HWND menu = WaitForMenu(m_program);
        ASSERT_NE(menu, nullptr) << "the picture opened no menu";
        for (int i = 0; i < 4; ++i)
            PressInMenu(menu, VK_DOWN);
        PressInMenu(menu, VK_RIGHT);
        for (int i = 0; i < st.downs; ++i)
            PressInMenu(menu, VK_DOWN);
        PressInMenu(menu, VK_RETURN);
        EXPECT_TRUE(WaitUntil([&] { return InParent(picture).left == st.left; }, kWaitMs))
            << "the picture starts at x = " << InParent(picture).left;
        EXPECT_EQ(::IsWindowVisible(toolbar) != FALSE, st.shown);
        if (st.shown) {
            EXPECT_EQ(InParent(toolbar).right - InParent(toolbar).left, st.left - 1);
        }
        EXPECT_TRUE(
            SaveScreenshot(Artifact((std::string("gas-toolbar-") + st.name + ".bmp").c_str())));
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(menu); }));
    }
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
}

TEST_F(KelvarinDevices, TheN6AsksForItsMissingSettingsBeforeItsFirstOpening) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsN6, 0);
    HWND setup = WaitForWindowTitled(m_program, "NVH Analyzer Setup", kWaitMs);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(DescendantWithId(main, kN6View), nullptr) << "no view before the settings";
    ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND view = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (view = DescendantWithId(main, kN6View)) != nullptr; }, kWaitMs));
    EXPECT_TRUE(WaitUntil([&] { return ::GetDlgItem(view, kN6Control) != nullptr; }, kWaitMs));
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "N6 Baud").AsDword(), 115200u);
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "N6 Port").AsDword(), 1u);
    EXPECT_TRUE(WaitUntil(
        [&] { return StatusPane(main, 0) == "Karst N6 on COM1   Baud Rate 115200"; }, kWaitMs))
        << StatusPane(main, 0);
}

TEST_F(KelvarinDevices, TestCOMPortOfTheSetupDialogTestsThePortChosenOnScreen) {
    kvtest::WriteDword(kSettings, "Gas Analyzer Port", 1);
    kvtest::WriteDword(kSettings, "Gas Analyzer Baud", 9600);
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kSetupGas, 0);
    HWND setup = WaitForWindowTitled(m_program, "Gas Analyzer Setup", kWaitMs);
    ASSERT_NE(setup, nullptr);
    HWND test = nullptr;
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(setup, kTestPort)));
    // COM4 is the echoing adapter's port; COM1, the stored one, answers nothing.
    ::SendMessageA(::GetDlgItem(setup, kGasCom4), BM_CLICK, 0, 0);
    ::PostMessageA(::GetDlgItem(setup, kTestPort), BM_CLICK, 0, 0);
    test = WaitForWindowTitled(m_program, "COM Port Test", kWaitMs);
    ASSERT_NE(test, nullptr);
    ::PostMessageA(::GetDlgItem(test, kContinue), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return ShownInStyle(::GetDlgItem(test, IDOK)); }, kWaitMs));
    EXPECT_EQ(WindowText(::GetDlgItem(test, kTestText)),
              "COM port test self test succeeded.  Port is OK.");
    EXPECT_FALSE(ShownInStyle(::GetDlgItem(test, kContinue)));
    EXPECT_TRUE(SaveScreenshot(Artifact("com-port-test.bmp")));
    ::PostMessageA(test, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(test); }, kWaitMs));
    EXPECT_TRUE(::IsWindowVisible(setup)) << "the setup dialog stays";
    ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(setup); }, kWaitMs));
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "Gas Analyzer Port").AsDword(), 1u) << "nothing stored";
}

} // namespace

// A device view whose control is not installed says so in the view itself,
// with no message box in the way, instead of staying blank.
TEST_F(KelvarinDevices, AViewWhoseControlIsNotInstalledSaysSo) {
    kvtest::WriteDword(kSettings, "Gas Analyzer Port", 3);
    kvtest::WriteDword(kSettings, "Gas Analyzer Baud", 19200);
    kvtest::WriteDword(kSettings, "Engine Analyzer Port", 0x7F000001); // its network address
    constexpr UINT kToolsEngine = 137;
    constexpr int kEngineView = 137;
    const struct {
        const char* name;
        UINT command;
        int view;
        const char* registration; // removed for the case
        const char* says;
    } cases[] = {
        {"gas", kToolsGas, kGasView,
         "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{DAA1E06E-5E8E-11D4-8130-00C04F02EB90}",
         "The gas analyzer's device control is not installed."},
        {"engine", kToolsEngine, kEngineView,
         "HKEY_LOCAL_MACHINE\\Software\\Classes\\LinkController.CommCtrl",
         "The engine analyzer's device control is not installed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::KeySnapshot kept(c.registration);
        kvtest::DeleteTree(c.registration);
        HWND main = Start();
        ASSERT_NE(main, nullptr);
        ::PostMessageA(main, WM_COMMAND, c.command, 0);
        HWND view = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (view = DescendantWithId(main, c.view)) != nullptr; }, kWaitMs));
        std::string said;
        EXPECT_TRUE(WaitUntil([&] {
            for (HWND text : ChildrenOfClass(view, "Static"))
                if (::IsWindowVisible(text))
                    said = WindowText(text);
            return said.rfind(c.says, 0) == 0;
        })) << "the view says \""
            << said << "\"";
        EXPECT_EQ(m_program.WaitForMessageBox(0), nullptr) << "a message box in the way";
        EXPECT_TRUE(
            SaveScreenshot(Artifact((std::string("no-control-") + c.name + ".bmp").c_str())));
        m_program.Kill();
    }
}
