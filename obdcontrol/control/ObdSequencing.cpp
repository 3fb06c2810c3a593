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
    if (!m_data) {
        m_dialogs.Connect().ShowResult(CWString(IDS_ERR_BAD_STATE).c_str());
        return 0;
    }
    HRESULT hr = m_data->ConnectToVehicle();
    if (FAILED(hr) && m_dialogs.Connect().IsOpen()) {
        if (IsNoDevice(hr))
            m_dialogs.Connect().ShowResult(CWString(IDS_NO_DEVICE_SELECTED).c_str());
        else
            m_dialogs.Connect().ShowResult(ErrorText(hr).c_str());
    }
    return 0;
}

void CObdController::OnRequestConnect(std::uint32_t code) {
    SetIdle();
    if (!m_dialogs.Connect().IsOpen())
        return;
    code = NormalizeDataResult(code);
    if (code == kOk) {
        ReadProtocolInfo();
        HRESULT hr = StartEcuScan();
        if (FAILED(hr))
            m_dialogs.Connect().ShowResult(ErrorText(hr).c_str());
    } else if (code == kCancelled) {
        m_dialogs.CloseConnect();
    } else {
        m_dialogs.Connect().ShowResult(FormatResultText(code).c_str());
    }
}

HRESULT CObdController::StartEcuScan() {
    if (!m_data) {
        HRESULT hr = ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ReportError(hr);
        return hr;
    }
    if (!Operation().IsIdle()) {
        HRESULT hr = ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ReportError(hr);
        return hr;
    }
    HRESULT hr = m_sequencer.Begin();
    if (SUCCEEDED(hr))
        hr = m_data->RequestECUs();
    if (SUCCEEDED(hr))
        hr = m_fetcher.RequestCurrentDDPs();
    if (SUCCEEDED(hr) && m_vehicle.Protocol() != 2)
        hr = m_fetcher.RequestVehicleInfoTypes();
    if (SUCCEEDED(hr)) {
        m_dialogs.Connect().AddStatusLine(CWString(IDS_SCANNING).c_str());
        hr = m_sequencer.Run(OperationMode::Scan, OperationStep::Support, OperationPurpose::None,
                             false);
    }
    if (FAILED(hr)) {
        SetIdle();
        ReportError(hr);
    }
    return hr;
}

HRESULT CObdController::StartNewScan() {
    if (!m_data) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_NO_DEVICE_SELECTED);
        return OBD_E_ABNORMAL_STATE;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return OBD_E_IN_PROGRESS;
    }
    m_data->SetProtocolHint(0, 0, VARIANT_FALSE, 0);
    return ConnectToVehicle();
}

void CObdController::ConnectToRecentVehicle(WPARAM index) {
    const CVehicleHistoryItem* entry = m_vehicles.Item(static_cast<int>(index));
    if (!entry) {
        StartNewScan();
        return;
    }
    HWND focus = ::GetFocus();
    if (!m_data || !Operation().IsIdle()) {
        const UINT id = m_data ? IDS_ERR_BUSY : IDS_ERR_BAD_STATE;
        const HRESULT hr = m_data ? OBD_E_IN_PROGRESS : OBD_E_ABNORMAL_STATE;
        ShowErrorMessageId(id);
        // Set after the message box, whose loop may run other calls.
        ObdError(id, hr);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
        return;
    }
    if (SUCCEEDED(m_data->SetProtocolHint(entry->protocol, entry->ecuIdType,
                                          entry->fastInit ? VARIANT_TRUE : VARIANT_FALSE,
                                          entry->baudRate)))
        ConnectToVehicle();
}

void CObdController::ConnectToMostRecentVehicle() {
    if (!m_data || !Operation().IsIdle() || !m_vehicles.MostRecentKnown())
        return;
    const ProtocolHint& recent = m_vehicles.MostRecent();
    if (SUCCEEDED(m_data->SetProtocolHint(recent.protocol, recent.ecuIdType,
                                          recent.fastInit ? VARIANT_TRUE : VARIANT_FALSE,
                                          recent.baudRate)))
        ConnectToVehicle();
}

