/*
 * Sets up the browser form, restores and saves its pane and column state, and places its panes at
 * every resize. The constructor connects messages, notifications and commands to their handlers;
 * the windows behind them are attached or created later, in OpenDataSource. That method does the
 * set-up once and ends by raising m_initialised, which OnSize and OnDestroy test before they touch
 * those windows. A resize works out pane sizes in pixels, turns them into the two splitter
 * rectangles, and RecalcLayout places everything from these. OnDestroy writes the state back while
 * the controls are still attached.
 */
#include "CorvelROBrowserView.h"

#include "CorvelROSearchView.h"

#include "../shopmgmt/ROBrowserFrame.h"
#include "../shopmgmt/ROListColumns.h"
#include "../shopmgmt/ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "areas/style_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"

#include <cmath>

CString g_strCorvelOpenROId;
CString g_strCorvelOpenRONumber;
int g_nCorvelOpenROList = 0;
int g_bCorvelOpenRONew = 0;

namespace {

// Thickness in pixels of both splitters, and also the least width AdjustPaneSizes leaves the left
// pane.
constexpr int kSplitter = 6;

int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// The order types of the bar, in their order, with the tree's status values.
struct OrderTypeEntry {
    UINT text;
    int type;
};
// A row's position and its type are different numbers: row 1 carries type 2 and row 2 carries type
// 1. Code that needs the type must therefore read the combo's item data, not its selection index.
constexpr OrderTypeEntry kOrderTypes[] = {{IDS_CORVEL_ALL_ORDERS, 0},
                                          {IDS_CORVEL_REPAIR_ORDER, 2},
                                          {IDS_CORVEL_ESTIMATE, 1},
                                          {IDS_CORVEL_INVOICED, 4},
                                          {IDS_CORVEL_CANCELED, 16}};
// Counts rows of kOrderTypes, not type values, so moving rows in the table means changing this
// number too.
constexpr int kDefaultOrderTypeIndex = 1; // "Repair Order"

} // namespace

// The item tree exists from construction on, so IsConnected and GetROItemTree can use it before
// the form is set up. The retrieval and the search form need this window and are made in
// OpenDataSource.
CCorvelROBrowserView::CCorvelROBrowserView()
    : CROBrowserView(IDD_AG_ROBROWSER), m_pItemTree(std::make_unique<CCorvelROItemTree>()),
      m_pSettings(GetAppSettings()) {
    m_tracker.SetRectEmpty();
    MapMessage(WM_LBUTTONDOWN, &CCorvelROBrowserView::OnLButtonDown);
    MapMessage(WM_LBUTTONUP, &CCorvelROBrowserView::OnLButtonUp);
    MapMessage(WM_MOUSEMOVE, &CCorvelROBrowserView::OnMouseMove);
    MapMessage(WM_SETCURSOR, &CCorvelROBrowserView::OnSetCursor);
    MapMessage(WM_CONTEXTMENU, &CCorvelROBrowserView::OnContextMenuMessage);
    MapMessage(WM_HELP, &CCorvelROBrowserView::OnHelpMessage);
    MapMessage(WM_KV_ROBROWSER_SHOW_SEARCH, &CCorvelROBrowserView::OnShowSearchMessage);
    MapMessage(WM_KV_ROBROWSER_SHOW_BROWSE, &CCorvelROBrowserView::OnShowBrowseMessage);
    MapMessage(WM_KV_CORVEL_RO_FOUND, &CCorvelROBrowserView::OnAddRetrievedRO);
    MapMessage(WM_KV_CORVEL_RO_LIST_DONE, &CCorvelROBrowserView::OnRetrievalDone);
    MapNotify(TVN_SELCHANGED, IDC_ROB_TREE, &CCorvelROBrowserView::OnTreeSelChanged);
    MapNotify(NM_CLICK, IDC_ROB_TREE, &CCorvelROBrowserView::OnTreeClick);
    // A double click runs the selection's retrieval again.
    MapNotify(NM_DBLCLK, IDC_ROB_TREE, &CCorvelROBrowserView::OnTreeSelChanged);
    // One handler serves both lists, so it has to tell them apart by the notification header. The
    // range relies on the browse list's id not being above the search list's, and would also take
    // in any control numbered between them.
    MapNotifyRange(NM_CLICK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CCorvelROBrowserView::OnListClick);
    MapNotifyRange(NM_DBLCLK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CCorvelROBrowserView::OnListOpen);
    MapNotifyRange(NM_RETURN, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CCorvelROBrowserView::OnListOpen);
    MapNotifyRange(LVN_KEYDOWN, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CCorvelROBrowserView::OnListKeyDown);
    MapNotifyRange(LVN_COLUMNCLICK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CCorvelROBrowserView::OnColumnClick);
    MapCommand(ID_ROBROWSER_REFRESH, &CCorvelROBrowserView::OnRefresh);
    MapUpdate(ID_ROBROWSER_REFRESH, &CCorvelROBrowserView::OnUpdateRefresh);
    MapCommand(ID_ROBROWSER_PREVIEW, &CCorvelROBrowserView::OnPreviewPane);
    MapUpdate(ID_ROBROWSER_PREVIEW, &CCorvelROBrowserView::OnUpdatePreview);
    MapCommand(ID_ROBROWSER_SHOW_SEARCH, &CCorvelROBrowserView::OnSearchPane);
    MapCommand(ID_ROBROWSER_SHOW_BROWSE, &CCorvelROBrowserView::OnBrowsePane);
    MapCommand(ID_ROBROWSER_HIDE_PANE, &CCorvelROBrowserView::OnHidePane);
    MapCommand(ID_ROB_EXPAND, &CCorvelROBrowserView::OnExpandTree);
    MapCommand(ID_ROB_OPEN, &CCorvelROBrowserView::OnOpenSelected);
    MapCommand(ID_CORVEL_RESUME, &CCorvelROBrowserView::OnResume);
    MapUpdate(ID_CORVEL_RESUME, &CCorvelROBrowserView::OnUpdateResume);
}

