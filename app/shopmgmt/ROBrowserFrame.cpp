/*
 * Runs the window life of a repair order browser: it hosts the partner's view, keeps the view's
 * size and the stored window placement, and tells the owner frame about activation and
 * destruction. Both ways of closing, the system command and WM_CLOSE, meet in RunCloseRule, which
 * destroys the frame at once when no shop repair orders are open and otherwise first asks the user
 * and then each document. CloseDocumentsWhere does that walk and raises g_bClosingROBrowser while
 * a document is being asked. The view pointer is null until a derived frame sets it, so the
 * methods that use the view test it first.
 */
#include "ROBrowserFrame.h"

#include "ShopMgtDocument.h"
#include "ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/TextFunctions.h"

#include <vector>

BOOL g_bClosingROBrowser = FALSE;

namespace {

// Compares pointers and does not touch doc, which may already be deleted when this is asked.
bool IsDocumentOpen(CWinApp& app, CDocument* doc) {
    for (POSITION t = app.GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = app.GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;)
            if (tmpl->GetNextDoc(d) == doc)
                return true;
    }
    return false;
}

} // namespace

CROBrowserFrame::CROBrowserFrame() : m_pSettings(GetAppSettings()) {
    // The main frame names itself again before it shows the frame; until
    // then the main window is the owner.
    m_pOwner = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    MapCommand(ID_ROBROWSER_SHOW_SEARCH, &CROBrowserFrame::OnShowSearchPane);
    MapCommand(ID_ROBROWSER_SHOW_BROWSE, &CROBrowserFrame::OnShowBrowsePane);
    MapCommand(ID_ROBROWSER_HIDE_PANE, &CROBrowserFrame::OnHidePane);
    MapUpdate(ID_ROBROWSER_SHOW_SEARCH, &CROBrowserFrame::OnUpdateShowSearchPane);
    MapUpdate(ID_ROBROWSER_SHOW_BROWSE, &CROBrowserFrame::OnUpdateShowBrowsePane);
    MapUpdate(ID_ROBROWSER_HIDE_PANE, &CROBrowserFrame::OnUpdateHidePane);
}

CROBrowserFrame::~CROBrowserFrame() = default;

// Null both without an owner and when the owner frame does not implement the interface, so each
// caller tests the result.
IROBrowserOwner* CROBrowserFrame::Owner() const {
    return dynamic_cast<IROBrowserOwner*>(m_pOwner);
}

BOOL CROBrowserFrame::IsConnected() {
    return m_pView ? m_pView->IsConnected() : FALSE;
}

int CROBrowserFrame::OnCreate(LPCREATESTRUCT cs) {
    return OnCreateFrame(cs);
}

// A derived frame has to call this before it makes its view, because m_pView is set to null here.
int CROBrowserFrame::OnCreateFrame(LPCREATESTRUCT cs) {
    if (CSpawnMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    m_pView = nullptr;
    return 0;
}

BOOL CROBrowserFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    // The partner frame makes its own view in OnCreateFrame.
    return TRUE;
}

BOOL CROBrowserFrame::ShowAndConnect() {
    if (!m_pView || !m_pView->m_hWnd)
        return FALSE;
    m_pView->ShowWindow(SW_SHOW);
    return m_pView->OpenDataSource();
}

void CROBrowserFrame::SaveWindowPlacement() {
    if (!m_hWnd || !m_pSettings)
        return;
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement fails unless the length is filled in beforehand.
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(m_hWnd, &placement))
        return;
    CString text;
    FormatWindowPlacement(placement, text);
    m_pSettings->SetShopWindowPlacement(text);
}

void CROBrowserFrame::RestoreWindowPlacement() {
    if (!m_hWnd || !m_pSettings)
        return;
    CString text;
    m_pSettings->GetShopWindowPlacement(text);
    WINDOWPLACEMENT placement{};
    if (text.IsEmpty() || !ParseWindowPlacement(text, placement))
        return;
    // Only the position comes back; showing is the main frame's business.
    placement.showCmd = ::IsWindowVisible(m_hWnd) ? SW_SHOWNORMAL : SW_HIDE;
    placement.flags = 0;
    ::SetWindowPlacement(m_hWnd, &placement);
}

// The placement is saved first, while the window handle still exists.
BOOL CROBrowserFrame::DestroyWindow() {
    SaveWindowPlacement();
    m_bClosing = TRUE;
    return CSpawnMDIChildWnd::DestroyWindow();
}

// WM_DESTROY also comes when a parent window is destroyed, which does not pass through
// DestroyWindow above, so the owner is told here.
void CROBrowserFrame::OnDestroy() {
    CSpawnMDIChildWnd::OnDestroy();
    if (IROBrowserOwner* owner = Owner())
        owner->OnROBrowserClosed(this);
}

