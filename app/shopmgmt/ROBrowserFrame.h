// The MDI child frame of a partner's RO browser: made on demand by the main
// frame, shown and connected each time the user opens the browser, and
// closed only once every open shop-management document agreed.
#pragma once

#include "ROBrowserView.h"
#include "frame/SpawnMDIFrameWnd.h"

#include <functional>

class CKelvarinSettings;
class CShopMgtDocument;
class IROBrowserOwner;

// TRUE only while the browser frame walks the open shop-management
// documents to close them; their close test reads it.
extern BOOL g_bClosingROBrowser;

class CROBrowserFrame : public CSpawnMDIChildWnd {
public:
    CROBrowserFrame();
    ~CROBrowserFrame() override;

    // Asks every open shop-management document to close; FALSE as soon as
    // one refuses.
    virtual BOOL CloseShopMgtDocuments();
    // The view's answer; FALSE without a view.
    virtual BOOL IsConnected();
    // The framework's creation; partner frames create their view here.
    virtual int OnCreateFrame(LPCREATESTRUCT cs);

    // Shows the view and opens (or refreshes) its data source.
    BOOL ShowAndConnect();
    void SaveWindowPlacement();
    // Gives back the placement stored at the last destruction; a stored
    // text that does not parse leaves the frame as it is.
    void RestoreWindowPlacement();

    void SetOwner(CFrameWnd* owner) { m_pOwner = owner; }
    CFrameWnd* GetOwner() const { return m_pOwner; }
    CROBrowserView* GetView() const { return m_pView; }
    BOOL IsClosing() const { return m_bClosing; }
    int GetItemCount() const { return m_pView ? m_pView->GetItemCount() : 0; }

    BOOL DestroyWindow() override;
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnDestroy() override;
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnClose() override;

protected:
    // The close walk over the open shop documents the filter accepts.
    BOOL CloseDocumentsWhere(const std::function<bool(CShopMgtDocument*)>& accept);

    // The partner frame's view, made in its OnCreateFrame; the view deletes
    // itself with its window.
    CROBrowserView* m_pView = nullptr;
    CFrameWnd* m_pOwner = nullptr;
    CKelvarinSettings* m_pSettings = nullptr;
    BOOL m_bClosing = FALSE;

private:
    IROBrowserOwner* Owner() const;
    void RunCloseRule();
    void OnShowSearchPane();
    void OnShowBrowsePane();
    void OnHidePane() {}
    void OnUpdateShowSearchPane(CCmdUI* ui);
    void OnUpdateShowBrowsePane(CCmdUI* ui);
    void OnUpdateHidePane(CCmdUI* ui);
};
