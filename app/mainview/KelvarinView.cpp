/*
 * Runs a view whose tabs each show one page window. A tab's index is also its page's index in
 * m_pages, so both must be changed together. OnCreate builds the tab control and then the pages,
 * OnInitialUpdate connects them to the document, and OnSize places them. A click on a tab arrives
 * as two notifications, one that hides the pages and one that shows the new page or goes back to
 * m_nCurrentPage; selections made in code go through SelectPage or ActivatePage.
 */
#include "KelvarinView.h"

#include "KelvarinSettings.h"
#include "PathFunctions.h"
#include "ROWebSurferPageTab.h"
#include "frame/MainFrameDocumentBar.h"
#include "documents/KelvarinDocArchDoc.h"
#include "areas/kelvarin_ids.h"

#include <algorithm>

namespace {

constexpr UINT kOpenDocumentCommand = 101;

} // namespace

CKelvarinView::CKelvarinView() {
    MapViewCommands();
}

CKelvarinView::~CKelvarinView() {
    // The window and its timer are gone by now; the pages' windows went with
    // the tab control, their objects go with the array.
    m_pROViewerPage = nullptr;
    m_pDiagnosticsPage = nullptr;
    m_pROViewerWnd = nullptr;
    m_pDiagnosticsWnd = nullptr;
}

// Null when there is no main window or it is not an IMainViewFrame.
IMainViewFrame* CKelvarinView::MainFrame() const {
    return dynamic_cast<IMainViewFrame*>(AfxGetMainWnd());
}

CWnd* CKelvarinView::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

BOOL CKelvarinView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

// The tab control must exist before CreatePages, because AddPage refuses pages without it.
// Returning -1 makes Windows abandon the window's creation; a failed image list only leaves the
// tabs without images.
int CKelvarinView::OnCreate(LPCREATESTRUCT cs) {
    if (CView::OnCreate(cs) == -1)
        return -1;
    m_pTabCtrl = std::make_unique<CKelvarinTabCtrl>();
    if (!m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(),
                            this, IDC_MAIN_TAB))
        return -1;
    if (m_images.Create(IDB_TAB_IMAGES, 21, 0, RGB(191, 191, 191)))
        m_pTabCtrl->SetImageList(&m_images);
    CreatePages();
    UpdatePageToolbars();
    return 0;
}

// Takes ownership of the page once it is in m_pages; on the early return it stays with the caller.
// A stringId of -1 takes the tab's text from the page's window title.
int CKelvarinView::AddPage(CWnd* page, int kind, int stringId) {
    if (!page || !m_pTabCtrl)
        return -1;
    m_pages.emplace_back(page);
    CString text;
    if (stringId == -1) {
        page->GetWindowText(text);
    } else {
        text.LoadString(static_cast<UINT>(stringId));
        if (text.GetLength() > 260)
            text = text.Left(260);
    }
    // The page was just appended, so with two pages already there the third gets index 2 in both
    // the array and the tab control.
    int index = GetPageCount() - 1;
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
    // The kind serves both as the image index and as the value GetPageKind reads back.
    item.iImage = kind;
    item.lParam = kind;
    m_pTabCtrl->InsertItem(index, &item);
    // The first page of each kind is remembered. The interface and window pointers are set as a
    // pair, both null when the page lacks the interface, and they do not own the page.
    if (kind == kPageROViewer && !m_pROViewerPage) {
        m_pROViewerPage = dynamic_cast<IROViewerPage*>(page);
        m_pROViewerWnd = m_pROViewerPage ? page : nullptr;
    } else if (kind == kPageDiagnostics && !m_pDiagnosticsPage) {
        m_pDiagnosticsPage = dynamic_cast<IDiagnosticsPage*>(page);
        m_pDiagnosticsWnd = m_pDiagnosticsPage ? page : nullptr;
    }
    if (page->m_hWnd) {
        page->ModifyStyle(WS_CAPTION, 0);
        page->SendMessage(WM_NCACTIVATE, TRUE);
    }
    return index;
}

void CKelvarinView::HideAllPages() {
    for (auto& page : m_pages)
        if (page && page->m_hWnd)
            page->ShowWindow(SW_HIDE);
}

