// The repair-order browser bases and the Ashgrove integration as start-up and
// the main frame use them. The browsers and documents fill in with the
// shop-management work.
#pragma once

#include "../documents/ChildFrame.h"
#include "../mainview/FileOnlyView.h"
#include "../documents/KelvarinDocArchDoc.h"
#include "../documents/KvServiceFileDocument.h"
#include "ROBrowserSummary.h"

#include <objbase.h>

// Ashgrove LedgerPlus server and its repair-information viewer control.
extern const CLSID CLSID_AshgroveLedgerPlus;
extern const IID IID_IAshgroveLedgerPlus;
extern const IID IID_IAshgroveRIViewer;
inline constexpr char kAshgroveRIViewerProgID[] = "RevUr2.AshgroveRIViewer";

class CROBrowserFrame : public CSpawnMDIChildWnd {
public:
    virtual int GetItemCount() const { return 0; }
    void ShowAndConnect() { ActivateFrame(SW_SHOWMAXIMIZED); }
    virtual BOOL CanConnect() const { return FALSE; }
};

class CAGROBrowserFrame : public CROBrowserFrame {};
class CAGROBrowserView : public CView, public CROBrowserSummaryHolder {
public:
    void OnIdleRefresh() {}
};

// A shop-management document: listed among the application's open
// shop-management documents under its repair-order key while it is open.
class CShopMgtDocument : public CKelvarinDocArchDoc {
public:
    ~CShopMgtDocument() override;
    void SetRODocumentKey(const CString& key);
    const CString& GetRODocumentKey() const { return m_roKey; }
    void OnCloseDocument() override;
    bool IsShopMgtDocument() const override { return true; }
    void OnIdleRefresh() {}

private:
    CString m_roKey;
};

class CAGShopMgtDocument : public CShopMgtDocument {};
class CAGShopMgtView : public CFileOnlyView {};
class CAGFileDocument : public CKvServiceFileDocument {};
class CAGFileOnlyView : public CFileOnlyView {};

// The offer to clean up the repair-order cross-reference files.
class CCrossRefCleanupDlg {
public:
    CCrossRefCleanupDlg() = default;
    // Due when the configured period has passed since the last clean-up;
    // a new time is stored when it is.
    BOOL IsCrossRefCleanupDue();
    INT_PTR DoModal();
};
