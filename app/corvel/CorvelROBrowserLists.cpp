// The Corvel RO browser's two lists, the preview of the chosen RO, the
// summary the file search reads, and the opening of an RO with its
// cross-referenced event file.
#include "CorvelROBrowserView.h"

#include "CorvelROLineItems.h"

#include "../shopmgmt/ROBrowserFrame.h"
#include "../shopmgmt/ROListColumns.h"
#include "../shopmgmt/ShopMgtDocument.h"
#include "../shopmgmt/ShopMgtHost.h"
#include "areas/documents_ids.h"
#include "areas/kelvarin_ids.h"
#include "areas/shopmgmt_ids.h"
#include "areas/style_ids.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/TextFunctions.h"

#include <cstdlib>

namespace {

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Passed by address through the list's sort call: the column to compare, and a direction where
// nonzero means ascending.
struct SortOrder {
    int column;
    int direction;
};

// The list hands over the item data of two rows, which are record pointers. A row without a
// record, such as the "no items" row, goes behind real ones in either direction, because that case
// returns before the direction is applied.
int CALLBACK SortCallback(LPARAM a, LPARAM b, LPARAM order) {
    auto* x = reinterpret_cast<const CROListItem*>(a);
    auto* y = reinterpret_cast<const CROListItem*>(b);
    if (!x || !y)
        return x ? -1 : (y ? 1 : 0);
    const auto* sort = reinterpret_cast<const SortOrder*>(order);
    const int result = CompareROItems(*x, *y, sort->column);
    return sort->direction ? result : -result;
}

} // namespace

// Gives 0 for a row outside the list and for the "no items" row, whose item data is null. Callers
// rely on this and pass the -1 of a failed selection search straight in, so 0 must stay reserved
// for "no order".
long CCorvelROBrowserView::RowHandle(BOOL browse, int row) {
    CListCtrl& list = ListOf(browse);
    if (row < 0 || row >= list.GetItemCount())
        return 0;
    auto* item = reinterpret_cast<const CROListItem*>(list.GetItemData(row));
    return item ? item->handle : 0;
}

// A selected "no items" row does not count: it is inserted with item data 0, while each order row
// carries the pointer to its record.
BOOL CCorvelROBrowserView::HasRealSelection(CListCtrl& list) {
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    return list.GetItemCount() > 0 && row >= 0 && list.GetItemData(0) != 0 &&
           list.GetItemData(row) != 0;
}

void CCorvelROBrowserView::ClearROList(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    // The rows go before the records. Each row's item data is a bare pointer into RowsOf, so
    // clearing the records first would leave visible rows pointing at freed memory.
    if (list.m_hWnd)
        list.DeleteAllItems();
    RowsOf(browse).clear();
    MapOf(browse).clear();
    // Only the browse list's own retrieval starts over: emptying the search
    // list must not make a paused browse list fetch its first records again.
    if (browse && m_pRetrieval)
        m_pRetrieval->Reset();
    if (!browse)
        m_searchCount = 0;
    RefreshBars();
}

