/*
 * Runs file searches from a modeless dialog and shows, previews and opens what they find.
 * OnFindNow turns the fields into criteria, starts a CEvnFileSearch and stores the same values as
 * a history entry; the search reports back through window messages, handled in OnSearching,
 * OnFound and OnDone. SetSearchState decides which controls are usable and clears old results.
 * m_history and m_position drive Back and Forward, and ShowHistoryEntry writes the chosen entry
 * back into the fields. The dialog is hidden rather than destroyed, so its results and its search
 * object survive between uses.
 */
#include "SearchFilesDlg.h"

#include "areas/kelvarin_ids.h"
#include "EventFileImporter.h"
#include "shell/KelvarinSettings.h"
#include "shell/PathFunctions.h"
#include "shell/SelectFolderDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// OnFindNow and ApplyHistoryEntry pair these ids by index with their own lists of strings. A new
// or moved criterion must take the same place in all three lists, or texts land in the wrong
// field.
constexpr int kCriteriaIds[] = {IDC_SEARCH_YEAR,     IDC_SEARCH_MAKE,     IDC_SEARCH_MODEL,
                                IDC_SEARCH_OTHER,    IDC_SEARCH_CUSTOMER, IDC_SEARCH_RO_INFO,
                                IDC_SEARCH_SYMPTOMS, IDC_SEARCH_ALL_TEXT, IDC_SEARCH_TECHNICIAN};

// The Mode list's rows, in the order they are shown, and their search modes.
constexpr std::pair<UINT, int> kModes[] = {
    {IDS_SEARCH_MATCH_ANY, kMatchAny},
    {IDS_SEARCH_MATCH_ALL, kMatchAll},
    {IDS_SEARCH_EXACT_STRING, kExactString},
};

// Returns a temporary, so a pointer taken from it is good only until the end of the calling
// expression.
CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace

// The settings pointer is not owned and may be null, as its uses check; it must outlive the
// dialog. Without it the history stays empty.
CSearchFilesDlg::CSearchFilesDlg(CKelvarinSettings* settings, FileOpener opener,
                                 SummarySource summary)
    : CDialog(IDD_SEARCH_FILES), m_settings(settings), m_opener(std::move(opener)),
      m_summary(std::move(summary)) {
    MapCommand(IDC_SEARCH_FIND_NOW, &CSearchFilesDlg::OnFindNow);
    MapCommand(IDC_SEARCH_STOP, &CSearchFilesDlg::OnStop);
    MapCommand(IDC_SEARCH_NEW, &CSearchFilesDlg::OnNewSearch);
    MapCommand(IDC_SEARCH_OPEN_FILE, &CSearchFilesDlg::OnOpenFile);
    MapCommand(IDC_SEARCH_BACK, &CSearchFilesDlg::OnBack);
    MapCommand(IDC_SEARCH_FORWARD, &CSearchFilesDlg::OnForward);
    MapCommand(IDC_SEARCH_BROWSE, &CSearchFilesDlg::OnBrowse);
    MapCommand(IDC_SEARCH_HELP, &CSearchFilesDlg::OnHelpButton);
    MapMessage(WM_HELP, &CSearchFilesDlg::OnHelp);
    MapMessage(WM_EVNSEARCH_SEARCHING, &CSearchFilesDlg::OnSearching);
    MapMessage(WM_EVNSEARCH_FOUND, &CSearchFilesDlg::OnFound);
    MapMessage(WM_EVNSEARCH_DONE, &CSearchFilesDlg::OnDone);
    MapMessage(WM_SEARCHFILES_RESET, &CSearchFilesDlg::OnReset);
    MapMessage(WM_ACTIVATE, &CSearchFilesDlg::OnActivateMessage);
    // Click and double-click share one handler, which tells them apart by the notification code.
    MapNotify(NM_CLICK, IDC_SEARCH_RESULTS, &CSearchFilesDlg::OnResultNotify);
    MapNotify(NM_DBLCLK, IDC_SEARCH_RESULTS, &CSearchFilesDlg::OnResultNotify);
    MapNotify(LVN_KEYDOWN, IDC_SEARCH_RESULTS, &CSearchFilesDlg::OnResultKey);
    MapNotify(LVN_ITEMCHANGED, IDC_SEARCH_RESULTS, &CSearchFilesDlg::OnResultChanged);
}

