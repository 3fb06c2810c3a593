// Operation sequencing: connect, the emission ECU scan with VIN and
// readiness, the end-of-sequence and after-cancel dispatch, loss of
// communication, and the sink handlers that act on the data server's thread.
#include "ObdController.h"

#include "ObdTexts.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdcore/ReadinessTables.h"
#include "obdshared/ComHelpers.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

namespace {
constexpr std::uint32_t kOk = J1979_OK;
constexpr std::uint32_t kCancelled = J1979_ABORTED;
constexpr std::uint32_t kNoConnection = J1979_CONNECTION_LOST;

bool Contains(const std::vector<std::int32_t>& list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
} // namespace

// ---- Connect ---------------------------------------------------------------

LRESULT CObdController::OnConnectRequest() {
    if (!data_) {
        dialogs_.Connect().ShowResult(CWString(IDS_ERR_BAD_STATE).c_str());
        return 0;
    }
    HRESULT hr = data_->ConnectToVehicle();
    if (FAILED(hr) && dialogs_.Connect().IsOpen()) {
        if (IsNoDevice(hr))
            dialogs_.Connect().ShowResult(CWString(IDS_NO_DEVICE_SELECTED).c_str());
        else
            dialogs_.Connect().ShowResult(ErrorText(hr).c_str());
    }
    return 0;
}

void CObdController::OnRequestConnect(std::uint32_t code) {
    SetIdle();
    if (!dialogs_.Connect().IsOpen())
        return;
    code = NormalizeDataResult(code);
    if (code == kOk) {
        ReadProtocolInfo();
        HRESULT hr = StartEcuScan();
        if (FAILED(hr))
            dialogs_.Connect().ShowResult(ErrorText(hr).c_str());
    } else if (code == kCancelled) {
        dialogs_.CloseConnect();
    } else {
        dialogs_.Connect().ShowResult(FormatResultText(code).c_str());
    }
}

HRESULT CObdController::StartEcuScan() {
    if (!data_) {
        HRESULT hr = ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ReportError(hr);
        return hr;
    }
    if (!Operation().IsIdle()) {
        HRESULT hr = ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ReportError(hr);
        return hr;
    }
    HRESULT hr = sequencer_.Begin();
    if (SUCCEEDED(hr))
        hr = data_->RequestECUs();
    if (SUCCEEDED(hr))
        hr = fetcher_.RequestCurrentDDPs();
    if (SUCCEEDED(hr) && protocol_ != 2)
        hr = fetcher_.RequestVehicleInfoTypes();
    if (SUCCEEDED(hr)) {
        dialogs_.Connect().AddStatusLine(CWString(IDS_SCANNING).c_str());
        hr = sequencer_.Run(OperationMode::Scan, OperationStep::Support, OperationPurpose::None,
                            false);
    }
    if (FAILED(hr)) {
        SetIdle();
        ReportError(hr);
    }
    return hr;
}

HRESULT CObdController::StartNewScan() {
    if (!data_) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_NO_DEVICE_SELECTED);
        return OBD_E_ABNORMAL_STATE;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return OBD_E_IN_PROGRESS;
    }
    data_->SetProtocolHint(0, 0, VARIANT_FALSE, 0);
    return ConnectToVehicle();
}

void CObdController::ConnectToRecentVehicle(WPARAM index) {
    const CVehicleHistoryItem* entry = history_.GetItem(static_cast<int>(index));
    if (!entry) {
        StartNewScan();
        return;
    }
    HWND focus = ::GetFocus();
    if (!data_ || !Operation().IsIdle()) {
        const UINT id = data_ ? IDS_ERR_BUSY : IDS_ERR_BAD_STATE;
        const HRESULT hr = data_ ? OBD_E_IN_PROGRESS : OBD_E_ABNORMAL_STATE;
        ShowErrorMessageId(id);
        // Set after the message box, whose loop may run other calls.
        ObdError(id, hr);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
        return;
    }
    if (SUCCEEDED(data_->SetProtocolHint(entry->protocol, entry->ecuIdType,
                                         entry->fastInit ? VARIANT_TRUE : VARIANT_FALSE,
                                         entry->baudRate)))
        ConnectToVehicle();
}

