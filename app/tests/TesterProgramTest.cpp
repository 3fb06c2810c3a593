// Tools > Scan Tool in the real Kelvarin.exe over the real live-data control
// and the Fennick server, with the simulator's S2 tester on the tests' tester
// line (the program's COM3, the tester's COM26): Get Data clicked on the
// control's toolbar connects through the server under the progress dialog,
// the tester's live dataset shows in the control's all-parameters view with
// its values moving at every poll, a print preview freezes the display only
// while it shows, and Clear ends the connection; the tester thread's hidden
// window lives as long as the view. The live data's record bar along the
// control's bottom: its buttons' tips as the mouse finds them, Trigger Setup,
// Record, Pause and Stop clicked, and the recording it makes shown with its
// playback bar. A custom display of five slots built on the live data
// follows it and shows in the print preview.
#include "KelvarinProcess.h"
#include "RegTestUtil.h"

#include "FennickMaintenance.h"
#include "FennickPersonality.h"
#include "TesterSim.h"

#include "kvtesting/Artifacts.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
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
constexpr int kRecordBar = 225, kPlaybackBar = 231, kBarStatus = 1002, kPlaybackStatus = 1011;
constexpr int kRecord = 32829, kPause = 32831, kStop = 32830, kTriggerSetup = 32838;
constexpr int kAddRecordType = 1016, kTriggerByTime = 227;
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
        ChooseDataset(m_tester.scenario);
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

    // The tester's datasets and its current one, before it starts.
    virtual void ChooseDataset(testersim::FennickScenario&) {}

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
    EXPECT_EQ(::GetDlgItem(control, kRecordBar), nullptr) << "the live record bar goes with it";
    const size_t polls = m_tester.controls->count(kLivePoll);
    EXPECT_FALSE(WaitUntil([&] { return m_tester.controls->count(kLivePoll) > polls + 1; }, 2000))
        << "the polls go on after Clear";
    // Closing the view ends the tester thread.
    HWND frame = ::GetParent(DescendantWithId(main, kScanToolView));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return ThreadWindowOf(m_program) == nullptr; }, kWaitMs))
        << "the tester thread's window outlives the view";
}

// A size in dialog units of a template in "MS Sans Serif" 8, in pixels, as
// a dialog of this process made in the same font maps it.
SIZE DialogUnits(int cx, int cy) {
    struct alignas(4) {
        DLGTEMPLATE head;
        WORD menu, windowClass, title, pointSize;
        wchar_t face[14];
    } dialog{};
    dialog.head.style = DS_SETFONT | WS_POPUP;
    dialog.pointSize = 8;
    std::wcscpy(dialog.face, L"MS Sans Serif");
    HWND made = ::CreateDialogIndirectParamW(nullptr, &dialog.head, nullptr, nullptr, 0);
    RECT r{0, 0, cx, cy};
    if (made) {
        ::MapDialogRect(made, &r);
        ::DestroyWindow(made);
    }
    return SIZE{r.right, r.bottom};
}