// Members are destroyed in reverse order of declaration, which would take m_info and m_history
// away before m_search. The explicit reset ends the search while the whole dialog still exists.
CSearchFilesDlg::~CSearchFilesDlg() {
    // The search stops and lets go; its worker never touches this dialog again.
    m_search.reset();
}

BOOL CSearchFilesDlg::CreateModeless(CWnd* parent) {
    return Create(IDD_SEARCH_FILES, parent);
}

BOOL CSearchFilesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::ShowWindow(Item(IDC_SEARCH_PLACEHOLDER), SW_HIDE);
    ReadHistory();
    ::CheckDlgButton(m_hWnd, IDC_SEARCH_SUBFOLDERS, BST_CHECKED);
    HWND mode = Item(IDC_SEARCH_MODE);
    // Rows go in by kModes order because OnFindNow uses the selected row as an index into that
    // table. Row 1, match all, is the default.
    for (const auto& row : kModes)
        ::SendMessageA(mode, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LPCSTR(LoadText(row.first))));
    ::SendMessageA(mode, CB_SETCURSEL, 1, 0);
    HWND list = Item(IDC_SEARCH_RESULTS);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    // Shares of the list's width: the columns together fill what the list
    // shows beside a vertical scroll bar, so none runs past the dialog's edge.
    const std::pair<UINT, int> columns[] = {{IDS_SEARCH_COLUMN_NAME, 150},
                                            {IDS_SEARCH_COLUMN_FOLDER, 155},
                                            {IDS_SEARCH_COLUMN_SIZE, 75},
                                            {IDS_SEARCH_COLUMN_MODIFIED, 150}};
    int shares = 0;
    for (const auto& column : columns)
        shares += column.second;
    RECT client{};
    ::GetClientRect(list, &client);
    // Clamped at 0 so that a list narrower than a scroll bar does not give negative widths.
    const int room = std::max(0, static_cast<int>(client.right - client.left) -
                                     ::GetSystemMetrics(SM_CXVSCROLL));
    int index = 0, used = 0;
    // The shares add up to 530. With room for 400 pixels the first three columns get 113, 116 and
    // 56, and the last gets the remaining 115 instead of a rounded-down 113.
    for (const auto& [text, share] : columns) {
        // A named string, because pszText points into it until the column is inserted.
        CString heading = LoadText(text);
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = index == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        // The last column takes what rounding left over.
        column.cx =
            index + 1 == static_cast<int>(std::size(columns)) ? room - used : room * share / shares;
        used += column.cx;
        column.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(heading));
        ListView_InsertColumn(list, index++, &column);
    }
    // The list view is given this image list but m_images owns it, so it has to live as long as
    // the list shows icons. Rows use image 0, the one icon added here.
    m_images.reset(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0));
    if (m_images) {
        // The list keeps a copy of the icon.
        kvcom::unique_hicon icon(static_cast<HICON>(::LoadImageA(
            AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_KVFILE), IMAGE_ICON, 16, 16, 0)));
        if (icon)
            ImageList_AddIcon(m_images.get(), icon.get());
        ListView_SetImageList(list, m_images.get(), LVSIL_SMALL);
    }
    // With no earlier search the Look In box gets a default folder; otherwise entry 0 fills all
    // the fields.
    if (m_history.GetSize() == 0)
        FillLookInList(CString());
    else
        ShowHistoryEntry(0);
    // The information pane right of the result list.
    if (m_info.CreatePage(this)) {
        // Both rectangles are turned from screen into dialog coordinates to place the pane. If the
        // list ends at x 400 and the status text at 700, the pane starts at 418 and is 272 wide;
        // its bottom lines up with the list's.
        RECT listRect{}, statusRect{};
        ::GetWindowRect(list, &listRect);
        ::GetWindowRect(Item(IDC_SEARCH_STATUS), &statusRect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&listRect), 2);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&statusRect), 2);
        ::SetWindowPos(m_info.m_hWnd, nullptr, listRect.right + 18, listRect.top + 15,
                       statusRect.right - 10 - (listRect.right + 18),
                       listRect.bottom - (listRect.top + 15), SWP_NOZORDER | SWP_NOACTIVATE);
        m_info.ShowWindow(SW_SHOW);
    }
    SetSearchState(Idle);
    // Runs after the history was shown, so that repair-order texts replace those of the last
    // search.
    PrefillFromRepairOrder();
    // SetSearchState has already put the focus on the Year field; returning TRUE would let the
    // dialog manager move it to its own first control.
    return FALSE;
}