void CKelvarinView::ShowPage(int index) {
    if (CWnd* page = GetPage(index))
        if (page->m_hWnd)
            page->ShowWindow(SW_SHOW);
}

// Moves the page without resizing it: SWP_NOSIZE makes the two zeros meaningless, and the size
// comes from OnSize. The tool bars are updated last because they follow the kind of the selected
// tab.
void CKelvarinView::ActivatePage(int index) {
    CWnd* page = GetPage(index);
    if (!page || !page->m_hWnd)
        return;
    page->SetWindowPos(nullptr, m_pageRect.left, m_pageRect.top, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOSIZE);
    page->SetFocus();
    m_pTabCtrl->SetCurSel(index);
    m_pTabCtrl->SetCurFocus(index);
    UpdatePageToolbars();
}

// Setting the selection with SetCurSel sends no tab notifications, so the pages are hidden here
// and m_nCurrentPage is recorded here, as the notification handlers do for a click.
void CKelvarinView::SelectPage(int index) {
    HideAllPages();
    m_pTabCtrl->SetCurSel(index);
    ShowPage(index);
    ActivatePage(index);
    m_nCurrentPage = index;
}

void CKelvarinView::UpdatePageToolbars() {
    IMainViewFrame* frame = MainFrame();
    if (!frame || !m_pTabCtrl || !m_pTabCtrl->m_hWnd)
        return;
    // With no tab selected the kind is -1 and no page tool bars are chosen, but the device tool
    // bars are still updated.
    switch (m_pTabCtrl->GetCurSelPageKind()) {
    case kPageROViewer:
        frame->ShowROViewerTabToolbars();
        break;
    case kPageDiagnostics:
        frame->ShowDiagnosticsTabToolbars();
        break;
    case kPageWeb:
        frame->ShowWebSurferTabToolbars();
        break;
    default:
        break;
    }
    frame->UpdateDeviceToolbars();
}

void CKelvarinView::CommitROViewer() {
    if (m_pROViewerPage)
        m_pROViewerPage->CommitEdits();
}

void CKelvarinView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_pSettings = GetAppSettings();
    if (CDocument* doc = GetDocument()) {
        // An RO viewer gets its section ids before OnSectionsAdded sets the sections' states, and
        // is laid out after that. Other pages get the open command, posted, and only when the
        // document has a path.
        for (auto& page : m_pages) {
            if (auto* viewer = dynamic_cast<IROViewerPage*>(page.get())) {
                viewer->SetSectionIds(m_sectionIds);
                OnSectionsAdded();
                viewer->Relayout();
            } else if (!doc->GetPathName().IsEmpty() && page->m_hWnd) {
                page->PostMessage(WM_COMMAND, kOpenDocumentCommand);
            }
        }
    }
    ActivatePage(0);
    m_nCurrentPage = 0;
    if (IMainViewFrame* frame = MainFrame()) {
        if (CDocumentBar* bar = frame->GetDocumentBar()) {
            auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
            // A missing document, or one of another class, counts as not shop and gets 8.
            bool shop = doc && doc->IsShopMgtDocument();
            bar->AddDocumentTab(this, shop ? 0 : 8);
        }
    }
    // OnTimer ends this timer at its first tick; OnDestroy ends it if the window goes earlier.
    m_nStartupTimer = SetTimer(kStartupTimer, kStartupDelayMs, nullptr);
}

void CKelvarinView::OnTimer(UINT_PTR id) {
    if (id != kStartupTimer) {
        CView::OnTimer(id);
        return;
    }
    // One tick: the RO viewer takes the focus once the window settled.
    KillTimer(kStartupTimer);
    m_nStartupTimer = 0;
    // Focus already inside it (an editor the technician opened meanwhile)
    // stays where it is.
    if (m_pTabCtrl && m_pTabCtrl->GetCurSel() == 0 && m_pROViewerWnd && m_pROViewerWnd->m_hWnd &&
        !::IsChild(m_pROViewerWnd->m_hWnd, ::GetFocus()))
        m_pROViewerWnd->SetFocus();
}

