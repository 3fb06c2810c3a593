// One RO search on a thread of its own at the lowest priority, with COM
// initialised there and a data source made on that thread: the partner's
// objects are never called from two threads. Each RO found and the end of
// the search are posted to the form, which adds the rows on its own thread
// and shows any failure of the server there.
#pragma once

#include "ROItemTree.h"
#include "kvthreads/WorkerThread.h"
#include "shell/ROSearchCriteria.h"

#include <atomic>
#include <functional>
#include <memory>

// A date text of the criteria in the user's default locale form; 0 when
// empty or not a date.
DATE ParseSearchDate(const CString& text);
// The text a date is kept as in the criteria; empty for 0.
CString FormatSearchDate(DATE date);

class CROSearchWorker : public kvthreads::CWorkerThread {
public:
    // Made on the worker's thread, released there before COM is.
    using TreeFactory = std::function<std::unique_ptr<CROItemTree>()>;

    // Results go to window as WM_KV_ROSEARCH_RESULT and WM_KV_ROSEARCH_DONE
    // with serial as LPARAM, so a form tells a finished search's late
    // messages from its current one's.
    CROSearchWorker(HWND window, const CROSearchCriteria& criteria, TreeFactory makeTree,
                    LPARAM serial);
    ~CROSearchWorker() override;

    // Starts the search at the lowest priority; false when no thread ran.
    bool StartSearch();
    // Asks the search to end after its current call.
    void RequestStop() { m_stop = 1; }
    // Stops the search and lets it go: it is destroyed when its thread
    // ends, at once when that is within the bound, else by the thread.
    static void StopAndRelease(std::unique_ptr<CROSearchWorker> worker, DWORD milliseconds);

    // The calls of one search on a tree, in the order the server expects;
    // found gets each RO id and says whether to go on.
    static void RunSearch(CROItemTree& tree, const CROSearchCriteria& criteria,
                          const std::function<bool(long)>& found);

protected:
    bool Initialize() override;
    void Run() override;
    void Uninitialize() override;

private:
    HWND m_window;
    const CROSearchCriteria m_criteria;
    TreeFactory m_makeTree;
    const LPARAM m_serial;
    std::atomic<LONG> m_stop{1}; // 1 until the thread is started
    bool m_comInitialised = false;
};