void CObdController::ConnectToMostRecentVehicle() {
    if (!data_ || !Operation().IsIdle() || !recentProtocolKnown_)
        return;
    if (SUCCEEDED(data_->SetProtocolHint(recentProtocol_, recentEcuIdType_,
                                         recentFastInit_ ? VARIANT_TRUE : VARIANT_FALSE,
                                         recentBaudRate_)))
        ConnectToVehicle();
}

HRESULT CObdController::FetchEcuList() {
    EcuList().Clear();
    SAFEARRAY* raw = nullptr;
    HRESULT hr = data_->GetECUList(&raw);
    if (FAILED(hr))
        return hr;
    if (!raw)
        return S_OK;
    auto ids = kvcom::unique_safearray::adopt(raw);
    std::vector<ULONG> idList;
    if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI4, VT_I4, VT_UINT, VT_INT}, idList)) ||
        idList.empty())
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    for (ULONG id : idList) {
        LONG idType = 0, ecuType = 0;
        kvcom::unique_bstr description;
        if (FAILED(data_->GetECUInfo(id, &idType, &ecuType, description.put())))
            continue;
        EcuList().Add(id, idType, static_cast<std::uint32_t>(ecuType),
                      CWString(description.c_str()));
    }
    EcuList().IncludeAll();
    SavedEcuList() = EcuList();
    return S_OK;
}

bool CObdController::RequestVinAndReadiness() {
    HRESULT hr = sequencer_.Begin();
    bool vinRequested = false;
    std::vector<std::int32_t> types;
    EcuList().CollectVehicleInfoTypes(types);
    if (SUCCEEDED(hr) && Contains(types, 0)) {
        hr = fetcher_.RequestVehicleInfoValues({0});
        vinRequested = SUCCEEDED(hr);
    }
    BOOL valuesRequested = FALSE;
    if (SUCCEEDED(hr)) {
        requestedDdps_.clear();
        for (int monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
            if (!EcuList().AnySupportsMonitorDdp(monitor))
                continue;
            for (std::int32_t ddp : {GetMonitorSupportedDdp(monitor), GetMonitorReadyDdp(monitor),
                                     GetMonitorCompletedDdp(monitor)})
                if (EcuList().AnyHasDdp(ddp))
                    requestedDdps_.push_back(ddp);
        }
        if (!requestedDdps_.empty())
            fetcher_.RequestCurrentDDPValues(requestedDdps_, &valuesRequested);
    }
    if (SUCCEEDED(hr) && (valuesRequested || vinRequested)) {
        dialogs_.Connect().AddStatusLine(CWString(IDS_RETRIEVING_VIN).c_str());
        hr = sequencer_.Run(OperationMode::Scan, OperationStep::Values, OperationPurpose::None,
                            false);
        if (SUCCEEDED(hr))
            return true;
    }
    if (FAILED(hr))
        dialogs_.Connect().ShowResult(ErrorText(hr).c_str());
    return false;
}

HRESULT CObdController::FetchVin() {
    HRESULT last = S_OK;
    bool any = false;
    for (CEcuRecord* ecu : EcuList().Records()) {
        SAFEARRAY* raw = nullptr;
        last = data_->GetVehicleInfoValueByECU(ecu->ecuId, 0, &raw);
        if (FAILED(last) || !raw)
            continue;
        auto bytes = kvcom::unique_safearray::adopt(raw);
        std::vector<BYTE> vinBytes;
        if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, vinBytes)) || vinBytes.size() < 17)
            continue;
        std::wstring vin;
        for (std::size_t i = 0; i < 17; ++i) {
            const BYTE b = vinBytes[i];
            vin.push_back((b >= 32 && b <= 126) ? static_cast<wchar_t>(b) : L'*');
        }
        ecu->vin = CWString(vin);
        any = true;
    }
    if (!any)
        return FAILED(last) ? last : S_OK;
    for (CEcuRecord* ecu : EcuList().Records())
        if (!ecu->vin.empty()) {
            vinText_ = ecu->vin;
            break;
        }
    SavedEcuList() = EcuList();
    return S_OK;
}