CCorvelROBrowserView::~CCorvelROBrowserView() {
    // The form goes while the lists its rows went to still stand.
    m_pSearchView.reset();
}

// Looks for an exact match, not a bit mask: 16 finds the cancelled text, while 20 (16 + 4) finds
// nothing and gives an empty string.
CString CCorvelROBrowserView::OrderTypeText(long type) {
    for (const OrderTypeEntry& entry : kOrderTypes)
        if (entry.type == type)
            return LoadText(entry.text);
    return CString();
}

// A cross-cast from the frame to the owner interface. It gives null both when no frame is set and
// when the frame does not implement the interface, so callers test the result.
IROBrowserOwner* CCorvelROBrowserView::Owner() const {
    return dynamic_cast<IROBrowserOwner*>(m_pOwnerFrame);
}

void CCorvelROBrowserView::RefreshBars() {
    if (IROBrowserOwner* owner = Owner())
        owner->RefreshROBrowserBars();
}

BOOL CCorvelROBrowserView::IsConnected() {
    // The answer is kept because OnDestroy reads m_connected, without asking the tree again, to
    // decide whether the state is saved.
    m_connected = m_pItemTree && m_pItemTree->IsAvailable();
    return m_connected;
}

int CCorvelROBrowserView::GetItemCount() {
    // The count follows the pane that is shown, with the browse pane asked first. With the left
    // pane hidden it is 0, even if a list still has rows.
    if (m_browsePaneShown)
        return m_pRetrieval ? m_pRetrieval->GetRetrievedCount() : 0;
    if (m_searchPaneShown)
        return m_searchCount;
    return 0;
}

// 0 has two meanings here: the "all orders" row carries it as its type, and it is also the answer
// when the combo is not attached or has no selection.
int CCorvelROBrowserView::GetSelectedOrderType() {
    if (!m_orderCombo.m_hWnd)
        return 0;
    const int selected = m_orderCombo.GetCurSel();
    return selected < 0 ? 0 : static_cast<int>(m_orderCombo.GetItemData(selected));
}