CString CSearchFilesDlg::Text(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

void CSearchFilesDlg::Beep() {
    if (m_beep)
        m_beep(MB_ICONHAND);
    else
        ::MessageBeep(MB_ICONHAND);
}

// Applies a state to the controls. Going to Idle keeps the result rows, so a finished or stopped
// search still shows what it found, while Searching and NewSearch empty the list and the preview.
void CSearchFilesDlg::SetSearchState(int state) {
    m_state = state;
    HWND list = Item(IDC_SEARCH_RESULTS);
    const int controls[] = {
        IDC_SEARCH_YEAR,       IDC_SEARCH_MAKE,     IDC_SEARCH_MODEL,    IDC_SEARCH_OTHER,
        IDC_SEARCH_CUSTOMER,   IDC_SEARCH_RO_INFO,  IDC_SEARCH_SYMPTOMS, IDC_SEARCH_ALL_TEXT,
        IDC_SEARCH_TECHNICIAN, IDC_SEARCH_LOOK_IN,  IDC_SEARCH_BROWSE,   IDC_SEARCH_MODE,
        IDC_SEARCH_SUBFOLDERS, IDC_SEARCH_FIND_NOW, IDC_SEARCH_NEW,      IDCANCEL};
    // NewSearch is a request rather than a lasting state: it blanks the criteria, restores the
    // defaults and carries on as Idle. The Look In text is left alone.
    if (state == NewSearch) {
        SetDlgItemText(IDC_SEARCH_STATUS, "");
        for (int id : kCriteriaIds)
            SetDlgItemText(id, "");
        ::CheckDlgButton(m_hWnd, IDC_SEARCH_SUBFOLDERS, BST_CHECKED);
        ::SendMessageA(Item(IDC_SEARCH_MODE), CB_SETCURSEL, 1, 0);
        ListView_DeleteAllItems(list);
        if (m_info.m_hWnd)
            m_info.ShowDocumentInfo(CEventFileImporter());
        // Both variables change, so the code below and later callers see Idle.
        m_state = state = Idle;
    }
    const bool searching = state == Searching;
    ::EnableWindow(Item(IDC_SEARCH_STOP), searching);
    if (searching) {
        ListView_DeleteAllItems(list);
        if (m_info.m_hWnd)
            m_info.ShowDocumentInfo(CEventFileImporter());
    }
    // Enabling comes before the focus change, since a disabled window cannot take the focus.
    // IDCANCEL is in the list, so the Cancel button is off during a search.
    for (int id : controls)
        ::EnableWindow(Item(id), !searching);
    ::SetFocus(Item(searching ? IDC_SEARCH_STOP : IDC_SEARCH_YEAR));
    ::EnableWindow(Item(IDC_SEARCH_OPEN_FILE), FALSE);
    UpdateHistoryButtons();
}

void CSearchFilesDlg::OnFindNow() {
    if (m_state == Searching)
        return;
    const CString lookIn = Text(IDC_SEARCH_LOOK_IN);
    if (lookIn.IsEmpty()) {
        AfxMessageBox(IDS_SEARCH_NO_LOOK_IN, MB_OK);
        return;
    }
    // Must come before Start: it empties the list for the new rows, and OnDone ignores an end that
    // arrives while the state is not Searching.
    SetSearchState(Searching);
    CSearchCriteria c;
    // Same order as kCriteriaIds.
    CString* const fields[] = {&c.Year,   &c.Make,     &c.Model,   &c.Other,     &c.Customer,
                               &c.ROInfo, &c.Symptoms, &c.AllText, &c.Technician};
    for (size_t i = 0; i < std::size(kCriteriaIds); ++i)
        *fields[i] = Text(kCriteriaIds[i]);
    const bool subFolders = ::IsDlgButtonChecked(m_hWnd, IDC_SEARCH_SUBFOLDERS) == BST_CHECKED;
    const int row = static_cast<int>(::SendMessageA(Item(IDC_SEARCH_MODE), CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when no row is selected; that falls back to match all.
    const int mode =
        row >= 0 && row < static_cast<int>(std::size(kModes)) ? kModes[row].second : kMatchAll;
    // Assigning alone would build the new search before destroying the old one. The reset ends the
    // old one first.
    m_search.reset();
    m_search = std::make_unique<CEvnFileSearch>(m_hWnd, lookIn, c, Item(IDC_SEARCH_PLACEHOLDER),
                                                mode, subFolders);
    m_search->Start();
    CSearchHistoryEntry entry;
    entry.m_strVehicleYear = c.Year;
    entry.m_strVehicleMake = c.Make;
    entry.m_strVehicleModel = c.Model;
    entry.m_strVehicleOther = c.Other;
    entry.m_strCustomerName = c.Customer;
    entry.m_strROInfo = c.ROInfo;
    entry.m_strSymptoms = c.Symptoms;
    entry.m_strAllText = c.AllText;
    entry.m_strTechnician = c.Technician;
    entry.m_strFolder = lookIn;
    entry.m_dwSubFolder = subFolders ? 1 : 0;
    entry.m_dwMode = static_cast<DWORD>(mode);
    if (m_settings)
        m_settings->AddSearchHistory(entry);
    // Reads the list back with the new entry and sets the position to 0. Showing entry 0 also
    // rebuilds the Look In list, so a folder just typed becomes a choice there.
    ReadHistory();
    if (m_history.GetSize() > 0)
        ShowHistoryEntry(0);
    // ShowHistoryEntry updates the buttons itself, but it is skipped when the history is empty.
    UpdateHistoryButtons();
}

// The search object is kept after stopping, so a result message still on its way can be looked up.
// The Idle state makes OnDone drop the late end message.
void CSearchFilesDlg::OnStop() {
    if (m_search)
        m_search->Stop();
    SetSearchState(Idle);
}

LRESULT CSearchFilesDlg::OnSearching(WPARAM, LPARAM) {
    if (m_search)
        SetDlgItemText(IDC_SEARCH_STATUS,
                       LoadText(IDS_SEARCH_SEARCHING_IN) + m_search->GetCurrentFolder());
    return 0;
}

// wParam is the index of the result within the search; the row number is separate, since rows are
// appended at the end of the list.
LRESULT CSearchFilesDlg::OnFound(WPARAM wParam, LPARAM) {
    CEvnSearchResult result;
    if (!m_search || !m_search->GetResult(static_cast<int>(wParam), result))
        return 0;
    HWND list = Item(IDC_SEARCH_RESULTS);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(result.Name));
    item.iImage = 0;
    const int row = ListView_InsertItem(list, &item);
    if (row < 0)
        return 0;
    // SelectedPath rebuilds the file's path from columns 0 and 1, so these must keep the plain
    // name and folder.
    ListView_SetItemText(list, row, 1, const_cast<LPSTR>(static_cast<LPCSTR>(result.Folder)));
    ListView_SetItemText(list, row, 2, const_cast<LPSTR>(static_cast<LPCSTR>(result.Size)));
    ListView_SetItemText(list, row, 3, const_cast<LPSTR>(static_cast<LPCSTR>(result.Modified)));
    return 0;
}

LRESULT CSearchFilesDlg::OnDone(WPARAM, LPARAM) {
    if (m_state != Searching)
        return 0; // a stopped search's late end
    SetSearchState(Idle);
    // Counts the rows shown, which SetSearchState(Idle) left in place.
    const int count = ListView_GetItemCount(Item(IDC_SEARCH_RESULTS));
    CString status;
    status.Format(" %d %s", count, static_cast<LPCSTR>(LoadText(IDS_SEARCH_FILES_FOUND)));
    SetDlgItemText(IDC_SEARCH_STATUS, status);
    ::SetFocus(m_hWnd);
    // Only a search that found nothing (or could not run) calls for attention.
    if (count == 0)
        Beep();
    return 0;
}

// Clears the fields and results first, then loads the history afresh and shows its entry 0, so the
// order of these steps matters.
LRESULT CSearchFilesDlg::OnReset(WPARAM, LPARAM) {
    SetSearchState(NewSearch);
    ReadHistory();
    if (m_history.GetSize() == 0)
        FillLookInList(CString());
    else
        ShowHistoryEntry(0);
    UpdateHistoryButtons();
    return 0;
}

LRESULT CSearchFilesDlg::OnActivateMessage(WPARAM wParam, LPARAM) {
    // The dialog hides when another window becomes active. m_browsing exempts the folder chooser,
    // whose opening also deactivates this dialog.
    if (LOWORD(wParam) == WA_INACTIVE && !m_browsing)
        ShowWindow(SW_HIDE);
    PrefillFromRepairOrder();
    return 0;
}

void CSearchFilesDlg::OnResultNotify(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (header->code == NM_DBLCLK) {
        // The Open button is enabled once a selected row has been previewed, so its state decides
        // whether a double-click may open.
        if (::IsWindowEnabled(Item(IDC_SEARCH_OPEN_FILE)))
            OnOpenFile();
        return;
    }
    OnResultClick();
}

void CSearchFilesDlg::OnResultKey(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_RETURN)
        OnOpenFile();
}

// A row the keys selected previews too.
void CSearchFilesDlg::OnResultChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Lets through only a change from unselected to selected. Moving the selection also reports
    // the row that lost it, and that must not trigger a preview.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
        !(change->uOldState & LVIS_SELECTED))
        OnResultClick();
}

