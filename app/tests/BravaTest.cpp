// The Brava B5 frame in the real main frame, over the dummy tester program
// and "VeVivuzi.ini" variants written into the prefix's Windows folder (each
// case puts the folder's own file back): the backdrop and the two warnings,
// the command found in or after its section, the program placed on the
// frame's client area and kept there, its window and thread followed, the
// frame closed when the program ends, and closing the frame ending the
// program with its WM_CLOSE and no thread left behind.
#include "FrameTestHarness.h"
#include "resource.h"

#include "liveviews/BravaWatcher.h"
#include "liveviews/LiveBrava_B5ChildFrame.h"
#include "liveviews/OutsideTesterCommand.h"

#include "BravaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace bravatest;

constexpr DWORD kWaitMs = 20000;
// Shown compares whole texts, so these must match the warnings to the letter. The first is
// expected when the ini is absent, the second when the ini exists but gives no command that can be
// started.
const char kNotInstalled[] = "Warning Brava is not installed or improperly configured";
const char kNotStarted[] = "Warning Brava could not start.";

// Turns an absolute path with forward slashes into one on drive Z:, so "/a/b.exe" becomes
// "Z:\a\b.exe". The path must begin with a slash, or the result would be relative to that drive's
// current folder.
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

std::string DummyPath() {
    return WindowsPath(KV_BRAVA_DUMMY_PATH);
}

// GetTempPathA ends its result with a backslash, so callers append a file name directly.
std::string TempFolder() {
    char path[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, path);
    return path;
}

// gtest builds a new fixture object for each case, so no frame, saved ini or record name is
// carried from one case to the next. What does outlive a case is the list in TestApp().shown,
// unless something clears it.
class Brava : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so it counts on across fixture objects: process 1234 uses kv_brava_1234_1.txt,
        // then kv_brava_1234_2.txt. A program left over from an earlier case cannot write into
        // this case's record.
        static int serial = 0;
        m_record = TempFolder() + "kv_brava_" + std::to_string(::GetCurrentProcessId()) + "_" +
                   std::to_string(++serial) + ".txt";
        ::DeleteFileA(m_record.c_str());
        frame = harness.Create(FALSE);
        // A fatal failure in SetUp makes gtest skip the test body, so the cases may use frame
        // without checking it. TearDown still runs.
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        harness.Destroy();
        ::DeleteFileA(m_record.c_str());
    }
    // Asks the main frame anew on each call and gives null when there is no Brava frame. Waits for
    // closing rely on this rather than on a kept pointer, which may dangle once the frame is gone.
    CLiveBrava_B5ChildFrame* BravaFrame() const {
        return dynamic_cast<CLiveBrava_B5ChildFrame*>(frame->GetDeviceFrame(CMainFrame::Brava));
    }
    // The command is sent, so its handler has returned before PumpMessages deals with whatever it
    // left in the queue. Returns null if the command opened nothing.
    CLiveBrava_B5ChildFrame* Open() {
        ::SendMessageA(frame->m_hWnd, WM_COMMAND, ID_TOOLS_BRAVA, 0);
        PumpMessages();
        return BravaFrame();
    }
    bool Shown(const char* text) const {
        for (const std::string& s : TestApp().shown)
            if (s == text)
                return true;
        return false;
    }
    // The path goes in without quotes, so cases can add their own. The default life is three times
    // kWaitMs, so a program that ends within a single wait was made to end, and the record tells
    // the two apart by "closed" and "timeout".
    std::string DummyCommand(const char* more = "/life 60000") const {
        return DummyPath() + " /out " + m_record + " " + more;
    }
    // Closes the Brava frame as the user would and waits until it is gone.
    bool CloseBravaFrame() {
        CLiveBrava_B5ChildFrame* brava = BravaFrame();
        if (!brava)
            return true;
        ::PostMessageA(brava->m_hWnd, WM_CLOSE, 0, 0);
        // The close was only posted, so it is handled while this pumps. From here on brava may
        // point to a destroyed frame and must not be used.
        return PumpUntil([&] { return BravaFrame() == nullptr; }, kWaitMs);
    }

    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
    // Takes its copy of the folder's file when the fixture is built and puts it back when the
    // fixture is destroyed. That is after TearDown, so the case's own ini stays in place while the
    // frame is taken down.
    BravaIni ini;
    std::string m_record;
};