// The view keeps no focus for itself while the selected tab has a page window.
void CKelvarinView::OnSetFocus(CWnd* oldWnd) {
    CView::OnSetFocus(oldWnd);
    if (m_pTabCtrl && m_pTabCtrl->m_hWnd)
        if (CWnd* page = GetPage(m_pTabCtrl->GetCurSel()))
            if (page->m_hWnd)
                page->SetFocus();
}

void CKelvarinView::OnDestroy() {
    if (m_nStartupTimer) {
        KillTimer(kStartupTimer);
        m_nStartupTimer = 0;
    }
    // Takes back the tab that OnInitialUpdate added, since the bar was given a pointer to this
    // view. The bar's own window may already be gone when the application closes.
    if (IMainViewFrame* frame = MainFrame())
        if (CDocumentBar* bar = frame->GetDocumentBar())
            if (bar->m_hWnd)
                bar->RemoveDocumentTab(this);
    CView::OnDestroy();
}

void CKelvarinView::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(GetDocument());
    // A zero width or height, as when minimized, leaves the last page rectangle in place.
    if ((doc && doc->m_nLayout == 0) || cx == 0 || cy == 0 || !m_pTabCtrl)
        return;
    m_pTabCtrl->MoveWindow(1, 1, cx - 2, cy - 2);
    CRect client;
    m_pTabCtrl->GetClientRect(&client);
    CRect first;
    int tabHeight =
        m_pTabCtrl->GetItemCount() > 0 && m_pTabCtrl->GetItemRect(0, &first) ? first.Height() : 0;
    // For a view of 800 by 600 the tab control is 798 by 598. With tabs 20 high and no border, the
    // pages get left 3, top 25, right 796 and bottom 596.
    m_pageRect.SetRect(3, tabHeight + 5, client.Width() - 2, client.Height() - 2);
    for (auto& page : m_pages)
        if (page && page->m_hWnd)
            page->MoveWindow(&m_pageRect);
}

BOOL CKelvarinView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == IDC_MAIN_TAB) {
        // FALSE lets the change go ahead. Whether the new page is allowed is decided only after
        // the change, in OnTabSelChange.
        if (hdr->code == TCN_SELCHANGING) {
            HideAllPages();
            *result = FALSE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            OnTabSelChange();
            *result = 0;
            return TRUE;
        }
    }
    return CView::OnNotify(wParam, lParam, result);
}

void CKelvarinView::OnTabSelChange() {
    int sel = m_pTabCtrl->GetCurSel();
    if (CanActivatePage(sel)) {
        ShowPage(sel);
        ActivatePage(sel);
        m_nCurrentPage = sel;
    } else {
        // On a refusal the old tab is selected again, and its page must be shown again because
        // TCN_SELCHANGING hid it.
        m_pTabCtrl->SetCurSel(m_nCurrentPage);
        ShowPage(m_nCurrentPage);
    }
}

BOOL CKelvarinView::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_KV_RECORD_STORED:
        OnRecordStored();
        *result = 0;
        return TRUE;
    case WM_KV_WEB_CLOSE:
        CloseWebPage();
        *result = 0;
        return TRUE;
    // The WPARAM holds the browser id, not a tab index, and the LPARAM a text pointer that may be
    // null.
    case WM_KV_WEB_TITLE:
        OnWebTitle(static_cast<int>(wParam), reinterpret_cast<LPCTSTR>(lParam));
        *result = 0;
        return TRUE;
    case WM_HELP:
        ShowHelpFile(m_hWnd);
        *result = TRUE;
        return TRUE;
    default:
        return CView::OnWndMsg(msg, wParam, lParam, result);
    }
}

int CKelvarinView::SelectedKind() const {
    return m_pTabCtrl && m_pTabCtrl->m_hWnd ? m_pTabCtrl->GetCurSelPageKind() : -1;
}

// --- web page tabs

int CKelvarinView::NextBrowserId() const {
    // The smallest id no web page tab holds: tabs close in any order, so the
    // ids in use need not be in tab order.
    std::vector<int> used;
    for (const auto& page : m_pages)
        if (auto* web = dynamic_cast<IWebSurferPage*>(page.get()))
            used.push_back(web->GetBrowserId());
    // If the first id and the one two above it are in use, the loop stops at the id between them.
    // An id is thus used again once its tab has closed.
    int id = kFirstBrowserId;
    while (std::find(used.begin(), used.end(), id) != used.end())
        ++id;
    return id;
}

