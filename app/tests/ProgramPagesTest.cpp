// The real Kelvarin.exe: its start page checks the connection against the
// configured page (here a server inside the test), and File > Open brings up
// the program's own open dialog with its file information beside the list.
#include "KelvarinProcess.h"
#include "LoopbackHttpServer.h"

#include "../shell/tests/RegTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The tests write the page address under the machine key and the start page switch under the user
// key. SetUp snapshots both.
const std::string kMachineSettings = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin\\Settings";
const std::string kUserSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// Carries the wanted caption into the enumeration and the window back out through one LPARAM;
// found stays null when no child matches.
struct FindText {
    const char* text;
    HWND found = nullptr;
};

// The whole caption must match. Returning FALSE ends the enumeration, so the first match is the
// one kept.
BOOL CALLBACK FindChildWithText(HWND child, LPARAM param) {
    auto* find = reinterpret_cast<FindText*>(param);
    if (WindowText(child) == find->text) {
        find->found = child;
        return FALSE;
    }
    return TRUE;
}

class ProgramPages : public ::testing::Test {
protected:
    void SetUp() override {
        // Both snapshots come before the first write, so they hold the keys as they were before
        // the test touched them.
        m_machine = std::make_unique<kvtest::KeySnapshot>(kMachineSettings);
        m_user = std::make_unique<kvtest::KeySnapshot>(kUserSettings);
        kvtest::WriteDword(kUserSettings, "Splash Page Enabled", 1);
    }
    void TearDown() override {
        m_user.reset();
        m_machine.reset();
    }
    std::unique_ptr<kvtest::KeySnapshot> m_machine, m_user;
};

TEST_F(ProgramPages, TheStartPageChecksTheConfiguredPageAtStart) {
    kvtest::LoopbackHttpServer server(kvtest::LoopbackHttpServer::Mode::Answer);
    // The server's address is known only once it runs, and the program must find it at start, so
    // this write sits between the two.
    kvtest::WriteString(kMachineSettings, "Connection Check Page", server.Url("/kelvarin-check"));
    KelvarinProcess program;
    ASSERT_TRUE(program.Start());
    ASSERT_NE(program.WaitForMainWindow(30000), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !server.Requests().empty(); }, 30000));
    std::string request = server.Requests()[0];
    // rfind with position 0 tests the prefix only. The space after the path makes a longer path
    // fail.
    EXPECT_EQ(request.rfind("GET /kelvarin-check ", 0), 0u) << request;
    EXPECT_NE(request.find("User-Agent: Darnovel"), std::string::npos) << request;
}

TEST_F(ProgramPages, FileOpenShowsTheProgramsOpenDialog) {
    KelvarinProcess program;
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow(30000);
    ASSERT_NE(main, nullptr);
    ::PostMessage(main, WM_COMMAND, 57601, 0); // File > Open
    // The command was posted, not sent, so the test can look for the dialog without waiting for
    // the command's handler to return.
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (HWND h : program.TopLevelWindows())
                if (WindowText(h) == "Open File" && ::IsWindowVisible(h))
                    dialog = h;
            return dialog != nullptr;
        },
        20000));
    FindText group{"File Information"};
    ::EnumChildWindows(dialog, FindChildWithText, reinterpret_cast<LPARAM>(&group));
    EXPECT_NE(group.found, nullptr);
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // Cancel is posted as well, so the dialog may outlive the call for a while; the test polls
    // until its window is gone.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, 10000));
}

} // namespace