HRESULT CObdController::OnReadinessValuesReady() {
    for (CEcuRecord* ecu : EcuList().Records()) {
        ecu->supportedMonitors.clear();
        ecu->monitorsReady.clear();
        ecu->monitorsCompleteThisCycle.clear();
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = data_->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        const auto heldStates = kvcom::unique_safearray::adopt(states);
        const auto heldValues = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr))
            return hr;
        if (!fetchrules::ArePairedArrays(states, values, requestedDdps_.size()))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        if (!fetchrules::ReadStateValues(states, values, stateList, valueList))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        for (std::size_t i = 0; i < stateList.size(); ++i) {
            const VARIANT* element = fetchrules::ElementVariant(valueList[i]);
            if (!element)
                return ObdError(IDS_ERR_GENERAL, E_FAIL);
            if (fetchrules::ElementNumber(stateList[i]) == 0)
                continue;
            const bool value = (fetchrules::VariantBits(*element) & 1) != 0;
            const std::int32_t ddp = requestedDdps_[i];
            for (int m = 0; m < kReadinessMonitorCount; ++m) {
                if (ddp == GetMonitorSupportedDdp(m) && value)
                    ecu->supportedMonitors.push_back(m);
                else if (ddp == GetMonitorReadyDdp(m) && !value)
                    ecu->monitorsReady.push_back(m);
                else if (ddp == GetMonitorCompletedDdp(m) && !value)
                    ecu->monitorsCompleteThisCycle.push_back(m);
            }
        }
    }
    SavedEcuList() = EcuList();
    return S_OK;
}

void CObdController::OnReadinessCheck() {
    if (!readinessWarningEnabled_ || readinessWarningPosted_)
        return;
    for (CEcuRecord* ecu : EcuList().Records()) {
        for (int m = 0; m < kReadinessMonitorCount; ++m) {
            if (!Contains(ecu->supportedMonitors, m))
                continue;
            const bool notReady = ecu->HasDdp(GetMonitorReadyDdp(m)) && !ecu->IsMonitorReady(m);
            const bool notComplete =
                ecu->HasDdp(GetMonitorCompletedDdp(m)) && !ecu->IsMonitorCompleteThisCycle(m);
            if (notReady || notComplete) {
                readinessWarningPosted_ = true;
                PostPrivate(WM_OBD_READINESS_WARNING);
                return;
            }
        }
    }
}

