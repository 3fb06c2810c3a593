// The Ashgrove RO browser's splitters, pane commands, context menu,
// technician tree and refresh.
#include "AGROBrowserView.h"

#include "AGROSearchView.h"

#include "ROBrowserFrame.h"
#include "ROListColumns.h"
#include "ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "shell/PathFunctions.h"

#include "kvui/CMenu.h"

#include <windowsx.h>

namespace {

// Closest distance in pixels that the vertical splitter may come to the left or right edge; the
// horizontal splitter uses 4 instead.
constexpr int kEdge = 6;

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// --- splitters --------------------------------------------------------------

LRESULT CAGROBrowserView::OnLButtonDown(WPARAM, LPARAM lParam) {
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // 0 means no drag, 1 the vertical splitter that sets the pane width, 2 the horizontal one that
    // sets the preview height. The other mouse handlers depend on this value.
    m_dragState = 0;
    if (m_vSplitter.IsWindowVisible() && m_vRect.PtInRect(pt))
        m_dragState = 1;
    else if (m_hSplitter.IsWindowVisible() && m_hRect.PtInRect(pt))
        m_dragState = 2;
    // Capturing the mouse keeps the moves and the button release coming to this window even when
    // the pointer leaves it.
    if (m_dragState) {
        ::SetCapture(m_hWnd);
        ::SetCursor(m_dragState == 1 ? m_cursorWE : m_cursorNS);
    }
    return 0;
}

// Only the axis being dragged is tested. In a client area 800 wide, x from 7 to 793 is accepted;
// in one 600 high, y from 5 to 595.
BOOL CAGROBrowserView::OutOfRange(CPoint pt) const {
    CRect c;
    GetClientRect(&c);
    if (m_dragState == 1)
        return pt.x <= c.left + kEdge || pt.x >= c.right - kEdge;
    return pt.y >= c.bottom - 4 || pt.y <= c.top + 4;
}

// m_tracker holds the bar drawn last, or is empty. UpdateWindow repaints at once, so the old bar
// is gone before DrawTracker paints the next one.
void CAGROBrowserView::EraseTracker() {
    if (!m_tracker.IsRectEmpty()) {
        ::InvalidateRect(m_hWnd, &m_tracker, TRUE);
        ::UpdateWindow(m_hWnd);
    }
    m_tracker.SetRectEmpty();
}

void CAGROBrowserView::DrawTracker(CPoint pt) {
    // Erasing comes before the range check, so a pointer outside the range leaves no bar on
    // screen.
    EraseTracker();
    if (OutOfRange(pt)) {
        ::MessageBeep(MB_ICONERROR);
        return;
    }
    CRect bar = m_dragState == 1 ? m_vRect : m_hRect;
    if (m_dragState == 1) {
        bar.left = pt.x - 3;
        bar.right = pt.x + 3;
    } else {
        bar.top = pt.y - 2;
        bar.bottom = pt.y + 2;
    }
    DrawSplitterTracker(m_hWnd, bar);
    m_tracker = bar;
}

LRESULT CAGROBrowserView::OnMouseMove(WPARAM, LPARAM lParam) {
    // The coordinates must be read as signed values: while the mouse is captured they turn
    // negative to the left of or above the window.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (m_dragState) {
        ::SetCursor(m_dragState == 1 ? m_cursorWE : m_cursorNS);
        DrawTracker(pt);
    }
    return 0;
}

LRESULT CAGROBrowserView::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    // wParam is the window under the pointer, so child windows keep their own cursors. During a
    // drag OnMouseMove sets the cursor.
    if (reinterpret_cast<HWND>(wParam) != m_hWnd || m_dragState)
        return Default();
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    // The handle is tested first so that visibility is not asked of a splitter that has no window
    // yet.
    const BOOL vShown = m_vSplitter.m_hWnd && m_vSplitter.IsWindowVisible();
    const BOOL hShown = m_hSplitter.m_hWnd && m_hSplitter.IsWindowVisible();
    if (vShown && m_vRect.PtInRect(pt))
        ::SetCursor(m_cursorWE);
    else if (hShown && m_hRect.PtInRect(pt))
        ::SetCursor(m_cursorNS);
    else if (!vShown && !hShown)
        ::SetCursor(m_cursorArrow);
    else
        return Default();
    (void)lParam;
    // TRUE stops further processing, which could replace the cursor just set.
    return TRUE;
}