void CCorvelROBrowserView::LoadState() {
    // Without settings the defaults from the class declaration stay in force.
    if (!m_pSettings)
        return;
    const CString& key = m_pSettings->GetShopManagementKey();
    // Read again, not from the settings' start-up copy: an earlier browser
    // of this run may have written them at its destruction.
    m_expandLabel = m_pSettings->ReadMachineInt(key, kvreg::kTreeViewState,
                                                m_pSettings->GetTreeViewState()) != 0
                        ? TRUE
                        : FALSE;
    m_previewShown = m_pSettings->ReadMachineInt(key, kvreg::kPreviewPaneEnabled,
                                                 m_pSettings->IsPreviewPaneEnabled()) != 0
                         ? TRUE
                         : FALSE;
    const int pane = m_pSettings->ReadMachineInt(key, kvreg::kBrowseSearchPanePortion, -1);
    // Shares are stored in ten-thousandths, so 2400 reads as 0.24. The -1 default marks a value
    // that was never written; a stored 0 is a real 0 and does not bring the default back.
    m_paneRatio = pane < 0 ? 0.24 : pane * 0.0001;
    const int preview = m_pSettings->ReadMachineInt(key, kvreg::kPreviewPanePortion, -1);
    m_previewRatio = preview < 0 ? 0.35 : preview * 0.0001;
    m_lastTechnician = m_pSettings->ReadMachineInt(key, kvreg::kLastSelectedTechID, 0);
    LoadColumnCaptions();
    CList<int, int> widths;
    m_pSettings->GetListViewColumnState(widths, m_sortDirections, CROListItem::kColumns,
                                        m_sortColumn);
    // Rebuilt from empty because OpenDataSource compares the number of widths with the number of
    // captions and adds no columns when they differ.
    m_widths.clear();
    for (POSITION p = widths.GetHeadPosition(); p;)
        m_widths.push_back(widths.GetNext(p));
}

void CCorvelROBrowserView::SaveState() {
    if (!m_pSettings)
        return;
    if (m_pFrame && !m_pFrame->IsClosing())
        m_pFrame->SaveWindowPlacement();
    const CString& key = m_pSettings->GetShopManagementKey();
    m_pSettings->WriteMachineInt(key, kvreg::kTreeViewState, m_expandLabel ? 1 : 0);
    m_pSettings->WriteMachineInt(key, kvreg::kPreviewPaneEnabled, m_previewShown ? 1 : 0);
    // The cast cuts rather than rounds: 0.24567 is stored as 2456 and comes back as 0.2456.
    m_pSettings->WriteMachineInt(key, kvreg::kBrowseSearchPanePortion,
                                 static_cast<long>(m_paneRatio * 10000));
    m_pSettings->WriteMachineInt(key, kvreg::kPreviewPanePortion,
                                 static_cast<long>(m_previewRatio * 10000));
    m_pSettings->WriteMachineInt(key, kvreg::kLastSelectedTechID, m_lastTechnician);
    StoreColumnWidths();
    CList<int, int> widths;
    for (int w : m_widths)
        widths.AddTail(w);
    m_pSettings->SetListViewColumnState(widths, m_sortDirections, CROListItem::kColumns,
                                        m_sortColumn);
}

BOOL CCorvelROBrowserView::CreatePaneToolBar() {
    // The Corvel bar keeps its list-style texts beside the pictures.
    if (!m_paneToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST,
                                WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS))
        return FALSE;
    m_paneHotImages.Create(IDB_ROB_PANE_HOT, 16, 0, RGB(191, 191, 191));
    m_paneImages.Create(IDB_ROB_PANE, 16, 0, RGB(191, 191, 191));
    m_paneToolBar.SetHotImageList(m_paneHotImages);
    m_paneToolBar.SetImageList(m_paneImages);
    const UINT ids[] = {ID_ROBROWSER_SHOW_SEARCH, ID_ROBROWSER_SHOW_BROWSE, ID_SEPARATOR};
    if (!m_paneToolBar.SetButtons(ids, 3))
        return FALSE;
    // Buttons are addressed by position, not by command id, and the last argument is the picture's
    // index in both image lists. The positions must match the order of ids above.
    m_paneToolBar.SetButtonInfo(0, ID_ROBROWSER_SHOW_SEARCH, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, 0);
    m_paneToolBar.SetButtonInfo(1, ID_ROBROWSER_SHOW_BROWSE, TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, 1);
    m_paneToolBar.SetButtonText(0, LoadText(IDS_ROB_SEARCH));
    m_paneToolBar.SetButtonText(1, LoadText(IDS_ROB_BROWSE));
    return TRUE;
}

