// Vehicle health retrieval: supported items, support values, the data set's
// preparation, value retrieval, new frames and the end of the recording.
#include "ObdController.h"

#include "ddptable/DdpTable.h"
#include "HealthConfig.h"
#include "ObdTexts.h"

#include "kvcom/SafeArray.h"
#include "obdcore/DdpInfoFactory.h"
#include "obdcore/EngineeringUnits.h"
#include "obdcore/ReadinessTables.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

using vehilink::IsValidDdp;

namespace {
constexpr std::uint32_t kOk = J1979_OK;

const CSnaplistConfig& Health(const CObdRecord& r) {
    return static_cast<const CSnaplistConfig&>(*r.healthConfig);
}

} // namespace

void CObdController::OnVehicleSelectCommand() {
    if (IsVehicleConnected()) {
        if (m_dialogs.Message().IsActive())
            return;
        const INT_PTR answer = m_dialogs.RunMessage(IDS_TERMINATE_COMMUNICATION, 0x44);
        if (answer != 6 && IsVehicleConnected())
            return;
    }
    ::PostMessageW(m_hWnd, WM_OBD_SHOW_SELECTION, 0, 0);
}

// Runs the retrieving-data dialog over a new vehicle health retrieval; false
// when the retrieval was refused before the dialog.
bool CObdController::StartVehicleHealth() {
    m_cursor.Restore();
    HWND focus = ::GetFocus();
    auto refuse = [&](UINT text) {
        ShowErrorMessageId(text);
        if (focus && ::IsWindow(focus))
            ::SetFocus(focus);
        return false;
    };
    if (!IsVehicleConnected())
        return refuse(IDS_COMM_LOST);
    LONG count = 0;
    if (!Operation().IsIdle() || !m_data || FAILED(m_data->GetECUCount(&count)) || count <= 0)
        return refuse(IDS_RESULT_GENERIC_ERROR);
    // The layout lives in the data set, which starts afresh.
    SaveHealthLayout();
    m_record->healthDataSet.Reset();
    m_views.Active() = ViewContext::Of(m_record->healthConfig.get(), m_record->healthDataSet,
                                       m_views.Active().view);
    m_views.SetNavigationPath({1, 2, 3});
    const INT_PTR result = m_dialogs.RunRetrieving(WM_OBD_HEALTH_START, WM_OBD_HEALTH_CANCEL);
    SetIdle();
    // 1: the retrieval finished; 0 broken off, 2 a failure the user closed.
    if (result != 1 || !IsVehicleConnected()) {
        DestroyHealthView();
        m_views.EndAcquisition();
        if (IsVehicleConnected())
            ShowStartView();
        else
            ShowVehicleSelection();
        return true;
    }
    ::PostMessageW(m_hWnd, WM_OBD_HEALTH_DONE, 0, 0);
    return true;
}

void CObdController::HealthStep1() {
    const CSnaplistConfig& config = Health(*m_record);
    m_dialogs.Retrieving().AddStatusLineId(IDS_HEALTH_SUPPORTED);
    HRESULT hr = m_sequencer.Begin();
    bool any = false;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = m_fetcher.RequestCurrentDDPs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsFreezeFrames()) {
        hr = m_fetcher.RequestFreezeFrameDDPs(0);
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsMonitorTests()) {
        hr = m_fetcher.RequestOBDMonitoringTIDs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsVehicleInfo()) {
        hr = m_fetcher.RequestVehicleInfoTypes();
        any = true;
    }
    if (SUCCEEDED(hr) && any)
        hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::Support,
                             OperationPurpose::VehicleHealth, false);
    if (FAILED(hr)) {
        SetIdle();
        m_cursor.Restore();
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
    } else if (!any) {
        SetIdle();
        m_dialogs.Retrieving().ShowResult(CWString(IDS_HEALTH_BAD_CONFIG).c_str());
    }
}

void CObdController::DispatchHealthStep(OperationStep step) {
    if (Operation().purpose == OperationPurpose::Snaplist) {
        if ((step == OperationStep::Support && !RequestFreezeFrameDtc() &&
             !RequestSupportValues()) ||
            (step == OperationStep::FreezeFrameDtc && !RequestSupportValues()) ||
            step == OperationStep::SupportValues)
            BeginSnaplistData();
        return;
    }
    switch (step) {
    case OperationStep::Support:
        if (!RequestFreezeFrameDtc() && !RequestSupportValues())
            BeginHealthData();
        break;
    case OperationStep::FreezeFrameDtc:
        if (!RequestSupportValues())
            BeginHealthData();
        break;
    case OperationStep::SupportValues:
        if (m_vehicle.IsCan() || !m_views.Active().set || m_views.Active().set->o2Selection == 0 ||
            !RequestO2SensorTids())
            BeginHealthData();
        break;
    case OperationStep::O2SensorTids:
        BeginHealthData();
        break;
    case OperationStep::Values:
        m_dialogs.Retrieving().Finish();
        break;
    default:
        break;
    }
}

