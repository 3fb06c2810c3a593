#include "RetrievalSteps.h"

#include "BusyCursor.h"
#include "ObdControlIds.h"
#include "ObdResultFetcher.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"
#include "ServiceResults.h"

#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/SnaplistConfigBase.h"

#include <algorithm>
#include <vector>

namespace obdcontrol {

namespace {
// The DDP of the trouble code that stored the freeze frame.
constexpr std::int32_t kFreezeFrameDtcDdp = 24;
// The freeze frame every request reads.
constexpr std::uint8_t kFreezeFrame = 0;
// The vehicle information type a health retrieval reads, when its data set
// flags it.
constexpr std::int32_t kHealthInfoType = 3;
// The vehicle information's calibration ids and verification numbers.
constexpr std::int32_t kCalibrationIdType = 1;
constexpr std::int32_t kCvnType = 2;
} // namespace

void CRetrievalSteps::StartHealthSupport(const CSnaplistConfigBase& config) {
    COperationSequencer& sequencer = m_host.Sequencer();
    CObdResultFetcher& fetcher = m_host.Fetcher();
    m_dialog.AddStatusLineId(IDS_HEALTH_SUPPORTED);
    HRESULT hr = sequencer.Begin();
    bool any = false;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = fetcher.RequestCurrentDDPs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsFreezeFrames()) {
        hr = fetcher.RequestFreezeFrameDDPs(kFreezeFrame);
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsMonitorTests()) {
        hr = fetcher.RequestOBDMonitoringTIDs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.WantsVehicleInfo()) {
        hr = fetcher.RequestVehicleInfoTypes();
        any = true;
    }
    if (SUCCEEDED(hr) && any)
        hr = sequencer.Run(OperationMode::Retrieval, OperationStep::Support,
                           OperationPurpose::VehicleHealth, false);
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResult(ErrorText(hr).c_str());
    } else if (!any) {
        sequencer.SetIdle();
        m_dialog.ShowResult(CWString(IDS_HEALTH_BAD_CONFIG).c_str());
    }
}

void CRetrievalSteps::OnStepDone(OperationStep step) {
    if (m_host.Sequencer().State().purpose == OperationPurpose::Snaplist) {
        if ((step == OperationStep::Support && !RequestFreezeFrameDtc() &&
             !RequestSupportValues()) ||
            (step == OperationStep::FreezeFrameDtc && !RequestSupportValues()) ||
            step == OperationStep::SupportValues)
            m_host.BeginSnaplistData();
        return;
    }
    switch (step) {
    case OperationStep::Support:
        if (!RequestFreezeFrameDtc() && !RequestSupportValues())
            m_host.BeginHealthData();
        break;
    case OperationStep::FreezeFrameDtc:
        if (!RequestSupportValues())
            m_host.BeginHealthData();
        break;
    case OperationStep::SupportValues: {
        CObdDataSet* set = m_host.ActiveDataSet();
        if (m_host.IsCanProtocol() || !set || set->o2Selection == 0 || !RequestO2SensorTids())
            m_host.BeginHealthData();
        break;
    }
    case OperationStep::O2SensorTids:
        m_host.BeginHealthData();
        break;
    case OperationStep::Values:
        m_dialog.Finish();
        break;
    default:
        break;
    }
}

bool CRetrievalSteps::RequestFreezeFrameDtc() {
    const CSnaplistConfigBase& config = m_host.ActiveConfig();
    if (!config.WantsFreezeFrames() && !config.confirmedDtcs && !config.pendingDtcs)
        return false;
    bool found = false;
    for (CEcuRecord* ecu : m_host.EcuList().Records())
        if (ecu->HasFreezeFrameDdp(kFreezeFrameDtcDdp)) {
            found = true;
            break;
        }
    if (!found)
        return false;
    COperationSequencer& sequencer = m_host.Sequencer();
    HRESULT hr = sequencer.Begin();
    BOOL requested = FALSE;
    if (SUCCEEDED(hr))
        hr = m_host.Fetcher().RequestFreezeFrameDDPValues(kFreezeFrame, {kFreezeFrameDtcDdp},
                                                          &requested);
    if (SUCCEEDED(hr) && !requested)
        return false;
    if (SUCCEEDED(hr))
        hr = sequencer.Run(OperationMode::Retrieval, OperationStep::FreezeFrameDtc,
                           sequencer.State().purpose, false);
    return FAILED(hr) ? FailStep(hr) : true;
}

bool CRetrievalSteps::RequestSupportValues() {
    CObdDataSet* set = m_host.ActiveDataSet();
    if (!set)
        return false;
    set->DetectO2Layout();
    COperationSequencer& sequencer = m_host.Sequencer();
    HRESULT hr = sequencer.Begin();
    if (FAILED(hr))
        return FailStep(hr);
    const std::vector<std::int32_t>& ddps =
        m_host.Results().PlanSupportValues(*set, m_host.ActiveConfig());
    if (ddps.empty())
        return false;
    BOOL requested = FALSE;
    hr = m_host.Fetcher().RequestCurrentDDPValues(ddps, &requested);
    if (SUCCEEDED(hr) && !requested)
        return false;
    if (SUCCEEDED(hr))
        hr = sequencer.Run(OperationMode::Retrieval, OperationStep::SupportValues,
                           sequencer.State().purpose, false);
    return FAILED(hr) ? FailStep(hr) : true;
}

bool CRetrievalSteps::RequestO2SensorTids() {
    CObdDataSet* set = m_host.ActiveDataSet();
    if (!set || set->o2Selection == 0)
        return false;
    COperationSequencer& sequencer = m_host.Sequencer();
    HRESULT hr = sequencer.Begin();
    if (SUCCEEDED(hr))
        hr = m_host.Fetcher().RequestO2SensorTIDs(set->o2Selection);
    if (SUCCEEDED(hr))
        hr = sequencer.Run(OperationMode::Retrieval, OperationStep::O2SensorTids,
                           OperationPurpose::VehicleHealth, false);
    return FAILED(hr) ? FailStep(hr) : true;
}

