// The MDI child frame of every document that shows a repair order, and the
// tabbed view of an event file (RO viewer and diagnostics pages, the stored
// tab and the diagnostics layout restored on first display).
#pragma once

#include "FileROViewerOwner.h"
#include "../mainview/KelvarinView.h"
#include "../frame/SpawnMDIFrameWnd.h"

class CChildFrame : public CSpawnMDIChildWnd {
public:
    CChildFrame();
    ~CChildFrame() override;

    void ActivateFrame(int showCmd = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;

    // Child frames that exist now, in the whole process.
    static int GetFrameCount() { return s_frameCount; }
    CDocument* GetShownDocument() const { return m_pDocument; }

private:
    static int s_frameCount;
    CDocument* m_pDocument = nullptr;
    // The main frame's window, not its object: that may be gone first.
    HWND m_hMainFrame;
    BOOL m_bLastModified = FALSE;
    bool m_bStarShown = false;
};

// The text of a child frame in the Window menu.
CString GetChildFrameMenuText(CFrameWnd* frame);

// The tabbed view of an event file.
class CFileOnlyView : public CKelvarinView {
public:
    CFileOnlyView() = default;

    void CreatePages() override;
    void OnInitialUpdate() override;
    void OnSectionsAdded() override;

protected:
    // The RO Viewer tab over the document's sections.
    virtual CWnd* CreateROViewerPage();
    // The diagnostics tab: the document's record list.
    virtual CWnd* CreateDiagnosticsPage();

private:
    CFileROViewerOwner m_roViewerOwner;
};
