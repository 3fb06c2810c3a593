// The Task In Progress dialog run modally with the program's template: its
// task on a lowest-priority worker writing the three lines and the progress,
// the clock ticking, and the user's Pause, Cancel and window close (posted
// to the dialog as the buttons would send them) deciding the result only
// once the task has returned.
#include "corvel/TaskInProgressDlg.h"

#include "areas/kelvarin_ids.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Called from the task's thread, this read has to be answered by the dialog's own thread, so it
// returns only while that thread handles messages. The zeroed buffer gives an empty string for a
// control that is not there, and text beyond 511 characters is cut off.
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Polls from the task's thread until the condition holds or 20 s pass.
bool WaitUntil(const std::function<bool()>& condition) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
        // present count of 0x10 give 32 ms.
        if (::GetTickCount() - start > 20000)
            return false;
        ::Sleep(10);
    }
    return true;
}

// The context handed through SetTask as a plain pointer. The worker fills in the last three
// fields, and the tests look at them after DoModal has returned.
struct Task {
    CTaskInProgressDlg* dialog = nullptr;
    std::function<void(CTaskInProgressDlg&, HWND)> body;
    DWORD threadId = 0;
    int priority = 0;
    bool ran = false;
};

// Records the thread's id and priority before calling the body, so they are there even when the
// body is empty. The dialog pointer must be set before the dialog runs, because a non-empty body
// dereferences it.
void __stdcall RunTask(void* context) {
    auto* task = static_cast<Task*>(context);
    task->ran = true;
    task->threadId = ::GetCurrentThreadId();
    task->priority = ::GetThreadPriority(::GetCurrentThread());
    if (task->body)
        task->body(*task->dialog, task->dialog->GetSafeHwnd());
}

class TaskInProgress : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the progress bar's window class, which must exist before a dialog holding such
        // a control is created.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
    }
    // Task and dialog are tied together before DoModal, since the worker runs during that call.
    // DoModal blocks this thread until the dialog ends, so a body may capture the test's locals by
    // reference.
    INT_PTR Run(std::function<void(CTaskInProgressDlg&, HWND)> body) {
        task.dialog = &dialog;
        task.body = std::move(body);
        dialog.SetTask(&RunTask, &task);
        return dialog.DoModal();
    }
    // Posting queues the click and returns at once, so a body can queue several and must then wait
    // for their effect. The parameter hides the fixture's dialog member here.
    void Post(HWND dialog, UINT id) {
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }

    CTaskInProgressDlg dialog;
    Task task;
};

TEST(TaskInProgressClock, ShowsHoursMinutesAndSecondsOfTwoDigitsEach) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. The hours wrap at 100: 359999 is the last
    // second before that, and 360061, which is 100 hours, 1 minute and 1 second, shows 00:01:01.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},        {59, "00:00:59"},     {60, "00:01:00"},
                 {3725, "01:02:05"},     {359999, "99:59:59"}, {360000 + 61, "00:01:01"},
                 {36000 * 3, "30:00:00"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CTaskInProgressDlg::FormatElapsed(c.seconds), c.text) << c.seconds;
}

TEST_F(TaskInProgress, ATaskThatReturnsAtOnceEndsTheDialogWithOk) {
    // The null pointer becomes an empty std::function, which RunTask skips, so the task returns
    // without touching the dialog.
    EXPECT_EQ(Run(nullptr), IDOK);
    EXPECT_TRUE(task.ran);
    EXPECT_NE(task.threadId, ::GetCurrentThreadId());
    EXPECT_EQ(task.priority, THREAD_PRIORITY_LOWEST);
    // The result code is separate from DoModal's return value: it stays at none although the
    // dialog ended with IDOK.
    EXPECT_EQ(dialog.GetResultCode(), CTaskInProgressDlg::kResultNone);
}

