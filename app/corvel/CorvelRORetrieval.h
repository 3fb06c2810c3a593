// The Corvel RO browser's retrieval of its browse list: the ROs of one
// technician (or all) of the selected order type, fetched on the Task In
// Progress dialog's worker and handed one by one to the view on its own
// thread. A pause keeps what arrived and a later run continues after the
// last RO; an abort or a new query starts from the first record.
#pragma once

#include "TaskInProgressDlg.h"

#include <windows.h>

#include <atomic>

class CCorvelROItemTree;

class CCorvelRORetrieval {
public:
    // target gets WM_KV_CORVEL_RO_FOUND per RO (it calls RowAdded once the
    // row is in) and WM_KV_CORVEL_RO_LIST_DONE at the end, both sent.
    CCorvelRORetrieval(CCorvelROItemTree* tree, HWND target) : m_tree(tree), m_target(target) {}

    // On the user-interface thread: runs the dialog modally until the worker
    // has ended. technician -1 for every technician. IDOK (finished or
    // paused), IDCANCEL (aborted: the caller empties its list), or -1 when a
    // retrieval is already running.
    INT_PTR Retrieve(long technician, long orderType);

    // The list was emptied: the next run is a new query.
    void Reset() {
        m_retrieved = 0;
        m_total = 0;
        m_incomplete = 0;
    }
    void RowAdded() { ++m_retrieved; }

    int GetRetrievedCount() const { return m_retrieved; }
    int GetTotal() const { return m_total; }
    BOOL IsIncomplete() const { return m_incomplete; }
    BOOL IsRunning() const { return m_dialog != nullptr; }

private:
    static void __stdcall Callback(void* context);
    void Run();

    CCorvelROItemTree* m_tree;
    HWND m_target;
    CTaskInProgressDlg* m_dialog = nullptr;
    long m_technician = -1;
    long m_orderType = 0;
    std::atomic<int> m_retrieved{0};
    std::atomic<int> m_total{0};
    BOOL m_incomplete = 0;
};