// Returns an empty string when no row is selected, which callers take as nothing to do. Otherwise
// folder "C:\Files" and name "A" give "C:\Files\A".
CString CSearchFilesDlg::SelectedPath() const {
    HWND list = Item(IDC_SEARCH_RESULTS);
    const int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row < 0)
        return CString();
    char name[MAX_PATH] = {}, folder[MAX_PATH] = {};
    ListView_GetItemText(list, row, 0, name, MAX_PATH);
    ListView_GetItemText(list, row, 1, folder, MAX_PATH);
    return CString(folder) + "\\" + name;
}

void CSearchFilesDlg::OnResultClick() {
    const CString path = SelectedPath();
    if (path.IsEmpty())
        return;
    ::EnableWindow(Item(IDC_SEARCH_OPEN_FILE), TRUE);
    // A file that cannot be read shows empty panes, never the previous file's.
    CEventFileImporter importer;
    // Open reads from m_path, so the path is set first.
    importer.m_path = path;
    importer.Open();
    if (m_info.m_hWnd)
        m_info.ShowDocumentInfo(importer);
}

void CSearchFilesDlg::OnOpenFile() {
    const CString path = SelectedPath();
    if (path.IsEmpty() || !m_opener)
        return;
    bool alreadyOpen = false;
    // After a failure the dialog stays up without a beep, because the opener has already reported
    // it. A file that was already open gives a beep and also leaves the dialog up; a newly opened
    // file hides it.
    if (!m_opener(path, alreadyOpen))
        return;
    if (alreadyOpen)
        Beep();
    else
        ShowWindow(SW_HIDE);
}

