#include "AGROBrowserView.h"

#include "AGROSearchView.h"

#include "ROBrowserFrame.h"
#include "ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/SettingsNames.h"
#include "shell/TextFunctions.h"

#include <cmath>

namespace {

constexpr int kHeader = 26;
constexpr int kSplitter = 6;
constexpr char kSpacer[] = "                 "; // 17 blanks under the title
constexpr char kHelpTopic[] = "RO_Browser_View.htm";

int Round(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

CAGROBrowserView::CAGROBrowserView()
    : CROBrowserView(IDD_AG_ROBROWSER), m_pItemTree(std::make_unique<CAGROItemTree>()),
      m_pSettings(GetAppSettings()) {
    m_tracker.SetRectEmpty();
    MapMessage(WM_LBUTTONDOWN, &CAGROBrowserView::OnLButtonDown);
    MapMessage(WM_LBUTTONUP, &CAGROBrowserView::OnLButtonUp);
    MapMessage(WM_MOUSEMOVE, &CAGROBrowserView::OnMouseMove);
    MapMessage(WM_SETCURSOR, &CAGROBrowserView::OnSetCursor);
    MapMessage(WM_CONTEXTMENU, &CAGROBrowserView::OnContextMenuMessage);
    MapMessage(WM_HELP, &CAGROBrowserView::OnHelpMessage);
    MapMessage(WM_KV_ROBROWSER_SHOW_SEARCH, &CAGROBrowserView::OnShowSearchMessage);
    MapMessage(WM_KV_ROBROWSER_SHOW_BROWSE, &CAGROBrowserView::OnShowBrowseMessage);
    MapNotify(TVN_SELCHANGED, IDC_ROB_TREE, &CAGROBrowserView::OnTreeSelChanged);
    MapNotifyRange(NM_CLICK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CAGROBrowserView::OnListClick);
    MapNotifyRange(NM_DBLCLK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CAGROBrowserView::OnListOpen);
    MapNotifyRange(NM_RETURN, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CAGROBrowserView::OnListOpen);
    MapNotifyRange(LVN_KEYDOWN, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CAGROBrowserView::OnListKeyDown);
    MapNotifyRange(LVN_COLUMNCLICK, IDC_ROB_BROWSE_LIST, IDC_ROB_SEARCH_LIST,
                   &CAGROBrowserView::OnColumnClick);
    MapCommand(ID_ROBROWSER_REFRESH, &CAGROBrowserView::OnRefresh);
    MapUpdate(ID_ROBROWSER_REFRESH, &CAGROBrowserView::OnUpdateRefresh);
    MapCommand(ID_ROBROWSER_PREVIEW, &CAGROBrowserView::OnPreviewPane);
    MapUpdate(ID_ROBROWSER_PREVIEW, &CAGROBrowserView::OnUpdatePreview);
    MapCommand(ID_ROBROWSER_SHOW_SEARCH, &CAGROBrowserView::OnSearchPane);
    MapCommand(ID_ROBROWSER_SHOW_BROWSE, &CAGROBrowserView::OnBrowsePane);
    MapCommand(ID_ROBROWSER_HIDE_PANE, &CAGROBrowserView::OnHidePane);
    MapCommand(ID_ROB_EXPAND, &CAGROBrowserView::OnExpandTree);
    MapCommand(ID_ROB_OPEN, &CAGROBrowserView::OnOpenSelected);
}

CAGROBrowserView::~CAGROBrowserView() {
    // The form's search stops before the tree it was given goes.
    m_pSearchView.reset();
    m_crossReference.Map().clear();
}

IROBrowserOwner* CAGROBrowserView::Owner() const {
    return dynamic_cast<IROBrowserOwner*>(m_pOwnerFrame);
}

void CAGROBrowserView::RefreshBars() {
    if (IROBrowserOwner* owner = Owner())
        owner->RefreshROBrowserBars();
}

BOOL CAGROBrowserView::IsConnected() {
    m_connected = m_pItemTree && m_pItemTree->IsAvailable();
    return m_connected;
}

void CAGROBrowserView::LoadState() {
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
    m_paneRatio = pane < 0 ? 0.24 : pane * 0.0001;
    const int preview = m_pSettings->ReadMachineInt(key, kvreg::kPreviewPanePortion, -1);
    m_previewRatio = preview < 0 ? 0.35 : preview * 0.0001;
    m_lastTechnician = m_pSettings->ReadMachineInt(key, kvreg::kLastSelectedTechID, 0);
    LoadColumnCaptions();
    CList<int, int> widths;
    m_pSettings->GetListViewColumnState(widths, m_sortDirections, CROListItem::kColumns,
                                        m_sortColumn);
    m_widths.clear();
    for (POSITION p = widths.GetHeadPosition(); p;)
        m_widths.push_back(widths.GetNext(p));
}

void CAGROBrowserView::SaveState() {
    if (!m_pSettings)
        return;
    if (m_pFrame && !m_pFrame->IsClosing())
        m_pFrame->SaveWindowPlacement();
    const CString& key = m_pSettings->GetShopManagementKey();
    m_pSettings->WriteMachineInt(key, kvreg::kTreeViewState, m_expandLabel ? 1 : 0);
    m_pSettings->WriteMachineInt(key, kvreg::kPreviewPaneEnabled, m_previewShown ? 1 : 0);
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

BOOL CAGROBrowserView::CreatePaneToolBar() {
    if (!m_paneToolBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST,
                                WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS))
        return FALSE;
    m_paneHotImages.Create(IDB_ROB_PANE_HOT, 16, 0, RGB(191, 191, 191));
    m_paneImages.Create(IDB_ROB_PANE, 16, 0, RGB(191, 191, 191));
    m_paneToolBar.SetHotImageList(m_paneHotImages);
    m_paneToolBar.SetImageList(m_paneImages);
    const UINT ids[] = {ID_ROB_PANE_SPACER,       ID_SEPARATOR,           ID_ROBROWSER_SHOW_SEARCH,
                        ID_ROBROWSER_SHOW_BROWSE, ID_ROBROWSER_HIDE_PANE, ID_SEPARATOR};
    const int images[] = {0, 0, 0, 1, 2, 0};
    if (!m_paneToolBar.SetButtons(ids, 6))
        return FALSE;
    for (int i = 0; i < 6; ++i)
        if (ids[i] != ID_SEPARATOR)
            m_paneToolBar.SetButtonInfo(i, ids[i], TBSTYLE_BUTTON | TBSTYLE_AUTOSIZE, images[i]);
    m_paneToolBar.SetButtonText(0, kSpacer);
    m_paneToolBar.SetButtonText(2, LoadText(IDS_ROB_SEARCH));
    m_paneToolBar.SetButtonText(3, LoadText(IDS_ROB_BROWSE));
    m_paneToolBar.SetButtonText(4, "");
    m_paneToolBar.ModifyStyle(TBSTYLE_LIST, TBSTYLE_FLAT);
    CRect place;
    m_toolbarPlace.GetWindowRect(&place);
    ScreenToClient(&place);
    m_paneToolBar.MoveWindow(&place);
    return TRUE;
}

void CAGROBrowserView::ResetSpacerText() {
    // Setting the text again makes the bar measure its buttons anew.
    m_paneToolBar.SetButtonText(0, "");
    m_paneToolBar.SetButtonText(0, kSpacer);
}

BOOL CAGROBrowserView::OpenDataSource() {
    if (m_initialised) {
        m_crossReference.SetOwner(Owner());
        if (!m_crossReference.IsUsable())
            m_crossReference.Prepare();
        PostMessage(WM_SIZE, SIZE_RESTORED, 0);
        ShowWindow(m_crossReference.IsUsable() ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    ShowWindow(SW_HIDE);
    LoadState();
    if (m_pFrame)
        m_pFrame->RestoreWindowPlacement();
    m_vSplitter.Attach(::GetDlgItem(m_hWnd, IDC_ROB_VSPLITTER));
    m_hSplitter.Attach(::GetDlgItem(m_hWnd, IDC_ROB_HSPLITTER));
    m_title.Attach(::GetDlgItem(m_hWnd, IDC_ROB_PANE_TITLE));
    m_toolbarPlace.Attach(::GetDlgItem(m_hWnd, IDC_ROB_PANE_TOOLBAR_PLACE));
    m_tree.Attach(::GetDlgItem(m_hWnd, IDC_ROB_TREE));
    m_browseList.Attach(::GetDlgItem(m_hWnd, IDC_ROB_BROWSE_LIST));
    m_searchList.Attach(::GetDlgItem(m_hWnd, IDC_ROB_SEARCH_LIST));
    ::SetWindowLongPtr(m_tree.m_hWnd, GWL_EXSTYLE, m_tree.GetExStyle() | WS_EX_CLIENTEDGE);
    ::SetWindowPos(m_tree.m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_treeImages.Create(IDB_ROB_TREE, 16, 1, CLR_NONE);
    TreeView_SetImageList(m_tree.m_hWnd, m_treeImages.GetSafeHandle(), TVSIL_NORMAL);
    if (!CreatePaneToolBar())
        return FALSE;
    m_cursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
    m_cursorWE = ::LoadCursor(nullptr, IDC_SIZEWE);
    m_cursorArrow = ::LoadCursor(nullptr, IDC_ARROW);
    m_pSearchView = std::make_unique<CAGROSearchView>(this);
    m_pSearchView->SetItemTree(m_pItemTree.get());
    if (!m_pSearchView->CreateForm())
        m_pSearchView.reset();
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
            one.Format("%s,%ld;", static_cast<LPCTSTR>(m_captions[i]),
                       static_cast<long>(m_widths[i]));
            columns += one;
        }
        if (!columns.IsEmpty())
            columns = columns.Left(columns.GetLength() - 1);
        InsertColumns(m_browseList, columns);
        InsertColumns(m_searchList, columns);
    }
    BuildTechnicianTree();
    if (m_lastTechnician) {
        if (IROBrowserOwner* owner = Owner())
            owner->SelectROBrowserTechnician(m_lastTechnician);
        SelectLastTechnician();
    } else {
        ShowAllOpenROs();
        m_tree.SetFocus();
    }
    {
        CWaitCursor wait;
        if (m_pItemTree->OpenShopSource()) {
            FillPreviewSection(FindPreviewSection(kROWShopInfo));
            SaveShopInfo();
        }
    }
    m_crossReference.SetOwner(Owner());
    m_crossReference.Prepare();
    m_initialised = TRUE;
    m_searchPaneShown = FALSE;
    m_browsePaneShown = TRUE;
    m_browseMode = TRUE;
    m_titleFont.CreateFont(14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    m_title.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont.GetSafeHandle()), TRUE);
    m_title.SetWindowText("Open ROs");
    m_title.ShowWindow(SW_HIDE);
    if (m_sortColumn >= 0 && m_sortColumn < CROListItem::kColumns)
        SortLists(m_sortColumn, m_sortDirections[m_sortColumn]);
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    ShowWindow(m_crossReference.IsUsable() ? SW_SHOW : SW_HIDE);
    return TRUE;
}

void CAGROBrowserView::OnSize(UINT type, int cx, int cy) {
    CROBrowserView::OnSize(type, cx, cy);
    if (m_layoutGuard || !m_initialised || (m_pFrame && m_pFrame->IsClosing()))
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    ++m_layoutGuard;
    if (!m_laidOut) {
        InitPaneSizes(client.Width(), client.Height());
        m_laidOut = TRUE;
    } else {
        AdjustPaneSizes(client.Width(), client.Height());
    }
    RecalcLayout();
    --m_layoutGuard;
}

void CAGROBrowserView::SetSplitterRects(const CRect& c) {
    m_vRect = CRect(m_paneWidth, c.top, m_paneWidth + kSplitter, c.bottom);
    const int left = LeftPaneShown() ? m_paneWidth + kSplitter : c.left;
    m_hRect =
        CRect(left, c.bottom - m_previewHeight - kSplitter, c.right, c.bottom - m_previewHeight);
}

void CAGROBrowserView::InitPaneSizes(int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    if (m_previewShown) {
        const int c = Round(h * m_previewRatio);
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

void CAGROBrowserView::AdjustPaneSizes(int w, int h) {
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
    m_paneRatio = static_cast<double>(m_paneWidth) / w;
    m_previewRatio = static_cast<double>(m_previewHeight) / h;
}

void CAGROBrowserView::RecalcLayout() {
    CRect c;
    GetClientRect(&c);
    CRect list = c;
    ResetSpacerText();
    if (LeftPaneShown()) {
        const CRect pane(c.left, c.top + kHeader, m_vRect.left, c.bottom);
        m_tree.MoveWindow(&pane);
        m_tree.ShowWindow(m_browsePaneShown ? SW_SHOW : SW_HIDE);
        if (m_pSearchView && m_pSearchView->m_hWnd) {
            m_pSearchView->MoveWindow(&pane);
            m_pSearchView->FitToPaneHeight(pane.Height());
            m_pSearchView->ShowWindow(m_searchPaneShown ? SW_SHOW : SW_HIDE);
        }
        m_title.MoveWindow(c.left + 5, c.top + 3, std::min(m_paneWidth, 85) - 5, 23);
        m_title.ShowWindow(SW_SHOW);
        m_toolbarPlace.MoveWindow(c.left, c.top, m_paneWidth, kHeader);
        m_paneToolBar.MoveWindow(c.left, c.top, m_paneWidth, kHeader);
        m_vSplitter.MoveWindow(&m_vRect);
        m_vSplitter.ShowWindow(SW_SHOW);
        list.left = m_vRect.right;
    } else {
        m_title.ShowWindow(SW_HIDE);
        m_vSplitter.ShowWindow(SW_HIDE);
        m_tree.ShowWindow(SW_HIDE);
        if (m_pSearchView && m_pSearchView->m_hWnd)
            m_pSearchView->ShowWindow(SW_HIDE);
        m_toolbarPlace.ShowWindow(SW_HIDE);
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
    CListCtrl& hidden = m_browseMode ? m_searchList : m_browseList;
    hidden.ShowWindow(SW_HIDE);
    shown.MoveWindow(&list);
    shown.ShowWindow(SW_SHOW);
}

void CAGROBrowserView::OnDestroy() {
    if (m_connected && m_initialised) {
        SaveState();
        m_browseRows.clear();
        m_searchRows.clear();
    }
    if (m_initialised) {
        for (CWnd* w :
             std::initializer_list<CWnd*>{&m_vSplitter, &m_hSplitter, &m_title, &m_toolbarPlace,
                                          &m_tree, &m_browseList, &m_searchList})
            w->Detach();
    }
    CROBrowserView::OnDestroy();
}
