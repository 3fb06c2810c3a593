// The camera in the real Kelvarin.exe over the TWAIN kit's stand-in beside it
// (sources from KV_TWAIN_SOURCES) and the image viewer's double (its calls
// logged to KV_CONTRACT_IMAGEVIEWER_LOG, its events fired on request): with
// no stored source Tools > Camera asks for one first and Cancel makes no
// view; with a stored source the view hosts the control in camera mode on
// it; the status bar and Setup > Camera follow ConnectionState.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsCamera = 140, kSetupCamera = 32843;
constexpr int kCameraView = 1041, kCameraControl = 1041, kSourceList = 1000;
constexpr UINT kConnectionState = WM_APP + 1;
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

// The log's call names, without the thread ids.
std::vector<std::string> Calls(const std::string& path) {
    std::vector<std::string> calls;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        calls.push_back(line.substr(0, line.find('\t')));
    }
    return calls;
}

int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return static_cast<int>(i);
    return -1;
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

void Click(HWND dialog, int id) {
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

class KelvarinCamera : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        m_log = kvtest::SlotFolder(KELVARIN_TEST_TMP) + "/imageviewer-log.txt";
        ::CreateDirectoryA(kvtest::SlotFolder(KELVARIN_TEST_TMP).c_str(), nullptr);
        ::DeleteFileA(m_log.c_str());
        ::SetEnvironmentVariableA("KV_CONTRACT_IMAGEVIEWER_LOG", WindowsPath(m_log).c_str());
        ::SetEnvironmentVariableA("KV_TWAIN_SOURCES", "Bay Camera|Shop Camera 2");
    }
    void TearDown() override {
        m_program.Kill();
        ::SetEnvironmentVariableA("KV_CONTRACT_IMAGEVIEWER_LOG", nullptr);
        ::SetEnvironmentVariableA("KV_TWAIN_SOURCES", nullptr);
        m_settings.reset();
    }
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        return m_program.WaitForMainWindow(kStartMs);
    }
    HWND Fake() const { return ::FindWindowA("KvImageViewerFakeRequests", nullptr); }
    bool Logged(const std::string& call) const { return IndexOf(Calls(m_log), call) >= 0; }

    KelvarinProcess m_program;
    std::string m_log;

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
    EXPECT_TRUE(Calls(m_log).empty()) << "an image viewer was made";
    EXPECT_EQ(kvtest::ReadRaw(kSettings, "Camera Device Name").AsString(), "");
}

TEST_F(KelvarinCamera, WithAStoredSourceTheViewHostsTheViewerInCameraModeAndFollowsItsConnection) {
    kvtest::WriteString(kSettings, "Camera Device Name", "Shop Camera 2");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsCamera, 0);
    ASSERT_TRUE(WaitFor([&] { return ControlWindow(main) != nullptr; }, kWaitMs))
        << "no control in the camera view";
    ASSERT_TRUE(
        WaitFor([&] { return Logged("IImageViewerCtrl2::put_ImageCaptureDevice Shop Camera 2"); },
                kWaitMs));
    const std::vector<std::string> calls = Calls(m_log);
    const int mode = IndexOf(calls, "IImageViewerCtrl2::put_Mode 1");
    const int device = IndexOf(calls, "IImageViewerCtrl2::put_ImageCaptureDevice Shop Camera 2");
    ASSERT_GE(mode, 0) << "not in camera mode";
    EXPECT_LT(mode, device);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 0) == "Shop Camera 2"; }, kWaitMs))
        << StatusPane(main, 0);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 6) == "No Connection"; }, kWaitMs))
        << StatusPane(main, 6);
    ASSERT_TRUE(WaitFor([&] { return Fake() != nullptr; }, kWaitMs));

    ::SendMessageA(Fake(), kConnectionState, 1, 0);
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

    ::SendMessageA(Fake(), kConnectionState, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return StatusPane(main, 6) == "No Connection"; }, kWaitMs))
        << StatusPane(main, 6);
    ::PostMessageA(main, WM_COMMAND, kSetupCamera, 0);
    HWND setup = WaitForWindowTitled(m_program, "Camera Setup", kWaitMs);
    ASSERT_NE(setup, nullptr) << "Camera Setup refused after ConnectionState (FALSE)";
    char selected[128] = {};
    ::GetDlgItemTextA(setup, kSourceList, selected, sizeof(selected));
    EXPECT_STREQ(selected, "Shop Camera 2");
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(setup, IDOK)));
    Click(setup, IDCANCEL);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(setup); }, kWaitMs));
}

} // namespace