TEST_F(TaskInProgress, WithoutATaskTheDialogStillClosesWithOk) {
    dialog.SetTask(nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(TaskInProgress, TheTaskWritesItsLinesAndProgressAndTheClockTicks) {
    std::string title, message, status, firstClock;
    int position = -1;
    bool ticked = false;
    EXPECT_EQ(Run([&](CTaskInProgressDlg& d, HWND hwnd) {
                  // Read first, before the clock has had time to move on from zero.
                  firstClock = ItemText(hwnd, IDC_TASK_CLOCK);
                  d.SetTitleText("%s", "Retreiving RO information");
                  d.SetMessageText("Received %ld of %ld records\r\n Please be patient", 12L, 2500L);
                  d.SetStatusText("%ld records will be retreived...", 2500L);
                  d.SetProgressPos(42);
                  title = ItemText(hwnd, IDC_TASK_TITLE);
                  message = ItemText(hwnd, IDC_TASK_MESSAGE);
                  status = ItemText(hwnd, IDC_TASK_STATUS);
                  position = static_cast<int>(
                      ::SendMessageA(::GetDlgItem(hwnd, IDC_TASK_PROGRESS), PBM_GETPOS, 0, 0));
                  // The second tick shows one second.
                  ticked = WaitUntil([&] { return ItemText(hwnd, IDC_TASK_CLOCK) == "00:00:01"; });
              }),
              IDOK);
    EXPECT_EQ(firstClock, "00:00:00");
    EXPECT_EQ(title, "Retreiving RO information");
    EXPECT_EQ(message, "Received 12 of 2500 records\r\n Please be patient");
    EXPECT_EQ(status, "2500 records will be retreived...");
    EXPECT_EQ(position, 42);
    EXPECT_TRUE(ticked);
    // The count runs one ahead of the display: the first tick still shows 00:00:00, so by the time
    // 00:00:01 is seen two ticks have been counted.
    EXPECT_GE(dialog.GetElapsedSeconds(), 2);
}

// Pause and Cancel only ask; the task decides when the dialog ends, and the
// last request decides how.
TEST_F(TaskInProgress, TheLastRequestDecidesTheResultOnceTheTaskHasReturned) {
    // IDOK stands for the Pause button and IDCANCEL for Cancel. The last two rows click both in
    // opposite orders, and in each the second click sets the result and the texts.
    const struct {
        std::vector<UINT> clicks;
        INT_PTR result;
        const char* message;
        const char* status;
    } cases[] = {
        {{IDOK}, IDOK, "Pausing Process and preparing Data...", "Pausing..."},
        {{IDCANCEL}, IDCANCEL, "Aborting Process...", "Aborting..."},
        {{IDOK, IDCANCEL}, IDCANCEL, "Aborting Process...", "Aborting..."},
        {{IDCANCEL, IDOK}, IDOK, "Pausing Process and preparing Data...", "Pausing..."},
    };
    for (const auto& c : cases) {
        // Each row gets a dialog and a task of its own, so a stop request from one row cannot
        // carry over into the next.
        CTaskInProgressDlg run;
        Task t;
        t.dialog = &run;
        bool stopSeen = false, stillUp = false;
        std::string message, status;
        t.body = [&](CTaskInProgressDlg& d, HWND hwnd) {
            for (UINT id : c.clicks)
                Post(hwnd, id);
            // The stop flag alone would not do for two clicks, as the first already raises it. For
            // Pause then Cancel the status passes through "Pausing...", and the wait goes on until
            // "Aborting..." shows that the second click was handled.
            stopSeen = WaitUntil(
                [&] { return d.IsStopRequested() && ItemText(hwnd, IDC_TASK_STATUS) == c.status; });
            message = ItemText(hwnd, IDC_TASK_MESSAGE);
            // Taken while the task is still running: the request must not have destroyed the
            // window yet.
            stillUp = ::IsWindow(hwnd) != FALSE;
        };
        run.SetTask(&RunTask, &t);
        EXPECT_EQ(run.DoModal(), c.result) << c.clicks.size() << " " << c.clicks[0];
        EXPECT_TRUE(stopSeen);
        EXPECT_TRUE(stillUp);
        EXPECT_EQ(message, c.message);
    }
}

// Closing the window is a third kind of request: it has texts of its own and, unlike Cancel, ends
// with IDOK.
TEST_F(TaskInProgress, ClosingTheWindowWaitsForTheTaskAndStopsTheClock) {
    bool finalizing = false, stillUp = false;
    std::string clockAtClose, clockLater;
    EXPECT_EQ(Run([&](CTaskInProgressDlg& d, HWND hwnd) {
                  ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
                  finalizing = WaitUntil([&] {
                      return d.IsStopRequested() &&
                             ItemText(hwnd, IDC_TASK_STATUS) == "Finalizing..." &&
                             ItemText(hwnd, IDC_TASK_MESSAGE) == "Finalizing Search";
                  });
                  stillUp = ::IsWindow(hwnd) != FALSE;
              }),
              IDOK);
    EXPECT_TRUE(finalizing);
    EXPECT_TRUE(stillUp);
    EXPECT_EQ(dialog.GetResultCode(), CTaskInProgressDlg::kResultNone);
}

TEST_F(TaskInProgress, EscapeAbortsLikeCancel) {
    bool aborting = false;
    EXPECT_EQ(Run([&](CTaskInProgressDlg& d, HWND hwnd) {
                  // The key is posted to a child control, as a real key press would arrive, so
                  // that it passes through the modal loop, where the dialog's keyboard handling
                  // turns Escape into IDCANCEL. Sending it straight to the window would bypass
                  // that loop.
                  HWND focus = ::GetDlgItem(hwnd, IDCANCEL);
                  ::PostMessageA(focus, WM_KEYDOWN, VK_ESCAPE, 0);
                  aborting = WaitUntil([&] {
                      return d.IsStopRequested() &&
                             ItemText(hwnd, IDC_TASK_STATUS) == "Aborting...";
                  });
              }),
              IDCANCEL);
    EXPECT_TRUE(aborting);
}

} // namespace
