// The browser view inside a web page tab. It navigates only to web pages and
// the configured offline page, and while the user has set the system offline
// only to existing local files; when a page has loaded it tells the tabbed
// view its title (621) and refreshes the main frame's tool bars.
#pragma once

#include "frame/MainViewLinks.h"

#include "kvui/CHtmlView.h"

class CKelvarinSettings;

class CROWebSurferPage : public CHtmlView {
public:
    CROWebSurferPage();
    ~CROWebSurferPage() override;

    // Stores the control id also when the browser could not be made.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void NavigateTo(CString address);
    BOOL IsOnline();
    void OnDocumentComplete(LPCTSTR url) override;

    void OnGoBack();
    void OnGoForward();
    void OnStopLoading();
    void OnRefreshPage();
    void OnCloseTab();
    void OnFileSave();

    const CString& GetStatusText() const { return m_strStatusText; }
    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetCurrentURL() const { return m_strCurrentURL; }
    UINT GetControlId() const { return m_nControlId; }
    BOOL GetOnline() const { return m_bOnline; }

    IMainViewFrame* m_pMainFrame = nullptr; // not owned
    CWnd* m_pOwner = nullptr;               // not owned; gets 621, 12641, 57603
    // Set to TRUE when the page is deleted: a page whose browser could not be
    // made deletes itself with its window, and its creator must know.
    BOOL* m_pDeletedFlag = nullptr;

protected:
    // WinINet's connected state (INTERNET_OPTION_CONNECTED_STATE); FALSE when
    // the query fails.
    virtual BOOL QueryConnectedState(DWORD& state) const;
    // The browser's busy state.
    virtual BOOL IsBrowserBusy() const { return GetBusy(); }

private:
    void OnUpdateAlwaysEnabled(CCmdUI* ui);

    CKelvarinSettings* m_pSettings;
    BOOL m_bOnline = FALSE;
    CString m_strStatusText;
    CString m_strTitle;
    CString m_strCurrentURL;
    UINT m_nControlId = 0;
};