// Reads all texts from wherever the tree currently stands; roHandle is only stored with the row
// and does not move the tree. The caller must therefore have the tree on that same order before
// calling.
void CCorvelROBrowserView::AddROItem(CROItemTree* tree, CListCtrl* list, int index, long roHandle,
                                     BOOL browse) {
    if (!tree || !list || !list->m_hWnd)
        return;
    auto item = std::make_unique<CROListItem>();
    item->handle = roHandle;
    tree->GetROListField("RO Number", &item->texts[0]);
    tree->GetCustomerField("CustomerName", &item->texts[1]);
    CString year, make, model, body, engine;
    tree->GetVehicleField("Year", &year);
    // An empty year alone decides that the order has no vehicle, even if make or model is filled.
    if (!year.IsEmpty()) {
        tree->GetVehicleField("Make", &make);
        tree->GetVehicleField("Model", &model);
        tree->GetVehicleField("Body Style", &body);
        tree->GetVehicleField("Engine", &engine);
        // Year 2012, make A, model B and engine 2.0L give "2012 A B 2.0L"; a body style C gives
        // "2012 A B C 2.0L". Each part brings its own trailing space, so an empty body style
        // leaves no double space.
        item->texts[2] = year + " " + make + " " + model + " ";
        if (!body.IsEmpty())
            item->texts[2] += body + " ";
        item->texts[2] += engine;
    } else {
        item->texts[2] = LoadText(IDS_ROB_NO_VEHICLE);
    }
    tree->GetVehicleField("License", &item->texts[3]);
    tree->GetROField("Hat", &item->texts[4]);
    tree->GetROField("Promised Date/Time", &item->texts[5]);
    tree->GetROField("Scheduled Date/Time", &item->texts[6]);
    tree->GetROField("Writer", &item->texts[7]);
    item->texts[8] = OrderTypeText(tree->GetOrderType());
    item->scheduled = tree->GetScheduledDate();
    item->promised = tree->GetPromisedDate();
    // The list keeps only the raw pointer, while ownership stays with the local item until it
    // moves into RowsOf below. If the insert fails, the early return frees the record and no row
    // refers to it. Moving the unique_ptr later does not change the record's address.
    const int row = list->InsertItem(LVIF_TEXT | LVIF_PARAM, index, item->texts[0], 0, 0, 0,
                                     reinterpret_cast<LPARAM>(item.get()));
    if (row < 0)
        return;
    // Uses the index the list returned, not the requested one, since a list view appends the row
    // when the requested index lies beyond its end.
    for (int c = 1; c < CROListItem::kColumns; ++c)
        list->SetItemText(row, c, item->texts[c]);
    MapOf(browse).emplace(item->texts[0], roHandle); // the first row keeps the text
    RowsOf(browse).push_back(std::move(item));
    if (!browse)
        ++m_searchCount;
}

// Ends a fill of either list. An empty list gets a row with item data 0, which the selection and
// open code treats as no order. After that the current order is selected again if it is among the
// rows; otherwise the preview, the current order and this list's remembered selection are all
// dropped.
void CCorvelROBrowserView::FinishROList(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    if (list.GetItemCount() == 0) {
        list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, LoadText(IDS_ROB_NO_ITEMS), 0, 0, 0, 0);
        if (browse)
            m_placeholder = TRUE;
    } else if (browse) {
        m_placeholder = FALSE;
    }
    DrawROListSortArrow(list, -1, TRUE);
    RefreshBars();
    if (m_currentRO) {
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (RowHandle(browse, i) == m_currentRO) {
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                // Leaving here is what keeps the preview and the remembered selection; falling out
                // of the loop means the current order is not in this list.
                return;
            }
        }
    }
    ClearPreview();
    m_currentRO = 0;
    (browse ? m_browseSelection : m_searchSelection) = 0;
}

void CCorvelROBrowserView::LoadColumnCaptions() {
    // The order must match the texts AddROItem fills, index by index: 0 is the RO number, 2 the
    // vehicle, 8 the order type. Column clicks and sorting use the same numbers.
    static const UINT ids[CROListItem::kColumns] = {
        IDS_KV_FIELD_RO_NUMBER, IDS_SECTION_CUSTOMER, IDS_SECTION_VEHICLE,
        IDS_KV_FIELD_LICENSE,   IDS_KV_FIELD_HAT,     IDS_KV_FIELD_PROMISED,
        IDS_KV_FIELD_SCHEDULED, IDS_KV_FIELD_WRITER,  IDS_CORVEL_ORDER_TYPE};
    m_captions.RemoveAll();
    for (UINT id : ids)
        m_captions.Add(LoadText(id));
}

void CCorvelROBrowserView::StoreColumnWidths() {
    if (!m_browseList.m_hWnd)
        return;
    std::vector<int> widths;
    GetROListColumnWidths(m_browseList, widths);
    // An empty result leaves the previously stored widths in place.
    if (!widths.empty())
        m_widths = widths;
}

void CCorvelROBrowserView::SortList(int column, int direction, BOOL browse) {
    CWaitCursor wait;
    m_sortColumn = column;
    CListCtrl& list = ListOf(browse);
    DrawROListSortArrow(list, column, direction != 0);
    // May live on the stack, because the list view finishes sorting before the call returns and
    // does not keep the pointer.
    SortOrder order{column, direction};
    ListView_SortItems(list.m_hWnd, SortCallback, reinterpret_cast<LPARAM>(&order));
}