// The position is reset because an old index means nothing in the reloaded array. The buttons are
// not updated here; callers do that.
void CSearchFilesDlg::ReadHistory() {
    m_history.RemoveAll();
    if (m_settings)
        m_settings->GetSearchHistory(m_history);
    m_position = 0;
}

void CSearchFilesDlg::ShowHistoryEntry(int position) {
    // This check lets OnBack and OnForward pass the next position without testing the ends
    // themselves.
    if (position < 0 || position >= m_history.GetSize())
        return;
    m_position = position;
    ApplyHistoryEntry(m_history[position]);
    UpdateHistoryButtons();
}

void CSearchFilesDlg::ApplyHistoryEntry(const CSearchHistoryEntry& e) {
    const CString* const texts[] = {
        &e.m_strVehicleYear,  &e.m_strVehicleMake,  &e.m_strVehicleModel,
        &e.m_strVehicleOther, &e.m_strCustomerName, &e.m_strROInfo,
        &e.m_strSymptoms,     &e.m_strAllText,      &e.m_strTechnician};
    for (size_t i = 0; i < std::size(kCriteriaIds); ++i)
        SetDlgItemText(kCriteriaIds[i], *texts[i]);
    ::CheckDlgButton(m_hWnd, IDC_SEARCH_SUBFOLDERS, e.m_dwSubFolder ? BST_CHECKED : BST_UNCHECKED);
    // The entry stores the search mode, not the list row, so the row is looked up. A mode that is
    // not in kModes selects row 1, match all.
    int row = 1;
    for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i)
        if (static_cast<DWORD>(kModes[i].second) == e.m_dwMode)
            row = i;
    ::SendMessageA(Item(IDC_SEARCH_MODE), CB_SETCURSEL, row, 0);
    FillLookInList(e.m_strFolder);
}

