// The frame of an image document: the only image frame shows maximised, its
// title carries "*" while the document is modified, and the last image frame
// to close tells the main window (WM_USER+100) once.
#pragma once

#include "../frame/SpawnMDIFrameWnd.h"

class CImgChildFrame : public CSpawnMDIChildWnd {
public:
    CImgChildFrame();
    ~CImgChildFrame() override;
    // Image frames open now in the program.
    static int OpenFrames();

    void ActivateFrame(int showCmd = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    // The main frame shows the image's capture bar and title while it is active.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;

private:
    CDocument* m_pDocument = nullptr;
    HWND m_hMainWnd = nullptr;
    BOOL m_bModifiedSeen = FALSE;
};
