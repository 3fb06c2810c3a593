#include "TechnicianNoteDlg.h"

#include "AGROLineItems.h"

#include "areas/shopmgmt_ids.h"
#include "shell/PathFunctions.h"

#include <cstdlib>

CTechnicianNoteDlg::CTechnicianNoteDlg(CWnd* parent) : CDialog(IDD_TECHNICIAN_NOTE, parent) {
    MapMessage(WM_SHOWWINDOW, &CTechnicianNoteDlg::OnShowWindowMessage);
    MapMessage(WM_HELP, &CTechnicianNoteDlg::OnHelpMessage);
    MapCommand(IDC_TECHNOTE_SEND, &CTechnicianNoteDlg::OnSendNote);
}

void CTechnicianNoteDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TECHNOTE_SENDER, m_sender);
    DDX_Control(dx, IDC_TECHNOTE_RECIPIENT, m_recipient);
    DDX_Control(dx, IDC_TECHNOTE_MESSAGE, m_message);
    DDX_Text(dx, IDC_TECHNOTE_MESSAGE, m_strMessage);
}

LRESULT CTechnicianNoteDlg::OnShowWindowMessage(WPARAM shown, LPARAM) {
    const LRESULT result = Default();
    // The lists are filled at the first show only: a dialog shown again
    // (after it was hidden) would otherwise list every name twice.
    if (shown && !m_filled) {
        m_filled = true;
        FillLists();
    }
    return result;
}

void CTechnicianNoteDlg::FillLists() {
    for (const CString& name : m_recipientNames)
        m_recipient.AddString(name);
    Preset(m_recipient, m_strRecipient);
    Preset(m_sender, m_strSender);
    // No selection, the caret after the header: what is typed follows it.
    const int end = ::GetWindowTextLengthA(m_message.m_hWnd);
    m_message.SendMessage(EM_SETSEL, static_cast<WPARAM>(end), end);
    m_message.SendMessage(EM_SCROLLCARET);
}

void CTechnicianNoteDlg::Preset(CComboBox& box, const CString& name) {
    if (name.IsEmpty())
        return;
    // The system's prefix search from item 0 compares item 0 last.
    int index = box.FindString(0, name);
    if (index == CB_ERR)
        index = box.AddString(name);
    box.SetCurSel(index);
}

void CTechnicianNoteDlg::OnSendNote() {
    if (!UpdateData(TRUE))
        return;
    CAGROLineItems lines;
    if (!lines.HasServer()) {
        // Nothing can be sent: say so and keep the note.
        AfxMessageBox(IDS_ROBROWSER_NO_PARTNER, MB_OK | MB_ICONWARNING);
        return;
    }
    BOOL noError = TRUE;
    lines.Open(std::atol(m_strROId), &noError);
    // The server's failure was shown; the note stays for another try.
    if (!noError)
        return;
    CString recipient;
    m_recipient.GetWindowText(recipient);
    if (!lines.SendTechnicianNote(m_strSender, recipient, m_strMessage))
        return;
    EndDialog(IDOK);
}

LRESULT CTechnicianNoteDlg::OnHelpMessage(WPARAM, LPARAM) {
    ShowHelpTopic("Technician_Notes.htm");
    return 0;
}