RECT InParent(HWND wnd) {
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text the program's tooltip window keeps for a button of the bar, read
// in the program's own memory; empty when the tooltip does not know the button.
std::string RegisteredTip(HWND tooltip, HWND bar, HWND button) {
    struct Block {
        TTTOOLINFOA info;
        char text[80];
    } block{};
    block.info.cbSize = TTTOOLINFOA_V2_SIZE;
    block.info.hwnd = bar;
    block.info.uId = reinterpret_cast<UINT_PTR>(button);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tooltip, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return "";
    std::string text;
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof block, MEM_COMMIT, PAGE_READWRITE))) {
        block.info.lpszText = remote->text;
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n) &&
            ::SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(remote))) {
            ::WriteProcessMemory(process, remote, &block, sizeof block, &n);
            ::SendMessageA(tooltip, TTM_GETTEXTA, sizeof block.text,
                           reinterpret_cast<LPARAM>(remote));
            ::ReadProcessMemory(process, remote, &block, sizeof block, &n);
            text.assign(block.text, strnlen(block.text, sizeof block.text));
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

// The program's tooltip window that knows the button, or null.
HWND TooltipOf(const KelvarinProcess& program, HWND bar, HWND button) {
    for (HWND w : program.TopLevelWindows()) {
        char name[64] = {};
        ::GetClassNameA(w, name, sizeof name);
        if (std::string(name) == "tooltips_class32" && !RegisteredTip(w, bar, button).empty())
            return w;
    }
    return nullptr;
}

// The text of the tool a shown tooltip shows now, read in the program's
// own memory; empty when it shows none.
std::string CurrentTip(HWND tooltip, HWND* tool) {
    struct Block {
        TTTOOLINFOA info;
        char text[80];
    } block{};
    block.info.cbSize = TTTOOLINFOA_V2_SIZE;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(tooltip, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return "";
    std::string text;
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof block, MEM_COMMIT, PAGE_READWRITE))) {
        block.info.lpszText = remote->text;
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n) &&
            ::SendMessageA(tooltip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(remote)) &&
            ::ReadProcessMemory(process, remote, &block, sizeof block, &n)) {
            text.assign(block.text, strnlen(block.text, sizeof block.text));
            *tool = reinterpret_cast<HWND>(block.info.uId);
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

// The tip of a button the mouse rests on: its tooltip shown, showing the
// button's text.
std::string TipOver(const KelvarinProcess& program, HWND button) {
    HWND tooltip = TooltipOf(program, ::GetParent(button), button);
    if (!tooltip)
        return "<no tooltip>";
    RECT r{};
    ::GetWindowRect(button, &r);
    // Off the button first, so that the tip starts afresh on it.
    MouseAt(POINT{r.left + 4, r.top - 30}, 0);
    WaitUntil([&] { return !::IsWindowVisible(tooltip); }, 3000);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    std::string text;
    for (int nudge = 0; nudge < 6 && text.empty(); ++nudge) {
        // The tip shows after the mouse has rested a while; each small move
        // is a new rest.
        MouseAt(POINT{at.x + nudge % 2, at.y}, 0);
        WaitUntil(
            [&] {
                HWND tool = nullptr;
                if (::IsWindowVisible(tooltip))
                    text = CurrentTip(tooltip, &tool);
                if (tool != button)
                    text.clear();
                return !text.empty();
            },
            1500);
    }
    return text.empty() ? "<not shown>" : text;
}

TEST_F(KelvarinScanTool, TheLiveRecordBarTipsItsButtonsAndRecordsAStoppedRecordingForPlayback) {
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
    EXPECT_EQ(::GetDlgItem(control, kRecordBar), nullptr) << "no record bar before live data";
    ::SetForegroundWindow(main);
    ClickCentre(getData);
    HWND bar = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            bar = ::GetDlgItem(control, kRecordBar);
            return bar && ::IsWindowVisible(bar) &&
                   WindowText(::GetDlgItem(bar, kBarStatus)).rfind("Frame:", 0) == 0;
        },
        kWaitMs))
        << "no live record bar; polls " << m_tester.controls->count(kLivePoll)
        << (SaveScreenshot(kvtest::ArtifactPath("record-bar-missing.bmp")) ? "" : "");

    // Along the control's bottom, right of the maximised toolbar, its own
    // client height and 10 more high; the view ends on it.
    RECT client{};
    ::GetClientRect(control, &client);
    const RECT at = InParent(bar);
    const SIZE dialog = DialogUnits(547, 25);
    ASSERT_GT(dialog.cy, 0);
    EXPECT_EQ(at.left, 151);
    EXPECT_EQ(at.right, client.right);
    EXPECT_EQ(at.bottom, client.bottom);
    EXPECT_EQ(at.top, client.bottom - dialog.cy - 10) << "10 above its template's height";
    HWND view = DescendantOfClass(control, "KvAllParamsView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(InParent(view).bottom, at.top);
    for (int id : {kRecord, kPause, kStop, kTriggerSetup})
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(bar, id))) << id;
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kRecord)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, kStop))) << "nothing to stop yet";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, 1001))) << "the slider only shows";
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(kvtest::ArtifactPath("record-bar-live.bmp"));

    // The tips of the enabled buttons, as the mouse rests on each.
    const struct {
        int id;
        const char* tip;
    } tips[] = {{kRecord, "Record"}, {kPause, "Pause"}, {kTriggerSetup, "Trigger Setup"}};
    for (const auto& t : tips) {
        HWND button = ::GetDlgItem(bar, t.id);
        HWND tooltip = TooltipOf(m_program, bar, button);
        ASSERT_NE(tooltip, nullptr) << t.tip;
        EXPECT_EQ(RegisteredTip(tooltip, bar, button), t.tip);
        EXPECT_EQ(TipOver(m_program, button), t.tip);
    }

    // Trigger Setup clicked: its dialog; a recording by time accepted makes
    // the bar anew, on which the recording waits for its trigger again.
    ClickCentre(::GetDlgItem(bar, kTriggerSetup));
    HWND setup = WaitForWindowTitled(m_program, "Trigger Setup", kWaitMs);
    ASSERT_NE(setup, nullptr) << "no Trigger Setup dialog";
    ::SendMessageA(::GetDlgItem(setup, kTriggerByTime), BM_CLICK, 0, 0);
    ::PostMessageA(setup, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    HWND before = bar;
    ASSERT_TRUE(WaitUntil(
        [&] {
            bar = ::GetDlgItem(control, kRecordBar);
            return bar && bar != before && ::IsWindowVisible(bar) &&
                   WindowText(::GetDlgItem(bar, kBarStatus)).rfind("Frame:", 0) == 0;
        },
        kWaitMs))
        << "the bar was not made anew";
    EXPECT_FALSE(::IsWindow(before));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kRecord)));

    // Record clicked: the trigger is fixed and the bar says it records; Stop
    // is now offered, with its tip.
    ClickCentre(::GetDlgItem(bar, kRecord));
    std::string status;
    ASSERT_TRUE(WaitUntil(
        [&] {
            status = WindowText(::GetDlgItem(bar, kBarStatus));
            return status.find("Recording") != std::string::npos &&
                   status.rfind("Frame: +2", 0) == 0;
        },
        kWaitMs))
        << status;
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kStop)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, kRecord)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, kTriggerSetup)));
    EXPECT_EQ(TipOver(m_program, ::GetDlgItem(bar, kStop)), "Stop");
    SaveScreenshot(kvtest::ArtifactPath("record-bar-recording.bmp"));

    // Pause clicked: the bar holds its frame while the tester is polled on;
    // clicked again, the recording goes on.
    HWND pause = ::GetDlgItem(bar, kPause);
    ClickCentre(pause);
    // The click handled: Pause keeps its pressed look.
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(pause, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    const std::string held = WindowText(::GetDlgItem(bar, kBarStatus));
    const size_t polls = m_tester.controls->count(kLivePoll);
    ASSERT_TRUE(WaitUntil([&] { return m_tester.controls->count(kLivePoll) > polls + 3; }, kWaitMs))
        << "the tester is not polled while paused";
    EXPECT_EQ(WindowText(::GetDlgItem(bar, kBarStatus)), held) << "the paused bar moves on";
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, kStop)));
    ClickCentre(::GetDlgItem(bar, kPause));
    EXPECT_TRUE(
        WaitUntil([&] { return WindowText(::GetDlgItem(bar, kBarStatus)) != held; }, kWaitMs))
        << "the recording stays paused: " << held;

    // Stop clicked: the recording becomes the shown snapshot, its playback
    // bar in the record bar's place from its first frame.
    ClickCentre(::GetDlgItem(bar, kStop));
    HWND playback = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            playback = ::GetDlgItem(control, kPlaybackBar);
            return playback && ::IsWindowVisible(playback) && !::IsWindow(bar);
        },
        kWaitMs))
        << "no playback bar after Stop"
        << (SaveScreenshot(kvtest::ArtifactPath("record-bar-stopped.bmp")) ? "" : "");
    // The finished recording is ready for the program, which offers to file it.
    HWND add = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            add = WaitForWindowTitled(m_program, "Add Record", 200);
            return add && ::IsWindowVisible(add);
        },
        kWaitMs))
        << "no Add Record for the recording";
    EXPECT_EQ(WindowText(::GetDlgItem(add, kAddRecordType)), "Live Snapshot");
    SaveScreenshot(kvtest::ArtifactPath("record-bar-add-record.bmp"));
    ::PostMessageA(add, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(add) || !::IsWindowVisible(add); }, kWaitMs));
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
    EXPECT_EQ(InParent(playback).bottom, client.bottom);
    EXPECT_EQ(InParent(playback).left, 151);
    const std::string frame = WindowText(::GetDlgItem(playback, kPlaybackStatus));
    // The default setup records all after the trigger: it begins there.
    EXPECT_EQ(frame.rfind("Frame: +0", 0), 0u) << frame;
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveScreenshot(kvtest::ArtifactPath("record-bar-playback.bmp"));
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

