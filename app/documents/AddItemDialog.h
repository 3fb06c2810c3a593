// "Add New Item": the name and description of a new field of a section. OK
// is offered only while the name holds more than blanks.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

class CAddItemDialog : public CDialog {
public:
    explicit CAddItemDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strItemName;
    CString m_strItemDescription;

private:
    LRESULT OnHelp(WPARAM, LPARAM);
    void UpdateOK();
};
