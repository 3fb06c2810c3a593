// What the shop-management classes need of the application and of the main
// frame, as two narrow interfaces the program's own classes implement; the
// browser and documents never reach up into the program's headers.
#pragma once

#include "kvui/kvui.h"

// The application: its list of open shop-management ROs and the walk that
// brings an open document forward.
class IShopMgtApp {
public:
    // RO numbers of the open shop-management documents, newest first.
    virtual void AddOpenShopRO(const CString& roNumber) = 0;
    virtual void RemoveOpenShopRO(const CString& roNumber) = 0;
    virtual BOOL HasOpenShopROs() const = 0;
    virtual BOOL IsShopROInOpenList(const CString&) const { return FALSE; }
    // Normalised paths of the files the open shop-management documents hold.
    virtual void AddOpenShopDocKey(const CString& key) = 0;
    virtual void RemoveOpenShopDocKey(const CString& key) = 0;
    // Kind TRUE: a shop-management document by RO number or file key;
    // FALSE: an event-file document by file key.
    virtual void ActivateOpenDocument(const CString& key, BOOL shopDocuments) = 0;
    // TRUE when the user has left the program alone long enough for a
    // periodic refresh.
    virtual BOOL IsIdleTimeElapsed() const { return FALSE; }
    // An event file opened from disk under this key.
    virtual BOOL IsFileInOpenList(const CString&) const { return FALSE; }
    // The partner's shop-management template opens the event file, or makes
    // a new document when path is null or empty; null when no document came
    // of it.
    virtual CDocument* OpenShopMgtDocument(int /*partner*/, LPCTSTR /*path*/) { return nullptr; }
    // TRUE when start-up found the Ashgrove repair-info viewer.
    virtual BOOL IsRepairInfoViewerInstalled() const { return FALSE; }

protected:
    ~IShopMgtApp() = default;
};

// The partners whose shop-management documents OpenShopMgtDocument opens.
inline constexpr int kShopPartnerAshgrove = 0;
inline constexpr int kShopPartnerCorvel = 1;

// The main frame, as the RO browser frame uses its owner.
class IROBrowserOwner {
public:
    // TRUE while the main frame itself closes every window.
    virtual BOOL IsClosingAll() const = 0;
    virtual void SetROBrowserActive(CFrameWnd* frame) = 0;
    virtual void OnROBrowserClosed(CFrameWnd* frame) = 0;
    // The shop-management save directory, ending with a backslash; may ask
    // the user for one. FALSE when none was obtained.
    virtual BOOL EnsureSaveDirectory(CString& directory) = 0;
    // The browser view's side: the status and tool bars after a list
    // changed, the user bar following the chosen technician, the
    // technicians imported again as users, the preview splitter's place.
    virtual void RefreshROBrowserBars() {}
    virtual void SelectROBrowserTechnician(long) {}
    virtual void ReimportROBrowserTechnicians() {}
    virtual void SetPreviewSplitterRect(int, int, int, int) {}

protected:
    ~IROBrowserOwner() = default;
};

class CROBrowserFrame;

// The main frame, as the shop-management documents and views use it: the
// RO browser frame they reach the partner through, and the tool bar sets of
// their pages.
class IShopMgtFrame {
public:
    // The RO browser frame, or null while none is open.
    virtual CROBrowserFrame* GetROBrowserFrame() const = 0;
    virtual void ShowShopROViewerTabToolbars() = 0;
    virtual void ShowRepairInfoTabToolbars() = 0;
    virtual void ShowServiceInfoTabToolbars() = 0;
    // No document's page: the set the frame shows without one.
    virtual void ShowNoDocumentToolbars() = 0;

protected:
    ~IShopMgtFrame() = default;
};

inline IShopMgtFrame* GetShopMgtFrame() {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<IShopMgtFrame*>(app->m_pMainWnd) : nullptr;
}

// The running application's side, or null (a test process without one).
inline IShopMgtApp* GetShopMgtApp() {
    return dynamic_cast<IShopMgtApp*>(AfxGetApp());
}