// The owner frame's active view follows the browser: the browser's view on activation, none on
// deactivation.
void CROBrowserFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CSpawnMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    if (!m_pOwner)
        return;
    if (activate) {
        if (IROBrowserOwner* owner = Owner())
            owner->SetROBrowserActive(this);
        m_pOwner->SetActiveView(m_pView, FALSE);
    } else {
        m_pOwner->SetActiveView(nullptr, TRUE);
    }
}

void CROBrowserFrame::OnSize(UINT type, int cx, int cy) {
    CSpawnMDIChildWnd::OnSize(type, cx, cy);
    // Size messages can arrive during creation, before a derived frame has made the view.
    if (!m_pView || !m_pView->m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_pView->MoveWindow(&client, TRUE);
    m_pView->Invalidate();
}

void CROBrowserFrame::OnSysCommand(UINT id, LPARAM lParam) {
    // Windows uses the low four bits of the command internally, so they are masked off: 0xF063
    // counts as SC_CLOSE, 0xF060.
    if ((id & 0xFFF0) == SC_CLOSE) {
        RunCloseRule();
        return;
    }
    CSpawnMDIChildWnd::OnSysCommand(id, lParam);
}

void CROBrowserFrame::OnClose() {
    RunCloseRule();
}

// Does nothing when the main frame is closing everything, the user says no or a document refuses;
// in these cases the browser stays open.
void CROBrowserFrame::RunCloseRule() {
    IShopMgtApp* app = GetShopMgtApp();
    if (!app || !app->HasOpenShopROs()) {
        DestroyWindow();
        return;
    }
    // While the main frame closes everything it keeps its own order.
    if (IROBrowserOwner* owner = Owner())
        if (owner->IsClosingAll())
            return;
    if (AfxMessageBox(IDS_ROBROWSER_CLOSE_DOCUMENTS, MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // After a refusal the documents closed before it remain closed.
    if (CloseShopMgtDocuments())
        DestroyWindow();
}

BOOL CROBrowserFrame::CloseShopMgtDocuments() {
    return CloseDocumentsWhere([](CShopMgtDocument*) { return true; });
}

// TRUE also when there is nothing to close. The walk stops at the first refusal and does not ask
// the documents after it.
BOOL CROBrowserFrame::CloseDocumentsWhere(const std::function<bool(CShopMgtDocument*)>& accept) {
    CWinApp* winApp = AfxGetApp();
    IShopMgtApp* app = GetShopMgtApp();
    if (!winApp)
        return TRUE;
    // The templates' lists change as documents close: collect them first.
    std::vector<CShopMgtDocument*> documents;
    for (POSITION t = winApp->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = winApp->GetNextDocTemplate(t);
        for (POSITION d = tmpl->GetFirstDocPosition(); d;)
            if (auto* doc = dynamic_cast<CShopMgtDocument*>(tmpl->GetNextDoc(d)))
                if (accept(doc))
                    documents.push_back(doc);
    }
    // Two passes: the first gathers the accepted documents, this one closes them, so closing
    // cannot upset a template's position.
    for (CShopMgtDocument* doc : documents) {
        CFrameWnd* frame = doc->GetFirstFrame();
        if (app)
            app->ActivateOpenDocument(doc->GetRONumber(), TRUE);
        g_bClosingROBrowser = TRUE;
        // A document without a frame has nothing for CanCloseFrame to work on and is asked to save
        // directly.
        const BOOL closes = frame ? doc->CanCloseFrame(frame) : doc->SaveModified();
        if (!closes) {
            // The flag has to be lowered on this way out too, or later close tests would still
            // take the browser for closing.
            g_bClosingROBrowser = FALSE;
            return FALSE;
        }
        // Agreed: a document that did not close itself goes now, before the
        // next one is asked.
        if (IsDocumentOpen(*winApp, doc))
            doc->OnCloseDocument();
    }
    g_bClosingROBrowser = FALSE;
    return TRUE;
}

// Posted, not sent, so the view switches panes after this command handler has returned.
void CROBrowserFrame::OnShowSearchPane() {
    if (m_pView && m_pView->m_hWnd)
        m_pView->PostMessage(WM_KV_ROBROWSER_SHOW_SEARCH, 0, 0);
}

void CROBrowserFrame::OnShowBrowsePane() {
    if (m_pView && m_pView->m_hWnd)
        m_pView->PostMessage(WM_KV_ROBROWSER_SHOW_BROWSE, 0, 0);
}

void CROBrowserFrame::OnUpdateShowSearchPane(CCmdUI* ui) {
    ui->SetCheck(m_pView && m_pView->IsSearchPaneShown() ? 1 : 0);
}

void CROBrowserFrame::OnUpdateShowBrowsePane(CCmdUI* ui) {
    ui->SetCheck(m_pView && m_pView->IsBrowsePaneShown() ? 1 : 0);
}

// Hiding is an action and not a state, so its item shows no check mark.
void CROBrowserFrame::OnUpdateHidePane(CCmdUI* ui) {
    ui->SetCheck(0);
}
