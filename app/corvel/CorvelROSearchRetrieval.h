// The Corvel RO search as its form runs it: the criteria put to the item
// tree on the Task In Progress dialog's worker and the ROs found handed one
// by one to the form's window on its own thread. A pause keeps what arrived
// and Resume continues from the tree's position without a new query; every
// new query starts with no total, so that one which finds nothing is
// complete.
#pragma once

#include "TaskInProgressDlg.h"

#include "shell/ROSearchCriteria.h"

#include <windows.h>

#include <atomic>

class CCorvelROItemTree;

class CCorvelROSearchRetrieval {
public:
    // The search kinds of the form's two options.
    static constexpr int kSearchByNumber = 3;
    static constexpr int kSearchCombined = 6;

    // target gets WM_KV_CORVEL_RO_FOUND per RO (it calls RowAdded once the
    // row is in) and WM_KV_CORVEL_RO_LIST_DONE at the end, both sent.
    CCorvelROSearchRetrieval(CCorvelROItemTree* tree, HWND target)
        : m_tree(tree), m_target(target) {}

    // Search Now: a new query with these criteria and order type. IDOK
    // (finished or paused), IDCANCEL (aborted: the caller empties its list),
    // -1 when a search is already running.
    INT_PTR Search(const CROSearchCriteria& criteria, long orderType);
    // Resume: goes on after the last RO received.
    INT_PTR Resume();

    // The list was emptied: nothing is left to resume.
    void Reset() {
        m_received = 0;
        m_total = 0;
        m_incomplete = FALSE;
    }
    void RowAdded() { ++m_received; }
    int GetReceivedCount() const { return m_received; }
    int GetTotal() const { return m_total; }
    BOOL IsIncomplete() const { return m_incomplete; }
    BOOL IsRunning() const { return m_dialog != nullptr; }

private:
    INT_PTR Run();
    static void __stdcall Callback(void* context);
    void Retrieve();
    void PutQuery();

    CCorvelROItemTree* m_tree;
    HWND m_target;
    CROSearchCriteria m_criteria;
    long m_orderType = 0;
    CTaskInProgressDlg* m_dialog = nullptr;
    std::atomic<int> m_received{0};
    std::atomic<int> m_total{0};
    BOOL m_incomplete = FALSE;
};