TEST_F(Brava, WithoutTheIniTheFrameShowsItsBackdropAndSaysBravaIsNotInstalled) {
    ini.Remove();
    CLiveBrava_B5ChildFrame* brava = Open();
    ASSERT_NE(brava, nullptr) << "the frame stays open behind the warning";
    EXPECT_TRUE(Shown(kNotInstalled));
    EXPECT_FALSE(Shown(kNotStarted));
    EXPECT_EQ(brava->GetOutsideProcessId(), 0u);
    EXPECT_FALSE(brava->IsWatching());
    auto* view = dynamic_cast<CLiveBrava_B5View*>(brava->GetLiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(view->m_hWnd), 608);
    EXPECT_TRUE(::IsWindowVisible(view->m_hWnd));
    const SIZE size = view->GetBackdropSize();
    ASSERT_GT(size.cx, 0) << "bitmap 432 loads";
    // The bitmap at the top left at its own size, the colour everywhere else.
    COLORREF inBitmap = CLR_INVALID, beside = CLR_INVALID, below = CLR_INVALID;
    // Each try repaints at once and then reads the pixels, so a first look taken too early is
    // simply repeated. The colours live outside the lambda so that the failure text shows the last
    // ones read.
    EXPECT_TRUE(PumpUntil(
        [&] {
            ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = ::GetDC(view->m_hWnd);
            inBitmap = ::GetPixel(dc, 20, 40);
            // Both outer points are derived from the bitmap's size: 20 pixels past its right edge
            // and, below, 20 past its bottom edge. The view must be larger than that, since
            // GetPixel gives CLR_INVALID outside the clipping region.
            beside = ::GetPixel(dc, size.cx + 20, 10);
            below = ::GetPixel(dc, 10, size.cy + 20);
            ::ReleaseDC(view->m_hWnd, dc);
            return inBitmap == RGB(170, 40, 40) && beside == RGB(161, 183, 207) &&
                   below == RGB(161, 183, 207);
        },
        kWaitMs))
        << std::hex << inBitmap << " " << beside << " " << below;
}

TEST_F(Brava, AnIniWithoutAUsableCommandSaysBravaCouldNotStart) {
    // Every row has an ini file, so the expected warning is the "could not start" one. The rows
    // with a misplaced EXECMD name the real dummy, so wrongly accepting one would start it and
    // show in the record.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no EXECMD line", "[SGDIAGNOSE]\r\nPATH=C:\\brava\r\n"},
        {"EXECMD only before the section", "EXECMD=" + DummyCommand() + "\r\n[SGDIAGNOSE]\r\n"},
        {"no section", "[OTHER]\r\nEXECMD=" + DummyCommand() + "\r\n"},
        {"an empty command", "[SGDIAGNOSE]\r\nEXECMD=   \r\n"},
        {"a missing program", "[SGDIAGNOSE]\r\nEXECMD=C:\\no\\such\\brava.exe /out x\r\n"},
        {"an unclosed quote", "[SGDIAGNOSE]\r\nEXECMD=\"" + DummyCommand() + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini.Write(c.text);
        // Without this the warning from the previous row would still be listed and satisfy the
        // check below.
        TestApp().shown.clear();
        CLiveBrava_B5ChildFrame* brava = Open();
        ASSERT_NE(brava, nullptr);
        EXPECT_TRUE(Shown(kNotStarted));
        EXPECT_FALSE(Shown(kNotInstalled));
        EXPECT_EQ(brava->GetOutsideProcessId(), 0u);
        EXPECT_FALSE(brava->IsWatching());
        EXPECT_FALSE(HasLine(m_record, "window KvBravaDummy")) << "no program ran";
        // Fatal, because with the old frame still open the next row's Open could return that one
        // instead of a new frame.
        ASSERT_TRUE(CloseBravaFrame());
    }
}