bool CObdController::RequestFreezeFrameDtc() {
    const CSnaplistConfigBase& config = ActiveConfig();
    if (!config.WantsFreezeFrames() && !config.confirmedDtcs && !config.pendingDtcs)
        return false;
    bool found = false;
    for (CEcuRecord* ecu : EcuList().Records())
        if (ecu->HasFreezeFrameDdp(24)) {
            found = true;
            break;
        }
    if (!found)
        return false;
    HRESULT hr = m_sequencer.Begin();
    BOOL requested = FALSE;
    if (SUCCEEDED(hr))
        hr = m_fetcher.RequestFreezeFrameDDPValues(0, {24}, &requested);
    if (SUCCEEDED(hr) && !requested)
        return false;
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::FreezeFrameDtc,
                             Operation().purpose, false);
    return FAILED(hr) ? FailRetrievalStep(hr) : true;
}

bool CObdController::RequestSupportValues() {
    CObdDataSet* set = m_views.Active().set;
    if (!set)
        return false;
    set->DetectO2Layout();
    HRESULT hr = m_sequencer.Begin();
    if (FAILED(hr))
        return FailRetrievalStep(hr);
    const std::vector<std::int32_t>& ddps = m_results.PlanSupportValues(*set, ActiveConfig());
    if (ddps.empty())
        return false;
    BOOL requested = FALSE;
    hr = m_fetcher.RequestCurrentDDPValues(ddps, &requested);
    if (SUCCEEDED(hr) && !requested)
        return false;
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::SupportValues,
                             Operation().purpose, false);
    return FAILED(hr) ? FailRetrievalStep(hr) : true;
}

bool CObdController::RequestO2SensorTids() {
    CObdDataSet* set = m_views.Active().set;
    if (!set || set->o2Selection == 0)
        return false;
    HRESULT hr = m_sequencer.Begin();
    if (SUCCEEDED(hr))
        hr = m_fetcher.RequestO2SensorTIDs(set->o2Selection);
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::O2SensorTids,
                             OperationPurpose::VehicleHealth, false);
    return FAILED(hr) ? FailRetrievalStep(hr) : true;
}

bool CObdController::FailRetrievalStep(HRESULT hr) {
    SetIdle();
    m_cursor.Restore();
    if (Operation().purpose == OperationPurpose::Snaplist) {
        if (m_views.Current())
            m_views.Current()->OnConnectionChanged();
        ReportError(hr);
    } else {
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
    }
    return true;
}

void CObdController::PrepareDataSet() {
    CObdDataSet* set = m_views.Active().set;
    if (!set)
        return;
    set->ddpInfoMap.clear();
    const bool twoBank = set->o2Layout != 29;
    auto add = [&](std::int32_t ddp) {
        if (!IsValidDdp(ddp) || set->ddpInfoMap.count(ddp))
            return;
        if (std::unique_ptr<CDdpInfo> info = CreateDdpInfoFromTable(ddp, twoBank))
            set->AddDdpInfo(ddp, std::move(info));
    };
    for (std::int32_t ddp : ActiveConfig().requestDdps)
        add(ddp);
    for (std::int32_t ddp : set->freezeFrameDdps)
        add(ddp);
    m_results.ApplyScaleFactors();
}

void CObdController::BeginHealthData() {
    CObdDataSet* set = m_views.Active().set;
    if (!set) {
        m_dialogs.Retrieving().ShowResult(CWString(IDS_HEALTH_BAD_CONFIG).c_str());
        return;
    }
    m_contract.ClearRecordTime();
    StopFrameQueue();
    SavedEcuList() = EcuList();
    PrepareDataSet();
    CTriggerSettings trigger = set->triggerSettings;
    trigger.condition = 1;
    trigger.totalFrames = 1;
    trigger.framesAfterTrigger = 0;
    // The layout the user left the last vehicle health view with, when it
    // still fits; its items are bound to this scan's ECUs.
    set->Start(ActiveConfig(), &trigger, m_savedHealthLayoutValid ? &m_savedHealthLayout : nullptr);
    if (m_savedHealthLayoutValid)
        set->ResolveViewItemEcus(EcuList());
    if (m_views.CurrentKind() == 3) {
        // A refresh: the new view replaces the shown one.
        StopFrameQueue();
        DestroyHealthView();
    }
    ShowHealthDataView();
    StartHealthRetrieval();
}