BOOL CCorvelROBrowserView::CreateOrderTypeBar() {
    if (!m_orderBar.Create(this, IDD_CORVEL_ORDER_TYPE_BAR, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR))
        return FALSE;
    // Its buttons' commands and their update come to this view.
    m_orderBar.SetOwner(this);
    HWND combo = ::GetDlgItem(m_orderBar.m_hWnd, IDC_CORVEL_ORDER_TYPE);
    if (!combo)
        return FALSE;
    m_orderCombo.Attach(combo);
    for (const OrderTypeEntry& entry : kOrderTypes) {
        const int index = m_orderCombo.AddString(LoadText(entry.text));
        // The data goes to the index AddString returned, so text and type stay together wherever
        // the combo places the row.
        m_orderCombo.SetItemData(index, static_cast<DWORD_PTR>(entry.type));
    }
    // SetCurSel sends no CBN_SELCHANGE, so this first choice sets off no selection handler.
    m_orderCombo.SetCurSel(kDefaultOrderTypeIndex);
    m_orderBar.ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CCorvelROBrowserView::OpenDataSource() {
    CWaitCursor wait;
    // Later calls skip the set-up and only try the cross-reference again if it was not usable
    // before. This is how a view hidden by a failed first attempt can still appear.
    if (m_initialised) {
        if (!m_crossRefUsable)
            m_crossRefUsable = PrepareCrossReference();
        // Posted rather than sent, so the layout runs after this method has returned. The zero
        // size does no harm, as OnSize reads the client rectangle itself.
        PostMessage(WM_SIZE, SIZE_RESTORED, 0);
        ShowWindow(m_crossRefUsable ? SW_SHOW : SW_HIDE);
        return m_crossRefUsable;
    }
    ShowWindow(SW_HIDE);
    LoadState();
    if (m_pFrame)
        m_pFrame->RestoreWindowPlacement();
    m_vSplitter.Attach(::GetDlgItem(m_hWnd, IDC_ROB_VSPLITTER));
    m_hSplitter.Attach(::GetDlgItem(m_hWnd, IDC_ROB_HSPLITTER));
    m_tree.Attach(::GetDlgItem(m_hWnd, IDC_ROB_TREE));
    m_browseList.Attach(::GetDlgItem(m_hWnd, IDC_ROB_BROWSE_LIST));
    m_searchList.Attach(::GetDlgItem(m_hWnd, IDC_ROB_SEARCH_LIST));
    // The Ashgrove title and the tool bar's place have no use here.
    for (int id : {IDC_ROB_PANE_TITLE, IDC_ROB_PANE_TOOLBAR_PLACE})
        if (HWND unused = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(unused, SW_HIDE);
    ::SetWindowLongPtr(m_tree.m_hWnd, GWL_EXSTYLE, m_tree.GetExStyle() | WS_EX_CLIENTEDGE);
    ::SetWindowPos(m_tree.m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_treeImages.Create(IDB_ROB_TREE, 16, 1, CLR_NONE);
    TreeView_SetImageList(m_tree.m_hWnd, m_treeImages.GetSafeHandle(), TVSIL_NORMAL);
    if (!CreatePaneToolBar() || !CreateOrderTypeBar())
        return FALSE;
    m_cursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
    m_cursorWE = ::LoadCursor(nullptr, IDC_SIZEWE);
    m_cursorArrow = ::LoadCursor(nullptr, IDC_ARROW);
    // The retrieval is given a bare pointer to the tree. m_pItemTree is declared before
    // m_pRetrieval and so is destroyed after it; keep that order.
    m_pRetrieval = std::make_unique<CCorvelRORetrieval>(m_pItemTree.get(), m_hWnd);
    m_pSearchView = std::make_unique<CCorvelROSearchView>(this);
    if (m_pSearchView->CreateForm()) {
        m_pSearchView->SetDescriptionText(LoadText(IDS_CORVEL_SEARCH_INTRO));
        m_pSearchView->SetNumberOptionText(LoadText(IDS_KV_FIELD_RO_NUMBER));
    } else {
        // The browser works without a search form, which is why RecalcLayout tests the pointer
        // before each use.
        m_pSearchView.reset();
    }
    m_pPreview = std::make_unique<CPreviewPane>();
    if (m_pPreview->Create(this, CRect(0, 0, 0, 0), 0)) {
        m_pPreview->ShowWindow(SW_SHOW);
        m_pPreview->BuildSections();
    }
    m_browseList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_searchList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    if (m_captions.GetSize() == static_cast<INT_PTR>(m_widths.size())) {
        CString columns;
        for (INT_PTR i = 0; i < m_captions.GetSize(); ++i) {
            CString one;
            // Builds one "caption,width;" piece per column, so captions A and B with widths 80 and
            // 120 give "A,80;B,120;". The last semicolon is cut off below.
            one.Format("%s,%ld;", static_cast<LPCTSTR>(m_captions[i]),
                       static_cast<long>(m_widths[i]));
            columns += one;
        }
        if (!columns.IsEmpty())
            columns = columns.Left(columns.GetLength() - 1);
        InsertROListColumns(m_browseList, columns);
        InsertROListColumns(m_searchList, columns);
    }
    BuildTechnicianTree();
    if (m_lastTechnician)
        if (IROBrowserOwner* owner = Owner())
            owner->SelectROBrowserTechnician(m_lastTechnician);
    if (m_pItemTree->OpenShopSource()) {
        m_previewCleared = FALSE;
        if (m_pPreview)
            if (CROWInfo* shop = m_pPreview->FindSection(kROWShopInfo)) {
                FillPreviewSection(*shop);
                SaveShopInfo();
            }
        m_previewCleared = TRUE;
    }
    m_crossRefUsable = PrepareCrossReference();
    // Raised only now that every control is attached; until then OnSize does no layout.
    m_initialised = TRUE;
    m_searchPaneShown = FALSE;
    m_browsePaneShown = TRUE;
    m_browseMode = TRUE;
    SelectLastTechnician();
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    ShowWindow(m_crossRefUsable ? SW_SHOW : SW_HIDE);
    return m_crossRefUsable;
}

void CCorvelROBrowserView::OnSize(UINT type, int cx, int cy) {
    CROBrowserView::OnSize(type, cx, cy);
    // The guard drops size messages that arrive while the panes are being moved. Every path after
    // the increment must reach the decrement, or the layout would stop for good.
    if (m_layoutGuard || !m_initialised || (m_pFrame && m_pFrame->IsClosing()))
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    ++m_layoutGuard;
    // Only the first layout derives pixels from the stored shares; later ones start from the
    // pixels already in use.
    if (!m_laidOut) {
        InitPaneSizes(client.Width(), client.Height());
        m_laidOut = TRUE;
    } else {
        AdjustPaneSizes(client.Width(), client.Height());
    }
    RecalcLayout();
    --m_layoutGuard;
}

// In a client area of 1000 by 700 with a left pane of 245 and a preview of 268, the vertical
// splitter spans 245 to 251 across. The horizontal one starts at 251 and spans 426 to 432 down.
void CCorvelROBrowserView::SetSplitterRects(const CRect& c) {
    m_vRect = CRect(m_paneWidth, c.top, m_paneWidth + kSplitter, c.bottom);
    const int left = LeftPaneShown() ? m_paneWidth + kSplitter : c.left;
    m_hRect =
        CRect(left, c.bottom - m_previewHeight - kSplitter, c.right, c.bottom - m_previewHeight);
}

void CCorvelROBrowserView::InitPaneSizes(int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    if (m_previewShown) {
        const int c = Round(h * m_previewRatio);
        // A difference under 5 pixels keeps the current size; the width below follows the same
        // rule. At width 1010 a share of 0.24 gives 242 and a pane of 245 stays, while at 1000 it
        // gives 240 and is taken.
        if (std::abs(c - m_previewHeight) >= 5)
            m_previewHeight = c;
        m_previewHeight = std::min(std::max(m_previewHeight, 4), h);
    }
    if (LeftPaneShown()) {
        const int c = Round(w * m_paneRatio);
        if (std::abs(c - m_paneWidth) >= 5)
            m_paneWidth = c;
        m_paneWidth = std::min(std::max(m_paneWidth, 6), w);
    }
    CRect client;
    GetClientRect(&client);
    SetSplitterRects(client);
}

void CCorvelROBrowserView::AdjustPaneSizes(int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    // Pixel sizes stay while they fit; only then do the ratios take over.
    if (m_previewShown && m_previewHeight + 4 >= h)
        m_previewHeight = std::max(std::min(Round(h * m_previewRatio), h - 4), 4);
    if (LeftPaneShown() && m_paneWidth + kSplitter >= w)
        m_paneWidth = std::max(std::min(Round(w * m_paneRatio), w - kSplitter), kSplitter);
    CRect client;
    GetClientRect(&client);
    SetSplitterRects(client);
    // The shares follow the pixels: a pane of 240 has 0.24 of a width of 1000, but 0.12 once the
    // view is 2000 wide. SaveState stores these latest shares.
    m_paneRatio = static_cast<double>(m_paneWidth) / w;
    m_previewRatio = static_cast<double>(m_previewHeight) / h;
    // The state is written once, when the view goes: a resize is no reason
    // to rewrite the machine's settings.
}

int CCorvelROBrowserView::PaneHeaderHeight() {
    const DWORD size = static_cast<DWORD>(m_paneToolBar.SendMessage(TB_GETBUTTONSIZE));
    // TB_GETBUTTONSIZE returns the button height in the high word; the 5 is extra space, so
    // buttons 22 high give a header of 27.
    return HIWORD(size) + 5;
}

void CCorvelROBrowserView::RecalcLayout() {
    CRect c;
    GetClientRect(&c);
    // The list starts with the whole client area and is trimmed on the left and at the bottom by
    // the panes that are shown, so hiding a pane gives its room to the list.
    CRect list = c;
    if (LeftPaneShown()) {
        const int barHeight = m_orderBar.m_sizeDefault.cy;
        m_orderBar.MoveWindow(c.left, c.top, m_paneWidth, barHeight);
        m_orderBar.ShowWindow(SW_SHOW);
        const int toolHeight = PaneHeaderHeight();
        m_paneToolBar.MoveWindow(c.left, c.top + barHeight, m_paneWidth, toolHeight);
        m_paneToolBar.ShowWindow(SW_SHOW);
        // The tree and the search form share this rectangle; the two pane flags decide which one
        // is visible.
        const CRect pane(c.left, c.top + barHeight + toolHeight, m_vRect.left, c.bottom);
        m_tree.MoveWindow(&pane);
        m_tree.ShowWindow(m_browsePaneShown ? SW_SHOW : SW_HIDE);
        if (m_pSearchView && m_pSearchView->m_hWnd) {
            m_pSearchView->MoveWindow(&pane);
            m_pSearchView->FitToPaneHeight(pane.Height());
            m_pSearchView->ShowWindow(m_searchPaneShown ? SW_SHOW : SW_HIDE);
        }
        m_vSplitter.MoveWindow(&m_vRect);
        m_vSplitter.ShowWindow(SW_SHOW);
        list.left = m_vRect.right;
    } else {
        m_orderBar.ShowWindow(SW_HIDE);
        m_paneToolBar.ShowWindow(SW_HIDE);
        m_vSplitter.ShowWindow(SW_HIDE);
        m_tree.ShowWindow(SW_HIDE);
        if (m_pSearchView && m_pSearchView->m_hWnd)
            m_pSearchView->ShowWindow(SW_HIDE);
    }
    if (m_previewShown) {
        m_hSplitter.MoveWindow(&m_hRect);
        m_hSplitter.ShowWindow(SW_SHOW);
        if (IROBrowserOwner* owner = Owner())
            owner->SetPreviewSplitterRect(m_hRect.left, m_hRect.top, m_hRect.right, m_hRect.bottom);
        if (m_pPreview && m_pPreview->m_hWnd) {
            const int left = LeftPaneShown() ? m_paneWidth + kSplitter : c.left;
            m_pPreview->MoveWindow(left, m_hRect.bottom, c.right - left, c.bottom - m_hRect.bottom);
            m_pPreview->ShowWindow(SW_SHOW);
        }
        list.bottom = m_hRect.top;
    } else {
        if (m_pPreview && m_pPreview->m_hWnd)
            m_pPreview->ShowWindow(SW_HIDE);
        m_hSplitter.ShowWindow(SW_HIDE);
    }
    CListCtrl& shown = VisibleList();
    // Both lists take the same place, so one is hidden before the other is shown. The choice rests
    // on m_browseMode, not on the pane flags, so a hidden left pane does not change which list is
    // seen.
    CListCtrl& hidden = m_browseMode ? m_searchList : m_browseList;
    hidden.ShowWindow(SW_HIDE);
    shown.MoveWindow(&list);
    shown.ShowWindow(SW_SHOW);
}

void CCorvelROBrowserView::OnDestroy() {
    if (m_initialised) {
        // Comes before the rows are cleared and the controls detached, so that the state is taken
        // from a form that is still whole.
        if (m_connected)
            SaveState();
        m_browseRows.clear();
        m_searchRows.clear();
        m_crossRef.clear();
        // Detach only parts the wrapper objects from their windows. The combo belongs to the
        // order-type bar and the controls below to the dialog, which destroy them as their
        // children.
        m_orderCombo.Detach();
        for (CWnd* w : std::initializer_list<CWnd*>{&m_vSplitter, &m_hSplitter, &m_tree,
                                                    &m_browseList, &m_searchList})
            w->Detach();
    }
    CROBrowserView::OnDestroy();
}
