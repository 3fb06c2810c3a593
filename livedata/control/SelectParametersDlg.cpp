/*
 * Lets the user split the parameters between an available and a chosen list box and put the chosen
 * ones in order. SetUp stores pointers to the caller's parameters and chosen vector, so both must
 * outlive Run. OnInit fills the boxes from them, and from then on the boxes hold the working
 * state, with each item carrying its parameter index as item data. The caller's vector is written
 * only by Accept.
 */
#include "SelectParametersDlg.h"

#include "ControlWindows.h"
#include "ParameterListItem.h"
#include "SelectionDialogIds.h"

#include <algorithm>

namespace kvlink {

namespace {

ListItem ParameterItem(const CParameterInfo& p, long index) {
    return {p.Label.value_or(L""), static_cast<LPARAM>(index)};
}

} // namespace

CSelectParametersDlg::CSelectParametersDlg() : CDialogImpl(IDD_SELECT_PARAMETERS) {}

void CSelectParametersDlg::SetUp(const OwnedList<CParameterInfo>& params, std::vector<long>& chosen,
                                 long maximum, bool textExcluded) {
    m_params = &params;
    m_chosen = &chosen;
    m_maximum = maximum;
    m_textExcluded = textExcluded;
}

INT_PTR CSelectParametersDlg::Run(HWND owner) {
    if (!m_params || !m_chosen)
        return IDCANCEL;
    return DoModal(owner);
}

// This one test decides both which items are drawn grey and which ones Add moves, so the two
// cannot disagree.
bool CSelectParametersDlg::Addable(LPARAM index) const {
    const CParameterInfo* p = m_params->at(static_cast<size_t>(index));
    return p && !(m_textExcluded && p->IsString());
}

// Rows come back in ascending order, which lets callers delete from the back. The count is LB_ERR,
// a negative number, if the box does not allow multiple selection, and the result is then empty.
std::vector<int> CSelectParametersDlg::Selected(HWND list) const {
    const LRESULT count = ::SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> items(count > 0 ? static_cast<size_t>(count) : 0);
    if (!items.empty())
        ::SendMessageW(list, LB_GETSELITEMS, items.size(), reinterpret_cast<LPARAM>(items.data()));
    std::sort(items.begin(), items.end());
    return items;
}

// Greyed items can be selected along with others; they are left out here so that they neither
// enable Add nor use up room.
int CSelectParametersDlg::AddableSelectedCount() const {
    HWND available = Item(IDC_SELECT_AVAILABLE);
    int n = 0;
    for (int i : Selected(available))
        if (Addable(::SendMessageW(available, LB_GETITEMDATA, i, 0)))
            ++n;
    return n;
}

void CSelectParametersDlg::OnInit() {
    HWND available = Item(IDC_SELECT_AVAILABLE), chosen = Item(IDC_SELECT_CHOSEN);
    // The chosen ones in their order; every other parameter is available.
    std::vector<bool> placed(m_params->size(), false);
    // Negative, repeated and excluded indexes are skipped. With five parameters and a list of 3,
    // 1, 3, -1, the right box gets 3 and 1, and the left box gets 0, 2 and 4. The null test must
    // come first, because placed may only be indexed with a valid number.
    for (long index : *m_chosen) {
        const CParameterInfo* p = index >= 0 ? m_params->at(static_cast<size_t>(index)) : nullptr;
        if (!p || placed[static_cast<size_t>(index)] || (m_textExcluded && p->IsString()))
            continue;
        placed[static_cast<size_t>(index)] = true;
        PutListItem(chosen, ParameterItem(*p, index));
    }
    for (size_t i = 0; i < m_params->size(); ++i)
        if (!placed[i])
            PutListItem(available, ParameterItem((*m_params)[i], static_cast<long>(i)));
    for (int id : {IDC_SELECT_ADD, IDC_SELECT_UP, IDC_SELECT_DOWN, IDC_SELECT_REMOVE})
        ::EnableWindow(Item(id), FALSE);
    const BOOL any = m_chosen->empty() ? FALSE : TRUE;
    ::EnableWindow(Item(IDC_SELECT_REMOVE_ALL), any);
    ::EnableWindow(Item(IDOK), any);
    CentreOver(m_hWnd, CentringOwner(m_hWnd));
}

// An empty list cannot be accepted, so OK and Remove All share the same condition.
void CSelectParametersDlg::UpdateAcceptState() {
    const BOOL any = ::SendMessageW(Item(IDC_SELECT_CHOSEN), LB_GETCOUNT, 0, 0) > 0;
    ::EnableWindow(Item(IDC_SELECT_REMOVE_ALL), any);
    ::EnableWindow(Item(IDOK), any);
}

// Adding is all or nothing: if the selection does not fit, a message appears and no item moves.
void CSelectParametersDlg::Add() {
    HWND available = Item(IDC_SELECT_AVAILABLE), chosen = Item(IDC_SELECT_CHOSEN);
    const int count = AddableSelectedCount();
    if (count == 0)
        return;
    // With a maximum of 10 and 8 already chosen, room is 2, so three addable items are refused and
    // two are taken.
    const long room = m_maximum - static_cast<long>(::SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    if (room < count) {
        ShowErrorBox(m_hWnd, IDS_TOO_MANY_PARAMETERS, static_cast<int>(m_maximum));
        return;
    }
    // The rows are read once and used by both loops. Copying leaves the available box untouched,
    // so they are still valid when deleting starts.
    const std::vector<int> selected = Selected(available);
    for (int i : selected) {
        const ListItem item = ReadListItem(available, i);
        if (Addable(item.Data))
            PutListItem(chosen, item);
    }
    // Deleting runs backwards because each deletion shifts the later rows up. With rows 2 and 5,
    // removing 2 first would put the other item at 4. Greyed items are passed over and stay.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i)
        if (Addable(::SendMessageW(available, LB_GETITEMDATA, *i, 0)))
            ::SendMessageW(available, LB_DELETESTRING, *i, 0);
    UpdateAcceptState();
    ::EnableWindow(Item(IDC_SELECT_ADD), FALSE);
    UpdateUpDown();
}

void CSelectParametersDlg::Remove() {
    HWND available = Item(IDC_SELECT_AVAILABLE), chosen = Item(IDC_SELECT_CHOSEN);
    const std::vector<int> selected = Selected(chosen);
    // Backwards for the same reason as in Add; here each item is copied just before its own row
    // goes.
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) {
        PutListItem(available, ReadListItem(chosen, *i));
        ::SendMessageW(chosen, LB_DELETESTRING, *i, 0);
    }
    ::EnableWindow(Item(IDC_SELECT_REMOVE), FALSE);
    UpdateAcceptState();
    UpdateUpDown();
}

void CSelectParametersDlg::RemoveAll() {
    HWND available = Item(IDC_SELECT_AVAILABLE), chosen = Item(IDC_SELECT_CHOSEN);
    const int count = static_cast<int>(::SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    // Nothing is deleted during the loop, so it can run forwards; the box is emptied in one step
    // afterwards.
    for (int i = 0; i < count; ++i)
        PutListItem(available, ReadListItem(chosen, i));
    ::SendMessageW(chosen, LB_RESETCONTENT, 0, 0);
    for (int id : {IDC_SELECT_REMOVE, IDC_SELECT_REMOVE_ALL, IDOK})
        ::EnableWindow(Item(id), FALSE);
    UpdateUpDown();
}

// Moves only the topmost selected item, one row up for -1 or down for 1. A move past either end
// does nothing.
void CSelectParametersDlg::Move(int by) {
    HWND chosen = Item(IDC_SELECT_CHOSEN);
    const std::vector<int> selected = Selected(chosen);
    const int count = static_cast<int>(::SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    if (selected.empty())
        return;
    const int from = selected.front(), to = from + by;
    if (to < 0 || to >= count)
        return;
    const ListItem item = ReadListItem(chosen, from);
    ::SendMessageW(chosen, LB_DELETESTRING, from, 0);
    // The target needs no correction after the deletion. In A, B, C, D, moving B from 1 to 2 first
    // leaves A, C, D, and inserting at 2 gives A, C, B, D. The item is then selected again so that
    // repeated clicks keep moving it.
    PutListItem(chosen, item, to);
    ::SendMessageW(chosen, LB_SETSEL, FALSE, -1);
    ::SendMessageW(chosen, LB_SETSEL, TRUE, to);
    UpdateUpDown();
}

// List boxes send no LBN_SELCHANGE for changes made by messages, so the methods that alter the
// chosen box call this themselves.
void CSelectParametersDlg::UpdateUpDown() {
    HWND chosen = Item(IDC_SELECT_CHOSEN);
    const std::vector<int> selected = Selected(chosen);
    const int count = static_cast<int>(::SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    // The size test also guards front(), which must not be called on an empty vector; it is
    // evaluated first in both conditions below.
    const bool one = selected.size() == 1 && count > 1;
    ::EnableWindow(Item(IDC_SELECT_UP), one && selected.front() != 0);
    ::EnableWindow(Item(IDC_SELECT_DOWN), one && selected.front() != count - 1);
}

// The new order is built apart and swapped in only when complete, so the caller never gets a
// partial list.
void CSelectParametersDlg::Accept() {
    HWND chosen = Item(IDC_SELECT_CHOSEN);
    const int count = static_cast<int>(::SendMessageW(chosen, LB_GETCOUNT, 0, 0));
    std::vector<long> order;
    for (int i = 0; i < count; ++i)
        if (FAILED(AppendValue(order,
                               static_cast<long>(::SendMessageW(chosen, LB_GETITEMDATA, i, 0)))))
            return; // out of memory: the dialog stays open, nothing is lost
    m_chosen->swap(order);
    EndDialog(IDOK);
}

BOOL CSelectParametersDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                                LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the available box is drawn here, as it alone can hold greyed items.
        if (wParam != IDC_SELECT_AVAILABLE || !item)
            return FALSE;
        const bool greyed =
            item->itemID != static_cast<UINT>(-1) && !Addable(static_cast<LPARAM>(item->itemData));
        DrawParameterItem(*item, greyed);
        lResult = TRUE;
        return TRUE;
    }
    case WM_COMMAND: {
        // Double clicks share the buttons' handlers. Add counts the addable items itself, so a
        // double click on a greyed item alone moves nothing.
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK)
            Accept();
        else if (id == IDCANCEL)
            EndDialog(IDCANCEL);
        else if (id == IDC_SELECT_ADD || (id == IDC_SELECT_AVAILABLE && code == LBN_DBLCLK))
            Add();
        else if (id == IDC_SELECT_REMOVE || (id == IDC_SELECT_CHOSEN && code == LBN_DBLCLK))
            Remove();
        else if (id == IDC_SELECT_REMOVE_ALL)
            RemoveAll();
        else if (id == IDC_SELECT_UP || id == IDC_SELECT_DOWN)
            Move(id == IDC_SELECT_UP ? -1 : 1);
        else if (id == IDC_SELECT_AVAILABLE && code == LBN_SELCHANGE)
            ::EnableWindow(Item(IDC_SELECT_ADD), AddableSelectedCount() > 0);
        else if (id == IDC_SELECT_CHOSEN && code == LBN_SELCHANGE) {
            ::EnableWindow(Item(IDC_SELECT_REMOVE), !Selected(Item(IDC_SELECT_CHOSEN)).empty());
            UpdateUpDown();
        } else
            return FALSE;
        lResult = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace kvlink