// Previews the neighbour of the focused row, because the list sends its key notification before it
// moves the focus itself. With the focus on row 4, Down previews row 5. With no focus the index is
// -1, so Down gives row 0 and Up gives -2, which is refused.
void CCorvelROBrowserView::MoveSelection(BOOL browse, BOOL down) {
    CListCtrl& list = ListOf(browse);
    const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    const int next = down ? focused + 1 : focused - 1;
    if (next < 0 || next >= list.GetItemCount())
        return;
    if (const long ro = RowHandle(browse, next))
        ShowROInPreview(ro);
}

void CCorvelROBrowserView::OnListClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    const BOOL browse = hdr->idFrom == IDC_ROB_BROWSE_LIST;
    CListCtrl& list = ListOf(browse);
    // A click that leaves nothing selected yields row -1, hence handle 0, and the preview stays as
    // it is.
    if (const long ro = RowHandle(browse, list.GetNextItem(-1, LVNI_SELECTED)))
        ShowROInPreview(ro);
}

void CCorvelROBrowserView::OnListOpen(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    OpenSelectedRO(hdr->idFrom == IDC_ROB_BROWSE_LIST);
}

void CCorvelROBrowserView::OnListKeyDown(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(hdr);
    if (key->wVKey != VK_UP && key->wVKey != VK_DOWN)
        return;
    // With Alt held down the arrow keys do not move the preview.
    if (::GetKeyState(VK_MENU) < 0)
        return;
    MoveSelection(hdr->idFrom == IDC_ROB_BROWSE_LIST, key->wVKey == VK_DOWN);
}

void CCorvelROBrowserView::OnColumnClick(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    auto* view = reinterpret_cast<NMLISTVIEW*>(hdr);
    const BOOL browse = hdr->idFrom == IDC_ROB_BROWSE_LIST;
    CListCtrl& list = ListOf(browse);
    const int column = view->iSubItem;
    if (list.GetItemCount() <= 1 || column < 0 || column >= CROListItem::kColumns)
        return;
    // Only a click on the column already sorted by flips its direction; another column first sorts
    // with the direction it had last. If column 2 holds 1, the first click sorts ascending and the
    // second turns it to 0. The sort column is shared by both lists, so sorting one and then
    // clicking the same column in the other also flips.
    if (column == m_sortColumn)
        m_sortDirections[column] = m_sortDirections[column] ? 0 : 1;
    SortList(column, m_sortDirections[column], browse);
}

BOOL CCorvelROBrowserView::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
        (msg->hwnd == m_browseList.m_hWnd || msg->hwnd == m_searchList.m_hWnd)) {
        // The key goes to the list of the current mode and is swallowed here, so the base class
        // never sees it.
        OpenSelectedRO(m_browseMode);
        return TRUE;
    }
    return CROBrowserView::PreTranslateMessage(msg);
}

// --- preview and summary ------------------------------------------------------

void CCorvelROBrowserView::ShowROInPreview(long roHandle) {
    if (!m_pItemTree || !m_pPreview || !roHandle)
        return;
    CWaitCursor wait;
    (m_browseMode ? m_browseSelection : m_searchSelection) = roHandle;
    // The choice is recorded before the tree moves, so it stays recorded even if SelectRO fails
    // and the preview keeps its old contents.
    m_currentRO = roHandle;
    if (!m_pItemTree->SelectRO(roHandle))
        return;
    // Must be lowered before the sections are filled, since every fill routine writes blanks while
    // it is set.
    m_previewCleared = FALSE;
    FillAllPreviewSections();
    m_pPreview->RefreshPage();
    // Comes last because the summary takes its symptoms from the preview's section and not from
    // the database.
    FillSummary();
}

