// Vehicle information: the calibration ids and calibration verification
// numbers (service $09, types 1 and 2) read under the retrieving-data dialog.
#include "ObdController.h"

#include "ObdTexts.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

namespace {
constexpr std::uint32_t kOk = J1979_OK;

// The array's bytes cut into pieces of N from its first element; a last
// piece shorter than N is dropped.
template <std::size_t N>
HRESULT CutPieces(SAFEARRAY* raw, std::vector<std::array<std::uint8_t, N>>& out) {
    if (!raw)
        return S_OK;
    std::vector<BYTE> bytes;
    if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, bytes)))
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    std::array<std::uint8_t, N> piece{};
    std::size_t filled = 0;
    for (BYTE b : bytes) {
        piece[filled++] = b;
        if (filled == N) {
            out.push_back(piece);
            filled = 0;
        }
    }
    return S_OK;
}
} // namespace

void CObdController::ShowVehicleInfo() {
    const std::vector<std::int32_t> previousPath = m_views.NavigationPath();
    m_views.SetNavigationPath({1, 2, 5});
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
        const INT_PTR result = m_dialogs.RunRetrieving(WM_OBD_INFO_START, WM_OBD_INFO_CANCEL);
        SetIdle();
        if (result != 1 || !IsVehicleConnected()) {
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

void CObdController::StartVehicleInfo() {
    m_dialogs.Retrieving().AddStatusLineId(IDS_INFO_RETRIEVING);
    HRESULT hr = m_data ? m_sequencer.Begin() : ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    if (SUCCEEDED(hr))
        hr = m_fetcher.RequestVehicleInfoTypes();
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::VehicleInfo, OperationStep::Support,
                             OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        SetIdle();
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
    }
}

void CObdController::RequestCalibrationInfo() {
    std::vector<std::int32_t> supported;
    EcuList().CollectVehicleInfoTypes(supported);
    std::vector<std::int32_t> types;
    for (std::int32_t t : {1, 2})
        if (std::find(supported.begin(), supported.end(), t) != supported.end())
            types.push_back(t);
    if (types.empty()) {
        SetIdle();
        m_dialogs.Retrieving().ShowResult(CWString(IDS_INFO_NOT_SUPPORTED).c_str());
        return;
    }
    HRESULT hr = m_sequencer.Begin();
    if (SUCCEEDED(hr))
        hr = m_fetcher.RequestVehicleInfoValues(types);
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::VehicleInfo, OperationStep::Values,
                             OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        SetIdle();
        m_vehicleInfoValid = FALSE;
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
    }
}

} // namespace obdcontrol