// Turns the release point into a stored size. Unlike DrawTracker, which only beeps outside the
// range, this pulls the point back inside it, so a release beyond the edge still gives a usable
// layout.
LRESULT CAGROBrowserView::OnLButtonUp(WPARAM, LPARAM lParam) {
    if (!m_dragState)
        return 0;
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ::ReleaseCapture();
    CRect c;
    GetClientRect(&c);
    if (m_dragState == 1) {
        pt.x = std::min(std::max(pt.x, c.left + kEdge), c.right - kEdge);
        // The bar is centred on the pointer, so half its width comes off. In a client area 800
        // wide, a release at 900 is pulled back to 794 and gives a pane width of 791.
        m_paneWidth = pt.x - 3;
    } else {
        pt.y = std::min(pt.y, c.bottom - 4);
        if (pt.y <= c.top + 4)
            pt.y = c.top + 5;
        // Measured up from the bottom edge: in a client area 600 high, a release at y 300 gives a
        // preview height of 298.
        m_previewHeight = c.bottom - pt.y - 2;
    }
    m_dragState = 0;
    EraseTracker();
    // The message asks for a new layout but carries no dimensions, since its lParam is 0.
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    return 0;
}

// --- pane commands ----------------------------------------------------------

LRESULT CAGROBrowserView::OnShowSearchMessage(WPARAM, LPARAM) {
    OnSearchPane();
    return 0;
}

LRESULT CAGROBrowserView::OnShowBrowseMessage(WPARAM, LPARAM) {
    OnBrowsePane();
    return 0;
}

// Does nothing if the search pane is already shown. The mode flags must be set before
// ShowROInPreview runs, because that stores the handle in the selection of whichever mode is
// active.
void CAGROBrowserView::OnSearchPane() {
    if (!m_initialised || (!m_browseMode && m_searchPaneShown))
        return;
    if (m_pSearchView)
        m_pSearchView->SetOwnerView(this);
    m_searchPaneShown = TRUE;
    m_browsePaneShown = FALSE;
    m_browseMode = FALSE;
    m_title.SetWindowText("Closed ROs");
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    m_searchList.SetFocus();
    std::vector<int> widths;
    // Widths are copied from the list being left, so both lists look alike after the switch.
    GetColumnWidths(m_browseList, widths);
    SetColumnWidths(m_searchList, widths);
    m_itemCount = m_searchList.GetItemCount();
    RefreshBars();
    // Each pane remembers its own RO, but the item tree has one current RO, so it must be moved to
    // this pane's. If the tree can no longer select it, both values drop to 0 and the preview is
    // cleared.
    m_currentRO = m_searchSelection;
    if (m_currentRO && !m_pItemTree->SelectRO(m_currentRO))
        m_searchSelection = m_currentRO = 0;
    if (m_searchSelection)
        ShowROInPreview(m_searchSelection);
    else
        ClearPreview();
}

void CAGROBrowserView::OnBrowsePane() {
    if (!m_initialised || (m_browseMode && m_browsePaneShown))
        return;
    m_searchPaneShown = FALSE;
    m_browsePaneShown = TRUE;
    m_browseMode = TRUE;
    m_title.SetWindowText("Open ROs");
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    m_browseList.SetFocus();
    std::vector<int> widths;
    GetColumnWidths(m_searchList, widths);
    SetColumnWidths(m_browseList, widths);
    // The "no items" row is in the control but does not count as an RO.
    m_itemCount = m_placeholder ? 0 : m_browseList.GetItemCount();
    RefreshBars();
    m_currentRO = m_browseSelection;
    if (m_currentRO && !m_pItemTree->SelectRO(m_currentRO))
        m_browseSelection = m_currentRO = 0;
    if (m_browseSelection)
        ShowROInPreview(m_browseSelection);
    else
        ClearPreview();
}

