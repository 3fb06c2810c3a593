// The Ashgrove RO browser's search form: the shared form over the
// browser's item tree, searching closed orders on a worker of its own and
// feeding what it finds into the browser's search list.
#pragma once

#include "ROSearchForm.h"
#include "ROSearchWorker.h"

#include <memory>

class CROBrowserView;

class CAGROSearchView : public CROSearchForm {
public:
    explicit CAGROSearchView(CWnd* parent);
    ~CAGROSearchView() override;

    void SetOwnerView(CROBrowserView* view) { m_pOwner = view; }

    BOOL IsSearchRunning() const { return m_pWorker && m_searching; }
    // TRUE until a form of this class starts its first search in the process.
    static BOOL IsFirstDisplay() { return s_firstDisplay; }

protected:
    void OnSearchNow() override;
    BOOL& FirstDisplay() override { return s_firstDisplay; }

private:
    LRESULT OnSearchResult(WPARAM wParam, LPARAM lParam);
    LRESULT OnSearchDone(WPARAM wParam, LPARAM lParam);

    static BOOL s_firstDisplay;

    std::unique_ptr<CROSearchWorker> m_pWorker;
    BOOL m_searching = FALSE;
    LPARAM m_serial = 0;
    CROBrowserView* m_pOwner = nullptr;
    int m_resultCount = 0;
};