void CObdController::OnReadinessWarning() {
    if (dialogs_.ReadinessWarning().IsActive())
        return;
    const bool wasConnected = IsVehicleConnected();
    const INT_PTR result = dialogs_.RunReadinessWarning();
    if (result == 3)
        return;
    if (wasConnected && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
    if (dialogs_.ReadinessWarning().DoNotShowAgain()) {
        readinessWarningEnabled_ = FALSE;
        FireReadinessWarningStateChanged(false);
    }
}

// ---- Dispatch at the end of a sequence and after a cancel -------------------

void CObdController::OnEndDataSequence(std::uint32_t rawCode) {
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    if (sequencer_.CancelWatchRunning() && Operation().AwaitsCancelReport()) {
        // The sequence ended before the cancel reached it: the data server
        // has nothing left to cancel and will most likely not report one.
        // Go on now; a report that comes all the same is taken as late.
        sequencer_.KillCancelWatch();
        DispatchAfterCancel();
        sequencer_.ExpectLateReport();
        return;
    }
    if (mode == OperationMode::Cancelling || mode == OperationMode::ClearCodes ||
        mode == OperationMode::EndingForEditor || mode == OperationMode::EndingForRestart ||
        (mode == OperationMode::Retrieval && purpose == OperationPurpose::VehicleHealth &&
         step == OperationStep::CancelRequested) ||
        (mode == OperationMode::VehicleInfo && step == OperationStep::CancelRequested))
        return;
    SetIdle();
    StopFrameQueue();
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == kCancelled)
        return;
    if (code != kOk) {
        RestoreCursor();
        CWString text = FormatResultText(code);
        if (mode == OperationMode::Scan) {
            dialogs_.Connect().ShowResult(text.c_str());
        } else if (mode == OperationMode::Retrieval) {
            if (views_.Current())
                views_.Current()->OnConnectionChanged();
            if (purpose == OperationPurpose::VehicleHealth) {
                dialogs_.Retrieving().ShowResult(text.c_str());
                // From the start or vehicle health view the connection is
                // ended: the vehicle selection view is where to go on from.
                if (views_.CurrentKind() == 2 || views_.CurrentKind() == 3) {
                    DisconnectFromVehicle();
                    ShowVehicleSelection();
                }
            } else if (purpose == OperationPurpose::Snaplist) {
                const UINT title =
                    step == OperationStep::Support
                        ? IDS_REQUEST_PIDS_ERROR
                        : (step >= OperationStep::FreezeFrameDtc && step <= OperationStep::Values
                               ? IDS_REQUEST_VALUES_ERROR
                               : 0);
                if (IsMenuOrViewBusy()) {
                    deferredMessagePending_ = true;
                    deferredMessageId_ = title;
                    deferredResult_ = code;
                } else {
                    AbortToVehicleSelection(title, code);
                }
            }
        } else if (mode == OperationMode::VehicleInfo &&
                   (step == OperationStep::Support || step == OperationStep::Values)) {
            dialogs_.Retrieving().ShowResult(CWString(IDS_INFO_ERROR).c_str());
        }
        return;
    }
    if (mode == OperationMode::Scan) {
        if (step == OperationStep::Support && RequestVinAndReadiness())
            return;
        dialogs_.Connect().Complete(CWString(IDS_CONNECTED).c_str());
    } else if (mode == OperationMode::Retrieval) {
        DispatchHealthStep(step);
    } else if (mode == OperationMode::VehicleInfo) {
        if (step == OperationStep::Support)
            RequestCalibrationInfo();
        else if (step == OperationStep::Values)
            dialogs_.Retrieving().Finish();
    }
}

void CObdController::OnCancelCompleted() {
    if (sequencer_.TakeLateReport()) {
        // The report of a sequence the control ended on its own: what it
        // belonged to is over, and whatever runs now is not what it ends.
        if (Operation().mode != OperationMode::Cancelling && !disconnectPending_) {
            if (Operation().IsIdle())
                StopFrameQueue();
            return;
        }
    }
    sequencer_.KillCancelWatch();
    DispatchAfterCancel();
}

void CObdController::DispatchAfterCancel() {
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    SetIdle();
    StopFrameQueue();
    if (mode == OperationMode::Cancelling || disconnectPending_) {
        if (dialogs_.CloseProgress())
            return;
        if (IsVehicleConnected())
            ShowStartView();
        else
            ShowVehicleSelection();
        return;
    }
    if (mode == OperationMode::EndingForEditor || mode == OperationMode::EndingForRestart ||
        (mode == OperationMode::ClearCodes && purpose == OperationPurpose::Snaplist)) {
        if (!IsVehicleConnected())
            ShowVehicleSelection();
        else if (mode == OperationMode::EndingForEditor)
            OpenSnaplistEditor();
        else if (mode == OperationMode::EndingForRestart)
            RestartSnaplist();
        else
            RequestClearCodes();
        return;
    }
    if (((mode == OperationMode::Retrieval && purpose == OperationPurpose::VehicleHealth) ||
         mode == OperationMode::VehicleInfo) &&
        step == OperationStep::CancelRequested && dialogs_.Retrieving().IsActive()) {
        dialogs_.Retrieving().Abort();
        return;
    }
    if (mode == OperationMode::ClearCodes && step == OperationStep::CancelRequested)
        dialogs_.ClearCodes().Finish();
    if (mode == OperationMode::LeakTest && step == OperationStep::CancelRequested)
        dialogs_.LeakTest().Finish();
}

void CObdController::ReturnToMainMenu() {
    FireDataValid(false);
    FirePrintReady(false);
    if (!Operation().IsIdle() && data_) {
        Operation().mode = OperationMode::Cancelling;
        if (SUCCEEDED(sequencer_.EndAwaitingCancel()))
            return;
    }
    PostPrivate(WM_OBD_RETURN_MAIN);
}