HRESULT CObdController::FetchEcuList() {
    EcuList().Clear();
    SAFEARRAY* raw = nullptr;
    HRESULT hr = m_data->GetECUList(&raw);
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
        if (FAILED(m_data->GetECUInfo(id, &idType, &ecuType, description.put())))
            continue;
        EcuList().Add(id, idType, static_cast<std::uint32_t>(ecuType),
                      CWString(description.c_str()));
    }
    EcuList().IncludeAll();
    SavedEcuList() = EcuList();
    return S_OK;
}

bool CObdController::RequestVinAndReadiness() {
    HRESULT hr = m_sequencer.Begin();
    bool vinRequested = false;
    std::vector<std::int32_t> types;
    EcuList().CollectVehicleInfoTypes(types);
    if (SUCCEEDED(hr) && Contains(types, 0)) {
        hr = m_fetcher.RequestVehicleInfoValues({0});
        vinRequested = SUCCEEDED(hr);
    }
    BOOL valuesRequested = FALSE;
    if (SUCCEEDED(hr)) {
        m_requestedDdps.clear();
        for (int monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
            if (!EcuList().AnySupportsMonitorDdp(monitor))
                continue;
            for (std::int32_t ddp : {GetMonitorSupportedDdp(monitor), GetMonitorReadyDdp(monitor),
                                     GetMonitorCompletedDdp(monitor)})
                if (EcuList().AnyHasDdp(ddp))
                    m_requestedDdps.push_back(ddp);
        }
        if (!m_requestedDdps.empty())
            m_fetcher.RequestCurrentDDPValues(m_requestedDdps, &valuesRequested);
    }
    if (SUCCEEDED(hr) && (valuesRequested || vinRequested)) {
        m_dialogs.Connect().AddStatusLine(CWString(IDS_RETRIEVING_VIN).c_str());
        hr = m_sequencer.Run(OperationMode::Scan, OperationStep::Values, OperationPurpose::None,
                             false);
        if (SUCCEEDED(hr))
            return true;
    }
    if (FAILED(hr))
        m_dialogs.Connect().ShowResult(ErrorText(hr).c_str());
    return false;
}

HRESULT CObdController::FetchVin() {
    HRESULT last = S_OK;
    bool any = false;
    for (CEcuRecord* ecu : EcuList().Records()) {
        SAFEARRAY* raw = nullptr;
        last = m_data->GetVehicleInfoValueByECU(ecu->ecuId, 0, &raw);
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
            m_vehicle.SetVin(ecu->vin);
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
        HRESULT hr = m_data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        const auto heldStates = kvcom::unique_safearray::adopt(states);
        const auto heldValues = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr))
            return hr;
        if (!fetchrules::ArePairedArrays(states, values, m_requestedDdps.size()))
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
            const std::int32_t ddp = m_requestedDdps[i];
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
    if (!m_readinessWarningEnabled || m_readinessWarningPosted)
        return;
    for (CEcuRecord* ecu : EcuList().Records()) {
        for (int m = 0; m < kReadinessMonitorCount; ++m) {
            if (!Contains(ecu->supportedMonitors, m))
                continue;
            const bool notReady = ecu->HasDdp(GetMonitorReadyDdp(m)) && !ecu->IsMonitorReady(m);
            const bool notComplete =
                ecu->HasDdp(GetMonitorCompletedDdp(m)) && !ecu->IsMonitorCompleteThisCycle(m);
            if (notReady || notComplete) {
                m_readinessWarningPosted = true;
                PostPrivate(WM_OBD_READINESS_WARNING);
                return;
            }
        }
    }
}

