// The modal dialog under which a long Corvel task (the browse list's
// retrieval, the RO search) runs on a worker thread of its own: three text
// lines, a progress bar, a running clock, Pause and Cancel. The task polls
// IsStopRequested and returns; the dialog ends only after it has.
#pragma once

#include "kvui/CCommonCtrls.h"
#include "kvui/CDialog.h"
#include "kvui/CEdit.h"

#include <atomic>
#include <memory>

class CTaskInProgressDlg : public CDialog {
public:
    using TaskCallback = void(__stdcall*)(void* context);

    // The shortest time between two updates of a task's running count: each
    // text is a round trip to the dialog's thread.
    static constexpr DWORD kCountUpdateMs = 50;

    // Result codes: what the user last asked for.
    enum { kResultNone = 0, kResultPause = 1, kResultAbort = 2 };

    explicit CTaskInProgressDlg(CWnd* parent = nullptr);
    ~CTaskInProgressDlg() override;
    CTaskInProgressDlg(const CTaskInProgressDlg&) = delete;
    CTaskInProgressDlg& operator=(const CTaskInProgressDlg&) = delete;

    // Before DoModal; a NULL callback makes the dialog close at once.
    void SetTask(TaskCallback callback, void* context) {
        m_callback = callback;
        m_context = context;
    }

    // From the task's thread: printf-formatted texts of the three lines and
    // the progress position, each sent to its control and back.
    void SetTitleText(LPCSTR format, ...);
    void SetMessageText(LPCSTR format, ...);
    void SetStatusText(LPCSTR format, ...);
    void SetProgressPos(int position);
    bool IsStopRequested() const { return m_stopRequested; }

    int GetResultCode() const { return m_resultCode; }
    int GetElapsedSeconds() const { return m_elapsedSeconds; }

    // hh:mm:ss, each part cut to its last two digits.
    static CString FormatElapsed(int seconds);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;

private:
    class CTaskThread;
    void SetLineText(int id, LPCSTR format, va_list args);
    void RequestStop(int resultCode, LPCSTR message, LPCSTR status);

    std::unique_ptr<CTaskThread> m_thread;
    std::atomic<int> m_finished{0};
    std::atomic<bool> m_stopRequested{false};
    TaskCallback m_callback = nullptr;
    void* m_context = nullptr;
    CProgressCtrl m_progress;
    CEdit m_title;
    CEdit m_message;
    CEdit m_status;
    CEdit m_clock;
    int m_elapsedSeconds = 0;
    std::atomic<int> m_resultCode{kResultNone};
};
