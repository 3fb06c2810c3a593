#include "OperationDialogs.h"

#include "ControlMessages.h"

namespace obdcontrol {

HWND COperationDialogs::ActiveOrControl() const {
    HWND active = ::GetActiveWindow();
    return active ? active : m_host.Window();
}

INT_PTR COperationDialogs::RunConnect() {
    return m_connect.Run(ActiveOrControl(), m_host.Window());
}

INT_PTR COperationDialogs::RunRetrieving(UINT startMessage, UINT cancelMessage) {
    m_retrieving.SetOwner(m_host.Window());
    m_retrieving.SetMessages(startMessage, cancelMessage);
    return m_retrieving.Run(m_host.Window());
}

INT_PTR COperationDialogs::RunClearCodes(UINT startMessage) {
    m_clearCodes.SetOwner(m_host.Window());
    m_clearCodes.SetStartMessage(startMessage);
    const INT_PTR result = m_clearCodes.Run(m_host.Window());
    // Confirming starts the plain clear unless a caller asks otherwise.
    m_clearCodes.SetStartMessage(WM_OBD_CLEAR_CONFIRMED);
    return result;
}

INT_PTR COperationDialogs::RunLeakTest() {
    m_leakTest.SetOwner(m_host.Window());
    return m_leakTest.Run(m_host.Window());
}

INT_PTR COperationDialogs::RunReadinessWarning() {
    return m_readinessWarning.Run(m_host.Window());
}

INT_PTR COperationDialogs::RunMessage(UINT textId, UINT style, bool overActive) {
    return m_message.Run(overActive ? ActiveOrControl() : m_host.Window(), textId, style);
}

INT_PTR COperationDialogs::RunSelectEcus() {
    return m_selectEcus.Run(ActiveOrControl());
}

INT_PTR COperationDialogs::RunTriggerSetup() {
    return m_triggerSetup.Run(ActiveOrControl());
}

void COperationDialogs::EndModal() {
    if (m_triggerSetup.IsOpen())
        m_triggerSetup.Abort();
    else if (m_message.IsActive())
        m_message.Abort();
    else if (m_leakTest.IsActive())
        m_leakTest.Dismiss();
    else if (m_readinessWarning.IsActive())
        m_readinessWarning.Abort();
    if (m_clearCodes.IsActive())
        m_clearCodes.Dismiss();
}

bool COperationDialogs::OperationOpen() const {
    return m_connect.IsOpen() || m_retrieving.IsActive() || m_clearCodes.IsActive() ||
           m_leakTest.IsActive();
}

bool COperationDialogs::ShowResultInOpen(const wchar_t* text) {
    if (m_connect.IsOpen())
        m_connect.ShowResult(text);
    else if (m_retrieving.IsActive())
        m_retrieving.ShowResult(text);
    else if (m_clearCodes.IsActive())
        m_clearCodes.ShowResult(text);
    else if (m_leakTest.IsActive())
        m_leakTest.ShowResult(text);
    else
        return false;
    return true;
}

void COperationDialogs::ShowAbandoned(const wchar_t* text) {
    if (m_connect.IsOpen() && !m_connect.ResultShown())
        m_connect.ShowResult(text);
    if (m_retrieving.IsCancellable())
        m_retrieving.ShowResult(text);
    if (m_clearCodes.GetPhase() != CClearEmissionsDlg::kDone)
        m_clearCodes.ShowResult(text);
    if (m_leakTest.GetPhase() != CEvapLeakTestDlg::kDone)
        m_leakTest.ShowResult(text);
}

void COperationDialogs::AddStatusLine(const wchar_t* text) {
    if (m_connect.IsOpen())
        m_connect.AddStatusLine(text);
    else if (m_retrieving.IsActive())
        m_retrieving.PostStatusLine(text);
}

void COperationDialogs::CloseConnect() {
    ::PostMessageW(m_connect.m_hWnd, WM_OBD_DIALOG_CLOSE, 0, 0);
}

bool COperationDialogs::CloseProgress() {
    if (m_connect.IsOpen())
        CloseConnect();
    else if (m_retrieving.IsActive())
        m_retrieving.Abort();
    else
        return false;
    return true;
}

void COperationDialogs::CClearCodesResult::ShowSuccessId(UINT textId) {
    m_dialog.ShowSuccess(CWString(textId).c_str());
}

} // namespace obdcontrol
