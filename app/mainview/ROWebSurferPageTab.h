// A web page tab of the main tabbed view: a child page on template 611 that
// hosts one browser view, which fills it after every resize.
#pragma once

#include "ROWebSurferPage.h"
#include "frame/MainViewLinks.h"

#include "kvui/CPropertySheet.h"

class CROWebSurferPageTab : public CPropertyPage, public IWebSurferPage {
public:
    CROWebSurferPageTab();
    explicit CROWebSurferPageTab(UINT templateId);
    ~CROWebSurferPageTab() override;

    // The tab's window from templateId (low 16 bits) under parent, moved to
    // rect, with its page made inside it under controlId. The result is the
    // dialog window's creation.
    virtual BOOL CreatePage(UINT templateId, CWnd* parent, const RECT& rect, UINT controlId);

    // IWebSurferPage
    int GetBrowserId() const override { return static_cast<int>(m_nControlId); }
    void NavigateTo(const CString& address) override;
    void GoBackOrStop() override;
    void GoForwardOrStop() override;
    void Stop() override;
    void RefreshOrStop() override;
    void Print(BOOL withDialog) override;
    CString GetAddress() const override;
    CString GetTitle() const override;

    // The address the page last sent the browser to; empty when none was.
    CString GetNavigatedAddress() const;
    // The hosted page; null before CreatePage or when the system has no browser.
    CROWebSurferPage* GetPage() const { return m_pPage; }
    BOOL IsSizingGuardSet() const { return m_bSizing; }

    IMainViewFrame* m_pMainFrame = nullptr; // not owned
    CWnd* m_pOwner = nullptr;               // not owned

protected:
    void DoDataExchange(CDataExchange*) override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnShowWindow(BOOL, UINT) override {}

private:
    CROWebSurferPage* m_pPage = nullptr; // a child view: deletes itself with its window
    BOOL m_bSizing = FALSE;
    UINT m_nControlId = 0;
};