// Rebuilds the list from the folders in m_history, so ReadHistory has to run first. When no folder
// is found there, select is ignored and a default is built and selected.
void CSearchFilesDlg::FillLookInList(const CString& select) {
    HWND combo = Item(IDC_SEARCH_LOOK_IN);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < m_history.GetSize(); ++i) {
        const CString& folder = m_history[i].m_strFolder;
        // Skips folders already listed. The comparison ignores case, so "C:\Files" and "c:\files"
        // share one row.
        if (!folder.IsEmpty() && ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(LPCSTR(folder))) == CB_ERR)
            ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(folder)));
    }
    if (::SendMessageA(combo, CB_GETCOUNT, 0, 0) == 0) {
        CString folder;
        if (m_settings)
            m_settings->GetSaveDirectory(folder);
        // The backslash separates folder and pattern and is not doubled when the saved directory
        // already ends in one.
        if (folder.IsEmpty() || folder.Right(1) != "\\")
            folder += "\\";
        folder += LoadText(IDS_SEARCH_DEFAULT_PATTERN);
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(folder)));
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return;
    }
    ::SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(LPCSTR(select)));
}

void CSearchFilesDlg::UpdateHistoryButtons() {
    const int count = static_cast<int>(m_history.GetSize());
    // With three entries, position 0 allows only Back, position 1 both and position 2 only
    // Forward. With fewer than two entries, or during a search, both are off.
    const bool usable = count >= 2 && m_state != Searching;
    ::EnableWindow(Item(IDC_SEARCH_FORWARD), usable && m_position > 0);
    ::EnableWindow(Item(IDC_SEARCH_BACK), usable && m_position < count - 1);
}

void CSearchFilesDlg::OnHelpButton() {
    ShowHelpContextId(m_hWnd, "Search Help", 2);
}

