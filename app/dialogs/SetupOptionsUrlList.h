// The list of start page addresses on the Environment page: edited in place
// on a double click, rows deleted with the Delete key, and a popup menu to
// insert, move, edit, browse for and delete rows.
#pragma once

#include "kvui/CListBox.h"

#include <vector>

class CSetupOptionPage;

class CSetupOptionsUrlList : public CListBox {
public:
    static constexpr int kMaxRows = 10;
    enum Command {
        InsertBefore = 1,
        InsertAfter,
        InsertLast,
        MoveUp,
        MoveDown,
        Edit,
        Browse,
        Delete
    };

    void SetOwnerPage(CSetupOptionPage* page) { m_pPage = page; }
    // The popup's items for the current rows, in order (0 for a separator).
    std::vector<UINT> MenuCommands() const;
    // Runs a command of the popup on the selected row.
    void RunCommand(UINT command);
    void BeginEdit(int row);
    // The chosen file for Browse; replaceable so that tests need no file dialog.
    using BrowseFn = bool (*)(const CString& start, CString& chosen);
    void SetBrowse(BrowseFn browse) { m_browse = browse; }

    CSetupOptionsUrlList();

protected:
    LRESULT OnDoubleClick(WPARAM, LPARAM);
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnRightButton(WPARAM, LPARAM);

private:
    void Changed();
    static bool BrowseForFile(const CString& start, CString& chosen);

    CSetupOptionPage* m_pPage = nullptr;
    BrowseFn m_browse = &BrowseForFile;
};
