// A web page tab of the main tabbed view: a browser inside a page window.
// Addresses come from repair orders and partners, so only web pages (and the
// configured offline page) are navigated to.
#pragma once

#include "frame/MainViewLinks.h"

#include "kvui/CHtmlView.h"

class CROWebSurferPageTab : public CWnd, public IWebSurferPage {
public:
    explicit CROWebSurferPageTab(int browserId);
    ~CROWebSurferPageTab() override;

    BOOL Create(CWnd* parent, const CRect& rect, UINT id);

    int GetBrowserId() const override { return m_browserId; }
    void NavigateTo(const CString& address) override;
    void GoBackOrStop() override;
    void GoForwardOrStop() override;
    void Stop() override;
    void RefreshOrStop() override;
    void Print(BOOL withDialog) override;
    CString GetAddress() const override;

    // The address last handed to the browser; empty when none was allowed.
    const CString& GetNavigatedAddress() const { return m_navigated; }
    // The browser, null when the system has none.
    CHtmlView* GetBrowserView() const { return m_browser; }

    void OnSize(UINT type, int cx, int cy) override;

private:
    int m_browserId;
    CString m_navigated;
    CHtmlView* m_browser = nullptr; // a child view: deletes itself with its window
};