TEST_F(Brava, ACommandInALaterSectionRunsTheProgramOnTheClientAreaWithoutOurHandles) {
    // A handle the program could use if it were inherited.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // Created inheritable, so a child started with handle inheritance would have it under the same
    // value. The dummy is told the value through /probe and records whether it finds the handle.
    HANDLE probe = ::CreateEventA(&inherit, TRUE, FALSE, nullptr);
    ASSERT_NE(probe, nullptr);
    char more[64];
    // Windows handles have only 32 significant bits, so the cast to unsigned long loses nothing. A
    // handle 0x1a4 gives "/life 60000 /probe 0x1a4"; the longest result takes 30 bytes with its
    // terminator.
    std::snprintf(more, sizeof(more), "/life 60000 /probe 0x%lx",
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(probe)));
    // The section name has blanks around it and other letter case, and the command stands under a
    // later section. The EXECMD before the section and the second one after it name missing
    // programs, so choosing either would bring up a warning and leave the process id at 0.
    ini.Write("[Main]\r\nEXECMD=C:\\no\\such.exe\r\n  [sgdiagnose]  \r\nLANGUAGE=1\r\n[Later]\r\n"
              "  execmd=  " +
              DummyCommand(more) + "  \r\nEXECMD=C:\\no\\second.exe\r\n");
    CLiveBrava_B5ChildFrame* brava = Open();
    ASSERT_NE(brava, nullptr);
    // The streamed text is evaluated only when the check fails, and then the list has a front
    // element.
    EXPECT_TRUE(TestApp().shown.empty()) << TestApp().shown.front();
    ASSERT_NE(brava->GetOutsideProcessId(), 0u);
    EXPECT_TRUE(brava->IsWatching());
    // Both handles are opened while the frame can still give the ids. An open handle keeps the
    // process or thread object valid after it ends, so the waits at the end of the case cannot hit
    // a reused id.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, brava->GetOutsideProcessId());
    HANDLE watcher = ::OpenThread(SYNCHRONIZE, FALSE, brava->GetWatcherThreadId());
    ASSERT_NE(process, nullptr);
    ASSERT_NE(watcher, nullptr);

    // Found by the watcher and put on the frame's client area.
    RECT placed{}, client{};
    EXPECT_TRUE(PumpUntil(
        [&] {
            client = ClientOnScreen(brava->m_hWnd);
            HWND program = brava->GetOutsideWindow();
            return program && ::GetWindowRect(program, &placed) && SameRect(placed, client) &&
                   ::IsWindowVisible(program);
        },
        kWaitMs))
        << Text(placed) << " vs " << Text(client);
    char cls[64] = {};
    ::GetClassNameA(brava->GetOutsideWindow(), cls, sizeof(cls));
    EXPECT_STREQ(cls, "KvBravaDummy") << "its own window, not a window the system gave its thread";
    // The window can be in place before its line is written, so this wait comes before the record
    // is read for the start, probe and args lines.
    ASSERT_TRUE(PumpUntil([&] { return HasLine(m_record, "window KvBravaDummy"); }, kWaitMs));
    // Started with the place and size flags and a nonempty size.
    unsigned long flags = 0, x = 0, y = 0, cx = 0, cy = 0;
    // A missing line comes back as an empty string, for which sscanf gives EOF, so the count of 5
    // also proves that the line is there.
    ASSERT_EQ(std::sscanf(LineStarting(m_record, "start ").c_str(), "start %lu %lu %lu %lu %lu",
                          &flags, &x, &y, &cx, &cy),
              5);
    EXPECT_EQ(flags & (STARTF_USEPOSITION | STARTF_USESIZE),
              static_cast<unsigned long>(STARTF_USEPOSITION | STARTF_USESIZE));
    EXPECT_GT(cx, 0u);
    EXPECT_GT(cy, 0u);
    EXPECT_TRUE(HasLine(m_record, "probe absent")) << "our handles stay ours";
    // Compared as a whole line, so the blanks that surround the command in the ini must be gone as
    // well.
    EXPECT_EQ(LineStarting(m_record, "args "),
              "args \"" + DummyPath() + "\" /out " + m_record + " " + more)
        << "only the program's path is quoted";

    // Follows the frame when it changes size.
    brava->MDIRestore();
    ::MoveWindow(brava->m_hWnd, 30, 20, 420, 310, TRUE);
    EXPECT_TRUE(PumpUntil(
        [&] {
            client = ClientOnScreen(brava->m_hWnd);
            ::GetWindowRect(brava->GetOutsideWindow(), &placed);
            // The width check keeps the old maximised rectangles from passing as a match. The
            // frame is now 420 wide outside, so its client area must be narrower than that.
            return SameRect(placed, client) && client.right - client.left < 420;
        },
        kWaitMs))
        << Text(placed) << " vs " << Text(client);

    // Closing the frame asks the program to close and keeps no thread.
    ASSERT_TRUE(CloseBravaFrame());
    EXPECT_EQ(::WaitForSingleObject(process, kWaitMs), WAIT_OBJECT_0) << "the program ended";
    EXPECT_EQ(::WaitForSingleObject(watcher, kWaitMs), WAIT_OBJECT_0) << "the watcher ended";
    EXPECT_TRUE(HasLine(m_record, "closed")) << "by its WM_CLOSE";
    EXPECT_FALSE(HasLine(m_record, "timeout"));
    ::CloseHandle(process);
    ::CloseHandle(watcher);
    ::CloseHandle(probe);
}

