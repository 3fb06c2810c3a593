// The Ashgrove RO browser's two lists: rows from the item tree, columns,
// sorting with header arrows, and the keys and clicks that hand a row on.
#include "AGROBrowserView.h"

#include "ROListColumns.h"
#include "ShopMgtHost.h"
#include "areas/documents_ids.h"
#include "areas/shopmgmt_ids.h"
#include "areas/style_ids.h"

#include <cstdlib>

namespace {

// The list control hands SortCallback a single extra value, which carries the column, so the
// direction travels through this variable. SortLists sets it right before sorting; nonzero means
// ascending.
int g_sortDirection = 1; // the direction the list callback applies

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// An empty text passes as digits, and CompareIntegerStrings then reads it as 0.
bool AllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Compares by value, so "9" comes before "10", which a text comparison would turn round. The
// result is built from comparisons because a 64-bit difference might not fit in an int.
int CompareIntegerStrings(const CString& a, const CString& b) {
    const long long x = _atoi64(a), y = _atoi64(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// a and b are the item data of two rows: pointers to the records AddROItem stored, or 0 for the
// "no items" row. The null case returns before the direction is applied, so a row without a record
// sorts last both ways.
int CALLBACK SortCallback(LPARAM a, LPARAM b, LPARAM column) {
    auto* x = reinterpret_cast<const CROListItem*>(a);
    auto* y = reinterpret_cast<const CROListItem*>(b);
    if (!x || !y)
        return x ? -1 : (y ? 1 : 0);
    const int order = CompareROItems(*x, *y, static_cast<int>(column));
    return g_sortDirection ? order : -order;
}

} // namespace

// Columns 5 and 6 compare the stored DATE values, because their displayed texts need not sort in
// time order. A column outside the valid range is treated as column 0.
int CompareROItems(const CROListItem& a, const CROListItem& b, int column) {
    if (column == 5 || column == 6) {
        const DATE x = column == 5 ? a.promised : a.scheduled;
        const DATE y = column == 5 ? b.promised : b.scheduled;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = column >= 0 && column < CROListItem::kColumns ? column : 0;
    // Numbers only when both texts are numbers, so the order stays one order.
    if (AllDigits(a.texts[c]) && AllDigits(b.texts[c]))
        return CompareIntegerStrings(a.texts[c], b.texts[c]);
    const int r = ::lstrcmpA(a.texts[c], b.texts[c]);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Returns 0 for a row out of range, including the -1 that GetNextItem gives for no selection, and
// for the "no items" row, whose item data is 0. Callers therefore need only one test before using
// the handle.
long CAGROBrowserView::RowHandle(BOOL browse, int row) {
    CListCtrl& list = ListOf(browse);
    if (row < 0 || row >= list.GetItemCount())
        return 0;
    auto* item = reinterpret_cast<const CROListItem*>(list.GetItemData(row));
    return item ? item->handle : 0;
}

// Row 0 is checked as well as the selected row because the "no items" text stands there with item
// data 0.
BOOL CAGROBrowserView::HasRealSelection(CListCtrl& list) {
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    return list.GetItemCount() > 0 && row >= 0 && list.GetItemData(0) != 0 &&
           list.GetItemData(row) != 0;
}

void CAGROBrowserView::ClearROList(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    // The rows go before the records: each row holds a raw pointer to a CROListItem owned by
    // RowsOf, and clearing that first would leave the rows pointing at freed memory.
    if (list.m_hWnd)
        list.DeleteAllItems();
    RowsOf(browse).clear();
    MapOf(browse).clear();
}

// m_itemCount is the insertion index and must be 0 when a fresh fill starts. Each pass adds one
// row at that index and then advances it.
void CAGROBrowserView::FillAllOpenROs() {
    CWaitCursor wait;
    for (long ro = m_pItemTree->FindOpenROs(); ro > 0; ro = m_pItemTree->GetNextROId()) {
        AddROItem(&m_browseList, m_itemCount, ro, TRUE);
        ++m_itemCount;
    }
}

void CAGROBrowserView::FillTechnicianROs(long technicianId) {
    CWaitCursor wait;
    for (long ro = m_pItemTree->FindTechnicianROs(technicianId); ro > 0;
         ro = m_pItemTree->GetNextROId()) {
        AddROItem(&m_browseList, m_itemCount, ro, TRUE);
        ++m_itemCount;
    }
}

void CAGROBrowserView::AddROItem(CListCtrl* list, int index, long roHandle, BOOL browse) {
    if (!list || !list->m_hWnd)
        return;
    // The caller increments m_itemCount after every call, so a skipped order takes one off first.
    // With a count of 3 it drops to 2 and returns to 3, and the next row follows without a gap.
    if (browse && m_pItemTree->GetOrderType() != 2) {
        --m_itemCount;
        return;
    }
    auto item = std::make_unique<CROListItem>();
    item->handle = roHandle;
    // The getters below take no handle; they read whichever RO the tree currently stands on, so
    // this must run before the caller's loop asks for the next one.
    CROItemTree& tree = *m_pItemTree;
    tree.GetROListField("RO Number", &item->texts[0]);
    tree.GetCustomerField("CustomerName", &item->texts[1]);
    CString year, make, model, body, engine;
    tree.GetVehicleField("Year", &year);
    // The year decides whether there is a vehicle at all. Year 2012, make A, model B, no body and
    // engine 2.0L give "2012 A B 2.0L"; without a year the text says that no vehicle is present.
    if (!year.IsEmpty()) {
        tree.GetVehicleField("Make", &make);
        tree.GetVehicleField("Model", &model);
        tree.GetVehicleField("Body Style", &body);
        tree.GetVehicleField("Engine", &engine);
        item->texts[2] = year + " " + make + " " + model + " ";
        if (!body.IsEmpty())
            item->texts[2] += body + " ";
        item->texts[2] += engine;
    } else {
        item->texts[2] = LoadText(IDS_ROB_NO_VEHICLE);
    }
    tree.GetVehicleField("License", &item->texts[3]);
    tree.GetROField("Hat", &item->texts[4]);
    tree.GetROField("Promised Date/Time", &item->texts[5]);
    tree.GetROField("Scheduled Date/Time", &item->texts[6]);
    tree.GetROField("Writer", &item->texts[7]);
    tree.GetROField("Reference Number", &item->texts[8]);
    item->scheduled = tree.GetScheduledDate();
    item->promised = tree.GetPromisedDate();
    const int row = list->InsertItem(LVIF_TEXT | LVIF_PARAM, index, item->texts[0], 0, 0, 0,
                                     reinterpret_cast<LPARAM>(item.get()));
    // On failure the record is freed on return, and no row refers to it.
    if (row < 0)
        return;
    for (int c = 1; c < CROListItem::kColumns; ++c)
        list->SetItemText(row, c, item->texts[c]);
    MapOf(browse).emplace(item->texts[0], roHandle); // the first row keeps the text
    // Moving the unique_ptr leaves the record at the same address, so the pointer stored in the
    // row stays valid until ClearROList.
    RowsOf(browse).push_back(std::move(item));
}

// Ends every fill: recounts the rows, puts in the "no items" row if there are none, takes the sort
// arrow off and selects the current RO again. If that RO is no longer listed, the preview and the
// remembered selection are cleared. Rows are left in fill order, so callers sort afterwards.
void CAGROBrowserView::FinishROList(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    m_itemCount = list.GetItemCount();
    if (m_itemCount == 0) {
        // The item data of 0 marks this row as no RO. m_itemCount was read before the insertion
        // and stays 0.
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, LoadText(IDS_ROB_NO_ITEMS), 0, 0, 0, 0);
        m_placeholder = TRUE;
    } else if (browse) {
        m_placeholder = FALSE;
    }
    DrawSortArrow(list, -1, TRUE);
    RefreshBars();
    if (m_currentRO) {
        // The row's own record tells its RO, even where two rows share a text.
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (RowHandle(browse, i) == m_currentRO) {
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                return;
            }
        }
    }
    ClearPreview();
    m_currentRO = 0;
    (browse ? m_browseSelection : m_searchSelection) = 0;
}

void CAGROBrowserView::LoadColumnCaptions() {
    // The order must match the indexes of CROListItem::texts that AddROItem fills; 5 is promised
    // and 6 is scheduled, as CompareROItems also assumes.
    static const UINT ids[CROListItem::kColumns] = {
        IDS_KV_FIELD_RO_NUMBER, IDS_SECTION_CUSTOMER, IDS_SECTION_VEHICLE,
        IDS_KV_FIELD_LICENSE,   IDS_KV_FIELD_HAT,     IDS_KV_FIELD_PROMISED,
        IDS_KV_FIELD_SCHEDULED, IDS_KV_FIELD_WRITER,  IDS_KV_FIELD_REFERENCE_NUMBER};
    m_captions.RemoveAll();
    for (UINT id : ids)
        m_captions.Add(LoadText(id));
}

BOOL CAGROBrowserView::InsertColumns(CListCtrl& list, const CString& text) {
    return InsertROListColumns(list, text);
}

void CAGROBrowserView::GetColumnWidths(CListCtrl& list, std::vector<int>& widths) {
    GetROListColumnWidths(list, widths);
}

void CAGROBrowserView::SetColumnWidths(CListCtrl& list, const std::vector<int>& widths) {
    SetROListColumnWidths(list, widths);
}

void CAGROBrowserView::DrawSortArrow(CListCtrl& list, int column, BOOL ascending) {
    DrawROListSortArrow(list, column, ascending);
}

void CAGROBrowserView::StoreColumnWidths() {
    if (!m_browseList.m_hWnd)
        return;
    std::vector<int> widths;
    GetColumnWidths(m_browseList, widths);
    // An empty result must not overwrite the widths stored earlier.
    if (!widths.empty())
        m_widths = widths;
}

// Sorts both lists by the same column and direction, so changing panes does not change the order.
void CAGROBrowserView::SortLists(int column, int direction) {
    m_sortColumn = column;
    g_sortDirection = direction;
    for (CListCtrl* list : {&m_browseList, &m_searchList}) {
        DrawSortArrow(*list, column, direction != 0);
        ListView_SortItems(list->m_hWnd, SortCallback, column);
    }
}

// The key notification arrives before the list control moves its focus, so the target row is
// worked out here and only previewed; the control moves the highlight itself. Focus on row 4 and
// Down previews row 5. With no focus GetNextItem gives -1, so Down previews row 0 and Up does
// nothing.
void CAGROBrowserView::MoveSelection(BOOL browse, BOOL down) {
    CListCtrl& list = ListOf(browse);
    const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    const int next = down ? focused + 1 : focused - 1;
    if (next < 0 || next >= list.GetItemCount())
        return;
    if (const long ro = RowHandle(browse, next))
        ShowROInPreview(ro);
}

void CAGROBrowserView::OnListClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const BOOL browse = hdr->idFrom == IDC_ROB_BROWSE_LIST;
    CListCtrl& list = ListOf(browse);
    if (const long ro = RowHandle(browse, list.GetNextItem(-1, LVNI_SELECTED)))
        ShowROInPreview(ro);
}

void CAGROBrowserView::OnListOpen(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    OpenSelectedRO(hdr->idFrom == IDC_ROB_BROWSE_LIST);
}

void CAGROBrowserView::OnListKeyDown(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(hdr);
    if (key->wVKey != VK_UP && key->wVKey != VK_DOWN)
        return;
    // A negative key state means Alt is held down; such arrow presses do not change the preview.
    if (::GetKeyState(VK_MENU) < 0)
        return;
    MoveSelection(hdr->idFrom == IDC_ROB_BROWSE_LIST, key->wVKey == VK_DOWN);
}

void CAGROBrowserView::OnColumnClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* view = reinterpret_cast<NMLISTVIEW*>(hdr);
    CListCtrl& list = ListOf(hdr->idFrom == IDC_ROB_BROWSE_LIST);
    const int column = view->iSubItem;
    if (list.GetItemCount() <= 1 || column < 0 || column >= CROListItem::kColumns)
        return;
    // Each column remembers its own direction. The first click on another column sorts it the way
    // it was last sorted, and a second click on the same column reverses it.
    if (column == m_sortColumn)
        m_sortDirections[column] = m_sortDirections[column] ? 0 : 1;
    SortLists(column, m_sortDirections[column]);
}

BOOL CAGROBrowserView::PreTranslateMessage(MSG* msg) {
    // Enter is caught before the list control receives it, and TRUE ends its handling.
    // m_browseMode then decides which list supplies the RO.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
        (msg->hwnd == m_browseList.m_hWnd || msg->hwnd == m_searchList.m_hWnd)) {
        OpenSelectedRO(m_browseMode);
        return TRUE;
    }
    return CROBrowserView::PreTranslateMessage(msg);
}