// The S2's current dataset its trouble codes: Get Data shows them in the
// control's trouble-code list under the read's system and collection mode, a
// row for each status the tester reports of a code; a right click on the live list opens the
// toolbar popup with "Clear" and "Pause" on top, its fourth item "Minimize".
// The S2 with its trouble-code dataset current.
class KelvarinScanToolCodes : public KelvarinScanTool {
protected:
    void ChooseDataset(testersim::FennickScenario& scenario) override {
        testersim::FennickDataset codes;
        codes.id = 11;
        codes.type = 3;
        codes.ecu = "ECU-1";
        codes.mode = "Codes";
        codes.name = "Engine";
        codes.vehicle.assign(9, "x");
        // MIL request, failed this ignition, last test failed; then test
        // failed since the codes were cleared.
        codes.dtcs.push_back({"P0301", "Cylinder 1 misfire", "Rough idle", 1, 0xC2, 0});
        codes.dtcs.push_back({"P0171", "System too lean", "", 0, 0x08, 0});
        scenario.datasets.push_back(codes);
        scenario.currentId = 11;
        scenario.currentType = 3;
    }
};

TEST_F(KelvarinScanToolCodes, TheS2sTroubleCodesShowARowAStatusAndTheLivePopup) {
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
    ::SetForegroundWindow(main);
    ClickCentre(getData);
    HWND view = nullptr, list = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            view = DescendantOfClass(control, "KvDtcListView");
            list = view ? DescendantOfClass(view, "SysListView32") : nullptr;
            return list && ::IsWindowVisible(list) &&
                   ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) >= 4;
        },
        kWaitMs))
        << "no trouble codes shown; requests " << m_tester.controls->requests().size()
        << (SaveScreenshot(kvtest::ArtifactPath("scan-tool-no-codes.bmp")) ? "" : "");
    EXPECT_EQ(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
    // The read's system and collection mode on the first row (a read the
    // tester's change news brought before Get Data's may have had none).
    EXPECT_TRUE(WaitUntil([&] { return ListItemText(list, 0, 0) == "Engine"; }, kWaitMs))
        << ListItemText(list, 0, 0);
    EXPECT_EQ(InParent(view).left, 151) << "live: right of the toolbar";
    const struct {
        const char *code, *description, *status;
    } rows[] = {
        {"P0301", "Cylinder 1 misfire", "MIL Request"},
        {"", "", "Failed This Ignition"},
        {"", "", "Last Test Failed"},
        {"P0171", "System too lean", "Test Failed SCC"},
    };
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ListItemText(list, r, 2), rows[r].code);
        EXPECT_EQ(ListItemText(list, r, 3), rows[r].description);
        EXPECT_EQ(ListItemText(list, r, 5), rows[r].status) << "each row a status";
        // The system and collection mode on the first row only.
        EXPECT_EQ(ListItemText(list, r, 0), r == 0 ? "Engine" : "");
        EXPECT_EQ(ListItemText(list, r, 1), r == 0 ? "Codes" : "");
        if (!*rows[r].code)
            for (int c : {0, 1, 4})
                EXPECT_EQ(ListItemText(list, r, c), "") << "a further status has its own column";
    }
    SaveScreenshot(kvtest::ArtifactPath("scan-tool-live-codes.bmp"));

    // Down four times from none: Clear, Pause, Hide, Minimize.
    ::PostMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 20));
    ::PostMessageA(view, WM_RBUTTONUP, 0, MAKELPARAM(40, 20));
    HWND menu = WaitForMenu(m_program);
    ASSERT_NE(menu, nullptr) << "the live trouble-code list opened no popup";
    for (int i = 0; i < 4; ++i)
        PressInMenu(menu, VK_DOWN);
    PressInMenu(menu, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return InParent(view).left == 69; }, kWaitMs))
        << "the view starts at x = " << InParent(view).left;
    EXPECT_EQ(m_program.WaitForMessageBox(500), nullptr);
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
