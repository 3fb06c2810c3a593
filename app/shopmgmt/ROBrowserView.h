// The form view of a partner's RO browser: the operations the main frame,
// the browser frame and the partner search forms call, which every partner
// view fills in.
#pragma once

#include "ROBrowserSummary.h"

#include "kvui/CListCtrl.h"
#include "kvui/kvui.h"

class CROBrowserView : public CFormView, public CROBrowserSummaryHolder {
public:
    explicit CROBrowserView(UINT templateId) : CFormView(templateId) {}

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override {
        return CFormView::Create(className, windowName, style, rect, parent, id, context);
    }

    // Rows the last list fill produced (the status bar shows them).
    virtual int GetItemCount() { return 0; }
    // Whether the partner's data source answers.
    virtual BOOL IsConnected() { return FALSE; }
    virtual void ClearROList(BOOL) {}
    virtual void AddROItem(CListCtrl*, int, long, BOOL) {}
    virtual void FinishROList(BOOL) {}
    // Builds the form on the first call, refreshes it on later ones.
    virtual BOOL OpenDataSource() = 0;

    // The list the search forms fill.
    CListCtrl* GetSearchResultList() { return &m_searchList; }
    BOOL IsSearchPaneShown() const { return m_searchPaneShown; }
    BOOL IsBrowsePaneShown() const { return m_browsePaneShown; }

protected:
    CListCtrl m_searchList; // the search results (control 1164 of the forms)
    BOOL m_searchPaneShown = FALSE;
    BOOL m_browsePaneShown = FALSE;
};
