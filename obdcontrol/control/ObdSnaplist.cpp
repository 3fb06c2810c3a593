// Snaplist runs: the continuous retrieval of what a snaplist configuration
// selects into the snaplist data set, recorded with its trigger and shown as
// the current-data view.
#include "ObdController.h"

#include "ObdTexts.h"

#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

const CSnaplistConfigBase& CObdController::ActiveConfig() const {
    return m_views.Active().config ? *m_views.Active().config : *m_record->healthConfig;
}

bool CObdController::LoadSnaplist(std::int32_t id, CSnaplistConfig& config,
                                  CSnaplistItemTree* tree) {
    // A standard snaplist, or a user snaplist read from its file as the
    // last filled run menu found it.
    const int code = TheSnaplistMenu().LoadConfiguration(id, config, tree);
    if (code == kSnaplistLoaded)
        return true;
    ShowErrorMessageId(code == kSnaplistFileGone      ? IDS_SNAPLIST_MISSING
                       : code == kSnaplistFileInvalid ? IDS_SNAPLIST_INVALID
                                                      : IDS_SNAPLIST_NOT_CREATED);
    return false;
}

bool CObdController::ConfirmDtcTrigger(const CSnaplistConfigBase& config, std::int32_t condition) {
    if (!m_snaplistRuns.NeedsDtcTriggerWarning(config, condition))
        return true;
    m_cursor.Restore();
    const int answer = ::MessageBoxW(m_hWnd, CWString(IDS_DTC_TRIGGER_WARNING).c_str(),
                                     CWString(IDS_PROJNAME).c_str(), MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES)
        return false;
    m_snaplistRuns.AcceptDtcTriggerWarning(config.id);
    return true;
}

void CObdController::OnRunSnaplist(std::int32_t id) {
    // Refused before anything is replaced: a run under way keeps its
    // configuration and data set, which the fetcher is reading.
    if (!Operation().IsIdle()) {
        ReportError(ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS));
        return;
    }
    auto config = std::make_unique<CSnaplistConfig>();
    bool started = false;
    if (LoadSnaplist(id, *config)) {
        m_record->snaplistConfig = std::move(config);
        if (!ConfirmDtcTrigger(*m_record->snaplistConfig,
                               m_record->snaplistDataSet.dataSet.triggerSettings.condition)) {
            ShowStartView();
            return;
        }
        started = StartSnaplist();
    }
    if (!started) {
        if (IsVehicleConnected())
            ShowStartView();
        else
            ShowVehicleSelection();
    }
}

bool CObdController::StartSnaplist() {
    const CSnaplistConfigBase& config = *m_record->snaplistConfig;
    // The snaplist's frame opens when its data come.
    m_views.Active() = ViewContext::Of(&config, m_record->snaplistDataSet);
    m_views.Shown().config = &config;
    m_views.Shown().holder = m_views.Active().holder;
    m_views.Shown().set = m_views.Active().set;
    m_record->snaplistDataSet.Reset();
    m_dataTime = 0;
    // A new capture: until it ends, the record carries no capture time.
    m_contract.ClearRecordTime();
    LONG count = 0;
    HRESULT hr = S_OK;
    if (!m_data || FAILED(m_data->GetECUCount(&count)) || count <= 0) {
        hr = ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    } else if (!Operation().IsIdle()) {
        hr = ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
    } else {
        if (m_views.Current())
            m_views.Current()->DisableCommands();
        m_deferred.DropRestart();
        hr = m_sequencer.Begin();
        const CSnaplistRuns::StartPlan plan = CSnaplistRuns::PlanStart(config);
        if (SUCCEEDED(hr) && plan.supportedDdps)
            hr = m_fetcher.RequestCurrentDDPs();
        if (SUCCEEDED(hr) && plan.freezeFrameDtcs)
            hr = m_fetcher.RequestFreezeFrameDDPs(0);
        if (SUCCEEDED(hr)) {
            switch (plan.then) {
            case CSnaplistRuns::StartPlan::Then::RunSupport:
                hr = m_sequencer.Run(OperationMode::Retrieval, OperationStep::Support,
                                     OperationPurpose::Snaplist, false);
                break;
            case CSnaplistRuns::StartPlan::Then::BeginData:
                Operation().purpose = OperationPurpose::Snaplist;
                BeginSnaplistData();
                break;
            case CSnaplistRuns::StartPlan::Then::Refuse:
                hr = ObdError(IDS_SNAPLIST_NO_DDPS, OBD_E_ABNORMAL_STATE);
                break;
            }
        }
    }
    if (SUCCEEDED(hr)) {
        m_cursor.Show();
        return true;
    }
    if (m_views.Current())
        m_views.Current()->OnConnectionChanged();
    SetIdle();
    ReportError(hr);
    return false;
}

void CObdController::BeginSnaplistData() {
    CObdDataSet* set = m_views.Active().set;
    if (!set || !m_views.Active().config)
        return;
    m_dataTime = 0;
    PrepareDataSet();
    // A snaplist run before starts with the trigger and layout it was left with.
    CViewState cachedLayout;
    CTriggerSettings trigger;
    const bool cached =
        m_snaplistRuns.LeftAs().Lookup(m_views.Active().config->id, cachedLayout, trigger);
    if (!cached)
        trigger = set->triggerSettings;
    set->Start(*m_views.Active().config, &trigger, cached ? &cachedLayout : nullptr);
    // The cached items name ECUs of an earlier scan: bind them to this one's.
    if (cached)
        set->ResolveViewItemEcus(EcuList());
    ShowCurrentDataView();
    m_retrieval.StartSnaplistValues();
}

void CObdController::NothingToRetrieve() {
    ShowStartView();
    ShowMessageId(IDS_NOTHING_SUPPORTED);
}

} // namespace obdcontrol
