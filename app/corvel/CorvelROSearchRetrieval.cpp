#include "CorvelROSearchRetrieval.h"

#include "CorvelROItemTree.h"
#include "CorvelROStream.h"

#include "../shopmgmt/ROSearchWorker.h"
#include "areas/kelvarin_ids.h"

namespace {

// The newest RO first, as the browse list.
constexpr long kSortRoId = 5;

} // namespace

INT_PTR CCorvelROSearchRetrieval::Search(const CROSearchCriteria& criteria, long orderType) {
    if (m_dialog)
        return -1;
    m_criteria = criteria;
    m_orderType = orderType;
    m_received = 0;
    return Run();
}

INT_PTR CCorvelROSearchRetrieval::Resume() {
    return m_dialog ? -1 : Run();
}

INT_PTR CCorvelROSearchRetrieval::Run() {
    CTaskInProgressDlg dialog(nullptr);
    dialog.SetTask(&CCorvelROSearchRetrieval::Callback, this);
    m_dialog = &dialog;
    const INT_PTR result = dialog.DoModal();
    m_dialog = nullptr;
    if (result == IDOK)
        m_incomplete = m_received != m_total;
    else if (result == IDCANCEL)
        m_incomplete = FALSE;
    return result;
}

void __stdcall CCorvelROSearchRetrieval::Callback(void* context) {
    static_cast<CCorvelROSearchRetrieval*>(context)->Retrieve();
}

void CCorvelROSearchRetrieval::PutQuery() {
    CCorvelROItemTree& tree = *m_tree;
    tree.ResetRepairOrder();
    tree.SetSearchKind(m_criteria.m_nSearchType);
    tree.SetSearchSort(kSortRoId, 0, 0, 0);
    // Every order type is a status filter, "All Orders" (0) included.
    tree.SetSearchStatus(m_orderType);
    if (m_criteria.m_nSearchType == kSearchByNumber) {
        tree.SetSearchRONumber(m_criteria.m_nInvoiceNumber);
        return;
    }
    if (m_criteria.m_nSearchType != kSearchCombined)
        return;
    if (!m_criteria.m_strVehicleYear.IsEmpty() || !m_criteria.m_strVehicleMake.IsEmpty() ||
        !m_criteria.m_strEngine.IsEmpty())
        tree.SetSearchVehicle(m_criteria.m_strVehicleYear, m_criteria.m_strVehicleMake,
                              m_criteria.m_strVehicleModel, m_criteria.m_strEngine);
    if (!m_criteria.m_strLicense.IsEmpty())
        tree.SetSearchLicense(m_criteria.m_strLicense);
    if (!m_criteria.m_strSymptom.IsEmpty())
        tree.SetSearchNote(m_criteria.m_strSymptom);
    // The form's own date texts, read as both search forms read them.
    const DATE from = ParseSearchDate(m_criteria.m_strStartDate);
    const DATE to = ParseSearchDate(m_criteria.m_strEndDate);
    if (from != 0)
        tree.SetSearchDateRange(from, to);
}

void CCorvelROSearchRetrieval::Retrieve() {
    CTaskInProgressDlg* dialog = m_dialog;
    if (!m_tree)
        return;
    ShowRetrievalStart(dialog);
    if (m_received == 0) {
        // A new query owes nothing to the last one's total: a query that
        // finds nothing is complete, and Resume does not run it again.
        m_total = 0;
        PutQuery();
        const long first = m_tree->RunSearch(0);
        if (first == 0) {
            ::SendMessage(m_target, WM_KV_CORVEL_RO_LIST_DONE, 0, 0);
            return;
        }
        m_total = m_tree->GetResultCount();
        if (dialog)
            dialog->SetStatusText("%ld records will be retreived", static_cast<long>(m_total));
        ::SendMessage(m_target, WM_KV_CORVEL_RO_FOUND, static_cast<WPARAM>(first), 0);
    }
    StreamROs(
        m_target, dialog, [this] { return m_tree->GetNextSearchResult(); }, m_received, m_total);
}
