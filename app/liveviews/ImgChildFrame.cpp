/*
 * Counts the image frames through constructor and destructor, and keeps the main frame's document
 * bar and active document in step with activation. OnCreateClient supplies the document that the
 * activation, title and idle handlers read, and each of them copes with its being null.
 */
#include "ImgChildFrame.h"

#include "ImgKelvarinDoc.h"
#include "LiveViewsFrame.h"
#include "frame/FrameMessages.h"
#include "frame/MainFrameDocumentBar.h"

namespace {
// The image frames open in the program; one count for all of them.
int g_openImageFrames = 0;
} // namespace

CImgChildFrame::CImgChildFrame() {
    ++g_openImageFrames;
    // The handle is kept, not the CWnd pointer, so the destructor can ask IsWindow whether the
    // main window still exists.
    if (CWnd* main = AfxGetMainWnd())
        m_hMainWnd = main->m_hWnd;
}

CImgChildFrame::~CImgChildFrame() {
    // The main frame hides its device bars when no child window is left.
    if (--g_openImageFrames == 0 && m_hMainWnd && ::IsWindow(m_hMainWnd))
        ::PostMessageA(m_hMainWnd, WM_KV_CHILD_FRAME_CLOSED, 0, 0);
}

int CImgChildFrame::OpenFrames() {
    return g_openImageFrames;
}

void CImgChildFrame::ActivateFrame(int showCmd) {
    // The constructor has already counted this frame, so 1 means that no other is open.
    CSpawnMDIChildWnd::ActivateFrame(g_openImageFrames == 1 ? SW_SHOWMAXIMIZED : showCmd);
}

BOOL CImgChildFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) {
    m_pDocument = context ? context->m_pCurrentDoc : nullptr;
    return CSpawnMDIChildWnd::OnCreateClient(cs, context);
}

void CImgChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    auto* main = dynamic_cast<ILiveViewsFrame*>(CWnd::FromHandlePermanent(m_hMainWnd));
    if (!main)
        return;
    CDocumentBar* bar = main->GetDocumentBar();
    if (!activate) {
        // Losing activation changes the tab only; the main frame's active document stays until
        // another frame sets it.
        if (bar)
            bar->DeselectDocumentTab(this);
        return;
    }
    if (bar)
        bar->SelectDocumentTab(this);
    if (auto* doc = dynamic_cast<CImgKelvarinDoc*>(m_pDocument)) {
        main->SetActiveImageFrame(doc);
        main->ShowImageViewToolbars();
    } else {
        main->SetActiveDocumentFrame(static_cast<CDocument*>(nullptr));
    }
}

void CImgChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    CSpawnMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    if (m_pDocument && m_pDocument->IsModified())
        SetWindowText(GetWindowText() + "*");
}

LRESULT CImgChildFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    const BOOL modified = m_pDocument && m_pDocument->IsModified();
    // Comparing with the state last seen rebuilds the title when the flag flips, not on every idle
    // pass.
    if (modified != m_bModifiedSeen) {
        m_bModifiedSeen = modified;
        DelayUpdateFrameTitle();
    }
    return CSpawnMDIChildWnd::OnIdleUpdateCmdUI(wParam, lParam);
}
