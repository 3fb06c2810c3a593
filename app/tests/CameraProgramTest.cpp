// The camera in the real Kelvarin.exe over the TWAIN kit's stand-in beside it
// (sources from KV_TWAIN_SOURCES, an acquisition held until the test lets it
// go) and the real image viewer control: with no stored source Tools >
// Camera asks for one first and Cancel makes no view; with a stored source
// the view hosts the control in camera mode on it, the control's Acquire
// button acquires from it, the status bar shows "Connected" while the
// camera is busy and "No Connection" after, Setup > Camera is refused
// meanwhile, Print is enabled once the pictures are in, and Data Capture
// files the picture into a new event file.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsCamera = 140, kSetupCamera = 32843;
constexpr int kCameraView = 1041, kCameraControl = 1041, kSourceList = 1000;
constexpr UINT kDataCapture = 32772;
constexpr UINT kFilePrint = 57608; // the main tool bar's Print (print direct)
constexpr int kAcquireButton = 119, kZoomInButton = 105;
constexpr char kHoldEvent[] = "KvCameraProgramTest.Hold";
const std::string kUserRoot = "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences";
const std::string kSettings = kUserRoot + "\\Settings";

template <class F> bool WaitFor(F done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        ::Sleep(50);
    }
    return true;
}

std::string StatusPane(HWND main, int pane) {
    std::vector<HWND> bars = ChildrenOfClass(main, "msctls_statusbar32");
    if (bars.empty())
        return "<no status bar>";
    char text[512] = {};
    SendWithBuffer(bars.front(), SB_GETTEXTA, pane, text, sizeof(text) - 1);
    return text;
}

BOOL CALLBACK FindControl(HWND wnd, LPARAM param) {
    if (::GetDlgCtrlID(wnd) == kCameraControl && ::GetDlgCtrlID(::GetParent(wnd)) == kCameraView) {
        *reinterpret_cast<HWND*>(param) = wnd;
        return FALSE;
    }
    return TRUE;
}

HWND ControlWindow(HWND main) {
    HWND found = nullptr;
    ::EnumChildWindows(main, FindControl, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The MDI children but the home page, which start-up shows or not by a
// setting other tests change.
std::vector<std::string> ChildFrameTitles(HWND main) {
    std::vector<std::string> titles;
    for (HWND client : ChildrenOfClass(main, "MDIClient"))
        for (HWND child = ::GetWindow(client, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            const std::string title = WindowText(child);
            if (title != "Home Page")
                titles.push_back(title);
        }
    return titles;
}

BOOL CALLBACK FindViewerToolbar(HWND w, LPARAM found) {
    if (::GetDlgItem(w, kAcquireButton) && ::GetDlgItem(w, kZoomInButton)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}

// The viewer control's tool bar once camera mode has put Acquire on it.
HWND AcquireBar(HWND control) {
    HWND found = nullptr;
    if (control)
        ::EnumChildWindows(control, FindViewerToolbar, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Whether the main window's tool bar shows the Print command enabled.
bool PrintEnabled(HWND main) {
    for (HWND bar : ChildrenOfClass(main, "ToolbarWindow32"))
        if (::SendMessageA(bar, TB_COMMANDTOINDEX, kFilePrint, 0) >= 0)
            return ::SendMessageA(bar, TB_ISBUTTONENABLED, kFilePrint, 0) != 0;
    return false;
}

void Click(HWND dialog, int id) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

class KelvarinCamera : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        ::SetEnvironmentVariableA("KV_TWAIN_SOURCES", "Bay Camera|Shop Camera 2");
        // Each acquisition holds until the test lets it go (a minute at most).
        m_hold = ::CreateEventA(nullptr, TRUE, FALSE, kHoldEvent);
        ::SetEnvironmentVariableA("KV_TWAIN_HOLD_MS", "60000");
        ::SetEnvironmentVariableA("KV_TWAIN_HOLD_EVENT", kHoldEvent);
        ::SetEnvironmentVariableA("KV_TWAIN_PICTURES", "2");
    }
    void TearDown() override {
        if (m_hold)
            ::SetEvent(m_hold);
        m_program.Kill();
        for (const char* name :
             {"KV_TWAIN_SOURCES", "KV_TWAIN_HOLD_MS", "KV_TWAIN_HOLD_EVENT", "KV_TWAIN_PICTURES"})
            ::SetEnvironmentVariableA(name, nullptr);
        if (m_hold)
            ::CloseHandle(m_hold);
        m_settings.reset();
    }
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }

    KelvarinProcess m_program;
    HANDLE m_hold = nullptr;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_settings;
};

TEST_F(KelvarinCamera, WithNoStoredSourceTheCameraAsksFirstAndCancelMakesNoView) {
    kvtest::DeleteRawValue(kSettings, "Camera Device Name");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    const std::vector<std::string> before = ChildFrameTitles(main);
    ::PostMessageA(main, WM_COMMAND, kToolsCamera, 0);
    HWND setup = WaitForWindowTitled(m_program, "Camera Setup", kWaitMs);
    ASSERT_NE(setup, nullptr) << "no Camera Setup first";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(setup, IDOK)));
    EXPECT_EQ(::SendDlgItemMessageA(setup, kSourceList, CB_GETCOUNT, 0, 0), 2);
    Click(setup, IDCANCEL);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(setup); }, kWaitMs));
    // The command has run to its end once the main window answers again.
    ::SendMessageA(main, WM_NULL, 0, 0);
    EXPECT_EQ(ControlWindow(main), nullptr);
    EXPECT_EQ(ChildFrameTitles(main), before);
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "Camera Device Name").AsString(), "");
}