// m_browseMode is left alone, so commands still act on the same list. OnSearchPane and
// OnBrowsePane test the shown flag besides the mode, so the hidden pane can be brought back.
void CAGROBrowserView::OnHidePane() {
    m_searchPaneShown = FALSE;
    m_browsePaneShown = FALSE;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CAGROBrowserView::OnPreviewPane() {
    m_previewShown = !m_previewShown;
    if (m_pPreview && m_pPreview->m_hWnd)
        m_pPreview->ShowWindow(m_previewShown ? SW_SHOW : SW_HIDE);
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CAGROBrowserView::OnUpdatePreview(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_previewShown ? 1 : 0);
}

void CAGROBrowserView::OnUpdateRefresh(CCmdUI* ui) {
    ui->Enable(m_browseMode);
}

// m_expandLabel decides both the menu text and the action: TRUE means the next command expands. An
// item without children takes the collapse branch and leaves the label at expand.
void CAGROBrowserView::OnExpandTree() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    if (m_tree.ItemHasChildren(item) && m_expandLabel) {
        m_tree.Expand(item, TVE_EXPAND);
        m_expandLabel = FALSE;
    } else {
        m_tree.Expand(item, TVE_COLLAPSE);
        m_expandLabel = TRUE;
    }
}

void CAGROBrowserView::UpdateExpandState() {
    HTREEITEM item = m_tree.GetSelectedItem();
    const UINT all = TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_SELECTED;
    // The whole state must equal these three bits, so one further state bit, or one missing,
    // already makes the command offer to expand.
    m_expandLabel = !(item && m_tree.GetItemState(item, 0xFFFF) == all);
}

void CAGROBrowserView::OnOpenSelected() {
    OpenSelectedRO(m_browseMode);
}

LRESULT CAGROBrowserView::OnHelpMessage(WPARAM, LPARAM) {
    ShowHelpTopic("RO_Browser_View.htm");
    return TRUE;
}

