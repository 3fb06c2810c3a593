// The MDI child frame of every document that shows a repair order.
#pragma once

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
