/*
 * Drives three modal dialogs from the controller's side: a hidden owner window logs the messages a
 * dialog gives it, and the test answers with calls such as ShowResult, Finish or Abort. RunWith
 * takes one lambda that works on the open dialog and one that calls Run, and hands back Run's end
 * value. The hook and the owner's window procedure share globals: the hook notes a message number
 * just before a send, and the procedure compares it to tell a send from a post. A posted message
 * is logged only once it is dispatched, so Pump has to come before its count is checked.
 */
#include "../../snaplists/tests/DialogTestSupport.h"

#include "obddialogs/ClearEmissionsDlg.h"
#include "obddialogs/EvapLeakTestDlg.h"
#include "obddialogs/OperationDialogIds.h"
#include "obddialogs/RetrievingDataDlg.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace obdcontrol;

using namespace dialogtest;

namespace {

// The controller's stand-in: a window that records the messages the dialogs
// post and send it, and whether each came sent or posted.
struct Received {
    UINT msg;
    bool sent;
};
// Global because the window procedure and the hook are plain callbacks with no way to the fixture.
// SetUp empties it, and the tests that loop over a table empty it again for each case, so counts
// never carry over.
std::vector<Received> g_received;
// A send on the same thread calls the procedure directly; the call-window
// hook sees each send (and no posted message) just before it.
UINT g_lastSent = 0;

LRESULT CALLBACK SeeSends(int code, WPARAM wParam, LPARAM lParam) {
    // For a negative code a hook must pass the call on without processing it, so the message is
    // read for HC_ACTION only.
    if (code == HC_ACTION)
        g_lastSent = reinterpret_cast<const CWPSTRUCT*>(lParam)->message;
    // The hook handle argument is ignored by CallNextHookEx, so null will do and the fixture's
    // handle need not be global.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Logs only the private range from WM_USER (1024) to 0x7FFF, where the numbers checked here, such
// as 1147 or 1173, lie. System messages go on to DefWindowProcW unlogged.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_USER && msg < 0x8000) {
        // After a send of 1148 the hook has left 1148 in g_lastSent, so the entry is marked sent.
        // A dispatched post does not pass the hook, g_lastSent holds some other number, and the
        // entry is marked posted.
        g_received.push_back({msg, g_lastSent == msg});
        // Without this reset, a post of the same number right after a send would still match and
        // be logged as sent.
        g_lastSent = 0;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Empties the queue of the calling thread and returns as soon as nothing waits. It takes messages
// for every window of the thread, so the dialog's own posted messages are handled here too.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Counts entries that match in both number and way of delivery: a start message that was sent
// instead of posted gives 0 for Count(start, false).
int Count(UINT msg, bool sent) {
    int n = 0;
    for (const Received& r : g_received)
        n += r.msg == msg && r.sent == sent;
    return n;
}

class OperationDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CWString::SetResourceModule(::GetModuleHandleW(nullptr));
        // The class stays registered when a test ends, so for later tests in the same process
        // RegisterClassW fails and the first registration serves. That is why its return value is
        // not checked; the window handle is.
        WNDCLASSW wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KvDialogOwner";
        ::RegisterClassW(&wc);
        owner = ::CreateWindowExW(0, L"KvDialogOwner", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                  100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        g_received.clear();
        // Limited to this thread, which is enough because dialog and owner both run on it. A hook
        // for the own thread whose procedure is in this module takes a null module handle.
        hook = ::SetWindowsHookExW(WH_CALLWNDPROC, SeeSends, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override {
        ::UnhookWindowsHookEx(hook);
        ::DestroyWindow(owner);
    }
    // Both handles start as null because TearDown runs even when the assertion in SetUp fails, and
    // it then passes null instead of a stray value.
    HWND owner = nullptr;
    HHOOK hook = nullptr;
};

// A rectangle of the template in dialog units, in the dialog's pixels.
RECT TemplateRect(HWND dialog, int x, int y, int w, int h) {
    // MapDialogRect scales each of the four edges, so width and height must first become right and
    // bottom: x 163 with width 50 goes in as 163 to 213. Working in the dialog's own units keeps
    // the expected positions valid for whatever font it uses.
    RECT rc{x, y, x + w, y + h};
    ::MapDialogRect(dialog, &rc);
    return rc;
}

// In screen coordinates and with the frame included, so the tests compare only heights and widths
// from it, not positions.
RECT WindowRectOf(HWND window) {
    RECT rc{};
    ::GetWindowRect(window, &rc);
    return rc;
}

// Shared by the clear and the leak tests, whose SetDetailLines calls take a pointer and a count.
const CWString kThreeLines[] = {CWString(L"ECU $7E8: cleared"), CWString(L"ECU $7E9: no answer"),
                                CWString(L"ECU $7EA: cleared")};

} // namespace

// ---- Clear emissions ----------------------------------------------------

enum ClearStep { kCancelAsking, kResult, kSuccess, kCancelRunning, kDetailResult, kDismiss };

// One run of the clear dialog: the step picks the branch taken in the callback, and result is the
// value Run must return.
struct ClearCase {
    const char* what;
    ClearStep step;
    UINT startMessage; // 0: the default
    INT_PTR result;
};

// The end values tell the outcomes apart: 0 after success, 1 when cancelled or dismissed before
// the start, 2 when cancelled while running and 3 after a failure was shown.
const ClearCase kClearCases[] = {
    {"cancel while asking", kCancelAsking, 0, 1},
    {"a failure shown and closed", kResult, 0, 3},
    {"started with 1196", kResult, 1196, 3},
    {"success shown and closed", kSuccess, 0, 0},
    {"cancel while running", kCancelRunning, 0, 2},
    {"a failure with detail lines", kDetailResult, 0, 3},
    {"dismissed by the controller", kDismiss, 0, 1},
};

// How much taller the control's text is, wrapped at its width in its font,
// than the control: 0 when all of it shows.
int TextOverflow(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    RECT box{};
    ::GetClientRect(item, &box);
    // Holds up to 511 characters and the terminator; a longer text would be measured only in part.
    wchar_t text[512] = {};
    ::GetWindowTextW(item, text, 512);
    // A fresh device context has the default font, so the control's own font has to be selected
    // for the measured line breaks to match what is shown.
    HDC dc = ::GetDC(item);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(item, WM_GETFONT, 0, 0)));
    // The width is fixed to the client width and DT_CALCRECT extends the bottom to fit the wrapped
    // text. DT_NOPREFIX makes an ampersand count as a character.
    RECT need{0, 0, box.right, 0};
    ::DrawTextW(dc, text, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(item, dc);
    // A text that needs 39 pixels in a box of 26 gives 13; one that needs 20 gives 0, not a
    // negative number.
    return need.bottom > box.bottom ? need.bottom - box.bottom : 0;
}

// Every case first checks the asking phase, then leaves by its step. Cancel and dismiss end there;
// the others press Yes, check the running phase and branch again in the switch.
TEST_F(OperationDialogs, ClearEmissionsPhasesAndEndValues) {
    for (const ClearCase& c : kClearCases) {
        SCOPED_TRACE(c.what);
        g_received.clear();
        CClearEmissionsDlg dialog;
        dialog.SetOwner(owner);
        if (c.startMessage)
            dialog.SetStartMessage(c.startMessage);
        // The number expected at the owner: 1147 when the case leaves the default alone, 1196 when
        // it was set before Run.
        const UINT start = c.startMessage ? c.startMessage : 1147;
        const INT_PTR result = RunWith(
            IDC_CLEAR_DETAIL,
            [&](HWND d) {
                // Asking: Yes and Cancel on the detail edit's row, the
                // question there too, the dialog shorter by what they moved.
                const RECT edit = TemplateRect(d, 7, 94, 266, 56);
                // Yes and Cancel at their template row, 159, while the dialog is expected to have
                // moved them up to row 94. Only their left edges still apply in the asking phase.
                const RECT yes = TemplateRect(d, 163, 159, 50, 14);
                const RECT cancel = TemplateRect(d, 223, 159, 50, 14);
                const RECT list = TemplateRect(d, 44, 28, 229, 10);
                EXPECT_EQ(ClientRectOf(d, IDC_CLEAR_YES).top, edit.top);
                EXPECT_EQ(ClientRectOf(d, IDC_CLEAR_YES).left, yes.left);
                EXPECT_EQ(ClientRectOf(d, IDCANCEL).top, edit.top);
                EXPECT_EQ(ClientRectOf(d, IDC_CLEAR_QUESTION).top, edit.top);
                RECT client{};
                ::GetClientRect(d, &client);
                // The buttons moved up by 159 - 94 = 65 units and the dialog lost the same height,
                // so about 115 of the template's 180 units remain. The difference is taken after
                // scaling, in pixels, to avoid a rounding mismatch.
                EXPECT_EQ(client.bottom,
                          TemplateRect(d, 0, 0, 280, 180).bottom - (cancel.top - edit.top));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_DETAIL));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_ANIMATION));
                EXPECT_EQ(ItemText(d, IDC_CLEAR_YES), L"Yes, Clear");
                // Every text shows whole, the bullets included.
                for (int id : {IDC_CLEAR_HEADING, IDC_CLEAR_LIST_FIRST, IDC_CLEAR_LIST_SECOND,
                               IDC_CLEAR_LIST_THIRD, IDC_CLEAR_NOTE, IDC_CLEAR_QUESTION})
                    EXPECT_EQ(TextOverflow(d, id), 0) << "text " << id << " is cut";
                EXPECT_NE(ItemText(d, IDC_CLEAR_NOTE).find(L"before initiating"),
                          std::wstring::npos);
                EXPECT_TRUE(dialog.IsActive());
                EXPECT_EQ(dialog.GetPhase(), CClearEmissionsDlg::kAsking);
                // Posted rather than sent, so the dialog handles Cancel after this callback has
                // returned and not in the middle of it.
                if (c.step == kCancelAsking) {
                    ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                if (c.step == kDismiss) {
                    // Ends the dialog from the controller's side without any button; the case
                    // expects the same end value as Cancel in this phase, 1.
                    dialog.Dismiss();
                    return;
                }
                ::SendMessageW(d, WM_COMMAND, IDC_CLEAR_YES, 0);
                // The start message is only posted, so it must be dispatched before the log can
                // show it.
                Pump();
                EXPECT_EQ(Count(start, false), 1) << "the start message is posted";
                EXPECT_EQ(dialog.GetPhase(), CClearEmissionsDlg::kRunning);
                EXPECT_FALSE(Visible(d, IDC_CLEAR_YES));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_QUESTION));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_ICON));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_LIST_FIRST));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_NOTE));
                EXPECT_TRUE(Visible(d, IDC_CLEAR_ANIMATION));
                EXPECT_EQ(ItemText(d, IDC_CLEAR_HEADING), L"Clearing emissions information...");
                const RECT moved = ClientRectOf(d, IDCANCEL);
                // With Yes hidden, Cancel moves to the middle between the two button places: left
                // edges 163 and 223 give 193 units, on the same raised row.
                EXPECT_EQ(moved.left, (yes.left + cancel.left) / 2);
                EXPECT_EQ(moved.top, edit.top);
                SaveScreenshot(d, "clear-emissions-running");
                switch (c.step) {
                case kResult:
                    // Sets the heading from a string resource, where the detail case passes the
                    // text itself. No detail lines were set, so the edit has nothing to show.
                    dialog.ShowResultId(7001);
                    EXPECT_EQ(ItemText(d, IDC_CLEAR_HEADING),
                              L"Emissions information could not be cleared in all ECUs.");
                    EXPECT_FALSE(Visible(d, IDC_CLEAR_DETAIL)) << "an empty edit stays hidden";
                    break;
                case kDetailResult: {
                    dialog.SetDetailLines(kThreeLines, 3);
                    // Each line, the last one too, ends in CR LF. The edit is filled while still
                    // hidden; ShowResult is what brings it up.
                    EXPECT_EQ(ItemText(d, IDC_CLEAR_DETAIL),
                              L"ECU $7E8: cleared\r\nECU $7E9: no answer\r\nECU $7EA: cleared\r\n");
                    dialog.ShowResult(L"Not all cleared.");
                    EXPECT_TRUE(Visible(d, IDC_CLEAR_DETAIL));
                    const RECT shown = ClientRectOf(d, IDC_CLEAR_DETAIL);
                    // The list texts are hidden by now, which frees their place: from row 28 an
                    // edit 56 units high ends at 84, above the buttons at 94. So the dialog need
                    // not grow.
                    EXPECT_EQ(shown.top, list.top) << "in the place of the list texts";
                    EXPECT_EQ(shown.bottom - shown.top, edit.bottom - edit.top);
                    RECT after{};
                    ::GetClientRect(d, &after);
                    EXPECT_EQ(after.bottom, client.bottom) << "the dialog keeps its size";
                    SaveScreenshot(d, "clear-emissions-detail");
                    break;
                }
                case kSuccess:
                    // Detail lines are set on purpose here: the check proves that success keeps
                    // the edit hidden even when it has text.
                    dialog.SetDetailLines(kThreeLines, 3);
                    dialog.ShowSuccess(L"All emissions-related ECUs were cleared.");
                    EXPECT_FALSE(Visible(d, IDC_CLEAR_DETAIL)) << "never on success";
                    break;
                case kCancelRunning:
                    ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    EXPECT_EQ(ItemText(d, IDC_CLEAR_HEADING), L"Canceling...");
                    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDCANCEL)));
                    ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    // Second and third attempt to cancel, by command and by key. A command sent
                    // straight to the dialog is not stopped by the disabled button, so the dialog
                    // itself must ignore the repeats for the count to stay at 1.
                    PressEscape(d);
                    Pump();
                    EXPECT_EQ(Count(1148, true), 1) << "sent once";
                    EXPECT_EQ(dialog.GetPhase(), CClearEmissionsDlg::kCancelling);
                    // Cancelling only tells the owner; the dialog stays open until the controller
                    // calls Finish, and the end value is then 2.
                    dialog.Finish();
                    return;
                default:
                    break;
                }
                // Reached by the three cases that showed a result. Cancel has become Close, and
                // pressing it returns the value of that result rather than that of a cancellation.
                EXPECT_EQ(dialog.GetPhase(), CClearEmissionsDlg::kDone);
                EXPECT_EQ(ItemText(d, IDCANCEL), L"Close");
                EXPECT_TRUE(Visible(d, IDC_CLEAR_ICON));
                EXPECT_FALSE(Visible(d, IDC_CLEAR_ANIMATION));
                ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            },
            [&] { return dialog.Run(nullptr); });
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(dialog.IsActive());
        // As long as Yes was not pressed, the controller must hear nothing: neither a start nor a
        // cancel message.
        if (c.step == kCancelAsking || c.step == kDismiss)
            EXPECT_TRUE(g_received.empty());
        // After the end a result is ignored.
        dialog.ShowResult(L"late");
        // A result that arrives late must leave the ended dialog inactive, since the controller
        // may still report after the user has closed it.
        EXPECT_FALSE(dialog.IsActive());
    }
}

