#include "ChildFrame.h"

#include "KelvarinDocArchDoc.h"
#include "frame/MainFrameDocumentBar.h"
#include "frame/FrameMessages.h"
#include "TabbedDocumentView.h"
#include "areas/kelvarin_ids.h"

namespace {

// The main frame's side of a child's activation: its document bar and the
// document its commands go to.
CDocumentBar* DocumentBarOf(CWnd* main) {
    auto* link = dynamic_cast<IMainViewFrame*>(main);
    return link ? link->GetDocumentBar() : nullptr;
}

void SetTargetDocument(CWnd* main, CDocument* doc) {
    if (auto* link = dynamic_cast<IMainViewFrame*>(main))
        link->SetActiveDocumentFrame(doc);
}

ITabbedDocumentView* TabbedViewOf(CDocument* doc) {
    if (!doc)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<ITabbedDocumentView*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

void SetDocumentActive(CDocument* doc, BOOL active) {
    if (auto* kv = dynamic_cast<CKelvarinDocArchDoc*>(doc))
        kv->m_bFrameActive = active;
}

} // namespace

int CChildFrame::s_frameCount = 0;

CChildFrame::CChildFrame() {
    CWnd* main = AfxGetMainWnd();
    m_hMainFrame = main ? main->m_hWnd : nullptr;
    ++s_frameCount;
}

CChildFrame::~CChildFrame() {
    // The last document frame gone: the main frame hears it once.
    if (s_frameCount-- == 1 && m_hMainFrame && ::IsWindow(m_hMainFrame))
        ::PostMessage(m_hMainFrame, WM_KV_CHILD_FRAME_CLOSED, 0, 0);
}

void CChildFrame::ActivateFrame(int showCmd) {
    // The only document frame comes up maximised, whatever was asked.
    CSpawnMDIChildWnd::ActivateFrame(s_frameCount == 1 ? SW_SHOWMAXIMIZED : showCmd);
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) {
    if (context)
        m_pDocument = context->m_pCurrentDoc;
    return CSpawnMDIChildWnd::OnCreateClient(cs, context);
}

void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    CSpawnMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    CDocument* doc = GetActiveDocument();
    bool modified = doc && doc->IsModified();
    CString text;
    GetWindowText(text);
    // A title the base left alone still carries the asterisk of last time.
    if (m_bStarShown && text.GetLength() > 0 && text[text.GetLength() - 1] == _T('*'))
        text = text.Left(text.GetLength() - 1);
    if (modified)
        text += _T("*");
    CString shown;
    GetWindowText(shown);
    if (shown != text)
        SetWindowText(text);
    m_bStarShown = modified;
}

LRESULT CChildFrame::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    CDocument* doc = GetActiveDocument();
    BOOL modified = doc && doc->IsModified();
    if (modified != m_bLastModified) {
        m_bLastModified = modified;
        DelayUpdateFrameTitle();
    }
    CSpawnMDIChildWnd::OnIdleUpdateCmdUI(wParam, lParam);
    return 0;
}

void CChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    CWnd* main = AfxGetMainWnd();
    if (activated == this) {
        if (CDocumentBar* bar = DocumentBarOf(main))
            bar->SelectDocumentTab(this);
        if (m_pDocument) {
            SetDocumentActive(m_pDocument, TRUE);
            SetTargetDocument(main, m_pDocument);
            if (ITabbedDocumentView* view = TabbedViewOf(m_pDocument))
                view->UpdatePageToolbars();
        } else {
            SetTargetDocument(main, nullptr);
        }
    } else if (deactivated == this) {
        SetDocumentActive(m_pDocument, FALSE);
        if (CDocumentBar* bar = DocumentBarOf(main))
            bar->DeselectDocumentTab(this);
    }
}

CString GetChildFrameMenuText(CFrameWnd* frame) {
    CDocument* doc = frame ? frame->GetActiveDocument() : nullptr;
    if (!doc)
        return CString();
    if (auto* kv = dynamic_cast<CKelvarinDocArchDoc*>(doc); kv && kv->IsShopMgtDocument())
        return kv->GetTitle();
    CString text;
    frame->GetWindowText(text);
    return text;
}