TEST_F(Brava, TheProgramEndingClosesItsFrame) {
    ini.Write("[SGDIAGNOSE]\r\nEXECMD=" + DummyCommand("/life 1500") + "\r\n");
    CLiveBrava_B5ChildFrame* brava = Open();
    ASSERT_NE(brava, nullptr);
    // Opened right after the frame, well within the program's life of 1.5 seconds, because brava
    // cannot be asked once the frame has closed itself.
    HANDLE watcher = ::OpenThread(SYNCHRONIZE, FALSE, brava->GetWatcherThreadId());
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return BravaFrame() == nullptr; }, kWaitMs)) << "the frame closed";
    EXPECT_TRUE(HasLine(m_record, "timeout")) << "the program ended on its own";
    EXPECT_FALSE(HasLine(m_record, "closed"));
    EXPECT_EQ(::WaitForSingleObject(watcher, kWaitMs), WAIT_OBJECT_0) << "the watcher ended";
    EXPECT_TRUE(TestApp().shown.empty());
    ::CloseHandle(watcher);
}

TEST_F(Brava, AProgramThatRefusesToCloseIsLeftRunningAndTheFrameStillCloses) {
    ini.Write("[SGDIAGNOSE]\r\nEXECMD=" + DummyCommand("/stubborn /life 60000") + "\r\n");
    CLiveBrava_B5ChildFrame* brava = Open();
    ASSERT_NE(brava, nullptr);
    // The thread id is fetched while the window exists, since WM_QUIT to that thread is how this
    // case ends a program that refuses WM_CLOSE. It stays 0 if no window appears in time, which
    // the next check catches.
    const DWORD threadId = [&] {
        DWORD id = 0;
        PumpUntil([&] { return brava->GetOutsideWindow() != nullptr; }, kWaitMs);
        if (HWND program = brava->GetOutsideWindow())
            id = ::GetWindowThreadProcessId(program, nullptr);
        return id;
    }();
    ASSERT_NE(threadId, 0u);
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, brava->GetOutsideProcessId());
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(CloseBravaFrame()) << "closing waits only briefly";
    EXPECT_TRUE(HasLine(m_record, "close refused")) << "it was asked";
    // A zero timeout only asks for the present state: WAIT_TIMEOUT means that the process is still
    // running.
    EXPECT_EQ(::WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "never killed";
    ::PostThreadMessageA(threadId, WM_QUIT, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(process, kWaitMs), WAIT_OBJECT_0);
    ::CloseHandle(process);
}

