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

using vehilink::DdpDefinition;
using vehilink::DdpRecord;
using vehilink::IsValidDdp;

namespace {
constexpr std::uint32_t kOk = J1979_OK;

const CSnaplistConfig& Health(const CObdRecord& r) {
    return static_cast<const CSnaplistConfig&>(*r.healthConfig);
}

// The first data byte of a decoded value (the raw byte for integer DDPs).
std::uint8_t FirstByte(std::uint32_t bits) {
    return static_cast<std::uint8_t>(bits & 0xFF);
}

// The ECU's scalings are per bit in the unit of the J1979 definition (kPa,
// g/s); the data server decodes into the DDP's display unit (PSI, lb/min), so
// each scaling is converted first. Only the factor of the conversion applies
// to a per-bit step, not its offset.
double ScalingInDisplayUnit(std::int32_t ddp, double perBit) {
    const DdpDefinition& d = DdpRecord(ddp);
    if (d.unit == d.displayUnit)
        return perBit;
    return ConvertUnits(perBit, d.unit, d.displayUnit) - ConvertUnits(0.0, d.unit, d.displayUnit);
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
    m_requestedDdps.clear();
    if (!ActiveConfig().monitors.empty())
        for (int m = 0; m < kReadinessMonitorCount; ++m)
            m_requestedDdps.push_back(GetMonitorSupportedDdp(m));
    if (set->o2Layout == 19)
        m_requestedDdps.push_back(46);
    else if (set->o2Layout == 29)
        m_requestedDdps.push_back(64);
    if (EcuList().AnyHasDdp(149))
        for (std::int32_t d : {149, 150, 151, 152})
            m_requestedDdps.push_back(d);
    if (EcuList().AnyHasDdp(153))
        m_requestedDdps.push_back(153);
    if (m_requestedDdps.empty())
        return false;
    BOOL requested = FALSE;
    hr = m_fetcher.RequestCurrentDDPValues(m_requestedDdps, &requested);
    if (SUCCEEDED(hr) && !requested)
        return false;
    if (SUCCEEDED(hr))
        hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::SupportValues,
                             Operation().purpose, false);
    return FAILED(hr) ? FailRetrievalStep(hr) : true;
}

HRESULT CObdController::OnSupportValuesReady() {
    CObdDataSet* set = m_views.Active().set;
    for (CEcuRecord* ecu : EcuList().Records()) {
        ecu->supportedMonitors.clear();
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = m_data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        auto s = kvcom::unique_safearray::adopt(states);
        auto v = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr))
            return hr;
        if (!fetchrules::ArePairedArrays(states, values, m_requestedDdps.size()))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        // A state or value that cannot be read tells nothing of the ECU.
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        fetchrules::ReadStateValues(states, values, stateList, valueList);
        for (std::size_t i = 0; i < stateList.size(); ++i) {
            const SHORT state = static_cast<SHORT>(fetchrules::ElementNumber(stateList[i]));
            const VARIANT* value = fetchrules::ElementVariant(valueList[i]);
            if (!state || !value)
                continue;
            const std::uint32_t bits = fetchrules::VariantBits(*value);
            const std::int32_t ddp = m_requestedDdps[i];
            const std::uint8_t b = FirstByte(bits);
            for (int m = 0; m < kReadinessMonitorCount; ++m)
                if (ddp == GetMonitorSupportedDdp(m) && (bits & 1))
                    ecu->supportedMonitors.push_back(m);
            switch (ddp) {
            case 46:
            case 64:
                ecu->o2SensorMap = b;
                if (b && set)
                    set->AddO2Selection(b);
                break;
            case 149:
                ecu->equivalenceRatioScale = b ? b / 65535.0 : 3.05e-05;
                break;
            case 150:
                ecu->o2VoltageScale = b ? b / 65535.0 : 0.000122;
                break;
            case 151:
                ecu->o2CurrentScale = b ? b / 32768.0 : 0.00390625;
                break;
            case 152:
                ecu->mapScale = b ? b * 10.0 / 255.0 : 1.0;
                break;
            case 153:
                ecu->mafScale = b ? b * 10.0 / 65535.0 : 0.01;
                break;
            default:
                break;
            }
        }
    }
    if (set)
        set->PruneO2Ddps(ActiveConfig());
    return S_OK;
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
    ApplyDdpScaleFactors();
}

void CObdController::ApplyDdpScaleFactors() {
    for (CEcuRecord* ecu : EcuList().Records()) {
        auto scale = [&](std::int32_t ddp, double value) {
            m_data->SetDDPScaleFactor(ecu->ecuId, ddp, ScalingInDisplayUnit(ddp, value));
        };
        for (std::int32_t d = 70; d <= 77; ++d)
            scale(d, ecu->equivalenceRatioScale);
        for (std::int32_t d = 94; d <= 101; ++d)
            scale(d, ecu->equivalenceRatioScale);
        scale(138, ecu->equivalenceRatioScale);
        for (std::int32_t d = 78; d <= 85; ++d)
            scale(d, ecu->o2VoltageScale);
        for (std::int32_t d = 102; d <= 109; ++d)
            scale(d, ecu->o2CurrentScale);
        scale(38, ecu->mapScale);
        scale(43, ecu->mafScale);
    }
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
        if (added && Operation().purpose == OperationPurpose::Snaplist &&
            Operation().mode == OperationMode::Retrieval && set->IsStopDue()) {
            // The recording is complete: let the data server end its
            // sequence before the data set finishes.
            if (m_data)
                m_data->EndDataSequence();
            // Messages run meanwhile; a record loaded among them would free
            // this data set (the load is refused until the pause is over).
            m_recordingPause = true;
            const DWORD until = ::GetTickCount() + 1000;
            while (static_cast<LONG>(until - ::GetTickCount()) > 0) {
                MSG msg;
                while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    ::TranslateMessage(&msg);
                    ::DispatchMessageW(&msg);
                }
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
            m_recordingPause = false;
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
