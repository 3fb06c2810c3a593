// The vehicle information view: the calibration ids and calibration
// verification numbers (service $09, types 1 and 2), read under the
// retrieving-data dialog by the retrieval's steps.
#include "ObdController.h"

#include "ObdTexts.h"

namespace obdcontrol {

void CObdController::ShowVehicleInfo() {
    // The path changes before it is known whether a retrieval can run, so the old one is kept for
    // the refusals at the end.
    const std::vector<std::int32_t> previousPath = m_views.NavigationPath();
    m_views.SetNavigationPath({1, 2, 5});
    // A hidden information view comes back with the data it had, without asking the vehicle again.
    // When it is already the shown view (kind 5), the call is a refresh and goes on to a new
    // retrieval.
    if (m_views.InfoView() && m_views.CurrentKind() != 5) {
        HideCurrentView();
        m_views.ShowInfoAgain();
        m_hostEvents.DataValid(m_vehicleInfoValid != FALSE);
        m_hostEvents.PrintReady(true);
        return;
    }
    HWND focus = ::GetFocus();
    LONG count = 0;
    if (!IsVehicleConnected()) {
        ShowErrorMessageId(IDS_COMM_LOST);
    } else if (!Operation().IsIdle() || !m_data || FAILED(m_data->GetECUCount(&count)) ||
               count <= 0) {
        ShowErrorMessageId(IDS_RESULT_GENERIC_ERROR);
    } else {
        // Blocks until the dialog closes; the retrieval is driven by the messages handled
        // meanwhile. Result 1 counts as complete, and only while the vehicle is still connected.
        const INT_PTR result = m_dialogs.RunRetrieving(WM_OBD_INFO_START, WM_OBD_INFO_CANCEL);
        SetIdle();
        if (result != 1 || !IsVehicleConnected()) {
            // An incomplete retrieval leaves no view behind, so the next call cannot bring one
            // back as a hidden view.
            m_views.DestroyInfoView();
            if (IsVehicleConnected()) {
                m_vehicleInfoValid = FALSE;
                ShowStartView();
                m_hostEvents.PrintReady(false);
                m_hostEvents.DataValid(false);
            } else {
                ShowVehicleSelection();
            }
            return;
        }
        m_vehicleInfoValid = TRUE;
        CWString device, maker;
        ReadDeviceText(device);
        ReadDeviceMfgName(maker);
        m_contract.SetEquipment(device, maker);
        if (!LocalNow(m_dataTime))
            m_dataTime = 0;
        if (m_views.InfoView())
            m_views.InfoView()->Refresh();
        else
            CreateVehicleInfoView(true);
        m_hostEvents.DataValid(true);
        m_hostEvents.PrintReady(true);
        m_hostEvents.DataReady();
        return;
    }
    // Refused: the shown view, and the way to it, stay as they were.
    m_views.SetNavigationPath(previousPath);
    if (focus && ::IsWindow(focus))
        ::SetFocus(focus);
}

} // namespace obdcontrol