// A program whose path has blanks starts quoted, unquoted and without its
// extension; the program always gets its own path quoted and the rest apart.
TEST_F(Brava, AProgramPathWithBlanksIsToldApartFromItsArguments) {
    // Blanks in both the folder and the file name give an unquoted command several places where
    // the program's path could seem to end.
    const std::string folder = TempFolder() + "kv brava " + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string program = folder + "\\brava dummy.exe";
    ASSERT_TRUE(::CopyFileA(DummyPath().c_str(), program.c_str(), FALSE));
    // A file named like the path's first words must not run in its place.
    WriteWhole(folder + "\\brava", "not a program");
    const std::string args = "/out " + m_record + " /life 60000";
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"unquoted", program + " " + args},
        {"quoted", "\"" + program + "\"   " + args},
        {"without its extension", folder + "\\brava dummy " + args},
    };
    for (const auto& c : cases) {
        // The record is deleted for each row, otherwise the "window" and "closed" lines of the row
        // before would end the waits at once.
        SCOPED_TRACE(c.name);
        ::DeleteFileA(m_record.c_str());
        ini.Write("[SGDIAGNOSE]\r\nEXECMD=" + c.command + "\r\n");
        CLiveBrava_B5ChildFrame* brava = Open();
        ASSERT_NE(brava, nullptr);
        EXPECT_TRUE(TestApp().shown.empty());
        EXPECT_TRUE(PumpUntil([&] { return HasLine(m_record, "window KvBravaDummy"); }, kWaitMs));
        char full[MAX_PATH] = {};
        ::GetFullPathNameA(program.c_str(), MAX_PATH, full, nullptr);
        // The same line is expected for all three rows: the full path with its .exe even when the
        // command left it out, and one blank before the arguments even where the ini has three.
        EXPECT_EQ(LineStarting(m_record, "args "), "args \"" + std::string(full) + "\" " + args);
        ASSERT_TRUE(CloseBravaFrame());
        // The frame may be gone before the program has written its last line. Waiting here also
        // keeps a late line out of the next row's record.
        EXPECT_TRUE(PumpUntil([&] { return HasLine(m_record, "closed"); }, kWaitMs));
    }
    // The copy may still be mapped for a moment after its process ended.
    PumpUntil([&] { return ::DeleteFileA(program.c_str()) != FALSE; }, kWaitMs);
    ::DeleteFileA((folder + "\\brava").c_str());
    ::RemoveDirectoryA(folder.c_str());
}

// Finds the popup by the id of its first item instead of its position in the menu bar. Returns
// null if the window has no menu or no popup starts with that item.
HMENU ToolsPopup(HWND frame) {
    HMENU menu = ::GetMenu(frame);
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        HMENU popup = ::GetSubMenu(menu, i);
        if (popup && ::GetMenuItemID(popup, 0) == ID_TOOLS_N6)
            return popup;
    }
    return nullptr;
}

