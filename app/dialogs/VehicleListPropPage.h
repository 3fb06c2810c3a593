// What the three pages of the vehicle database editor share: one list of
// texts from one vehicle database file, added to, edited in place and
// deleted, written back when the page is left or the editor closes.
#pragma once

#include "SingleColumnStringListCtrl.h"

#include "kvui/CPropertySheet.h"

class CKelvarinSettings;

class CVehicleListPropPage : public CPropertyPage {
public:
    CVehicleListPropPage(UINT templateId, UINT listId, UINT newItemTextId, BOOL sortAscending);

    void AddNewItem();
    virtual void DeleteSelected();
    void EditSelected();
    // Writes the list when it differs from the file.
    void SaveList();

    CSingleColumnStringListCtrl& List() { return m_list; }
    BOOL IsModified() const { return m_bModified; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDestroy() override;
    // The editor closes (Close, the close box, or Enter): remember the
    // selected row, then save.
    void OnCancel() override;
    void OnOK() override { OnCancel(); }

protected:
    virtual void LoadList() = 0;
    virtual void WriteList(const CStringArray& items) = 0;
    virtual void StoreSelection(const CString& text) = 0;
    // A row took a new text (the makes page moves the make's models).
    virtual void OnRenamed(const CString&, const CString&) {}

    CSingleColumnStringListCtrl m_list;
    BOOL m_bModified = FALSE;
    CKelvarinSettings* m_pSettings = nullptr;

private:
    void OnEndLabelEdit(NMHDR* hdr, LRESULT* result);
    LRESULT OnHelp(WPARAM, LPARAM);

    UINT m_listId;
    UINT m_newItemTextId;
    BOOL m_sortAscending;
    bool m_closed = false;
};

// Help of the vehicle database editor.
void ShowVehicleDatabaseHelp(HWND owner);
