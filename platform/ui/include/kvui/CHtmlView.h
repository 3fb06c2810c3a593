// A view around the system's web browser control ("Shell.Explorer.2"),
// hosted like any ActiveX control and filling the view. Navigation calls go
// to IWebBrowser2; its events (DWebBrowserEvents2) arrive as the virtuals.
// Creation fails cleanly (FALSE from Create) when the browser is missing.
#pragma once

#include "kvui/COleControlSite.h"
#include "kvui/CView.h"

#include <exdisp.h>

class CHtmlView : public CView, public COleEventContainer {
public:
    CHtmlView();
    ~CHtmlView() override;

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;

    // flags: navOpenInNewWindow, navNoHistory, ... (BrowserNavConstants).
    HRESULT Navigate2(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrame = nullptr,
                      LPCTSTR headers = nullptr, LPVOID postData = nullptr, DWORD postLength = 0);
    HRESULT GoBack();
    HRESULT GoForward();
    HRESULT GoHome();
    HRESULT Refresh();
    HRESULT Stop();
    BOOL GetBusy() const;
    CString GetLocationName() const;
    CString GetLocationURL() const;
    READYSTATE GetReadyState() const;
    // Printing through the browser (57607 asks, 57608 does not).
    HRESULT ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in = nullptr,
                   VARIANT* out = nullptr);
    IWebBrowser2* GetBrowser() const { return m_pBrowser; } // borrowed

    // Events
    virtual void OnBeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, BOOL* cancel) {
        (void)url, (void)flags, (void)targetFrame, (void)cancel;
    }
    virtual void OnNavigateComplete2(LPCTSTR) {}
    virtual void OnDocumentComplete(LPCTSTR) {}
    virtual void OnNewWindow2(LPDISPATCH*, BOOL*) {}
    virtual void OnTitleChange(LPCTSTR) {}
    virtual void OnQuit() {}
    virtual void OnNavigateError(LPCTSTR, LPCTSTR, DWORD, BOOL*) {}

    void OnDraw(CDC*) override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnFilePrint();
    void OnFilePrintDirect();

protected:
    static constexpr UINT kBrowserId = 0xE900;
    void EvBeforeNavigate2(IDispatch*, VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT*,
                           VARIANT*, short* cancel);
    void EvNavigateComplete2(IDispatch*, VARIANT* url);
    void EvDocumentComplete(IDispatch*, VARIANT* url);
    void EvNewWindow2(IDispatch** browser, short* cancel);
    void EvTitleChange(BSTR title);
    void EvQuit();
    void EvNavigateError(IDispatch*, VARIANT* url, VARIANT* frame, VARIANT* status, short* cancel);

    CWnd m_wndBrowser;
    IWebBrowser2* m_pBrowser = nullptr; // owned reference
};
