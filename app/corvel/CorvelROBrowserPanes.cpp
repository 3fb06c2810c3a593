// The Corvel RO browser's splitters, pane commands, context menu, technician
// tree, retrieval and refresh.
#include "CorvelROBrowserView.h"

#include "CorvelROSearchView.h"

#include "../shopmgmt/ROBrowserFrame.h"
#include "../shopmgmt/ROListColumns.h"
#include "../shopmgmt/ShopMgtHost.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"

#include "kvui/CMenu.h"

#include <windowsx.h>

namespace {

// Pixels at the left and right of the client area that the vertical splitter may not be dragged
// into.
constexpr int kEdge = 6;

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// --- splitters --------------------------------------------------------------

LRESULT CCorvelROBrowserView::OnLButtonDown(WPARAM, LPARAM lParam) {
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // 0 means no drag, 1 the vertical bar, which changes the pane width, and 2 the horizontal bar,
    // which changes the preview height. Mouse capture keeps the drag alive when the pointer leaves
    // the window.
    m_dragState = 0;
    if (m_vSplitter.IsWindowVisible() && m_vRect.PtInRect(pt))
        m_dragState = 1;
    else if (m_hSplitter.IsWindowVisible() && m_hRect.PtInRect(pt))
        m_dragState = 2;
    if (m_dragState) {
        ::SetCapture(m_hWnd);
        ::SetCursor(m_dragState == 1 ? m_cursorWE : m_cursorNS);
    }
    return 0;
}

// The limits themselves are already out of range: in a client area 800 wide starting at 0, x = 6
// and x = 794 are refused, while 7 to 793 are accepted. The horizontal bar uses 4 pixels instead
// of kEdge.
BOOL CCorvelROBrowserView::OutOfRange(CPoint pt) const {
    CRect c;
    GetClientRect(&c);
    if (m_dragState == 1)
        return pt.x <= c.left + kEdge || pt.x >= c.right - kEdge;
    return pt.y >= c.bottom - 4 || pt.y <= c.top + 4;
}

void CCorvelROBrowserView::EraseTracker() {
    // Repaints at once instead of waiting for the next paint message, so the old bar is gone
    // before DrawTracker draws a new one.
    if (!m_tracker.IsRectEmpty()) {
        ::InvalidateRect(m_hWnd, &m_tracker, TRUE);
        ::UpdateWindow(m_hWnd);
    }
    m_tracker.SetRectEmpty();
}

void CCorvelROBrowserView::DrawTracker(CPoint pt) {
    EraseTracker();
    // The old bar is already erased at this point, so out of range no bar is visible and m_tracker
    // stays empty.
    if (OutOfRange(pt)) {
        ::MessageBeep(MB_ICONERROR);
        return;
    }
    CRect bar = m_dragState == 1 ? m_vRect : m_hRect;
    if (m_dragState == 1) {
        // A 6-pixel bar centred on the pointer: x = 200 covers 197 to 203. OnLButtonUp uses the
        // same offsets, so the pane ends where the bar was shown.
        bar.left = pt.x - 3;
        bar.right = pt.x + 3;
    } else {
        bar.top = pt.y - 2;
        bar.bottom = pt.y + 2;
    }
    DrawSplitterTracker(m_hWnd, bar);
    m_tracker = bar;
}

LRESULT CCorvelROBrowserView::OnMouseMove(WPARAM, LPARAM lParam) {
    if (m_dragState) {
        ::SetCursor(m_dragState == 1 ? m_cursorWE : m_cursorNS);
        DrawTracker(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    }
    return 0;
}

LRESULT CCorvelROBrowserView::OnSetCursor(WPARAM wParam, LPARAM) {
    // Child windows set their own cursors, and during a drag OnMouseMove does it.
    if (reinterpret_cast<HWND>(wParam) != m_hWnd || m_dragState)
        return Default();
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    const BOOL vShown = m_vSplitter.m_hWnd && m_vSplitter.IsWindowVisible();
    const BOOL hShown = m_hSplitter.m_hWnd && m_hSplitter.IsWindowVisible();
    if (vShown && m_vRect.PtInRect(pt))
        ::SetCursor(m_cursorWE);
    else if (hShown && m_hRect.PtInRect(pt))
        ::SetCursor(m_cursorNS);
    else
        return Default();
    return TRUE;
}

LRESULT CCorvelROBrowserView::OnLButtonUp(WPARAM, LPARAM lParam) {
    if (!m_dragState)
        return 0;
    CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ::ReleaseCapture();
    CRect c;
    GetClientRect(&c);
    if (m_dragState == 1) {
        // A release outside the limits is clamped here, not discarded: x = -20 becomes 6 with a
        // left edge of 0, and the pane gets a width of 3.
        pt.x = std::min(std::max(pt.x, c.left + kEdge), c.right - kEdge);
        m_paneWidth = pt.x - 3;
    } else {
        pt.y = std::min(pt.y, c.bottom - 4);
        if (pt.y <= c.top + 4)
            pt.y = c.top + 5;
        // The preview begins at the lower edge of the bar, 2 pixels below the pointer: a bottom of
        // 600 and y = 400 give a height of 198.
        m_previewHeight = c.bottom - pt.y - 2;
    }
    m_dragState = 0;
    EraseTracker();
    // The new sizes take effect through a posted WM_SIZE, after this handler has returned. The
    // message carries 0 as its size, so the dimensions cannot be taken from it.
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    return 0;
}

// --- pane commands ----------------------------------------------------------

LRESULT CCorvelROBrowserView::OnShowSearchMessage(WPARAM, LPARAM) {
    OnSearchPane();
    return 0;
}

LRESULT CCorvelROBrowserView::OnShowBrowseMessage(WPARAM, LPARAM) {
    OnBrowsePane();
    return 0;
}

void CCorvelROBrowserView::OnSearchPane() {
    // Does nothing when the search pane is already showing. The pane flag is tested besides the
    // mode because OnHidePane clears only the flags, and a hidden pane must be able to come back.
    if (!m_initialised || (!m_browseMode && m_searchPaneShown))
        return;
    if (m_pSearchView)
        m_pSearchView->SetOwnerView(this);
    m_searchPaneShown = TRUE;
    m_browsePaneShown = FALSE;
    m_browseMode = FALSE;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    m_searchList.SetFocus();
    std::vector<int> widths;
    // The widths are carried over from the list being left, so both lists keep the same column
    // layout.
    GetROListColumnWidths(m_browseList, widths);
    SetROListColumnWidths(m_searchList, widths);
    // Each list remembers its own order, while the tree and m_currentRO are shared. Switching
    // therefore has to move the tree back to this list's order, and an order that can no longer be
    // selected is forgotten, which clears the preview.
    m_currentRO = m_searchSelection;
    if (m_currentRO && !m_pItemTree->SelectRO(m_currentRO))
        m_searchSelection = m_currentRO = 0;
    if (m_searchSelection)
        ShowROInPreview(m_searchSelection);
    else
        ClearPreview();
    RefreshBars();
}

// Mirror image of OnSearchPane: the same steps in the same order with the two lists exchanged. A
// change to one usually belongs in the other.
void CCorvelROBrowserView::OnBrowsePane() {
    if (!m_initialised || (m_browseMode && m_browsePaneShown))
        return;
    m_searchPaneShown = FALSE;
    m_browsePaneShown = TRUE;
    m_browseMode = TRUE;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
    m_browseList.SetFocus();
    std::vector<int> widths;
    GetROListColumnWidths(m_searchList, widths);
    SetROListColumnWidths(m_browseList, widths);
    m_currentRO = m_browseSelection;
    if (m_currentRO && !m_pItemTree->SelectRO(m_currentRO))
        m_browseSelection = m_currentRO = 0;
    if (m_browseSelection)
        ShowROInPreview(m_browseSelection);
    else
        ClearPreview();
    RefreshBars();
}

// Leaves m_browseMode alone, so commands that depend on the mode still address the list used last.
void CCorvelROBrowserView::OnHidePane() {
    m_searchPaneShown = FALSE;
    m_browsePaneShown = FALSE;
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CCorvelROBrowserView::OnPreviewPane() {
    m_previewShown = !m_previewShown;
    if (m_pPreview && m_pPreview->m_hWnd)
        m_pPreview->ShowWindow(m_previewShown ? SW_SHOW : SW_HIDE);
    PostMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CCorvelROBrowserView::OnUpdatePreview(CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_previewShown ? 1 : 0);
}

void CCorvelROBrowserView::OnUpdateRefresh(CCmdUI* ui) {
    ui->Enable(m_browseMode);
}

// Asks for more with the last technician and, unlike a change in the tree, neither clears the list
// nor resets the retrieval first, so the rows already shown stay.
void CCorvelROBrowserView::OnResume() {
    if (m_browsePaneShown)
        RetrieveROs(m_retrievalTechnician);
    else if (m_searchPaneShown && m_pSearchView)
        m_pSearchView->RunSearch();
}

void CCorvelROBrowserView::OnUpdateResume(CCmdUI* ui) {
    BOOL enable = FALSE;
    if (m_browsePaneShown)
        enable = m_pRetrieval && m_pRetrieval->IsIncomplete();
    else if (m_searchPaneShown)
        enable = m_pSearchView && m_pSearchView->IsIncomplete();
    ui->Enable(enable);
}

void CCorvelROBrowserView::OnExpandTree() {
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    // m_expandLabel says what the next command will do: TRUE expands, FALSE collapses. An item
    // without children takes the other branch and leaves the label on expand.
    if (m_tree.ItemHasChildren(item) && m_expandLabel) {
        m_tree.Expand(item, TVE_EXPAND);
        m_expandLabel = FALSE;
    } else {
        m_tree.Expand(item, TVE_COLLAPSE);
        m_expandLabel = TRUE;
    }
}

void CCorvelROBrowserView::UpdateExpandState() {
    HTREEITEM item = m_tree.GetSelectedItem();
    const UINT all = TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_SELECTED;
    // An exact comparison: the item counts as expanded only with precisely these three bits. Any
    // other state within the mask, such as bold, makes the label read expand.
    m_expandLabel = !(item && m_tree.GetItemState(item, 0xFFFF) == all);
}

void CCorvelROBrowserView::OnOpenSelected() {
    OpenSelectedRO(m_browseMode);
}

LRESULT CCorvelROBrowserView::OnHelpMessage(WPARAM, LPARAM) {
    ShowHelpTopic("RO_Browser_View.htm");
    return TRUE;
}

LRESULT CCorvelROBrowserView::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
    HWND target = reinterpret_cast<HWND>(wParam);
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CMenu menu;
    if (!menu.LoadMenu(IDM_ROB_CONTEXT))
        return 0;
    // Position of the submenu: 0 for the tree, 1 for the search pane, 2 for the two lists. The
    // lists must be tested before the IsChild case, because a list inside this window would match
    // that one too while the search pane is shown. Other targets get no menu.
    int sub = -1;
    if (target == m_tree.m_hWnd) {
        sub = 0;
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
        // Brings the preview to the selected row first, so that the menu's commands and the
        // preview concern the same order.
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

// --- technician tree and retrieval ------------------------------------------

void CCorvelROBrowserView::BuildTechnicianTree() {
    // Emptying the tree moves its selection: no retrieval may start from it.
    ++m_layoutGuard;
    m_tree.DeleteAllItems();
    HTREEITEM root = m_tree.InsertItem(LoadText(IDS_CORVEL_ALL_USERS), 3, 3, TVI_ROOT, TVI_LAST);
    // The root carries 0 and the entries below it carry positive technician ids. Ids of 0 or less
    // are skipped in the loop, which keeps the two apart.
    m_tree.SetItemData(root, 0);
    CWaitCursor wait;
    if (m_pItemTree->OpenTechnicianSource()) {
        long id = 0;
        CString name;
        for (BOOL more = m_pItemTree->GetFirstTechnician(&id, &name); more;
             more = m_pItemTree->GetNextTechnician(&id, &name)) {
            if (id <= 0 || name.IsEmpty())
                continue;
            HTREEITEM item = m_tree.InsertItem(name, 4, 4, root, TVI_LAST);
            m_tree.SetItemData(item, static_cast<DWORD_PTR>(id));
        }
    }
    // Must be reached on every path: a return added above would leave the guard raised, and the
    // tree would then ignore every later selection.
    --m_layoutGuard;
}

// Searches only the direct children of the root, which is the one level BuildTechnicianTree fills.
HTREEITEM CCorvelROBrowserView::FindTechnician(long id) const {
    HTREEITEM root = m_tree.GetRootItem();
    for (HTREEITEM item = root ? m_tree.GetChildItem(root) : nullptr; item;
         item = m_tree.GetNextSiblingItem(item))
        if (static_cast<long>(m_tree.GetItemData(item)) == id)
            return item;
    return nullptr;
}

void CCorvelROBrowserView::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    // SelectLastTechnician also calls this handler directly with a null header, so the header must
    // not be read here.
    if (m_layoutGuard || !m_initialised)
        return;
    UpdateExpandState();
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item)
        return;
    // The root stands for all technicians only if it has children; without any it takes the other
    // branch with id 0.
    if (item == m_tree.GetRootItem() && m_tree.ItemHasChildren(item)) {
        m_lastTechnician = 0;
        ShowAllROs();
    } else {
        const long id = static_cast<long>(m_tree.GetItemData(item));
        if (IROBrowserOwner* owner = Owner())
            owner->SelectROBrowserTechnician(id);
        ClearROList(TRUE);
        m_lastTechnician = id;
        m_pItemTree->ResetRepairOrder();
        RetrieveROs(id);
    }
    // The retrieval adds rows in the order they arrive, so the chosen sort has to be applied again
    // after each refill.
    if (m_sortColumn >= 0 && m_sortColumn < CROListItem::kColumns)
        SortList(m_sortColumn, m_sortDirections[m_sortColumn], TRUE);
}

void CCorvelROBrowserView::ShowAllROs() {
    CWaitCursor wait;
    m_placeholder = FALSE;
    ClearROList(TRUE);
    if (m_tree.GetRootItem()) {
        m_pItemTree->ResetRepairOrder();
        // -1 asks the retrieval for everyone, whereas m_lastTechnician uses 0 for the same choice.
        RetrieveROs(-1);
    }
}

void CCorvelROBrowserView::SelectLastTechnician() {
    HTREEITEM root = m_tree.GetRootItem();
    HTREEITEM item = m_lastTechnician ? FindTechnician(m_lastTechnician) : nullptr;
    if (!item)
        item = root;
    if (item) {
        // A tree control sends no change notification when the selected item is selected again, so
        // in that case the handler is called by hand to fill the list.
        if (m_tree.GetSelectedItem() == item) {
            LRESULT result = 0;
            OnTreeSelChanged(nullptr, &result);
        } else {
            m_tree.SelectItem(item);
        }
    }
    m_tree.SetFocus();
}

void CCorvelROBrowserView::RetrieveROs(long technician) {
    // Keeps a second request from starting while a retrieval is still running.
    if (!m_pRetrieval || m_pRetrieval->IsRunning())
        return;
    m_retrievalTechnician = technician;
    // A list that repaints for every row it gets takes many times longer
    // than the rows themselves: it is drawn once the retrieval has ended.
    m_browseList.SendMessage(WM_SETREDRAW, FALSE);
    const INT_PTR result = m_pRetrieval->Retrieve(technician, GetSelectedOrderType());
    m_browseList.SendMessage(WM_SETREDRAW, TRUE);
    m_browseList.Invalidate();
    // Cancelling discards the rows received so far and does not leave a partial list.
    if (result == IDCANCEL) {
        ClearROList(TRUE);
        if (HTREEITEM root = m_tree.GetRootItem())
            m_tree.Expand(root, TVE_COLLAPSE);
    }
    RefreshBars();
}

LRESULT CCorvelROBrowserView::OnAddRetrievedRO(WPARAM wParam, LPARAM) {
    // Appends by using the count as index, so the count must be read before RowAdded is told about
    // this row. The tree must stand on the order named in wParam, since AddROItem reads its texts
    // from there.
    AddROItem(m_pItemTree.get(), &m_browseList, m_pRetrieval->GetRetrievedCount(),
              static_cast<long>(wParam), TRUE);
    m_pRetrieval->RowAdded();
    return 0;
}

LRESULT CCorvelROBrowserView::OnRetrievalDone(WPARAM, LPARAM) {
    FinishROList(TRUE);
    ::ReleaseCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return 0;
}

// --- refresh ------------------------------------------------------------------

void CCorvelROBrowserView::OnRefresh() {
    if (!m_browseMode || !m_initialised)
        return;
    CWaitCursor wait;
    // Scroll position, expansion, technician and order number are noted before anything is
    // rebuilt, because the rebuild destroys the tree items and the list rows.
    const int vertical = ::GetScrollPos(m_browseList.m_hWnd, SB_VERT);
    const int horizontal = ::GetScrollPos(m_browseList.m_hWnd, SB_HORZ);
    HTREEITEM root = m_tree.GetRootItem();
    const BOOL expanded = root && (m_tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    HTREEITEM selected = m_tree.GetSelectedItem();
    const long technician =
        selected && selected != root ? static_cast<long>(m_tree.GetItemData(selected)) : 0;
    CString roNumber;
    const int row = m_browseList.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0 && RowHandle(TRUE, row))
        roNumber = m_browseList.GetItemText(row, 0);
    if (IROBrowserOwner* owner = Owner())
        owner->ReimportROBrowserTechnicians();
    BuildTechnicianTree();
    if (expanded && m_tree.GetCount() > 0)
        m_tree.Expand(m_tree.GetRootItem(), TVE_EXPAND);
    // The old item handles died with the old tree, so the technician is found again by id. One who
    // is no longer listed falls back to the root.
    HTREEITEM found = technician ? FindTechnician(technician) : nullptr;
    if (!found)
        found = m_tree.GetRootItem();
    // The selection change runs OnTreeSelChanged, which clears and refills the list. The search
    // for the previous row below depends on that and cannot come earlier.
    if (found)
        m_tree.SelectItem(found);
    if (!roNumber.IsEmpty()) {
        for (int i = 0; i < m_browseList.GetItemCount(); ++i) {
            // Matches the number text, so of two rows with the same number the first one is
            // selected. The handle test keeps the "no items" row out.
            if (m_browseList.GetItemText(i, 0).CompareNoCase(roNumber) == 0 && RowHandle(TRUE, i)) {
                m_browseList.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED,
                                          LVIS_SELECTED | LVIS_FOCUSED);
                ShowROInPreview(RowHandle(TRUE, i));
                if (m_pItemTree->OpenShopSource() && m_pPreview)
                    if (CROWInfo* shop = m_pPreview->FindSection(kROWShopInfo)) {
                        FillPreviewSection(*shop);
                        SaveShopInfo();
                    }
                break;
            }
        }
    }
    // Back to where the list stood, from wherever refilling it left it.
    CRect first;
    const int rowHeight =
        m_browseList.GetItemCount() > 0 && m_browseList.GetItemRect(0, &first, LVIR_BOUNDS)
            ? first.Height()
            : 0;
    const int nowVertical = ::GetScrollPos(m_browseList.m_hWnd, SB_VERT);
    const int nowHorizontal = ::GetScrollPos(m_browseList.m_hWnd, SB_HORZ);
    // Scroll takes pixels, but a report list counts its vertical position in rows: from row 10
    // back to row 40 at 18 pixels each is 30 * 18 = 540. The horizontal position is already in
    // pixels. An empty list has row height 0 and does not move vertically.
    m_browseList.Scroll(CSize(horizontal - nowHorizontal, (vertical - nowVertical) * rowHeight));
}

// Refreshes only while this view is active and the idle time has elapsed; otherwise the request is
// noted, and OnActivateView carries it out the next time the view is activated.
void CCorvelROBrowserView::OnIdleRefresh() {
    IShopMgtApp* app = GetShopMgtApp();
    const BOOL active = m_pOwnerFrame && m_pOwnerFrame->GetActiveView() == this;
    if (active && app && app->IsIdleTimeElapsed())
        OnRefresh();
    else
        m_refreshPending = TRUE;
}

void CCorvelROBrowserView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
    if (activate && m_refreshPending) {
        // Lowered before the refresh, so an activation that occurs during it does not start
        // another.
        m_refreshPending = FALSE;
        OnRefresh();
    }
    CROBrowserView::OnActivateView(activate, activated, deactivated);
}
