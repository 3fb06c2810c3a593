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
    const std::vector<std::int32_t> previousPath = views_.NavigationPath();
    views_.SetNavigationPath({1, 2, 5});
    if (views_.InfoView() && views_.CurrentKind() != 5) {
        HideCurrentView();
        views_.ShowInfoAgain();
        FireDataValid(vehicleInfoValid_ != FALSE);
        FirePrintReady(true);
        return;
    }
    HWND focus = ::GetFocus();
    LONG count = 0;
    if (!IsVehicleConnected()) {
        ShowErrorMessageId(IDS_COMM_LOST);
    } else if (!Operation().IsIdle() || !data_ || FAILED(data_->GetECUCount(&count)) ||
               count <= 0) {
        ShowErrorMessageId(IDS_RESULT_GENERIC_ERROR);
    } else {
        const INT_PTR result = dialogs_.RunRetrieving(WM_OBD_INFO_START, WM_OBD_INFO_CANCEL);
        SetIdle();
        if (result != 1 || !IsVehicleConnected()) {
            views_.DestroyInfoView();
            if (IsVehicleConnected()) {
                vehicleInfoValid_ = FALSE;
                ShowStartView();
                FirePrintReady(false);
                FireDataValid(false);
            } else {
                ShowVehicleSelection();
            }
            return;
        }
        vehicleInfoValid_ = TRUE;
        CWString device, maker;
        ReadDeviceText(device);
        ReadDeviceMfgName(maker);
        contract_.SetEquipment(device, maker);
        if (!LocalNow(dataTime_))
            dataTime_ = 0;
        if (views_.InfoView())
            views_.InfoView()->Refresh();
        else
            CreateVehicleInfoView(true);
        FireDataValid(true);
        FirePrintReady(true);
        FireDataReady();
        return;
    }
    // Refused: the shown view, and the way to it, stay as they were.
    views_.SetNavigationPath(previousPath);
    if (focus && ::IsWindow(focus))
        ::SetFocus(focus);
}

void CObdController::StartVehicleInfo() {
    dialogs_.Retrieving().AddStatusLineId(IDS_INFO_RETRIEVING);
    HRESULT hr = data_ ? sequencer_.Begin() : ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    if (SUCCEEDED(hr))
        hr = fetcher_.RequestVehicleInfoTypes();
    if (SUCCEEDED(hr))
        hr = sequencer_.Run(OperationMode::VehicleInfo, OperationStep::Support,
                            OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        SetIdle();
        dialogs_.Retrieving().ShowResult(ErrorText(hr).c_str());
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
        dialogs_.Retrieving().ShowResult(CWString(IDS_INFO_NOT_SUPPORTED).c_str());
        return;
    }
    HRESULT hr = sequencer_.Begin();
    if (SUCCEEDED(hr))
        hr = fetcher_.RequestVehicleInfoValues(types);
    if (SUCCEEDED(hr))
        hr = sequencer_.Run(OperationMode::VehicleInfo, OperationStep::Values,
                            OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        SetIdle();
        vehicleInfoValid_ = FALSE;
        dialogs_.Retrieving().ShowResult(ErrorText(hr).c_str());
    }
}

HRESULT CObdController::FetchCalibrationIds() {
    for (CEcuRecord* ecu : EcuList().Records())
        ecu->calibrationIds.clear();
    for (CEcuRecord* ecu : EcuList().Records()) {
        SAFEARRAY* raw = nullptr;
        if (FAILED(data_->GetVehicleInfoValueByECU(ecu->ecuId, 1, &raw)))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        auto held = kvcom::unique_safearray::adopt(raw);
        HRESULT hr = CutPieces(raw, ecu->calibrationIds);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CObdController::FetchCalibrationVerificationNumbers() {
    for (CEcuRecord* ecu : EcuList().Records())
        ecu->cvns.clear();
    for (CEcuRecord* ecu : EcuList().Records()) {
        SAFEARRAY* raw = nullptr;
        if (FAILED(data_->GetVehicleInfoValueByECU(ecu->ecuId, 2, &raw)))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        auto held = kvcom::unique_safearray::adopt(raw);
        HRESULT hr = CutPieces(raw, ecu->cvns);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

} // namespace obdcontrol
