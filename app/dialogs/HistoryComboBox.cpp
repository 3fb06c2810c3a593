/*
 * Keeps a most-recent-first list in the combo box, moves it to and from the settings store, and
 * completes typed text from it. AddToHistory changes only the control; SaveHistory makes the
 * change last. The default section goes through the settings object's own history calls, any other
 * through numbered values.
 */
#include "HistoryComboBox.h"

#include "KelvarinSettings.h"

const char CHistoryComboBox::kDefaultSection[] = "History";

CHistoryComboBox::CHistoryComboBox() : m_pSettings(GetAppSettings()), m_section(kDefaultSection) {
    MapControlReflect(CBN_EDITUPDATE, &CHistoryComboBox::OnEditUpdate);
}

// An entry already present is removed first, so it moves to the top instead of appearing twice;
// the search ignores case. With ten entries, a new text makes eleven and the last one drops off.
void CHistoryComboBox::AddToHistory(LPCSTR text) {
    int found = FindStringExact(-1, text);
    if (found != CB_ERR)
        DeleteString(static_cast<UINT>(found));
    InsertString(0, text);
    while (GetCount() > kMaxEntries)
        DeleteString(static_cast<UINT>(GetCount() - 1));
    SetCurSel(0);
}

void CHistoryComboBox::ReadItems(CStringArray& items) const {
    items.RemoveAll();
    if (m_section == kDefaultSection) {
        m_pSettings->GetHistoryItems(items);
        return;
    }
    int count = m_pSettings->ReadInt(m_section, "Count", 0);
    if (count > kMaxEntries)
        count = kMaxEntries;
    for (int n = 1; n <= count; ++n) {
        CString name, item;
        name.Format("Item%d", n);
        if (m_pSettings->ReadString(m_section, name, "", item) && !item.IsEmpty())
            items.Add(item);
    }
}

void CHistoryComboBox::WriteItems(const CStringArray& items) const {
    if (m_section == kDefaultSection) {
        m_pSettings->SetHistoryItems(items);
        return;
    }
    // The count goes first, and if that fails no item is written. Items left from a longer list
    // may remain in the store, but ReadItems stops at the count.
    if (!m_pSettings->WriteInt(m_section, "Count", static_cast<int>(items.GetSize())))
        return;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        CString name;
        name.Format("Item%d", static_cast<int>(i + 1));
        m_pSettings->WriteString(m_section, name, items.GetAt(i));
    }
}

void CHistoryComboBox::SaveHistory() {
    CStringArray items;
    for (int i = 0; i < GetCount(); ++i) {
        CString text;
        GetLBText(i, text);
        if (!text.IsEmpty())
            items.Add(text);
    }
    WriteItems(items);
}

void CHistoryComboBox::LoadHistory() {
    CStringArray items;
    ReadItems(items);
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        InsertString(static_cast<int>(i), items.GetAt(i));
}

BOOL CHistoryComboBox::PreTranslateMessage(MSG* msg) {
    // Without this, a character just deleted would be completed back at once.
    if (msg->message == WM_KEYDOWN)
        m_bAutoComplete = !(msg->wParam == VK_DELETE || msg->wParam == VK_BACK);
    return CComboBox::PreTranslateMessage(msg);
}

void CHistoryComboBox::OnEditUpdate() {
    if (!m_bAutoComplete)
        return;
    CString typed;
    GetWindowText(typed);
    int n = typed.GetLength();
    DWORD sel = GetEditSel();
    int oldStart = LOWORD(sel), oldEnd = HIWORD(sel);
    if (SelectString(-1, typed) == CB_ERR) {
        SetWindowText(typed);
        SetEditSel(oldStart, oldEnd);
        return;
    }
    // With "ab" typed and "abcd" found, n is 2 and the caret is at 2, so "cd" gets selected and
    // the next key replaces it. A caret further left means an edit inside the text, and it is put
    // back where it was.
    if (oldEnd < n)
        SetEditSel(oldStart, oldEnd);
    else
        SetEditSel(n, -1);
}
