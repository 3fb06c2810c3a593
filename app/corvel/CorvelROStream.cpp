/*
 * Runs the loop that a retrieval spends its time in: it pulls one RO at a time from a callback,
 * sends it to the window and keeps the task dialog's count current. SendMessage returns only once
 * the window has handled the RO, so a row the handler counts is already in the figure shown next.
 */
#include "CorvelROStream.h"

#include "areas/kelvarin_ids.h"

void ShowRetrievalStart(CTaskInProgressDlg* dialog) {
    if (!dialog)
        return;
    dialog->SetTitleText("%s", "Retreiving RO information");
    dialog->SetMessageText("%s", "Establishing connection to Shop Management System...");
    dialog->SetStatusText("%s", " Please Wait...");
    dialog->SetProgressPos(0);
}

void StreamROs(HWND target, CTaskInProgressDlg* dialog, const std::function<long()>& next,
               const std::atomic<int>& received, const std::atomic<int>& total) {
    int progress = 0;
    // Starts one interval in the past, so that the first pass already shows a count.
    DWORD shown = ::GetTickCount() - CTaskInProgressDlg::kCountUpdateMs;
    for (;;) {
        const long ro = next();
        if (ro != 0)
            ::SendMessage(target, WM_KV_CORVEL_RO_FOUND, static_cast<WPARAM>(ro), 0);
        if (dialog) {
            progress = (progress + 1) % 100;
            // Each text is a round trip to the dialog's thread: the count is
            // shown as often as a person can read it, and always last.
            const DWORD now = ::GetTickCount();
            // Asked after the send, so that an RO already taken from next() still reaches the
            // window; one answer serves both the closing count and the break.
            const bool stop = dialog->IsStopRequested();
            if (ro == 0 || stop || now - shown >= CTaskInProgressDlg::kCountUpdateMs) {
                dialog->SetMessageText("Received %ld of %ld records\r\n Please be patient",
                                       static_cast<long>(received), static_cast<long>(total));
                dialog->SetProgressPos(progress);
                shown = now;
            }
            if (stop)
                break;
        }
        if (ro == 0)
            break;
    }
    ::SendMessage(target, WM_KV_CORVEL_RO_LIST_DONE, 0, 0);
}