void CObdController::StartHealthRetrieval() {
    CObdDataSet* set = m_views.Active().set;
    const CSnaplistConfig& config = Health(*m_record);
    bool any = false;
    HRESULT hr = m_sequencer.Begin();
    BOOL requested = FALSE;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = m_fetcher.RequestCurrentDDPValues(set->requestedDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsFreezeFrames() && EcuList().AnyHasFreezeFrame() &&
        !set->freezeFrameDdps.empty()) {
        hr = m_fetcher.RequestFreezeFrameDDPValues(0, set->freezeFrameDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr))
        hr = RequestWantedDtcs(config, any);
    if (SUCCEEDED(hr) && config.WantsO2SensorTests() && !m_vehicle.IsCan()) {
        hr = m_fetcher.RequestO2SensorTestResults(&requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsMonitorTests()) {
        hr = m_fetcher.RequestOBDMonitoringTIDResults(&requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsVehicleInfo() && set->GetInfoTypeFlag(3)) {
        hr = m_fetcher.RequestVehicleInfoValues({3});
        any = true;
    }
    if (FAILED(hr)) {
        SetIdle();
        m_cursor.Restore();
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
        return;
    }
    if (!any) {
        m_dialogs.Retrieving().ShowResult(CWString(IDS_NOTHING_SUPPORTED).c_str());
        SetIdle();
        return;
    }
    StartFrameQueue();
    m_dialogs.Retrieving().AddStatusLineId(IDS_HEALTH_RETRIEVING);
    hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::Values,
                         OperationPurpose::VehicleHealth, false, true);
    if (FAILED(hr)) {
        SetIdle();
        m_cursor.Restore();
        m_dialogs.Retrieving().ShowResult(ErrorText(hr).c_str());
    }
}

// The trouble codes the configuration wants, confirmed then pending.
HRESULT CObdController::RequestWantedDtcs(const CSnaplistConfigBase& config, bool& any) {
    HRESULT hr = S_OK;
    if (config.confirmedDtcs) {
        hr = m_fetcher.RequestStoredDTCs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.pendingDtcs) {
        hr = m_fetcher.RequestPendingDTCs();
        any = true;
    }
    return hr;
}

void CObdController::OnNewFrames() {
    if (m_inNewFrames) {
        m_newFramesAgain = true;
        return;
    }
    m_inNewFrames = true;
    do {
        m_newFramesAgain = false;
        CObdDataSet* set = m_views.Active().set;
        if (!set)
            break;
        bool added = false;
        {
            std::lock_guard<std::recursive_mutex> guard(m_frameQueue->Lock());
            while (std::unique_ptr<CResultFrame> frame = m_frameQueue->Pop()) {
                std::lock_guard<std::recursive_mutex> setGuard(set->Lock());
                if (set->AddFrame(frame))
                    added = true;
            }
        }
        if (added) {
            SetModified();
            OnDataSetFramesAdded(set);
        }
        if (CSnaplistRuns::RecordingComplete(Operation(), added, set->IsStopDue())) {
            // The recording is complete: let the data server end its
            // sequence before the data set finishes.
            if (m_data)
                m_data->EndDataSequence();
            // A record loaded meanwhile would free this data set: the load
            // is refused until the pause is over.
            m_snaplistRuns.RunRecordingPause();
            if (set == &m_record->snaplistDataSet.dataSet ||
                set == &m_record->healthDataSet.dataSet)
                set->StopAndReport();
        }
    } while (m_newFramesAgain);
    m_inNewFrames = false;
    CObdDataSet* shown = m_views.Active().set;
    if (!m_dataValidFired && Operation().purpose == OperationPurpose::Snaplist && shown &&
        shown->IsDataValid()) {
        m_dataValidFired = true;
        m_hostEvents.DataValid(true);
        m_cursor.Restore();
    }
}

void CObdController::OnHealthRetrieved() {
    CObdDataSet* set = m_views.Active().set;
    if (m_views.CurrentKind() != 3 || !set)
        return;
    if (IsMenuOrViewBusy()) {
        SetRestartPending();
        return;
    }
    set->MarkComplete();
    set->StopAndReport();
}

} // namespace obdcontrol