// Blanks the preview through the normal fill routines: with the flag raised, field values come out
// empty and the symptom and note sections lose their items. The flag is set even without a preview
// pane, so sections filled later also stay blank until an order is shown.
void CCorvelROBrowserView::ClearPreview() {
    m_previewCleared = TRUE;
    if (!m_pPreview)
        return;
    FillAllPreviewSections();
    m_pPreview->RefreshPage();
    SetCurrentROSummary(CROBrowserSummary());
}

BOOL CCorvelROBrowserView::SelectRO(long roHandle) {
    m_currentRO = roHandle;
    return m_pItemTree->SelectRO(roHandle);
}

void CCorvelROBrowserView::FillAllPreviewSections() {
    if (!m_pPreview)
        return;
    for (const auto& section : m_pPreview->GetSections())
        if (section)
            FillPreviewSection(*section);
}

// Expects the tree to stand on the wanted order already. Field sections keep their items and only
// get new descriptions, whereas symptoms and notes are rebuilt from the order's lines. Other
// section types keep their contents but are still repainted.
void CCorvelROBrowserView::FillPreviewSection(CROWInfo& section) {
    CROItemTree& tree = *m_pItemTree;
    BOOL changed = FALSE;
    switch (section.Type) {
    case kROWVehicle:
    case kROWCustomer:
    case kROWRepairOrder:
    case kROWShopInfo:
        for (auto& item : section.Items) {
            CString value;
            if (!m_previewCleared) {
                if (section.Type == kROWVehicle)
                    tree.GetVehicleField(item->Name, &value);
                else if (section.Type == kROWCustomer)
                    tree.GetCustomerField(item->Name, &value);
                else if (section.Type == kROWRepairOrder)
                    tree.GetROListField(item->Name, &value);
                else
                    tree.GetShopField(item->Name, &value);
            }
            item->Description = value;
        }
        break;
    case kROWSymptoms:
        FillSymptomsSection(section, &changed);
        break;
    case kROWRONotes:
        FillNotesSection(section, &changed);
        break;
    default:
        break;
    }
    if (m_pPreview)
        m_pPreview->RefreshSection(section);
}

void CCorvelROBrowserView::FillNotesSection(CROWInfo& section, BOOL* changed) {
    *changed = FALSE;
    // The old texts have to be copied before the items are removed, as they are what the new ones
    // are compared with to tell the caller whether anything changed.
    std::vector<CString> kept;
    for (const auto& item : section.Items)
        kept.push_back(CleanPrintableText(item->Description));
    section.RemoveAllItems();
    if (m_previewCleared || !m_currentRO)
        return;
    CCorvelROLineItems lines;
    BOOL noError = TRUE;
    int n = 0;
    // Every line with a note counts, whatever its type: its heading, then
    // the note, each cleaned.
    for (long line = lines.Open(m_currentRO, &noError); line; line = lines.MoveNext()) {
        const CString note = CleanPrintableText(lines.GetNoteText());
        if (note.IsEmpty())
            continue;
        const CString text = CleanPrintableText(lines.GetDescription()) + "\r\n" + note;
        auto item = std::make_unique<CROWPrintableNoteItem>();
        item->Name.Format("%s %d", static_cast<LPCTSTR>(LoadText(IDS_EVN_NOTE_LABEL)), ++n);
        item->Description = text;
        item->NoteID = static_cast<int>(lines.GetNoteId());
        item->PrintOnRepairOrder = lines.GetPrintFlag() != 0;
        section.AppendItem(std::move(item));
        // The size test has to come first, because it guards the index n - 1. Both sides pass
        // through the same cleaning, so a difference that cleaning removes is not reported as a
        // change.
        if (static_cast<size_t>(n) > kept.size() || kept[n - 1] != CleanPrintableText(text))
            *changed = TRUE;
    }
    // Catches notes that have gone from the end: with three kept and two found, both may match
    // their old texts, yet 2 differs from 3.
    if (static_cast<size_t>(n) != kept.size())
        *changed = TRUE;
}

