#include "SingleColumnStringListCtrl.h"

#include "KelvarinSettings.h"
#include "TextFunctions.h"
#include "areas/kelvarin_ids.h"

#include <mbstring.h>

CSingleColumnStringListCtrl::CSingleColumnStringListCtrl() = default;

CSingleColumnStringListCtrl::~CSingleColumnStringListCtrl() = default;

int CSingleColumnStringListCtrl::AddItem(LPCSTR text) {
    auto key = std::make_unique<CString>();
    CString* raw = key.get();
    int index = InsertItem(LVIF_TEXT | LVIF_PARAM, GetItemCount(), text, 0, 0, 0,
                           reinterpret_cast<LPARAM>(raw));
    if (index >= 0)
        m_keys.emplace(raw, std::move(key));
    return index;
}

CString CSingleColumnStringListCtrl::GetSelectedText() const {
    if (GetSelectedCount() != 1)
        return CString();
    int index = GetNextItem(-1, LVNI_SELECTED);
    return index >= 0 ? GetItemText(index, 0) : CString();
}

void CSingleColumnStringListCtrl::RemoveItem(int index) {
    auto* key = reinterpret_cast<CString*>(GetItemData(index));
    DeleteItem(index);
    m_keys.erase(key);
}

void CSingleColumnStringListCtrl::RemoveAllItems() {
    for (int i = GetItemCount() - 1; i >= 0; --i)
        RemoveItem(i);
    DeleteAllItems();
    m_keys.clear();
}

BOOL CSingleColumnStringListCtrl::SelectItem(LPCSTR text) {
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = text;
    int index = FindItem(&find, -1);
    if (index < 0)
        return FALSE;
    SetFocus();
    SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

void CSingleColumnStringListCtrl::AddItemAndEdit(LPCSTR text) {
    int index = -1;
    for (int i = 0; i < GetItemCount() && index < 0; ++i)
        if (GetItemText(i, 0) == text)
            index = i;
    if (index < 0)
        index = AddItem(text);
    if (index < 0)
        return;
    SetFocus();
    EditLabel(index);
}

void CSingleColumnStringListCtrl::DeleteSelectedItems() {
    for (int i = GetItemCount() - 1; i >= 0; --i)
        if (GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)
            RemoveItem(i);
}

void CSingleColumnStringListCtrl::EditSelectedItem() {
    if (GetSelectedCount() != 1)
        return;
    int index = GetNextItem(-1, LVNI_SELECTED);
    SetFocus();
    EditLabel(index);
}

void CSingleColumnStringListCtrl::FillSingleColumnList(const CStringArray& texts) {
    RemoveAllItems();
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        AddItem(texts.GetAt(i));
}

void CSingleColumnStringListCtrl::GetAllItems(CStringArray& texts) const {
    texts.RemoveAll();
    for (int i = 0; i < GetItemCount(); ++i)
        texts.Add(GetItemText(i, 0));
}

int CALLBACK CSingleColumnStringListCtrl::CompareKeys(LPARAM a, LPARAM b, LPARAM descending) {
    const auto* ka = reinterpret_cast<const CString*>(a);
    const auto* kb = reinterpret_cast<const CString*>(b);
    int r = _mbsicoll(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(*ka)),
                      reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(*kb)));
    return descending ? -r : r;
}

BOOL CSingleColumnStringListCtrl::OnEndLabelEdit(NMHDR* hdr, LRESULT* result, CString* oldText,
                                                 CString* newText) {
    // The list applies nothing itself: this control sets the text.
    *result = FALSE;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    int row = info->item.iItem;
    if (!info->item.pszText || row < 0)
        return FALSE;
    CString text = info->item.pszText;
    BlankNonPrintable(text);
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == row)
            continue;
        CString other = GetItemText(i, 0);
        if (_mbsicoll(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(other)),
                      reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(text))) == 0) {
            CString message;
            message.LoadString(IDS_KV_VEHICLE_DUPLICATE);
            GetAppSettings()->ShowMessage(message, MB_OK | MB_ICONERROR);
            return FALSE;
        }
    }
    if (oldText)
        *oldText = GetItemText(row, 0);
    if (newText)
        *newText = text;
    SetItemText(row, 0, text);
    for (int i = 0; i < GetItemCount(); ++i)
        if (auto* key = reinterpret_cast<CString*>(GetItemData(i)))
            *key = GetItemText(i, 0);
    SortItems(&CompareKeys, m_bSortAscending ? 0 : 1);
    return TRUE;
}

BOOL CSingleColumnStringListCtrl::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F2 && msg->hwnd == m_hWnd)
        EditSelectedItem();
    return CListCtrl::PreTranslateMessage(msg);
}

void CSingleColumnStringListCtrl::OnDestroy() {
    RemoveAllItems();
    CListCtrl::OnDestroy();
}
