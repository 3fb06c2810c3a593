#include "CorvelRORetrieval.h"

#include "CorvelROItemTree.h"

#include "areas/kelvarin_ids.h"

namespace {

// The newest RO first.
constexpr long kSortRoId = 5;

} // namespace

INT_PTR CCorvelRORetrieval::Retrieve(long technician, long orderType) {
    if (m_dialog)
        return -1;
    m_technician = technician;
    m_orderType = orderType;
    CTaskInProgressDlg dialog(nullptr);
    dialog.SetTask(&CCorvelRORetrieval::Callback, this);
    m_dialog = &dialog;
    const INT_PTR result = dialog.DoModal();
    m_dialog = nullptr;
    if (result == IDOK) {
        m_incomplete = m_retrieved != m_total;
    } else if (result == IDCANCEL) {
        Reset();
    }
    return result;
}

void __stdcall CCorvelRORetrieval::Callback(void* context) {
    static_cast<CCorvelRORetrieval*>(context)->Run();
}

void CCorvelRORetrieval::Run() {
    CTaskInProgressDlg* dialog = m_dialog;
    if (!m_tree)
        return;
    if (dialog) {
        dialog->SetTitleText("%s", "Retreiving RO information");
        dialog->SetMessageText("%s", "Establishing connection to Shop Management System...");
        dialog->SetStatusText("%s", " Please Wait...");
        dialog->SetProgressPos(0);
    }
    int progress = 0;
    DWORD shown = ::GetTickCount() - CTaskInProgressDlg::kCountUpdateMs;
    if (m_retrieved == 0) {
        // A new query: nothing of an earlier total may make it look unfinished.
        m_total = 0;
        m_tree->SetSearchStatus(m_orderType);
        m_tree->SetSearchSort(kSortRoId, 0, 0, 1);
        const long first =
            m_technician == -1 ? m_tree->FindOpenROs() : m_tree->FindTechnicianROs(m_technician);
        if (first == 0) {
            ::SendMessage(m_target, WM_KV_CORVEL_RO_LIST_DONE, 0, 0);
            return;
        }
        m_total = m_tree->GetResultCount();
        if (dialog)
            dialog->SetStatusText("%ld records will be retreived...", static_cast<long>(m_total));
        ::SendMessage(m_target, WM_KV_CORVEL_RO_FOUND, static_cast<WPARAM>(first), 0);
    }
    for (;;) {
        const long next = m_tree->GetNextROId();
        if (next != 0)
            ::SendMessage(m_target, WM_KV_CORVEL_RO_FOUND, static_cast<WPARAM>(next), 0);
        if (dialog) {
            progress = (progress + 1) % 100;
            // Each text is a round trip to the dialog's thread: the count is
            // shown as often as a person can read it, and always last.
            const DWORD now = ::GetTickCount();
            const bool stop = dialog->IsStopRequested();
            if (next == 0 || stop || now - shown >= CTaskInProgressDlg::kCountUpdateMs) {
                dialog->SetMessageText("Received %ld of %ld records\r\n Please be patient",
                                       static_cast<long>(m_retrieved), static_cast<long>(m_total));
                dialog->SetProgressPos(progress);
                shown = now;
            }
            if (stop)
                break;
        }
        if (next == 0)
            break;
    }
    ::SendMessage(m_target, WM_KV_CORVEL_RO_LIST_DONE, 0, 0);
}