TEST_F(Brava, TheToolsMenuKeepsBravaOnlyWhileItsItemIsPresentAndOpensItOnlyWhileEnabled) {
    // With no ini, a frame that did open would add a warning, so the empty list checked after the
    // disabled command also shows that nothing was tried.
    ini.Remove();
    HMENU tools = ToolsPopup(frame->m_hWnd);
    ASSERT_NE(tools, nullptr);
    ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools), 3);
    UINT state = ::GetMenuState(tools, ID_TOOLS_BRAVA, MF_BYCOMMAND);
    // GetMenuState gives -1 for an item that is not there. That value has every bit set and would
    // read as grayed, so presence is checked before the flag.
    ASSERT_NE(state, static_cast<UINT>(-1));
    EXPECT_EQ(state & MF_GRAYED, 0u);

    frame->m_bravaEnabled = FALSE;
    ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools), 3);
    state = ::GetMenuState(tools, ID_TOOLS_BRAVA, MF_BYCOMMAND);
    ASSERT_NE(state, static_cast<UINT>(-1));
    EXPECT_NE(state & MF_GRAYED, 0u);
    EXPECT_EQ(Open(), nullptr) << "a disabled command opens nothing";
    EXPECT_TRUE(TestApp().shown.empty());

    frame->m_bravaMenuPresent = FALSE;
    ::SendMessageA(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools), 3);
    // The item is now gone from the popup and not merely grayed, as it was in the step before.
    EXPECT_EQ(::GetMenuState(tools, ID_TOOLS_BRAVA, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// The watcher alone, over a program that takes input but never shows a
// window: it looks at a pace (not in a busy loop), reports nothing, and ends
// at once when asked, leaving the program running.
TEST(BravaWatcher, LooksForTheWindowAtAPaceAndEndsWhenAsked) {
    std::string line = "\"" + DummyPath() + "\" /nowindow /life 60000";
    STARTUPINFOA start{};
    start.cb = sizeof(start);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &start, &info));
    // A message-only window is never shown and belongs to this thread, so anything posted to it
    // arrives in this thread's queue.
    HWND target =
        ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(target, nullptr);
    auto watcher =
        std::make_unique<CBravaWatcher>(info.hProcess, info.dwProcessId, info.dwThreadId, target);
    // Taken before the start, and the look count is read before the elapsed time, so the measured
    // span covers every look counted.
    const DWORD began = ::GetTickCount();
    ASSERT_TRUE(watcher->Start(THREAD_PRIORITY_NORMAL));
    HANDLE thread = ::OpenThread(SYNCHRONIZE, FALSE, watcher->ThreadId());
    ASSERT_NE(thread, nullptr);
    // Long enough for many looks at any pace of at least one a second.
    ASSERT_TRUE(PumpUntil([&] { return watcher->LookCount() >= 8; }, kWaitMs));
    const int looks = watcher->LookCount();
    const DWORD elapsed = ::GetTickCount() - began;
    // One look every 50-100 ms; a busy loop would make hundreds.
    EXPECT_LE(looks, static_cast<int>(elapsed / 10) + 2) << looks << " looks in " << elapsed;
    // Ownership of the watcher is handed over here, so it must not be used afterwards. The thread
    // handle opened earlier is what still shows that the thread ended.
    kvthreads::CWorkerThread::Dispose(std::move(watcher), CLiveBrava_B5ChildFrame::kWatcherCloseMs);
    EXPECT_EQ(::WaitForSingleObject(thread, kWaitMs), WAIT_OBJECT_0) << "the watcher ended";
    MSG msg;
    EXPECT_FALSE(::PeekMessageA(&msg, target, 0, 0, PM_REMOVE)) << "nothing was reported";
    EXPECT_EQ(::WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program is not ended by the watcher";
    ::PostThreadMessageA(info.dwThreadId, WM_QUIT, 0, 0);
    // Having no window, the program cannot be sent WM_CLOSE, so WM_QUIT to its main thread ends it
    // and the case leaves no process behind.
    EXPECT_EQ(::WaitForSingleObject(info.hProcess, kWaitMs), WAIT_OBJECT_0);
    ::DestroyWindow(target);
    ::CloseHandle(thread);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
}

} // namespace