bool CRetrievalSteps::FailStep(HRESULT hr) {
    COperationSequencer& sequencer = m_host.Sequencer();
    sequencer.SetIdle();
    m_host.Cursor().Restore();
    if (sequencer.State().purpose == OperationPurpose::Snaplist)
        m_host.SnaplistStepFailed(hr);
    else
        m_dialog.ShowResult(ErrorText(hr).c_str());
    return true;
}

HRESULT CRetrievalSteps::RequestWantedDtcs(const CSnaplistConfigBase& config, bool& any) {
    CObdResultFetcher& fetcher = m_host.Fetcher();
    HRESULT hr = S_OK;
    if (config.confirmedDtcs) {
        hr = fetcher.RequestStoredDTCs();
        any = true;
    }
    if (SUCCEEDED(hr) && config.pendingDtcs) {
        hr = fetcher.RequestPendingDTCs();
        any = true;
    }
    return hr;
}

void CRetrievalSteps::StartHealthValues(const CSnaplistConfigBase& config) {
    COperationSequencer& sequencer = m_host.Sequencer();
    CObdResultFetcher& fetcher = m_host.Fetcher();
    CObdDataSet* set = m_host.ActiveDataSet();
    bool any = false;
    HRESULT hr = set ? sequencer.Begin() : ObdError(IDS_HEALTH_BAD_CONFIG, E_FAIL);
    BOOL requested = FALSE;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = fetcher.RequestCurrentDDPValues(set->requestedDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsFreezeFrames() && m_host.EcuList().AnyHasFreezeFrame() &&
        !set->freezeFrameDdps.empty()) {
        hr = fetcher.RequestFreezeFrameDDPValues(kFreezeFrame, set->freezeFrameDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr))
        hr = RequestWantedDtcs(config, any);
    if (SUCCEEDED(hr) && config.WantsO2SensorTests() && !m_host.IsCanProtocol()) {
        hr = fetcher.RequestO2SensorTestResults(&requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsMonitorTests()) {
        hr = fetcher.RequestOBDMonitoringTIDResults(&requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr) && config.WantsVehicleInfo() && set->GetInfoTypeFlag(kHealthInfoType)) {
        hr = fetcher.RequestVehicleInfoValues({kHealthInfoType});
        any = true;
    }
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResult(ErrorText(hr).c_str());
        return;
    }
    if (!any) {
        m_dialog.ShowResult(CWString(IDS_NOTHING_SUPPORTED).c_str());
        sequencer.SetIdle();
        return;
    }
    m_host.StartFrameQueue();
    m_dialog.AddStatusLineId(IDS_HEALTH_RETRIEVING);
    hr = sequencer.Run(OperationMode::Retrieval, OperationStep::Values,
                       OperationPurpose::VehicleHealth, false, true);
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResult(ErrorText(hr).c_str());
    }
}

void CRetrievalSteps::StartSnaplistValues() {
    COperationSequencer& sequencer = m_host.Sequencer();
    CObdDataSet* set = m_host.ActiveDataSet();
    const CSnaplistConfigBase& config = m_host.ActiveConfig();
    HRESULT hr = set ? sequencer.Begin() : ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    bool any = false;
    BOOL requested = FALSE;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = m_host.Fetcher().RequestCurrentDDPValues(set->requestedDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr))
        hr = RequestWantedDtcs(config, any);
    if (SUCCEEDED(hr) && any) {
        m_host.StartFrameQueue();
        hr = sequencer.Run(OperationMode::Retrieval, OperationStep::Values,
                           OperationPurpose::Snaplist, true);
    }
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_host.ReportError(hr);
    } else if (!any) {
        sequencer.SetIdle();
        m_host.NothingToRetrieve();
    }
}

void CRetrievalSteps::StartVehicleInfoSupport() {
    COperationSequencer& sequencer = m_host.Sequencer();
    m_dialog.AddStatusLineId(IDS_INFO_RETRIEVING);
    HRESULT hr =
        m_host.DataServer() ? sequencer.Begin() : ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    if (SUCCEEDED(hr))
        hr = m_host.Fetcher().RequestVehicleInfoTypes();
    if (SUCCEEDED(hr))
        hr = sequencer.Run(OperationMode::VehicleInfo, OperationStep::Support,
                           OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_dialog.ShowResult(ErrorText(hr).c_str());
    }
}

bool CRetrievalSteps::RequestCalibrationInfo() {
    COperationSequencer& sequencer = m_host.Sequencer();
    std::vector<std::int32_t> supported;
    m_host.EcuList().CollectVehicleInfoTypes(supported);
    std::vector<std::int32_t> types;
    for (std::int32_t t : {kCalibrationIdType, kCvnType})
        if (std::find(supported.begin(), supported.end(), t) != supported.end())
            types.push_back(t);
    if (types.empty()) {
        sequencer.SetIdle();
        m_dialog.ShowResult(CWString(IDS_INFO_NOT_SUPPORTED).c_str());
        return true;
    }
    HRESULT hr = sequencer.Begin();
    if (SUCCEEDED(hr))
        hr = m_host.Fetcher().RequestVehicleInfoValues(types);
    if (SUCCEEDED(hr))
        hr = sequencer.Run(OperationMode::VehicleInfo, OperationStep::Values,
                           OperationPurpose::VehicleInfo, false);
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_dialog.ShowResult(ErrorText(hr).c_str());
        return false;
    }
    return true;
}

} // namespace obdcontrol