LRESULT CAGROBrowserView::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
    HWND target = reinterpret_cast<HWND>(wParam);
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CMenu menu;
    if (!menu.LoadMenu(IDM_ROB_CONTEXT))
        return 0;
    // Index of the submenu to show: 0 for the tree, 1 for other child windows while the search
    // pane is shown, 2 for either list. At -1 no menu appears.
    int sub = -1;
    if (target == m_tree.m_hWnd) {
        sub = 0;
        // Must run before the menu is built, because the item text below is chosen from
        // m_expandLabel.
        UpdateExpandState();
    } else if (target == m_browseList.m_hWnd || target == m_searchList.m_hWnd) {
        sub = 2;
    } else if (::IsChild(m_hWnd, target) && m_searchPaneShown) {
        sub = 1;
    }
    if (sub < 0)
        return 0;
    HMENU popup = ::GetSubMenu(menu, sub);
    if (sub == 0) {
        ::ModifyMenu(popup, 2, MF_BYPOSITION | MF_STRING, ID_ROB_EXPAND,
                     LoadText(m_expandLabel ? IDS_ROB_EXPAND : IDS_ROB_COLLAPSE));
    } else if (sub == 2) {
        CListCtrl& list = VisibleList();
        const BOOL real = HasRealSelection(list);
        // Brings the preview into line with the selected row before a command is chosen. With only
        // the "no items" row selected, the preview stays as it is and Open is greyed.
        if (real)
            ShowROInPreview(RowHandle(m_browseMode, list.GetNextItem(-1, LVNI_SELECTED)));
        ::EnableMenuItem(popup, ID_ROB_OPEN, MF_BYCOMMAND | (real ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(popup, ID_ROBROWSER_SHOW_BROWSE,
                        MF_BYCOMMAND | (m_browseMode ? MF_CHECKED : MF_UNCHECKED));
        ::CheckMenuItem(popup, ID_ROBROWSER_SHOW_SEARCH,
                        MF_BYCOMMAND | (m_browseMode ? MF_UNCHECKED : MF_CHECKED));
        ::CheckMenuItem(popup, ID_ROBROWSER_PREVIEW,
                        MF_BYCOMMAND | (m_previewShown ? MF_CHECKED : MF_UNCHECKED));
        ::EnableMenuItem(popup, ID_ROBROWSER_REFRESH,
                         MF_BYCOMMAND | (m_browseMode ? MF_ENABLED : MF_GRAYED));
    }
    ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
    return 0;
}

// --- technician tree --------------------------------------------------------

void CAGROBrowserView::BuildTechnicianTree() {
    m_tree.DeleteAllItems();
    HTREEITEM root = m_tree.InsertItem(LoadText(IDS_ROB_TREE_ROOT), 3, 3, TVI_ROOT, TVI_LAST);
    // 0 marks the root; technicians carry their own id, which is above 0.
    m_tree.SetItemData(root, 0);
    CWaitCursor wait;
    // If the source does not open, the tree keeps just its root.
    if (!m_pItemTree->OpenTechnicianSource())
        return;
    long id = 0;
    CString name;
    for (BOOL more = m_pItemTree->GetFirstTechnician(&id, &name); more;
         more = m_pItemTree->GetNextTechnician(&id, &name)) {
        // An id of 0 stands for no technician elsewhere in this class, so such entries must not
        // enter the tree.
        if (id <= 0 || name.IsEmpty())
            continue;
        HTREEITEM item = m_tree.InsertItem(name, 4, 4, root, TVI_LAST);
        m_tree.SetItemData(item, static_cast<DWORD_PTR>(id));
    }
}

// Looks only at the direct children of the root, which is where BuildTechnicianTree puts the
// technicians. Returns null when the tree is empty or the id is gone.
HTREEITEM CAGROBrowserView::FindTechnician(long id) const {
    HTREEITEM root = m_tree.GetRootItem();
    for (HTREEITEM item = root ? m_tree.GetChildItem(root) : nullptr; item;
         item = m_tree.GetNextSiblingItem(item))
        if (static_cast<long>(m_tree.GetItemData(item)) == id)
            return item;
    return nullptr;
}

void CAGROBrowserView::FillTechnicianList(long id) {
    ClearROList(TRUE);
    // The fill inserts at m_itemCount, so it has to start from 0 after the list is cleared.
    m_itemCount = 0;
    FillTechnicianROs(id);
    FinishROList(TRUE);
}

void CAGROBrowserView::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateExpandState();
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    // Only the root is ever given children, so an item that has them stands for all open ROs and
    // resets the remembered technician.
    if (m_tree.ItemHasChildren(item)) {
        m_lastTechnician = 0;
        ShowAllOpenROs();
    } else {
        const long id = static_cast<long>(m_tree.GetItemData(item));
        if (IROBrowserOwner* owner = Owner())
            owner->SelectROBrowserTechnician(id);
        ClearROList(TRUE);
        m_lastTechnician = id;
        m_pItemTree->ResetRepairOrder();
        m_itemCount = 0;
        FillTechnicianROs(id);
        FinishROList(TRUE);
    }
    // FinishROList leaves the rows in fill order with no arrow, so the chosen sort is applied
    // again. A column outside the range means nothing has been chosen.
    if (m_sortColumn >= 0 && m_sortColumn < CROListItem::kColumns)
        SortLists(m_sortColumn, m_sortDirections[m_sortColumn]);
}

void CAGROBrowserView::ShowAllOpenROs() {
    m_placeholder = FALSE;
    ClearROList(TRUE);
    if (m_tree.GetRootItem()) {
        {
            CWaitCursor wait;
            m_pItemTree->ResetRepairOrder();
        }
        m_itemCount = 0;
        FillAllOpenROs();
        FinishROList(TRUE);
    }
    // Without a root nothing is filled, and the count comes from the list just emptied.
    m_itemCount = m_placeholder ? 0 : m_browseList.GetItemCount();
    RefreshBars();
}