void CObdController::OnReadinessWarning() {
    if (m_dialogs.ReadinessWarning().IsActive())
        return;
    const bool wasConnected = IsVehicleConnected();
    const INT_PTR result = m_dialogs.RunReadinessWarning();
    if (result == 3)
        return;
    if (wasConnected && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
    if (m_dialogs.ReadinessWarning().DoNotShowAgain()) {
        m_readinessWarningEnabled = FALSE;
        m_hostEvents.ReadinessWarningStateChanged(false);
    }
}

// ---- Dispatch at the end of a sequence and after a cancel -------------------

void CObdController::OnEndDataSequence(std::uint32_t rawCode) {
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    if (m_sequencer.CancelWatchRunning() && Operation().AwaitsCancelReport()) {
        // The sequence ended before the cancel reached it: the data server
        // has nothing left to cancel and will most likely not report one.
        // Go on now; a report that comes all the same is taken as late.
        m_sequencer.KillCancelWatch();
        DispatchAfterCancel();
        m_sequencer.ExpectLateReport();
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
        m_cursor.Restore();
        CWString text = FormatResultText(code);
        if (mode == OperationMode::Scan) {
            m_dialogs.Connect().ShowResult(text.c_str());
        } else if (mode == OperationMode::Retrieval) {
            if (m_views.Current())
                m_views.Current()->OnConnectionChanged();
            if (purpose == OperationPurpose::VehicleHealth) {
                m_dialogs.Retrieving().ShowResult(text.c_str());
                // From the start or vehicle health view the connection is
                // ended: the vehicle selection view is where to go on from.
                if (m_views.CurrentKind() == 2 || m_views.CurrentKind() == 3) {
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
                    m_deferredMessagePending = true;
                    m_deferredMessageId = title;
                    m_deferredResult = code;
                } else {
                    AbortToVehicleSelection(title, code);
                }
            }
        } else if (mode == OperationMode::VehicleInfo &&
                   (step == OperationStep::Support || step == OperationStep::Values)) {
            m_dialogs.Retrieving().ShowResult(CWString(IDS_INFO_ERROR).c_str());
        }
        return;
    }
    if (mode == OperationMode::Scan) {
        if (step == OperationStep::Support && RequestVinAndReadiness())
            return;
        m_dialogs.Connect().Complete(CWString(IDS_CONNECTED).c_str());
    } else if (mode == OperationMode::Retrieval) {
        DispatchHealthStep(step);
    } else if (mode == OperationMode::VehicleInfo) {
        if (step == OperationStep::Support)
            RequestCalibrationInfo();
        else if (step == OperationStep::Values)
            m_dialogs.Retrieving().Finish();
    }
}

void CObdController::OnCancelCompleted() {
    if (m_sequencer.TakeLateReport()) {
        // The report of a sequence the control ended on its own: what it
        // belonged to is over, and whatever runs now is not what it ends.
        if (Operation().mode != OperationMode::Cancelling && !m_disconnectPending) {
            if (Operation().IsIdle())
                StopFrameQueue();
            return;
        }
    }
    m_sequencer.KillCancelWatch();
    DispatchAfterCancel();
}

void CObdController::DispatchAfterCancel() {
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    SetIdle();
    StopFrameQueue();
    if (mode == OperationMode::Cancelling || m_disconnectPending) {
        if (m_dialogs.CloseProgress())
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
        step == OperationStep::CancelRequested && m_dialogs.Retrieving().IsActive()) {
        m_dialogs.Retrieving().Abort();
        return;
    }
    if (mode == OperationMode::ClearCodes && step == OperationStep::CancelRequested)
        m_dialogs.ClearCodes().Finish();
    if (mode == OperationMode::LeakTest && step == OperationStep::CancelRequested)
        m_dialogs.LeakTest().Finish();
}

void CObdController::ReturnToMainMenu() {
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    if (!Operation().IsIdle() && m_data) {
        Operation().mode = OperationMode::Cancelling;
        if (SUCCEEDED(m_sequencer.EndAwaitingCancel()))
            return;
    }
    PostPrivate(WM_OBD_RETURN_MAIN);
}

// ---- Cancels whose report may not come ------------------------------------
//
// A control waiting for a report that never comes would stay in its cancel
// state for good, refusing every request. The watch bounds the wait.

void CObdController::OnCancelWatchExpired() {
    if (!m_sequencer.CancelWatchExpired())
        return;
    // No report within the bound: the cancel found nothing to cancel.
    DispatchAfterCancel();
    // A report that still comes belongs to what has just been given up.
    m_sequencer.ExpectLateReportSinceArmed();
}

// ---- Loss of communication and deferred messages ---------------------------

void CObdController::OnCommStatusChange(std::uint32_t code) {
    if (NormalizeDataResult(code) != kNoConnection)
        return;
    ClearProtocolInfo();
    m_hostEvents.ConnectionStatusChange(VARIANT_FALSE);
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    if (IsMenuOrViewBusy()) {
        if (!m_deferredMessagePending) {
            m_deferredMessagePending = true;
            m_deferredMessageId = IDS_COMM_LOST;
            m_deferredResult = kOk;
        }
        return;
    }
    EndModalDialogs();
    const CWString text(IDS_COMM_LOST);
    if (!m_dialogs.ShowResultInOpen(text.c_str())) {
        ShowErrorMessageId(IDS_COMM_LOST);
        ShowVehicleSelection();
    }
}

void CObdController::OnDeferredMessage() {
    if (m_deferredMessagePending) {
        m_deferredMessagePending = false;
        if (m_deferredMessageId == IDS_COMM_LOST) {
            ShowErrorMessageId(IDS_COMM_LOST);
            PostPrivate(WM_OBD_SHOW_SELECTION);
        } else {
            AbortToVehicleSelection(m_deferredMessageId, m_deferredResult);
        }
        if (m_restartPending) {
            m_restartPending = false;
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
        }
        return;
    }
    if (m_restartPending) {
        m_restartPending = false;
        if (IsVehicleConnected() && m_views.Active().set)
            m_views.Active().set->StopAndReport();
        else
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
    }
}

// ---- Handlers on the data server's thread ----------------------------------

void CObdController::ShowCommStatusMessage(const wchar_t* text) {
    m_dialogs.AddStatusLine(text);
}

void CObdController::OnCurrentDataResult(std::uint32_t code) {
    if (code != kOk)
        return;
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    if (mode == OperationMode::Scan)
        PostPrivate(WM_OBD_READINESS_VALUES, kOk);
    else if (mode == OperationMode::Retrieval && step == OperationStep::Values)
        m_fetcher.FetchCurrentDDPValues();
    else if (mode == OperationMode::Retrieval && step == OperationStep::SupportValues)
        PostPrivate(WM_OBD_SUPPORT_VALUES, kOk);
    else if (mode == OperationMode::ClearCodes && step == OperationStep::Values)
        PostPrivate(WM_OBD_CLEAR_RECHECK, kOk);
}

void CObdController::OnFreezeFrameDataResult(std::uint32_t frame, std::uint32_t code) {
    if (code != kOk || Operation().mode != OperationMode::Retrieval)
        return;
    if (Operation().step == OperationStep::Values)
        m_fetcher.FetchFreezeFrameDDPValues(static_cast<std::uint8_t>(frame));
    else if (Operation().step == OperationStep::FreezeFrameDtc)
        PostPrivate(WM_OBD_FREEZE_DTC, kOk);
}

void CObdController::OnDtcsResult(int mode, std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        m_fetcher.FetchDTCs(mode);
}

void CObdController::OnO2SensorTestResultsResult(std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        m_fetcher.FetchO2SensorTestResults();
}

void CObdController::OnObdMonitorResultsResult(std::uint32_t code) {
    if ((Operation().mode == OperationMode::Retrieval ||
         Operation().step == OperationStep::Values) &&
        code == kOk)
        m_fetcher.FetchOBDMonitoringResults();
}

void CObdController::OnRequestInfoValuesResult(std::uint32_t code) {
    const OperationMode mode = Operation().mode;
    if (mode == OperationMode::Scan || mode == OperationMode::VehicleInfo)
        PostPrivate(WM_OBD_INFO_VALUES, code);
    else if ((mode == OperationMode::Retrieval || Operation().step == OperationStep::Support) &&
             NormalizeDataResult(code) == kOk)
        m_fetcher.FetchVehicleInfoValues();
}

} // namespace obdcontrol
