// "Technician Note": a short note about the RO from the current user to
// another person of the shop, sent through the Ashgrove shop-management
// system. The opener fills the fields before showing it; a note that could
// not be sent leaves the dialog open with its text.
#pragma once

#include "kvui/CComboBox.h"
#include "kvui/CDialog.h"
#include "kvui/CEdit.h"

#include <vector>

class CTechnicianNoteDlg : public CDialog {
public:
    explicit CTechnicianNoteDlg(CWnd* parent = nullptr);

    // Items of the recipient list (the shop's technicians, "First Last").
    std::vector<CString> m_recipientNames;
    // Preset in the recipient list: found by its beginning, else added.
    CString m_strRecipient;
    // The one who sends: the current user, shown and not open to change.
    CString m_strSender;
    // The header before the dialog shows, the whole edited text after it.
    CString m_strMessage;
    // The partner's handle of the RO the note is about (decimal text).
    CString m_strROId;

    void DoDataExchange(CDataExchange* dx) override;
    // Enter outside the message must not end the dialog and lose the text.
    void OnOK() override {}

private:
    LRESULT OnShowWindowMessage(WPARAM shown, LPARAM);
    LRESULT OnHelpMessage(WPARAM, LPARAM);
    void OnSendNote();
    void FillLists();
    static void Preset(CComboBox& box, const CString& name);

    CComboBox m_sender, m_recipient;
    CEdit m_message;
    bool m_filled = false;
};