TEST_F(OperationDialogs, DetailLinesScrollToTheEnd) {
    CClearEmissionsDlg dialog;
    dialog.SetOwner(owner);
    std::vector<CWString> lines;
    for (int i = 0; i < 30; ++i)
        lines.emplace_back(L"line " + std::to_wstring(i));
    // Filled in the callback and checked after Run, as the edit can be asked only while its window
    // exists. The -1 makes the scroll check fail if the callback never ran.
    LRESULT first = -1, count = 0;
    RunWith(
        IDC_CLEAR_DETAIL,
        [&](HWND d) {
            dialog.SetDetailLines(lines.data(), static_cast<int>(lines.size()));
            HWND edit = ::GetDlgItem(d, IDC_CLEAR_DETAIL);
            first = ::SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
            count = ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
            // A null pointer with a count of 0 is a valid call and empties the edit.
            dialog.SetDetailLines(nullptr, 0);
            EXPECT_EQ(ItemText(d, IDC_CLEAR_DETAIL), L"");
            ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { return dialog.Run(nullptr); });
    EXPECT_EQ(count, 31) << "thirty lines and the empty one after the last CR LF";
    EXPECT_GT(first, 10) << "scrolled down to the last lines";
}

// ---- Leak test ----------------------------------------------------------

enum LeakStep { kLeakCancelAsking, kLeakResult, kLeakSuccess, kLeakCancelRunning, kLeakDetail };

struct LeakCase {
    const char* what;
    LeakStep step;
    INT_PTR result;
};

// Unlike the clear dialog, a cancellation gives 1 whether it comes before or after the start, and
// a failure gives 2.
const LeakCase kLeakCases[] = {
    {"cancel while asking", kLeakCancelAsking, 1},
    {"a failure shown and closed", kLeakResult, 2},
    {"success shown and closed", kLeakSuccess, 0},
    {"cancel while running, then finished", kLeakCancelRunning, 1},
    {"a failure with detail lines", kLeakDetail, 2},
};

TEST_F(OperationDialogs, LeakTestPhasesAndEndValues) {
    for (const LeakCase& c : kLeakCases) {
        SCOPED_TRACE(c.what);
        g_received.clear();
        CEvapLeakTestDlg dialog;
        dialog.SetOwner(owner);
        const INT_PTR result = RunWith(
            IDC_LEAK_DETAIL,
            [&](HWND d) {
                const RECT edit = TemplateRect(d, 7, 64, 266, 50);
                const RECT yes = TemplateRect(d, 163, 119, 50, 14);
                const RECT cancel = TemplateRect(d, 223, 119, 50, 14);
                // Size of the asking phase, already reduced. The detail case later adds the
                // removed height to it.
                const RECT initial = WindowRectOf(d);
                EXPECT_EQ(ClientRectOf(d, IDC_LEAK_YES).top, edit.top);
                EXPECT_EQ(ClientRectOf(d, IDCANCEL).top, edit.top);
                EXPECT_EQ(ItemText(d, IDC_LEAK_YES), L"Yes, Enable");
                if (c.step == kLeakCancelAsking) {
                    ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                ::SendMessageW(d, WM_COMMAND, IDC_LEAK_YES, 0);
                Pump();
                EXPECT_EQ(Count(1150, false), 1);
                EXPECT_EQ(ItemText(d, IDC_LEAK_HEADING),
                          L"Enabling the Evaporative System Leak Test...");
                EXPECT_FALSE(Visible(d, IDC_LEAK_QUESTION));
                EXPECT_TRUE(Visible(d, IDC_LEAK_ANIMATION));
                switch (c.step) {
                case kLeakCancelRunning:
                    ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                    Pump();
                    EXPECT_EQ(Count(1151, true), 1);
                    EXPECT_TRUE(dialog.IsActive()) << "the dialog stays";
                    // Cancel tells the owner here but changes nothing on screen: the phase stays
                    // running, the animation goes on and the button stays enabled, whereas the
                    // clear dialog enters a cancelling phase.
                    EXPECT_EQ(dialog.GetPhase(), CEvapLeakTestDlg::kRunning);
                    EXPECT_TRUE(Visible(d, IDC_LEAK_ANIMATION));
                    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDCANCEL)));
                    // The end value is already set to 1 by the cancellation, and Finish closes
                    // with it.
                    EXPECT_EQ(dialog.Result(), 1);
                    dialog.Finish();
                    return;
                case kLeakResult: {
                    const RECT before = WindowRectOf(d);
                    dialog.ShowResult(L"The test could not be enabled.");
                    const RECT after = WindowRectOf(d);
                    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top)
                        << "no detail: the size stays";
                    EXPECT_FALSE(Visible(d, IDC_LEAK_DETAIL));
                    break;
                }
                case kLeakDetail: {
                    dialog.SetDetailLines(kThreeLines, 3);
                    dialog.ShowResult(L"The test could not be enabled.");
                    EXPECT_TRUE(Visible(d, IDC_LEAK_DETAIL));
                    const RECT place = ClientRectOf(d, IDC_LEAK_DETAIL);
                    // In contrast to the clear dialog, the edit appears at its template row 64,
                    // where Cancel stood until now, so the dialog must grow and the button move
                    // down.
                    EXPECT_TRUE(EqualRect(&place, &edit)) << "at its template place";
                    const RECT now = WindowRectOf(d);
                    // The height regained is what the buttons had moved up, 119 - 64 = 55 units in
                    // pixels. The frame is in both window heights and cancels out.
                    EXPECT_EQ(now.bottom - now.top,
                              initial.bottom - initial.top + (cancel.top - edit.top))
                        << "the initial size";
                    // Close keeps the middle place between the two buttons, 193 units, but returns
                    // to row 119 below the edit.
                    const RECT close = ClientRectOf(d, IDCANCEL);
                    EXPECT_EQ(close.left, (yes.left + cancel.left) / 2);
                    EXPECT_EQ(close.top, cancel.top) << "on the initial button row";
                    SaveScreenshot(d, "leak-test-detail");
                    break;
                }
                case kLeakSuccess:
                    // This case checks phase, button, icon and end value; the text shown is not
                    // compared.
                    dialog.ShowSuccessId(IDS_ENABLING_LEAK_TEST);
                    break;
                default:
                    break;
                }
                EXPECT_EQ(ItemText(d, IDCANCEL), L"Close");
                EXPECT_TRUE(Visible(d, IDC_LEAK_ICON));
                EXPECT_EQ(dialog.GetPhase(), CEvapLeakTestDlg::kDone);
                ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
            },
            [&] { return dialog.Run(nullptr); });
        EXPECT_EQ(result, c.result);
    }
}

