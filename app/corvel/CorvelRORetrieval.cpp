#include "CorvelRORetrieval.h"

#include "CorvelROItemTree.h"
#include "CorvelROStream.h"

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
    ShowRetrievalStart(dialog);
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
    StreamROs(
        m_target, dialog, [this] { return m_tree->GetNextROId(); }, m_retrieved, m_total);
}
