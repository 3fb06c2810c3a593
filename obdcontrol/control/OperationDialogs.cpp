#include "OperationDialogs.h"

#include "ControlMessages.h"

namespace obdcontrol {

HWND COperationDialogs::ActiveOrControl() const {
    HWND active = ::GetActiveWindow();
    return active ? active : host_.Window();
}

INT_PTR COperationDialogs::RunConnect() {
    return connect_.Run(ActiveOrControl(), host_.Window());
}

INT_PTR COperationDialogs::RunRetrieving(UINT startMessage, UINT cancelMessage) {
    retrieving_.SetOwner(host_.Window());
    retrieving_.SetMessages(startMessage, cancelMessage);
    return retrieving_.Run(host_.Window());
}

INT_PTR COperationDialogs::RunClearCodes(UINT startMessage) {
    clearCodes_.SetOwner(host_.Window());
    clearCodes_.SetStartMessage(startMessage);
    const INT_PTR result = clearCodes_.Run(host_.Window());
    // Confirming starts the plain clear unless a caller asks otherwise.
    clearCodes_.SetStartMessage(WM_OBD_CLEAR_CONFIRMED);
    return result;
}

INT_PTR COperationDialogs::RunLeakTest() {
    leakTest_.SetOwner(host_.Window());
    return leakTest_.Run(host_.Window());
}

INT_PTR COperationDialogs::RunReadinessWarning() {
    return readinessWarning_.Run(host_.Window());
}

INT_PTR COperationDialogs::RunMessage(UINT textId, UINT style, bool overActive) {
    return message_.Run(overActive ? ActiveOrControl() : host_.Window(), textId, style);
}

INT_PTR COperationDialogs::RunSelectEcus() {
    return selectEcus_.Run(ActiveOrControl());
}

INT_PTR COperationDialogs::RunTriggerSetup() {
    return triggerSetup_.Run(ActiveOrControl());
}

void COperationDialogs::EndModal() {
    if (triggerSetup_.IsOpen())
        triggerSetup_.Abort();
    else if (message_.IsActive())
        message_.Abort();
    else if (leakTest_.IsActive())
        leakTest_.Dismiss();
    else if (readinessWarning_.IsActive())
        readinessWarning_.Abort();
    if (clearCodes_.IsActive())
        clearCodes_.Dismiss();
}

bool COperationDialogs::OperationOpen() const {
    return connect_.IsOpen() || retrieving_.IsActive() || clearCodes_.IsActive() ||
           leakTest_.IsActive();
}

bool COperationDialogs::ShowResultInOpen(const wchar_t* text) {
    if (connect_.IsOpen())
        connect_.ShowResult(text);
    else if (retrieving_.IsActive())
        retrieving_.ShowResult(text);
    else if (clearCodes_.IsActive())
        clearCodes_.ShowResult(text);
    else if (leakTest_.IsActive())
        leakTest_.ShowResult(text);
    else
        return false;
    return true;
}

void COperationDialogs::ShowAbandoned(const wchar_t* text) {
    if (connect_.IsOpen() && !connect_.ResultShown())
        connect_.ShowResult(text);
    if (retrieving_.IsCancellable())
        retrieving_.ShowResult(text);
    if (clearCodes_.GetPhase() != CClearEmissionsDlg::kDone)
        clearCodes_.ShowResult(text);
    if (leakTest_.GetPhase() != CEvapLeakTestDlg::kDone)
        leakTest_.ShowResult(text);
}

void COperationDialogs::AddStatusLine(const wchar_t* text) {
    if (connect_.IsOpen())
        connect_.AddStatusLine(text);
    else if (retrieving_.IsActive())
        retrieving_.PostStatusLine(text);
}

void COperationDialogs::CloseConnect() {
    ::PostMessageW(connect_.m_hWnd, WM_OBD_DIALOG_CLOSE, 0, 0);
}

bool COperationDialogs::CloseProgress() {
    if (connect_.IsOpen())
        CloseConnect();
    else if (retrieving_.IsActive())
        retrieving_.Abort();
    else
        return false;
    return true;
}

} // namespace obdcontrol