// ---- Cancels whose report may not come ------------------------------------
//
// A control waiting for a report that never comes would stay in its cancel
// state for good, refusing every request. The watch bounds the wait.

void CObdController::OnCancelWatchExpired() {
    if (!sequencer_.CancelWatchExpired())
        return;
    // No report within the bound: the cancel found nothing to cancel.
    DispatchAfterCancel();
    // A report that still comes belongs to what has just been given up.
    sequencer_.ExpectLateReportSinceArmed();
}

// ---- Loss of communication and deferred messages ---------------------------

void CObdController::OnCommStatusChange(std::uint32_t code) {
    if (NormalizeDataResult(code) != kNoConnection)
        return;
    ClearProtocolInfo();
    FireConnectionStatusChange(VARIANT_FALSE);
    FireDataValid(false);
    FirePrintReady(false);
    if (IsMenuOrViewBusy()) {
        if (!deferredMessagePending_) {
            deferredMessagePending_ = true;
            deferredMessageId_ = IDS_COMM_LOST;
            deferredResult_ = kOk;
        }
        return;
    }
    EndModalDialogs();
    const CWString text(IDS_COMM_LOST);
    if (!dialogs_.ShowResultInOpen(text.c_str())) {
        ShowErrorMessageId(IDS_COMM_LOST);
        ShowVehicleSelection();
    }
}

void CObdController::OnDeferredMessage() {
    if (deferredMessagePending_) {
        deferredMessagePending_ = false;
        if (deferredMessageId_ == IDS_COMM_LOST) {
            ShowErrorMessageId(IDS_COMM_LOST);
            PostPrivate(WM_OBD_SHOW_SELECTION);
        } else {
            AbortToVehicleSelection(deferredMessageId_, deferredResult_);
        }
        if (restartPending_) {
            restartPending_ = false;
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
        }
        return;
    }
    if (restartPending_) {
        restartPending_ = false;
        if (IsVehicleConnected() && views_.Active().set)
            views_.Active().set->StopAndReport();
        else
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
    }
}

// ---- Handlers on the data server's thread ----------------------------------

void CObdController::ShowCommStatusMessage(const wchar_t* text) {
    dialogs_.AddStatusLine(text);
}

void CObdController::OnCurrentDataResult(std::uint32_t code) {
    if (code != kOk)
        return;
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    if (mode == OperationMode::Scan)
        PostPrivate(WM_OBD_READINESS_VALUES, kOk);
    else if (mode == OperationMode::Retrieval && step == OperationStep::Values)
        fetcher_.FetchCurrentDDPValues();
    else if (mode == OperationMode::Retrieval && step == OperationStep::SupportValues)
        PostPrivate(WM_OBD_SUPPORT_VALUES, kOk);
    else if (mode == OperationMode::ClearCodes && step == OperationStep::Values)
        PostPrivate(WM_OBD_CLEAR_RECHECK, kOk);
}

void CObdController::OnFreezeFrameDataResult(std::uint32_t frame, std::uint32_t code) {
    if (code != kOk || Operation().mode != OperationMode::Retrieval)
        return;
    if (Operation().step == OperationStep::Values)
        fetcher_.FetchFreezeFrameDDPValues(static_cast<std::uint8_t>(frame));
    else if (Operation().step == OperationStep::FreezeFrameDtc)
        PostPrivate(WM_OBD_FREEZE_DTC, kOk);
}

void CObdController::OnDtcsResult(int mode, std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        fetcher_.FetchDTCs(mode);
}

void CObdController::OnO2SensorTestResultsResult(std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        fetcher_.FetchO2SensorTestResults();
}

void CObdController::OnObdMonitorResultsResult(std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        fetcher_.FetchOBDMonitoringResults();
}

void CObdController::OnRequestInfoValuesResult(std::uint32_t code) {
    const OperationMode mode = Operation().mode;
    if (mode == OperationMode::Scan || mode == OperationMode::VehicleInfo)
        PostPrivate(WM_OBD_INFO_VALUES, code);
    else if ((mode == OperationMode::Retrieval || Operation().step == OperationStep::Support) &&
             NormalizeDataResult(code) == kOk)
        fetcher_.FetchVehicleInfoValues();
}

} // namespace obdcontrol
