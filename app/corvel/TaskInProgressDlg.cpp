/*
 * Runs a caller's task on a worker thread while a modal dialog shows its texts, a bar and a clock.
 * The threads share atomics: the dialog's side sets m_resultCode and m_stopRequested, the worker
 * sets m_finished and then posts WM_CLOSE. OnClose is the one place that ends the dialog, and it
 * does so once m_finished is 1; Pause, Cancel and the close box merely ask the task to stop.
 * SetTask has to precede DoModal, because OnInitDialog starts the worker.
 */
#include "TaskInProgressDlg.h"

#include "areas/kelvarin_ids.h"

#include "kvthreads/WorkerThread.h"

#include <cstdarg>

namespace {

constexpr UINT kClockPeriodMs = 1000;
// The worker is past its task when the dialog ends; this only bounds a
// thread that is still returning.
constexpr DWORD kWorkerEndMs = 5000;

// Last two characters of "00<n>".
CString TwoDigits(int value) {
    // 7 becomes "007" and gives "07"; 123 becomes "00123" and gives "23".
    CString text;
    text.Format("00%d", value);
    return text.Right(2);
}

} // namespace

// Runs the creator's task once, then tells the dialog it may end.
class CTaskInProgressDlg::CTaskThread : public kvthreads::CWorkerThread {
public:
    explicit CTaskThread(CTaskInProgressDlg& dialog) : m_dialog(dialog) {}
    ~CTaskThread() override { Close(kWorkerEndMs); }

    bool HasRun() const { return m_ran; }

protected:
    bool Initialize() override { return true; }
    void Run() override {
        // Set before the callback, so HasRun can tell a task that is already over from one that
        // was not entered.
        m_ran = true;
        if (m_dialog.m_callback)
            m_dialog.m_callback(m_dialog.m_context);
        // Must come before the post: OnClose would take a WM_CLOSE that arrives with the flag
        // unset for the user's, and no second one would follow from here.
        m_dialog.m_finished = 1;
        ::PostMessage(m_dialog.m_hWnd, WM_CLOSE, 0, 0);
    }
    void Uninitialize() override {}

private:
    CTaskInProgressDlg& m_dialog;
    std::atomic<bool> m_ran{false};
};

CTaskInProgressDlg::CTaskInProgressDlg(CWnd* parent) : CDialog(IDD_TASK_IN_PROGRESS, parent) {}

CTaskInProgressDlg::~CTaskInProgressDlg() {
    if (m_thread)
        kvthreads::CWorkerThread::Dispose(std::move(m_thread), kWorkerEndMs);
}

CString CTaskInProgressDlg::FormatElapsed(int seconds) {
    // 3725 seconds give "01:02:05"; 360000 seconds, a hundred hours, give "00:00:00" again.
    return TwoDigits(seconds / 3600) + ":" + TwoDigits((seconds % 3600) / 60) + ":" +
           TwoDigits(seconds % 60);
}

BOOL CTaskInProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_TASK_PROGRESS, this);
    m_title.SubclassDlgItem(IDC_TASK_TITLE, this);
    m_message.SubclassDlgItem(IDC_TASK_MESSAGE, this);
    m_status.SubclassDlgItem(IDC_TASK_STATUS, this);
    m_clock.SubclassDlgItem(IDC_TASK_CLOCK, this);
    m_clock.SetWindowText(FormatElapsed(0));
    m_progress.SetRange(0, 100);
    m_progress.SetStep(10);
    SetTimer(IDC_TASK_CLOCK, kClockPeriodMs);
    m_elapsedSeconds = 0;

    // Both flags are reset before Start, since a short task may set m_finished before Start
    // returns.
    m_finished = 0;
    m_stopRequested = false;
    m_thread = std::make_unique<CTaskThread>(*this);
    // A false Start is not enough to count as aborted: the thread must also not be running and Run
    // must not have been entered.
    if (!m_thread->Start(THREAD_PRIORITY_LOWEST) && !m_thread->IsRunning() && !m_thread->HasRun()) {
        // No worker: the task did not run, which counts as aborted.
        m_resultCode = kResultAbort;
        m_finished = 1;
        PostMessage(WM_CLOSE);
    }
    return TRUE;
}

// Uses window handles, as it is called from the worker. SendMessage returns after the control has
// taken the text, so a local buffer will do; the dialog's thread must not block on the worker
// meanwhile, or both would wait.
void CTaskInProgressDlg::SetLineText(int id, LPCSTR format, va_list args) {
    CString text;
    text.FormatV(format, args);
    ::SendMessage(::GetDlgItem(m_hWnd, id), WM_SETTEXT, 0,
                  reinterpret_cast<LPARAM>(static_cast<LPCSTR>(text)));
}

void CTaskInProgressDlg::SetTitleText(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    SetLineText(IDC_TASK_TITLE, format, args);
    va_end(args);
}

void CTaskInProgressDlg::SetMessageText(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    SetLineText(IDC_TASK_MESSAGE, format, args);
    va_end(args);
}

void CTaskInProgressDlg::SetStatusText(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    SetLineText(IDC_TASK_STATUS, format, args);
    va_end(args);
}

void CTaskInProgressDlg::SetProgressPos(int position) {
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_TASK_PROGRESS), PBM_SETPOS,
                  static_cast<WPARAM>(position), 0);
}

void CTaskInProgressDlg::RequestStop(int resultCode, LPCSTR message, LPCSTR status) {
    // kResultNone keeps an earlier choice: Pause followed by the close box still ends as
    // kResultPause.
    if (resultCode != kResultNone)
        m_resultCode = resultCode;
    m_message.SetWindowText(message);
    m_status.SetWindowText(status);
    // Raised last, so a task that sees it also finds the result code in place.
    m_stopRequested = true;
}

// Pause: the dialog stays until the task has noticed.
void CTaskInProgressDlg::OnOK() {
    RequestStop(kResultPause, "Pausing Process and preparing Data...", "Pausing...");
}

// Cancel and Escape.
void CTaskInProgressDlg::OnCancel() {
    RequestStop(kResultAbort, "Aborting Process...", "Aborting...");
}

void CTaskInProgressDlg::OnClose() {
    KillTimer(IDC_TASK_CLOCK);
    if (m_finished == 1) {
        // A pause and a finished task both give IDOK; the caller tells them apart with
        // GetResultCode.
        EndDialog(m_resultCode == kResultAbort ? IDCANCEL : IDOK);
        return;
    }
    // Closed by the user: the worker's own close ends the dialog.
    RequestStop(kResultNone, "Finalizing Search", "Finalizing...");
}

void CTaskInProgressDlg::OnTimer(UINT_PTR id) {
    if (id != IDC_TASK_CLOCK) {
        CDialog::OnTimer(id);
        return;
    }
    m_clock.SetWindowText(FormatElapsed(m_elapsedSeconds));
    ++m_elapsedSeconds;
    m_progress.StepIt();
}
