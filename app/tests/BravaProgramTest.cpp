// Tools > Brava in the real Kelvarin.exe over the dummy tester program: the
// program's window is put on the Brava frame's client area, and the frame
// closes when the program ends; without "VeVivuzi.ini" the frame shows its
// backdrop behind the not-installed warning.
#include "BravaTestSupport.h"
#include "KelvarinProcess.h"
#include "kvtesting/Artifacts.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bravatest;

constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kToolsBrava = 608;
constexpr int kBravaView = 608;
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

HWND BravaView(HWND main) {
    std::vector<HWND> clients = ChildrenOfClass(main, "MDIClient");
    if (clients.empty())
        return nullptr;
    FoundId find{kBravaView};
    ::EnumChildWindows(clients.front(), FindId, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

std::string Artifact(const char* name) {
    return kvtest::ArtifactPath(name);
}

class KelvarinBrava : public ::testing::Test {
protected:
    void SetUp() override {
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kSettings);
        kvtest::WriteDword(kSettings, "Splash Page Enabled", 0);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        m_record = std::string(temp) + "kv_brava_program_" +
                   std::to_string(::GetCurrentProcessId()) + ".txt";
        ::DeleteFileA(m_record.c_str());
    }
    void TearDown() override {
        m_program.Kill();
        m_snapshot.reset();
        if (HWND dummy = ::FindWindowA("KvBravaDummy", nullptr))
            ::PostMessageA(dummy, WM_CLOSE, 0, 0);
        ::DeleteFileA(m_record.c_str());
    }
    // The main window, once the program has finished starting (it takes
    // input and is the foreground window), as a user would find it.
    HWND Start() {
        if (!m_program.Start())
            return nullptr;
        HWND main = m_program.WaitForMainWindow(kStartMs);
        if (HANDLE process =
                ::OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, m_program.Id())) {
            ::WaitForInputIdle(process, kStartMs);
            ::CloseHandle(process);
        }
        WaitUntil([&] { return ::GetForegroundWindow() == main; }, kWaitMs);
        return main;
    }

    KelvarinProcess m_program;
    BravaIni ini;
    std::string m_record;

private:
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(KelvarinBrava, TheProgramSitsOnTheFramesClientAreaAndItsEndClosesTheFrame) {
    ini.Write("[SGDIAGNOSE]\r\nEXECMD=" + WindowsPath(KV_BRAVA_DUMMY_PATH) + " /out " + m_record +
              " /life 60000\r\n");
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsBrava, 0);
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (view = BravaView(main)) != nullptr; }, kWaitMs));
    HWND brava = ::GetParent(view);
    HWND mdiClient = ::GetParent(brava);
    HWND dummy = nullptr;
    RECT placed{}, client{}, area{};
    // The frame maximised fills the main window's client area, and the
    // program fills the frame's.
    EXPECT_TRUE(WaitUntil(
        [&] {
            dummy = ::FindWindowA("KvBravaDummy", nullptr);
            client = ClientOnScreen(brava);
            area = ClientOnScreen(mdiClient);
            return dummy && ::GetWindowRect(dummy, &placed) && SameRect(placed, client) &&
                   SameRect(client, area) && ::IsWindowVisible(dummy);
        },
        kWaitMs))
        << Text(placed) << " vs " << Text(client) << " in " << Text(area);
    // At first sight the program is what the user works with. (Which of the
    // two programs' windows ends on top is not checked: under heavy load the
    // main window was seen to end above the program's.)
    EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == dummy; }, kWaitMs))
        << "foreground " << WindowText(::GetForegroundWindow());
    SaveScreenshot(Artifact("brava-program.bmp"));
    EXPECT_TRUE(::IsZoomed(brava)) << "the frame is maximised";
    EXPECT_EQ(m_program.WaitForMessageBox(0), nullptr) << "no warning";
    ASSERT_NE(dummy, nullptr);

    // The program ends (its own window closed): the frame goes with it.
    ::PostMessageA(dummy, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return BravaView(main) == nullptr; }, kWaitMs))
        << "the Brava frame closed";
    EXPECT_TRUE(HasLine(m_record, "closed"));
    EXPECT_FALSE(m_program.WaitForExit(0)) << "Kelvarin stays";
}

TEST_F(KelvarinBrava, WithoutTheIniTheFrameShowsItsBackdropAndSaysBravaIsNotInstalled) {
    ini.Remove();
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ::PostMessageA(main, WM_COMMAND, kToolsBrava, 0);
    HWND box = m_program.WaitForMessageBox(kWaitMs);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Warning Brava is not installed or improperly configured");
    CloseMessageBox(box);
    HWND view = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (view = BravaView(main)) != nullptr; }, kWaitMs));
    // The tester's colour right of and below the bitmap, read off the screen.
    COLORREF right = CLR_INVALID, below = CLR_INVALID;
    EXPECT_TRUE(WaitUntil(
        [&] {
            ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            RECT r = ClientOnScreen(view);
            HDC screen = ::GetDC(nullptr);
            right = ::GetPixel(screen, r.left + 100, r.top + 10);
            below = ::GetPixel(screen, r.left + 10, r.top + 100);
            ::ReleaseDC(nullptr, screen);
            return ::IsWindowVisible(view) && right == RGB(161, 183, 207) &&
                   below == RGB(161, 183, 207);
        },
        kWaitMs))
        << std::hex << right << " " << below;
    SaveScreenshot(Artifact("brava-backdrop.bmp"));
    EXPECT_EQ(::FindWindowA("KvBravaDummy", nullptr), nullptr) << "no program started";
}

} // namespace