// The leak-test dialog regains its initial size when the detail shows.
TEST_F(OperationDialogs, LeakTestDetailBringsBackTheInitialSize) {
    CEvapLeakTestDlg dialog;
    dialog.SetOwner(owner);
    RECT asking{}, shown{};
    RunWith(
        IDC_LEAK_DETAIL,
        [&](HWND d) {
            asking = WindowRectOf(d);
            ::SendMessageW(d, WM_COMMAND, IDC_LEAK_YES, 0);
            dialog.SetDetailLines(kThreeLines, 3);
            dialog.ShowResult(L"x");
            shown = WindowRectOf(d);
            // The whole template, 140 units high. The client area is compared because the template
            // size leaves out the frame.
            const RECT t = TemplateRect(d, 0, 0, 280, 140);
            RECT client{};
            ::GetClientRect(d, &client);
            EXPECT_EQ(client.bottom, t.bottom);
            ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { return dialog.Run(nullptr); });
    // Only the height may change between asking and detail; the width has to stay the same.
    EXPECT_GT(shown.bottom - shown.top, asking.bottom - asking.top);
    EXPECT_EQ(shown.right - shown.left, asking.right - asking.left);
}

// ---- Retrieving data ----------------------------------------------------

std::vector<std::wstring> Lines(HWND d) {
    std::vector<std::wstring> lines;
    // The six log lines have consecutive control ids, so the index is added to the first id. They
    // are read from the top down, and unused lines come back empty.
    for (int i = 0; i < 6; ++i)
        lines.push_back(ItemText(d, IDC_RETRIEVING_LINE_FIRST + i));
    return lines;
}

// The log holds six lines and drops the oldest: seven texts leave 2 to 7, and the result then
// pushes out text 2 and takes the last line.
TEST_F(OperationDialogs, RetrievingDataLogScrollsAndTheResultIsALine) {
    CRetrievingDataDlg dialog;
    dialog.SetOwner(owner);
    dialog.SetMessages(1156, 1157);
    std::vector<std::wstring> afterSeven, afterResult, atStart;
    // Each flag starts as the opposite of what is expected, so a callback that never ran makes the
    // checks fail.
    bool iconAtStart = true, iconAtEnd = false, headingAtEnd = true;
    std::wstring button;
    const INT_PTR result = RunWith(
        IDC_RETRIEVING_HEADING,
        [&](HWND d) {
            // No button starts this operation: the dialog posts the start by itself, and the pump
            // delivers it to the owner.
            Pump();
            EXPECT_EQ(Count(1156, false), 1) << "the start is posted at opening";
            atStart = Lines(d);
            iconAtStart = Visible(d, IDC_RETRIEVING_ICON);
            EXPECT_TRUE(Visible(d, IDC_RETRIEVING_ANIMATION));
            for (int i = 1; i <= 7; ++i)
                dialog.AddStatusLine((L"text " + std::to_wstring(i)).c_str());
            afterSeven = Lines(d);
            dialog.ShowResult(L"done");
            afterResult = Lines(d);
            iconAtEnd = Visible(d, IDC_RETRIEVING_ICON);
            headingAtEnd = Visible(d, IDC_RETRIEVING_HEADING);
            button = ItemText(d, IDCANCEL);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDCANCEL)));
            SaveScreenshot(d, "retrieving-data-result");
            // After a result Esc acts as Close: it ends the dialog with 2, and the owner gets no
            // 1157.
            PressEscape(d);
        },
        [&] { return dialog.Run(nullptr); });
    EXPECT_EQ(result, 2) << "Esc after the result";
    EXPECT_EQ(atStart, std::vector<std::wstring>(6));
    EXPECT_FALSE(iconAtStart);
    EXPECT_EQ(afterSeven, (std::vector<std::wstring>{L"text 2", L"text 3", L"text 4", L"text 5",
                                                     L"text 6", L"text 7"}));
    EXPECT_EQ(afterResult, (std::vector<std::wstring>{L"text 3", L"text 4", L"text 5", L"text 6",
                                                      L"text 7", L"done"}));
    EXPECT_TRUE(iconAtEnd);
    EXPECT_FALSE(headingAtEnd);
    EXPECT_EQ(button, L"Close");
    EXPECT_EQ(Count(1157, true), 0);
    dialog.AddStatusLine(L"after the end"); // does nothing
    EXPECT_FALSE(dialog.IsActive());
}