TEST_F(KelvarinCamera, WithAStoredSourceTheViewHostsTheViewerInCameraModeAndFollowsItsConnection) {
    kvtest::WriteString(kSettings, "Camera Device Name", "Shop Camera 2");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsCamera, 0);
    ASSERT_TRUE(WaitFor([&] { return ControlWindow(main) != nullptr; }, kWaitMs))
        << "no control in the camera view";
    HWND bar = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (bar = AcquireBar(ControlWindow(main))) != nullptr; }, kWaitMs))
        << "the real control in camera mode, Acquire on its tool bar";
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 0) == "Shop Camera 2"; }, kWaitMs))
        << StatusPane(main, 0);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 6) == "No Connection"; }, kWaitMs))
        << StatusPane(main, 6);
    EXPECT_TRUE(WaitFor([&] { return !PrintEnabled(main); }, kWaitMs))
        << "nothing to print before an acquisition";

    // Acquire from the control's own button; the camera stays busy until let go.
    ::PostMessageA(::GetDlgItem(bar, kAcquireButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 6) == "Connected"; }, kWaitMs))
        << StatusPane(main, 6);
    // Connected, Camera Setup is refused: the command ends without a dialog
    // (a modal one would keep the call from returning).
    DWORD_PTR result = 0;
    EXPECT_NE(
        ::SendMessageTimeoutA(main, WM_COMMAND, kSetupCamera, 0, SMTO_NORMAL, kWaitMs, &result), 0)
        << "Camera Setup ran while connected";
    if (HWND refused = WaitForWindowTitled(m_program, "Camera Setup", 100))
        Click(refused, IDCANCEL);

    ::SetEvent(m_hold);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 6) == "No Connection"; }, kWaitMs))
        << StatusPane(main, 6);
    EXPECT_TRUE(WaitFor([&] { return PrintEnabled(main); }, kWaitMs))
        << "Print once the pictures are in (PrintReady)";
    ::PostMessageA(main, WM_COMMAND, kSetupCamera, 0);
    HWND setup = WaitForWindowTitled(m_program, "Camera Setup", kWaitMs);
    ASSERT_NE(setup, nullptr) << "Camera Setup refused after ConnectionState (FALSE)";
    char selected[128] = {};
    ::GetDlgItemTextA(setup, kSourceList, selected, sizeof(selected));
    EXPECT_STREQ(selected, "Shop Camera 2");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(setup, IDOK)));
    Click(setup, IDCANCEL);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(setup); }, kWaitMs));

    // Data Capture files the shown picture: Add puts it into a new event
    // file, whose frame is marked changed by it.
    const std::vector<std::string> before = ChildFrameTitles(main);
    ::PostMessageA(main, WM_COMMAND, kDataCapture, 0);
    HWND add = WaitForWindowTitled(m_program, "Add Record", kWaitMs);
    ASSERT_NE(add, nullptr) << "no Add Record dialog for the camera's picture";
    Click(add, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(add); }, kWaitMs));
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const std::string& title : ChildFrameTitles(main))
                if (!title.empty() && title.back() == '*' &&
                    std::find(before.begin(), before.end(), title) == before.end())
                    return true;
            return false;
        },
        kWaitMs))
        << "no event file holding the captured picture";
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr) << "no failure reported";
}

} // namespace
