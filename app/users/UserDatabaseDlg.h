// The User Database dialog: the shop's users in a list, added, edited and
// deleted there and stored together on OK.
#pragma once

#include "UserInfo.h"

#include "kvui/CDialog.h"
#include "kvui/CListCtrl.h"
#include "kvui/kvui.h"

#include <memory>
#include <vector>

class CUserDatabaseDlg : public CDialog {
public:
    explicit CUserDatabaseDlg(CWnd* parent = nullptr);
    ~CUserDatabaseDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    // What a row keeps besides its texts; id -1 until the row is stored.
    struct RowRecord {
        long id = -1;
        BYTE administrative = 0;
    };

    void OnEditProfile();
    void OnAddUser();
    void OnDeleteUser();
    void OnHelpButton();
    LRESULT OnHelp(WPARAM, LPARAM);
    void OnListDoubleClick(NMHDR*, LRESULT*);
    void OnListItemChanged(NMHDR*, LRESULT*);

    int SelectedRow() const;
    RowRecord* RecordOf(int row) const;
    void InsertRow(const CUserInfo& user);
    // Adds a row for the user carrying record; its index, or -1.
    int PlaceRow(const CUserInfo& user, RowRecord* record);
    void FreeRecord(RowRecord* record);
    void SetRowTexts(int row, const CUserInfo& user);
    void UpdateButtons();
    void UpdateCount();
    // Refuses a user without any name or one named as the generic user.
    BOOL IsPermittedName(const CUserInfo& user) const;
    BOOL IsDuplicate(const CUserInfo& user) const;
    void FreeRecords();

    CListCtrl m_list;
    std::vector<std::unique_ptr<RowRecord>> m_records;
};