LRESULT CSearchFilesDlg::OnHelp(WPARAM, LPARAM) {
    OnHelpButton();
    return TRUE;
}

// Back goes to higher indexes and Forward towards 0.
void CSearchFilesDlg::OnBack() {
    ShowHistoryEntry(m_position + 1);
}

void CSearchFilesDlg::OnForward() {
    ShowHistoryEntry(m_position - 1);
}

void CSearchFilesDlg::OnBrowse() {
    // Stays set for as long as the chooser is up, so that OnActivateMessage does not hide the
    // dialog beneath it.
    m_browsing = true;
    CString lookIn = Text(IDC_SEARCH_LOOK_IN), initial;
    // Look In usually ends in a file pattern, so if the whole text is not a directory, the part
    // before the last backslash is tried. The save directory is the last resort.
    const int slash = lookIn.ReverseFind('\\');
    if (!lookIn.IsEmpty() && IsDirectory(lookIn))
        initial = lookIn;
    else if (slash > 0 && IsDirectory(lookIn.Left(slash)))
        initial = lookIn.Left(slash);
    else if (m_settings)
        m_settings->GetSaveDirectory(initial);
    CSelectFolderDialog chooser(FALSE, initial, OFN_HIDEREADONLY, nullptr, this);
    if (chooser.DoModal() == IDOK) {
        CString folder = chooser.GetSelectedFolder();
        // A drive root such as "D:\" already ends in a backslash, while "D:\Work" needs one before
        // the pattern.
        if (folder.IsEmpty() || folder.Right(1) != "\\")
            folder += "\\";
        SetDlgItemText(IDC_SEARCH_LOOK_IN, folder + LoadText(IDS_SEARCH_DEFAULT_PATTERN));
    }
    m_browsing = false;
}

void CSearchFilesDlg::SplitVehicleSummary(const CString& summary, CString parts[4]) {
    CString rest = summary;
    // "2004;A;B;c;d" gives "2004", "A", "B" and "c;d", as later separators stay in the fourth
    // part. "2004;A" gives "2004" and "A" and empties the other two, so no part keeps an old
    // value.
    for (int i = 0; i < 3; ++i) {
        const int at = rest.Find(';');
        if (at < 0) {
            parts[i] = rest;
            rest.Empty();
            for (int j = i + 1; j < 4; ++j)
                parts[j].Empty();
            return;
        }
        parts[i] = rest.Left(at);
        rest = rest.Mid(at + 1);
    }
    parts[3] = rest;
}

void CSearchFilesDlg::PrefillFromRepairOrder() {
    CString texts[5];
    // A missing source counts as NoBrowser, which puts the fields back to history entry 0.
    // NoSummary changes nothing.
    const SummaryResult got = m_summary ? m_summary(texts) : NoBrowser;
    if (got == NoBrowser) {
        ReadHistory();
        if (m_history.GetSize() == 0)
            FillLookInList(CString());
        else
            ShowHistoryEntry(0);
        return;
    }
    if (got == Summary) {
        CString vehicle[4];
        SplitVehicleSummary(texts[0], vehicle);
        const int vehicleIds[] = {IDC_SEARCH_YEAR, IDC_SEARCH_MAKE, IDC_SEARCH_MODEL,
                                  IDC_SEARCH_OTHER};
        // An empty part blanks its field. All Text, Look In, the mode and the subfolder box are
        // not part of a summary and keep their values.
        for (int i = 0; i < 4; ++i)
            SetDlgItemText(vehicleIds[i], vehicle[i]);
        SetDlgItemText(IDC_SEARCH_CUSTOMER, texts[1]);
        SetDlgItemText(IDC_SEARCH_RO_INFO, texts[2]);
        SetDlgItemText(IDC_SEARCH_SYMPTOMS, texts[3]);
        SetDlgItemText(IDC_SEARCH_TECHNICIAN, texts[4]);
    }
}
