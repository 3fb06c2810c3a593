// The in-place editor of one row of the start page list. The first end of
// the edit wins; the editor object deletes itself when its window goes.
#pragma once

#include "kvui/CEdit.h"

class CSetupOptionsUrlList;

class CSetupOptionsUrlEdit : public CEdit {
public:
    // Opens an editor on row of list; it owns itself from here on. NULL when
    // the row is outside the list.
    static CSetupOptionsUrlEdit* Begin(CSetupOptionsUrlList* list, int row);
    void End(bool accept);

protected:
    void PostNcDestroy() override;
    LRESULT OnKeyDown(WPARAM key, LPARAM);
    LRESULT OnChar(WPARAM key, LPARAM);
    LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }
    LRESULT OnLButtonDown(WPARAM, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM, LPARAM);

private:
    CSetupOptionsUrlEdit(CSetupOptionsUrlList* list, int row);
    CSetupOptionsUrlList* m_pList;
    int m_row;
    bool m_bEnded = false;
    bool m_bOwnedByWindow = false; // set once the window exists
};