// Works like the notes section, but compares the blanked text directly. The counter rises only for
// lines that have a symptom, so the labels run 1, 2, 3 without gaps even when lines in between are
// empty.
void CCorvelROBrowserView::FillSymptomsSection(CROWInfo& section, BOOL* changed) {
    *changed = FALSE;
    std::vector<CString> kept;
    for (const auto& item : section.Items)
        kept.push_back(item->Description);
    section.RemoveAllItems();
    if (m_previewCleared || !m_currentRO)
        return;
    CCorvelROLineItems lines;
    BOOL noError = TRUE;
    int n = 0;
    for (long line = lines.Open(m_currentRO, &noError); line; line = lines.MoveNext()) {
        CString text = lines.GetSymptom();
        BlankNonPrintable(text);
        if (text.IsEmpty())
            continue;
        auto item = std::make_unique<CROWItem>();
        item->Name.Format("%s %d", static_cast<LPCTSTR>(LoadText(IDS_EVN_SYMPTOM_LABEL)), ++n);
        item->Description = text;
        section.AppendItem(std::move(item));
        if (static_cast<size_t>(n) > kept.size() || kept[n - 1] != text)
            *changed = TRUE;
    }
    if (static_cast<size_t>(n) != kept.size())
        *changed = TRUE;
}

void CCorvelROBrowserView::FillSummary() {
    CROBrowserSummary summary;
    CROItemTree& tree = *m_pItemTree;
    CString year, make, model, engine;
    tree.GetVehicleField("Year", &year);
    tree.GetVehicleField("Make", &make);
    tree.GetVehicleField("Model", &model);
    tree.GetVehicleField("Engine", &engine);
    // Always four parts in fixed order, so empty ones keep their separators: year 2012 and model B
    // alone give "2012;;B;". An engine without year, make and model leaves the vehicle empty.
    if (!year.IsEmpty() || !make.IsEmpty() || !model.IsEmpty())
        summary.Vehicle = year + ";" + make + ";" + model + ";" + engine;
    tree.GetCustomerField("CustomerName", &summary.Customer);
    tree.GetROListField("RO Number", &summary.ROInfo);
    if (m_pPreview)
        if (CROWInfo* symptoms = m_pPreview->FindSection(kROWSymptoms))
            for (const auto& item : symptoms->Items) {
                if (!summary.Symptoms.IsEmpty())
                    summary.Symptoms += " ";
                summary.Symptoms += item->Description;
            }
    CString first, last;
    tree.GetTechnicianField("First Name", &first);
    tree.GetTechnicianField("Last Name", &last);
    // First "Ann" and last "Lee" give "Lee, Ann"; if either is missing, the other stands alone
    // without a comma.
    summary.Technician = last.IsEmpty() ? first : (first.IsEmpty() ? last : last + ", " + first);
    SetCurrentROSummary(summary);
}

void CCorvelROBrowserView::SaveShopInfo() {
    if (!m_pSettings || !m_pPreview)
        return;
    CROWInfo* shop = m_pPreview->FindSection(kROWShopInfo);
    if (!shop)
        return;
    // Parallel arrays: the name and the value of one item share an index, so both must grow
    // together.
    CStringArray names, values;
    for (const auto& item : shop->Items) {
        names.Add(item->Name);
        values.Add(item->Description);
    }
    m_pSettings->SetROBrowserShopInfo(names, values);
}

// --- opening and the cross-reference ------------------------------------------

BOOL CCorvelROBrowserView::PrepareCrossReference() {
    CWaitCursor wait;
    IROBrowserOwner* owner = Owner();
    CString directory;
    if (!owner || !owner->EnsureSaveDirectory(directory))
        return FALSE;
    // Kept in the member even if a later step fails; loading and saving the cross-reference both
    // take the path from here.
    m_crossRefPath = directory + kCorvelCrossRefFileName;
    if (!FileExists(m_crossRefPath)) {
        CROCrossReferenceStore store;
        if (!store.Create(m_crossRefPath)) {
            CString text;
            text.Format(LoadText(IDS_CROSSREF_CANNOT_CREATE), static_cast<LPCTSTR>(directory));
            AfxMessageBox(text, MB_OK);
            return FALSE;
        }
    }
    // A missing trailer marks the file as damaged. The user is asked before it is created anew,
    // and answering No leaves it untouched and stops the preparation.
    if (!CROCrossReferenceStore::HasTrailer(m_crossRefPath)) {
        if (AfxMessageBox(IDS_CROSSREF_CORRUPTED, MB_YESNO) == IDNO)
            return FALSE;
        CROCrossReferenceStore store;
        if (!store.Create(m_crossRefPath)) {
            CString text;
            text.Format(LoadText(IDS_CROSSREF_CANNOT_CREATE), static_cast<LPCTSTR>(m_crossRefPath));
            AfxMessageBox(text, MB_OK);
            return FALSE;
        }
    }
    LoadCrossReference(FALSE);
    return TRUE;
}

