// Snaplist runs: the continuous retrieval of what a snaplist configuration
// selects into the snaplist data set, recorded with its trigger and shown as
// the current-data view.
#include "ObdController.h"

#include "ObdTexts.h"

#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

const CSnaplistConfigBase& CObdController::ActiveConfig() const {
    return views_.Active().config ? *views_.Active().config : *record_->healthConfig;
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
    if ((condition != 2 && condition != 3) || config.confirmedDtcs || config.pendingDtcs ||
        (dtcTriggerWarningAccepted_ && dtcTriggerWarningSnaplistId_ == config.id))
        return true;
    RestoreCursor();
    const int answer = ::MessageBoxW(m_hWnd, CWString(IDS_DTC_TRIGGER_WARNING).c_str(),
                                     CWString(IDS_PROJNAME).c_str(), MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES)
        return false;
    dtcTriggerWarningAccepted_ = true;
    dtcTriggerWarningSnaplistId_ = config.id;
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
        record_->snaplistConfig = std::move(config);
        if (!ConfirmDtcTrigger(*record_->snaplistConfig,
                               record_->snaplistDataSet.dataSet.triggerSettings.condition)) {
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
    const CSnaplistConfigBase& config = *record_->snaplistConfig;
    // The snaplist's frame opens when its data come.
    views_.Active() = ViewContext::Of(&config, record_->snaplistDataSet);
    views_.Shown().config = &config;
    views_.Shown().holder = views_.Active().holder;
    views_.Shown().set = views_.Active().set;
    record_->snaplistDataSet.Reset();
    dataTime_ = 0;
    // A new capture: until it ends, the record carries no capture time.
    contract_.ClearRecordTime();
    LONG count = 0;
    HRESULT hr = S_OK;
    if (!data_ || FAILED(data_->GetECUCount(&count)) || count <= 0) {
        hr = ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
    } else if (!Operation().IsIdle()) {
        hr = ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
    } else {
        if (views_.Current())
            views_.Current()->DisableCommands();
        restartPending_ = false;
        hr = sequencer_.Begin();
        const bool ddps = !config.requestDdps.empty();
        if (SUCCEEDED(hr) && ddps)
            hr = fetcher_.RequestCurrentDDPs();
        if (SUCCEEDED(hr) && config.confirmedDtcs)
            hr = fetcher_.RequestFreezeFrameDDPs(0);
        if (SUCCEEDED(hr)) {
            if (ddps)
                hr = sequencer_.Run(OperationMode::Retrieval, OperationStep::Support,
                                    OperationPurpose::Snaplist, false);
            else if (config.confirmedDtcs || config.pendingDtcs || config.auxiliaryFlag2) {
                Operation().purpose = OperationPurpose::Snaplist;
                BeginSnaplistData();
            } else
                hr = ObdError(IDS_SNAPLIST_NO_DDPS, OBD_E_ABNORMAL_STATE);
        }
    }
    if (SUCCEEDED(hr)) {
        ShowWaitCursor();
        return true;
    }
    if (views_.Current())
        views_.Current()->OnConnectionChanged();
    SetIdle();
    ReportError(hr);
    return false;
}

void CObdController::BeginSnaplistData() {
    CObdDataSet* set = views_.Active().set;
    if (!set || !views_.Active().config)
        return;
    dataTime_ = 0;
    PrepareDataSet();
    // A snaplist run before starts with the trigger and layout it was left with.
    CViewState cachedLayout;
    CTriggerSettings trigger;
    const bool cached = dataSetCache_.Lookup(views_.Active().config->id, cachedLayout, trigger);
    if (!cached)
        trigger = set->triggerSettings;
    set->Start(*views_.Active().config, &trigger, cached ? &cachedLayout : nullptr);
    // The cached items name ECUs of an earlier scan: bind them to this one's.
    if (cached)
        set->ResolveViewItemEcus(EcuList());
    ShowCurrentDataView();
    StartSnaplistRetrieval();
}

void CObdController::StartSnaplistRetrieval() {
    CObdDataSet* set = views_.Active().set;
    const CSnaplistConfigBase& config = ActiveConfig();
    HRESULT hr = sequencer_.Begin();
    bool any = false;
    BOOL requested = FALSE;
    if (SUCCEEDED(hr) && !config.requestDdps.empty()) {
        hr = fetcher_.RequestCurrentDDPValues(set->requestedDdps, &requested);
        any = any || requested;
    }
    if (SUCCEEDED(hr))
        hr = RequestWantedDtcs(config, any);
    if (SUCCEEDED(hr) && any) {
        StartFrameQueue();
        hr = sequencer_.Run(OperationMode::Retrieval, OperationStep::Values,
                            OperationPurpose::Snaplist, true);
    }
    if (FAILED(hr)) {
        SetIdle();
        ReportError(hr);
    } else if (!any) {
        SetIdle();
        ShowStartView();
        ShowMessageId(IDS_NOTHING_SUPPORTED);
    }
}

} // namespace obdcontrol
