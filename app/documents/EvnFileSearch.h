// One search over a folder of event files, run on a worker thread of its own
// at the lowest priority. The worker and the owner share a reference-counted
// state, so the owner may let the search go while the worker still runs: the
// worker then finishes its step, posts nothing more and frees the state
// itself. The worker is never terminated.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <memory>

// Posted to the dialog window.
constexpr UINT WM_EVNSEARCH_SEARCHING = WM_USER + 105; // the current folder changed
constexpr UINT WM_EVNSEARCH_FOUND = WM_USER + 106;     // wParam = the new result's index
constexpr UINT WM_EVNSEARCH_DONE = WM_USER + 107;      // finished, stopped or could not start

enum EvnSearchMode { kMatchAny = 0, kMatchAll = 1, kExactString = 2 };

class CSearchCriteria {
public:
    CString Year, Make, Model, Other, Customer, ROInfo, Symptoms, AllText, Technician;
};

class CEvnSearchResult {
public:
    CString Name, Folder, Size, Modified;
    bool InUse = false; // listed because another holder denies reading it
};

struct EvnFileSearchState;

class CEvnFileSearch {
public:
    CEvnFileSearch(HWND dialog, const CString& lookIn, const CSearchCriteria& criteria,
                   HWND placeholder, int mode, bool includeSubFolders);
    // Stops the search and waits up to 2000 ms; a worker still running then
    // keeps its own reference and posts nothing more.
    ~CEvnFileSearch();
    CEvnFileSearch(const CEvnFileSearch&) = delete;
    CEvnFileSearch& operator=(const CEvnFileSearch&) = delete;

    // Parses the Look In text and starts the worker; false (after message
    // 62432 and the done message) when its folder does not exist.
    bool Start();
    void Stop();
    // True when the worker ended within the wait (or never started).
    bool WaitForWorker(DWORD milliseconds = 2000);
    CString GetCurrentFolder() const;
    bool GetResult(int index, CEvnSearchResult& result) const;
    int GetResultCount() const;
    // The worker's priority, or THREAD_PRIORITY_ERROR_RETURN without one.
    int GetWorkerPriority() const;
    // The folder and pattern Start took from the Look In text.
    CString GetFolder() const;
    CString GetPattern() const;

    // Whether text satisfies criterion in the mode.
    static bool MatchText(int mode, const CString& text, const CString& criterion);

private:
    std::shared_ptr<EvnFileSearchState> m_state;
    kvcom::unique_handle m_thread;
};
