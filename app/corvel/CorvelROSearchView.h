// The Corvel RO browser's search form: the shared form over an item tree of
// its own, searching every order type (the one the browser's order-type bar
// names) under the Task In Progress dialog, so that a long result can be
// paused, resumed where it stopped, or abandoned.
#pragma once

#include "CorvelROItemTree.h"
#include "CorvelROSearchRetrieval.h"

#include "../shopmgmt/ROSearchForm.h"

#include <memory>

class CCorvelROBrowserView;

class CCorvelROSearchView : public CROSearchForm {
public:
    explicit CCorvelROSearchView(CWnd* parent);
    ~CCorvelROSearchView() override;

    BOOL OnInitDialog() override;
    void SetOwnerView(CCorvelROBrowserView* view) { m_pOwner = view; }

    // Search Now's second half and the browser's Resume: a new query while
    // no row has arrived, else the paused one goes on after its last row.
    void RunSearch();

    // TRUE after a search that was paused before every record arrived.
    BOOL IsIncomplete() const { return m_pRetrieval && m_pRetrieval->IsIncomplete(); }
    BOOL IsSearchRunning() const { return m_pRetrieval && m_pRetrieval->IsRunning(); }
    int GetResultCount() const { return m_pRetrieval ? m_pRetrieval->GetReceivedCount() : 0; }
    // TRUE until a form of this class starts its first search in the process.
    static BOOL IsFirstDisplay() { return s_firstDisplay; }

protected:
    void OnSearchNow() override;
    BOOL& FirstDisplay() override { return s_firstDisplay; }
    int CriteriaOrderType() override;

private:
    LRESULT OnROFound(WPARAM wParam, LPARAM);
    LRESULT OnSearchDone(WPARAM, LPARAM);

    static BOOL s_firstDisplay;

    std::unique_ptr<CCorvelROItemTree> m_pTree;
    // Made with the window, which its messages go to.
    std::unique_ptr<CCorvelROSearchRetrieval> m_pRetrieval;
    CCorvelROBrowserView* m_pOwner = nullptr;
};