TEST_F(OperationDialogs, RetrievingDataCancelOnceAndEndValues) {
    // Which call ends the dialog decides the value, although all three cases cancelled first:
    // Abort gives 0, Finish 1, and closing a shown result 2.
    struct Case {
        const char* what;
        UINT start, cancel;
        int end; // 0 Abort, 1 Finish, 2 Close after a result
        INT_PTR result;
    } cases[] = {
        {"cancelled, then aborted", 1156, 1157, 0, 0},
        {"cancelled, then finished (vehicle information)", 1172, 1173, 1, 1},
        {"cancelled, then a result closed", 1156, 1157, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_received.clear();
        CRetrievingDataDlg dialog;
        dialog.SetOwner(owner);
        dialog.SetMessages(c.start, c.cancel);
        const INT_PTR result = RunWith(
            IDC_RETRIEVING_HEADING,
            [&](HWND d) {
                ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                // The button is disabled by the first press, but the command sent next reaches the
                // dialog regardless, so the single count depends on the dialog remembering that it
                // already cancelled.
                EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDCANCEL)));
                ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
                PressEscape(d);
                Pump();
                EXPECT_EQ(Count(c.cancel, true), 1) << "at most once per opening";
                EXPECT_EQ(Count(c.start, false), 1);
                EXPECT_TRUE(dialog.IsActive());
                if (c.end == 0) {
                    dialog.Abort();
                } else if (c.end == 1) {
                    dialog.Finish();
                } else {
                    // The result makes Cancel work again, now as Close: the command that was
                    // ignored a moment ago ends the dialog with 2.
                    dialog.ShowResult(L"Cancelled.");
                    ::PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
                }
            },
            [&] { return dialog.Run(nullptr); });
        EXPECT_EQ(result, c.result);
    }
}

// Status texts of the data server's thread reach the log in order.
TEST_F(OperationDialogs, RetrievingDataTakesLinesFromAnotherThread) {
    CRetrievingDataDlg dialog;
    dialog.SetOwner(owner);
    dialog.SetMessages(1156, 1157);
    std::vector<std::wstring> lines;
    RunWith(
        IDC_RETRIEVING_HEADING,
        [&](HWND d) {
            std::thread worker([&] {
                dialog.PostStatusLine(L"Requesting supported PIDs...");
                dialog.PostStatusLine(L"Reading ECU $7E8...");
            });
            // The dialog's thread waits here without handling messages. PostStatusLine must
            // therefore return without waiting for that thread, or both would block for good.
            worker.join();
            // The lines reach the log only now, when the dialog's thread dispatches what the
            // worker queued.
            Pump();
            lines = Lines(d);
            dialog.Finish();
        },
        [&] { return dialog.Run(nullptr); });
    EXPECT_EQ(lines[0], L"Requesting supported PIDs...");
    EXPECT_EQ(lines[1], L"Reading ECU $7E8...");
    EXPECT_EQ(lines[2], L"");
}
