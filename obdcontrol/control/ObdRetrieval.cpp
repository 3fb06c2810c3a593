// Vehicle health retrieval over the views: the retrieving-data dialog, the
// data set's preparation between the support steps and the values (the
// steps themselves are CRetrievalSteps'), new frames and the end of the
// recording.
#include "ObdController.h"

#include "ddptable/DdpTable.h"
#include "HealthConfig.h"
#include "ObdTexts.h"

#include "obdcore/DdpInfoFactory.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

using vehilink::IsValidDdp;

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
    m_retrieval.StartHealthValues(*m_record->healthConfig);
}

void CObdController::SnaplistStepFailed(HRESULT hr) {
    if (m_views.Current())
        m_views.Current()->OnConnectionChanged();
    ReportError(hr);
}

void CObdController::OnNewFrames() {
    if (!m_frameIntake.Enter())
        return;
    do {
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
    } while (m_frameIntake.TakeAgain());
    m_frameIntake.Leave();
    CObdDataSet* shown = m_views.Active().set;
    if (Operation().purpose == OperationPurpose::Snaplist && shown && shown->IsDataValid() &&
        m_frameIntake.TakeFirstValid()) {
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
