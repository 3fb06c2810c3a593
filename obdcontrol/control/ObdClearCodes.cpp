// The clear-codes and leak-test dialogs over the control: each is refused
// without a data server or while something runs; its run (CClearCodesRun,
// CLeakTestRun) reports into it.
#include "ObdController.h"

#include "ObdTexts.h"

namespace obdcontrol {

void CObdController::RunClearCodesDialog() {
    if (!m_data) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_ERR_BAD_STATE);
        return;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return;
    }
    const INT_PTR result = m_dialogs.RunClearCodes(WM_OBD_CLEAR_CONFIRMED);
    SetIdle();
    m_cursor.Restore();
    // 0 and 3: the user closed a shown result.
    if ((result == 0 || result == 3) && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
}

void CObdController::RunLeakTestDialog() {
    if (!m_data) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_ERR_BAD_STATE);
        return;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return;
    }
    const INT_PTR result = m_dialogs.RunLeakTest();
    SetIdle();
    // 0 and 2: the user closed a shown result.
    if ((result == 0 || result == 2) && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
    m_cursor.Restore();
}

HRESULT CObdController::RequestRecheckValues(BOOL* requested) {
    return m_fetcher.RequestCurrentDDPValues(m_results.PlanRecheck(), requested);
}

} // namespace obdcontrol
