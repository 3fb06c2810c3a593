// A one-column report list of texts that can be added, edited in place and
// deleted; renames that would give two rows the same name (ignoring case)
// are refused. Each row keeps a sort key of its own as its item data.
#pragma once

#include "kvui/CArray.h"
#include "kvui/CListCtrl.h"

#include <memory>
#include <unordered_map>

class CSingleColumnStringListCtrl : public CListCtrl {
public:
    CSingleColumnStringListCtrl();
    ~CSingleColumnStringListCtrl() override;

    int AddItem(LPCSTR text);
    CString GetSelectedText() const;
    void RemoveItem(int index);
    void RemoveAllItems();
    BOOL SelectItem(LPCSTR text);
    void AddItemAndEdit(LPCSTR text);
    void DeleteSelectedItems();
    void EditSelectedItem();
    void FillSingleColumnList(const CStringArray& texts);
    void GetAllItems(CStringArray& texts) const;

    // The end of a label edit. TRUE when the row took a new text; then
    // oldText and newText (when given) tell the rename.
    BOOL OnEndLabelEdit(NMHDR* hdr, LRESULT* result, CString* oldText = nullptr,
                        CString* newText = nullptr);

    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDestroy() override;

    BOOL m_bSortAscending = TRUE;

private:
    static int CALLBACK CompareKeys(LPARAM a, LPARAM b, LPARAM descending);
    std::unordered_map<CString*, std::unique_ptr<CString>> m_keys;
};
