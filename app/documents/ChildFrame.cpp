#include "ChildFrame.h"

#include "KelvarinDocArchDoc.h"
#include "frame/MainFrameDocumentBar.h"
#include "frame/FrameMessages.h"
#include "../liveviews/DiagnosticsInfoPage.h"
#include "areas/kelvarin_ids.h"

#include <memory>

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

CKelvarinView* TabbedViewOf(CDocument* doc) {
    if (!doc)
        return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* view = dynamic_cast<CKelvarinView*>(doc->GetNextView(pos)))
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
            if (CKelvarinView* view = TabbedViewOf(m_pDocument))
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

// --- the event file's tabbed view

void CFileOnlyView::CreatePages() {
    if (CWnd* viewer = CreateROViewerPage())
        AddPage(viewer, kPageROViewer, -1);
    if (CWnd* diagnostics = CreateDiagnosticsPage())
        AddPage(diagnostics, kPageDiagnostics, -1);
}

CWnd* CFileOnlyView::CreateDiagnosticsPage() {
    auto* document = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    if (!document)
        return nullptr;
    auto page = std::make_unique<CDiagnosticsInfoPage>(document);
    if (!page->CreatePage(GetTabCtrl()))
        return nullptr;
    return page.release();
}

CWnd* CFileOnlyView::CreateROViewerPage() {
    auto tab = std::make_unique<CFileROViewerPage>(&m_roViewerOwner);
    if (!tab->CreateTab(GetTabCtrl()))
        return nullptr;
    return tab.release();
}

void CFileOnlyView::OnInitialUpdate() {
    // The tab shows the document's own sections; the document's requests go
    // to it while it exists.
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    if (auto* tab = dynamic_cast<CROViewerPageTab*>(m_pROViewerWnd)) {
        m_roViewerOwner.Bind(doc, tab);
        if (doc)
            doc->GetROViewerPage()->LinkWindowTab(tab);
    }
    CKelvarinView::OnInitialUpdate();
    // The file's records are read by now.
    if (auto* diagnostics = dynamic_cast<CDiagnosticsInfoPage*>(m_pDiagnosticsWnd))
        diagnostics->LoadRecords();
    auto* source = dynamic_cast<IRepairOrderDocument*>(GetDocument());
    if (!source)
        return;
    int values[8] = {};
    BOOL visible[2] = {};
    if (m_pDiagnosticsPage && source->GetDiagnosticsLayout(values, visible))
        m_pDiagnosticsPage->SetLayout(values, visible);
    int stored = source->GetStoredTab();
    CKelvarinTabCtrl* tabs = GetTabCtrl();
    if (!tabs || stored == tabs->GetCurSel() || stored < 0 || stored >= GetPageCount())
        return;
    if (CWnd* current = GetPage(tabs->GetCurSel()))
        current->ShowWindow(SW_HIDE);
    tabs->SetCurSel(stored);
    if (CWnd* page = GetPage(stored))
        page->ShowWindow(SW_SHOW);
    // As if the user had chosen the tab.
    NMHDR change{tabs->m_hWnd, static_cast<UINT_PTR>(tabs->GetDlgCtrlID()), TCN_SELCHANGE};
    SendMessage(WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
}

void CFileOnlyView::OnSectionsAdded() {
    if (!m_pROViewerPage)
        return;
    for (int i = 0; i < m_pROViewerPage->GetSectionCount(); ++i) {
        IROSectionWindow* section = m_pROViewerPage->GetSection(i);
        if (!section)
            continue;
        switch (section->GetType()) {
        case 5: // technician
            section->SetState1(FALSE);
            section->SetState2(TRUE);
            section->SetDisplayMode(2);
            break;
        case 0: // vehicle
            section->SetState2(TRUE);
            section->SetDisplayMode(0);
            section->SetState1(TRUE);
            section->SetState3(TRUE);
            break;
        default:
            section->SetState2(TRUE);
            section->SetDisplayMode(0);
            section->SetState1(TRUE);
            break;
        }
    }
}