void CKelvarinView::AddROWebSurferPage(const CString& address) {
    if (!m_pTabCtrl || m_pTabCtrl->GetItemCount() >= kMaxTabs) {
        AfxMessageBox(IDS_MAX_TABS_OPEN, MB_OK);
        return;
    }
    int id = NextBrowserId();
    // The page stays owned here until its window exists, so a failed creation deletes it and adds
    // no tab.
    auto page = std::make_unique<CROWebSurferPageTab>();
    page->m_pMainFrame = MainFrame();
    page->m_pOwner = this;
    if (!page->CreatePage(IDD_WEB_SURFER_PAGE, m_pTabCtrl.get(), m_pageRect, static_cast<UINT>(id)))
        return;
    // The plain pointer is taken before release, as AddPage owns the page from then on.
    CROWebSurferPageTab* web = page.get();
    int index = AddPage(page.release(), kPageWeb, -1);
    web->NavigateTo(address);
    // The address, cut to 25 characters, stands in the tab until OnWebTitle replaces it with the
    // title, cut to 12.
    m_pTabCtrl->SetTabText(index, address, 25);
    SelectPage(index);
}

// Null when the selected tab is not a web page, so the close and refresh commands then do nothing.
IWebSurferPage* CKelvarinView::GetSelectedWebPage() const {
    if (SelectedKind() != kPageWeb)
        return nullptr;
    return dynamic_cast<IWebSurferPage*>(GetPage(m_pTabCtrl->GetCurSel()));
}

void CKelvarinView::GetWebPageAddress(CString& address) const {
    IWebSurferPage* web = GetSelectedWebPage();
    address = web ? web->GetAddress() : CString(_T("blank"));
}

// The left neighbour is selected first, so the tab being removed is no longer current and
// m_nCurrentPage stays correct. Closing tab 3 of 0 to 4 selects 2, removes item 3 and m_pages[3],
// and moves the old 4 to 3 in both. The window is destroyed before the erase deletes its object.
void CKelvarinView::CloseWebPage() {
    IWebSurferPage* web = GetSelectedWebPage();
    if (!web)
        return;
    web->Stop();
    int index = m_pTabCtrl->GetCurSel();
    SelectPage(index - 1);
    m_pTabCtrl->DeleteItem(index);
    auto it = m_pages.begin() + index;
    if ((*it)->m_hWnd)
        (*it)->DestroyWindow();
    m_pages.erase(it);
}

// Pages are searched by id because tab indexes shift when a tab closes; an id that no page holds
// is ignored.
void CKelvarinView::OnWebTitle(int browserId, LPCTSTR title) {
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* web = dynamic_cast<IWebSurferPage*>(GetPage(i));
        if (web && web->GetBrowserId() == browserId) {
            // A page posts 621 without a text: its title is read from it.
            m_pTabCtrl->SetTabText(i, title ? CString(title) : web->GetTitle(), 12);
            return;
        }
    }
}

// The commands act on the selected tab, which is the one the context menu opened on.
void CKelvarinView::OnTabMenuCommand(UINT id) {
    switch (id) {
    case ID_WEB_REFRESH:
        if (IWebSurferPage* web = GetSelectedWebPage())
            web->RefreshOrStop();
        break;
    case ID_WEB_CLOSETAB:
        CloseWebPage();
        break;
    case ID_WEB_ADD_TO_DEZAVEDIRE: {
        CString address;
        GetWebPageAddress(address);
        AddToDezaveDire(CString(), address);
        break;
    }
    default:
        break;
    }
}

// Without an RO viewer page the address is dropped.
void CKelvarinView::AddToDezaveDire(const CString& name, const CString& address) {
    if (m_pROViewerPage)
        m_pROViewerPage->AddToDezaveDire(name, address);
}

void CKelvarinView::ShowShopToolbars() {
    if (IMainViewFrame* frame = MainFrame())
        frame->ShowROBrowserToolbars();
}