void CAGROBrowserView::SelectLastTechnician() {
    if (m_tree.GetRootItem()) {
        m_pItemTree->ResetRepairOrder();
        if (HTREEITEM item = FindTechnician(m_lastTechnician)) {
            m_tree.SelectItem(item);
            // Selecting an item that is already selected sends no change notification, so the list
            // is filled here as well instead of relying on OnTreeSelChanged.
            FillTechnicianList(m_lastTechnician);
        }
    }
    m_tree.SetFocus();
}

// Rebuilds the technician tree and the open list, then restores what the user had: expansion,
// technician, sort order and selected RO. All of these are read first, because the rebuild
// destroys the tree items and the row records.
void CAGROBrowserView::OnRefresh() {
    if (!m_browseMode || !m_initialised)
        return;
    CWaitCursor wait;
    HTREEITEM root = m_tree.GetRootItem();
    const BOOL expanded = root && (m_tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    HTREEITEM selected = m_tree.GetSelectedItem();
    // 0 when the root or nothing is selected, which leads to the list of all open ROs below.
    const long technician =
        selected && selected != root ? static_cast<long>(m_tree.GetItemData(selected)) : 0;
    CString roNumber;
    const int row = m_browseList.GetNextItem(-1, LVNI_SELECTED);
    // The handle test keeps the text of the "no items" row from being remembered as an RO number.
    if (row >= 0 && RowHandle(TRUE, row))
        roNumber = m_browseList.GetItemText(row, 0);
    if (IROBrowserOwner* owner = Owner())
        owner->ReimportROBrowserTechnicians();
    BuildTechnicianTree();
    HTREEITEM found = technician ? FindTechnician(technician) : nullptr;
    if (found) {
        FillTechnicianList(technician);
    } else {
        // Selecting the root lists every open RO through the selection handler.
        if (HTREEITEM newRoot = m_tree.GetRootItem())
            m_tree.SelectItem(newRoot);
        ShowAllOpenROs();
    }
    if (expanded && m_tree.GetCount() > 0) {
        m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND);
        // Selecting a child of a collapsed item would unfold its parent, so the technician is
        // selected again only if the root was expanded before.
        if (found)
            m_tree.SelectItem(found);
    }
    if (m_sortColumn >= 0 && m_sortColumn < CROListItem::kColumns)
        SortLists(m_sortColumn, m_sortDirections[m_sortColumn]);
    // Runs after the sort, because sorting moves rows and EnsureVisible needs the final position.
    // The first row with the same number is taken.
    if (!roNumber.IsEmpty()) {
        for (int i = 0; i < m_browseList.GetItemCount(); ++i) {
            if (m_browseList.GetItemText(i, 0).CompareNoCase(roNumber) == 0 && RowHandle(TRUE, i)) {
                m_browseList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED,
                                          LVIS_SELECTED | LVIS_FOCUSED);
                m_browseList.EnsureVisible(i, FALSE);
                ShowROInPreview(RowHandle(TRUE, i));
                break;
            }
        }
    }
}

// Refreshes at once only if this view is active and the idle time has passed. Otherwise the
// request is kept in m_refreshPending until OnActivateView carries it out; several postponed
// requests become one refresh.
void CAGROBrowserView::OnIdleRefresh() {
    IShopMgtApp* app = GetShopMgtApp();
    const BOOL active = m_pOwnerFrame && m_pOwnerFrame->GetActiveView() == this;
    if (active && app && app->IsIdleTimeElapsed())
        OnRefresh();
    else
        m_refreshPending = TRUE;
}

void CAGROBrowserView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    if (activate && m_refreshPending) {
        // Cleared before the refresh, so an activation raised during it does not start a second
        // one.
        m_refreshPending = FALSE;
        OnRefresh();
    }
    CROBrowserView::OnActivateView(activate, activated, deactivated);
}
