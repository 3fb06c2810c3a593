/*
 * Converts search dates between text and DATE and carries out one search on a worker thread.
 * StartSearch launches the thread, where Run builds the tree, feeds it the criteria through
 * RunSearch and posts each id to the window. The atomic m_stop is shared with the requesting
 * thread and is checked before the search and after each result.
 */
#include "ROSearchWorker.h"

#include "areas/shopmgmt_ids.h"

#include <objbase.h>

DATE ParseSearchDate(const CString& text) {
    if (text.IsEmpty())
        return 0;
    COleDateTime date;
    // A DATE of 0 stands for no date throughout, so text that cannot be parsed counts as absent.
    if (!date.ParseDateTime(text) || date.GetStatus() != COleDateTime::valid)
        return 0;
    return DATE(date);
}

CString FormatSearchDate(DATE date) {
    return date != 0 ? COleDateTime(date).Format() : CString();
}

CROSearchWorker::CROSearchWorker(HWND window, const CROSearchCriteria& criteria,
                                 TreeFactory makeTree, LPARAM serial)
    : m_window(window), m_criteria(criteria), m_makeTree(std::move(makeTree)), m_serial(serial) {}

CROSearchWorker::~CROSearchWorker() {
    // On the thread itself (an abandoned worker) this returns at once.
    Close(0);
}

bool CROSearchWorker::StartSearch() {
    // Must be cleared before the thread starts, because Run skips the search while it is set.
    m_stop = 0;
    return Start(THREAD_PRIORITY_LOWEST);
}

void CROSearchWorker::StopAndRelease(std::unique_ptr<CROSearchWorker> worker, DWORD milliseconds) {
    if (!worker)
        return;
    // The stop is requested before the wait, so the thread can finish within it.
    worker->RequestStop();
    Dispose(std::unique_ptr<kvthreads::CWorkerThread>(worker.release()), milliseconds);
}

bool CROSearchWorker::Initialize() {
    // S_FALSE also counts as success and needs its CoUninitialize; only a real failure must not be
    // balanced.
    const HRESULT hr = ::CoInitialize(nullptr);
    m_comInitialised = SUCCEEDED(hr);
    return true;
}

void CROSearchWorker::Uninitialize() {
    if (m_comInitialised)
        ::CoUninitialize();
    m_comInitialised = false;
}

void CROSearchWorker::Run() {
    HRESULT failure = S_OK;
    if (!m_stop && m_makeTree) {
        std::unique_ptr<CROItemTree> tree = m_makeTree();
        if (tree) {
            RunSearch(*tree, m_criteria, [this](long id) {
                ::PostMessage(m_window, WM_KV_ROSEARCH_RESULT, static_cast<WPARAM>(id), m_serial);
                // A result that arrives after a stop request is still posted, then the loop ends.
                return m_stop == 0;
            });
            failure = tree->TakeHeldError();
        }
    }
    ::PostMessage(m_window, WM_KV_ROSEARCH_DONE, static_cast<WPARAM>(failure), m_serial);
}

void CROSearchWorker::RunSearch(CROItemTree& tree, const CROSearchCriteria& c,
                                const std::function<bool(long)>& found) {
    tree.ResetRepairOrder();
    if (c.m_nOrderType != 0)
        tree.SetSearchStatus(c.m_nOrderType);
    tree.SetSearchSort(4, 1, 0, 0);
    if (c.m_nSearchType == 3) {
        tree.SetSearchKind(3);
        tree.SetSearchRONumber(c.m_nInvoiceNumber);
    } else {
        tree.SetSearchKind(6);
        // The body style is not part of the server's query.
        if (!c.m_strVehicleYear.IsEmpty() || !c.m_strVehicleMake.IsEmpty() ||
            !c.m_strEngine.IsEmpty())
            tree.SetSearchVehicle(c.m_strVehicleYear, c.m_strVehicleMake, c.m_strVehicleModel,
                                  c.m_strEngine);
        if (!c.m_strLicense.IsEmpty())
            tree.SetSearchLicense(c.m_strLicense);
        if (!c.m_strSymptom.IsEmpty())
            tree.SetSearchNote(c.m_strSymptom);
        const DATE from = ParseSearchDate(c.m_strStartDate);
        const DATE to = ParseSearchDate(c.m_strEndDate);
        // CheckCriteria sets both dates or neither, so testing the start is enough.
        if (from != 0)
            tree.SetSearchDateRange(from, to);
    }
    for (long id = tree.RunSearch(0); IsROHandle(id); id = tree.GetNextSearchResult())
        if (!found(id))
            break;
}