// Starts with a fresh store each time and reads the file only if its path is known and its trailer
// is present. With emptyFirst set, a file that cannot be read therefore leaves the map empty;
// without it, the entries already in memory stay.
void CCorvelROBrowserView::LoadCrossReference(BOOL emptyFirst) {
    if (emptyFirst)
        m_crossRef.clear();
    m_pCrossRefStore = std::make_unique<CROCrossReferenceStore>();
    m_pCrossRefStore->CreateTemporary();
    if (!m_crossRefPath.IsEmpty() && CROCrossReferenceStore::HasTrailer(m_crossRefPath))
        m_pCrossRefStore->Open(m_crossRefPath, TRUE, &m_crossRef);
}

// Reports "nothing to open" as -1, unlike RowHandle with its 0. As a side effect, a successful
// call records in g_nCorvelOpenROList which list the order came from.
long CCorvelROBrowserView::GetSelectedROHandle(BOOL browse) {
    CListCtrl& list = ListOf(browse);
    const int row = list.GetNextItem(-1, LVNI_SELECTED);
    const CString text = row >= 0 ? list.GetItemText(row, 0) : CString();
    if (text.IsEmpty() || text == LoadText(IDS_ROB_NO_ITEMS) || !RowHandle(browse, row))
        return -1;
    g_nCorvelOpenROList = browse ? 1 : 0;
    // The row's own record: two rows may show the same number.
    return RowHandle(browse, row);
}

void CCorvelROBrowserView::OpenSelectedRO(BOOL browse) {
    CWaitCursor wait;
    const long handle = GetSelectedROHandle(browse);
    if (handle == -1 || !m_pItemTree->SelectRO(handle))
        return;
    g_strCorvelOpenROId.Format("%ld", handle);
    m_pItemTree->GetROListField("RO Number", &g_strCorvelOpenRONumber);
    const CString number = g_strCorvelOpenRONumber;
    if (number.IsEmpty())
        return;
    IShopMgtApp* app = GetShopMgtApp();
    if (!app)
        return;
    // Two ways an order can already be open: under its number as a file, which also brings a
    // warning, or as a shop order. Both activate the existing document, so no second one is opened
    // for the same number.
    if (app->IsFileInOpenList(number)) {
        AfxMessageBox(IDS_ROB_OPENED_MANUALLY, MB_ICONWARNING);
        app->ActivateOpenDocument(number, FALSE);
        return;
    }
    if (app->IsShopROInOpenList(number)) {
        app->ActivateOpenDocument(number, TRUE);
        return;
    }
    // Read again for each opening, so the path comes from the file as it is now and not from an
    // earlier load.
    LoadCrossReference(TRUE);
    CString path;
    // The map is keyed by number, so the text "1042" looks up 1042; a text that does not start
    // with digits looks up 0.
    const auto found = m_crossRef.find(std::atol(number));
    if (found != m_crossRef.end() && found->second)
        path = found->second->FilePath;
    // No linked event file means a new document. This flag and the order's id and number are all
    // set before the document is opened.
    g_bCorvelOpenRONew = path.IsEmpty() ? 1 : 0;
    CDocument* doc = app->OpenShopMgtDocument(kShopPartnerCorvel, path);
    if (!doc)
        return; // the template has said why; the RO can be opened again
    // Listed once, by the document itself, and off the list again when it
    // closes.
    if (auto* shop = dynamic_cast<CShopMgtDocument*>(doc)) {
        if (shop->GetRONumber() != number)
            shop->SetRONumber(number);
    } else if (!app->IsShopROInOpenList(number)) {
        app->AddOpenShopRO(number);
    }
}
