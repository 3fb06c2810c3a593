// Operation sequencing: connect, the emission ECU scan with VIN and
// readiness, the end-of-sequence and after-cancel dispatch, loss of
// communication, and the sink handlers that act on the data server's thread.
#include "ObdController.h"

#include "ObdTexts.h"
#include "ReportRouter.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdcore/ReadinessTables.h"
#include "obdshared/ComHelpers.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

namespace {
// The handlers that compare a code with these pass it through NormalizeDataResult first. kOk is
// also the wParam of the messages that the result handlers post to the window.
constexpr std::uint32_t kOk = J1979_OK;
constexpr std::uint32_t kCancelled = J1979_ABORTED;
constexpr std::uint32_t kNoConnection = J1979_CONNECTION_LOST;

} // namespace

// ---- Connect ---------------------------------------------------------------

HRESULT CObdController::StartNewScan() {
    // Both refusals come before the protocol hint is touched, so a call made during a running
    // operation leaves the data server as it is.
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
    // Zeros replace any hint that an earlier connect to a known vehicle passed. The result is not
    // checked, so the connect goes ahead even if this call fails.
    m_data->SetProtocolHint(0, 0, VARIANT_FALSE, 0);
    return ConnectToVehicle();
}

// An index without a history entry falls back to a new scan, which does its own checks and shows
// its own errors.
void CObdController::ConnectToRecentVehicle(WPARAM index) {
    const CVehicleHistoryItem* entry = m_vehicles.Item(static_cast<int>(index));
    if (!entry) {
        StartNewScan();
        return;
    }
    // Remembered before the message box takes the focus away. The window may be destroyed while
    // the box is open, hence the IsWindow test before the focus is given back.
    HWND focus = ::GetFocus();
    if (!m_data || !Operation().IsIdle()) {
        // A missing data server takes precedence: without one the error is the bad state, and busy
        // is reported only when a server exists.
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

// Unlike the other two ways to connect, this one gives up silently: no message and no error is
// set, whether a precondition or the hint fails.
void CObdController::ConnectToMostRecentVehicle() {
    if (!m_data || !Operation().IsIdle() || !m_vehicles.MostRecentKnown())
        return;
    const ProtocolHint& recent = m_vehicles.MostRecent();
    if (SUCCEEDED(m_data->SetProtocolHint(recent.protocol, recent.ecuIdType,
                                          recent.fastInit ? VARIANT_TRUE : VARIANT_FALSE,
                                          recent.baudRate)))
        ConnectToVehicle();
}

// The warning is posted, so this call returns before a modal dialog opens.
void CObdController::OnReadinessCheck() {
    if (m_readiness.TakeWarningDue(EcuList()))
        PostPrivate(WM_OBD_READINESS_WARNING);
}

void CObdController::OnReadinessWarning() {
    // A modal dialog keeps dispatching posted messages, so a second warning can arrive while the
    // first is open; it is dropped.
    if (m_dialogs.ReadinessWarning().IsActive())
        return;
    // The connection can be lost while the dialog runs. Only a change from connected to not
    // connected leads to the selection view; a vehicle already gone beforehand posts nothing.
    const bool wasConnected = IsVehicleConnected();
    const INT_PTR result = m_dialogs.RunReadinessWarning();
    // This result leaves before the checks below, so the "do not show again" choice is not applied
    // either.
    if (result == 3)
        return;
    if (wasConnected && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
    if (m_dialogs.ReadinessWarning().DoNotShowAgain()) {
        m_readiness.SetEnabled(FALSE);
        m_hostEvents.ReadinessWarningStateChanged(false);
    }
}

// A failed read or an empty VIN leaves the stored one unchanged. The caller gets the read's
// result, so success does not prove that a VIN was stored.
HRESULT CObdController::ReadVin() {
    CWString vin;
    const HRESULT hr = m_results.ReadVin(vin);
    if (SUCCEEDED(hr) && !vin.empty())
        m_vehicle.SetVin(vin);
    return hr;
}

// ---- Dispatch at the end of a sequence and after a cancel -------------------

void CObdController::OnEndDataSequence(std::uint32_t rawCode) {
    // Copied first because SetIdle and the dispatch change the operation, while the decisions
    // below depend on what was running when the sequence ended.
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    if (m_sequencer.CancelWatchRunning() && Operation().AwaitsCancelReport()) {
        // The sequence ended before the cancel reached it: the data server
        // has nothing left to cancel and will most likely not report one.
        // Go on now; a report that comes all the same is taken as late.
        m_sequencer.KillCancelWatch();
        // The watch is already stopped here, so its expiry cannot dispatch the same cancel a
        // second time.
        DispatchAfterCancel();
        m_sequencer.ExpectLateReport();
        return;
    }
    // In these states the sequence's end is not the operation's end. The mode must survive until
    // DispatchAfterCancel, which reads it to choose between editor, restart and clearing codes;
    // going idle here would lose that choice.
    if (mode == OperationMode::Cancelling || mode == OperationMode::ClearCodes ||
        mode == OperationMode::EndingForEditor || mode == OperationMode::EndingForRestart ||
        (mode == OperationMode::Retrieval && purpose == OperationPurpose::VehicleHealth &&
         step == OperationStep::CancelRequested) ||
        (mode == OperationMode::VehicleInfo && step == OperationStep::CancelRequested))
        return;
    // Idle is set before the dispatch, not after it, because the dispatch can start the next step
    // and a later SetIdle would wipe that out.
    SetIdle();
    StopFrameQueue();
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == kCancelled)
        return;
    if (code != kOk) {
        m_cursor.Restore();
        CWString text = FormatResultText(code);
        if (mode == OperationMode::Scan) {
            m_scan.OnSequenceEnded(step, code);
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
                // The range test relies on the declared order of OperationStep: everything from
                // FreezeFrameDtc to Values counts as a value request. Any step outside it, other
                // than Support, gets title 0.
                const UINT title =
                    step == OperationStep::Support
                        ? IDS_REQUEST_PIDS_ERROR
                        : (step >= OperationStep::FreezeFrameDtc && step <= OperationStep::Values
                               ? IDS_REQUEST_VALUES_ERROR
                               : 0);
                // While a menu or view is busy the failure is only noted; OnDeferredMessage later
                // makes the same AbortToVehicleSelection call with this title and code.
                if (IsMenuOrViewBusy()) {
                    m_deferred.DeferFailure(title, code);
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
        m_scan.OnSequenceEnded(step, code);
    } else if (mode == OperationMode::Retrieval) {
        // The saved step is passed because the operation itself is already idle.
        m_retrieval.OnStepDone(step);
    } else if (mode == OperationMode::VehicleInfo) {
        // When the support step's follow-up request succeeds, both conditions are false and
        // nothing happens here: the dialog stays open until the Values sequence ends and finishes
        // it.
        if (step == OperationStep::Support && !m_retrieval.RequestCalibrationInfo())
            m_vehicleInfoValid = FALSE;
        else if (step == OperationStep::Values)
            m_dialogs.Retrieving().Finish();
    }
}

void CObdController::OnCancelCompleted() {
    if (m_sequencer.TakeLateReport()) {
        // The report of a sequence the control ended on its own: what it
        // belonged to is over, and whatever runs now is not what it ends.
        if (Operation().mode != OperationMode::Cancelling && !m_disconnect.Pending()) {
            // Stopped only when idle, since a newer operation may already be using the queue.
            if (Operation().IsIdle())
                StopFrameQueue();
            return;
        }
    }
    // Reached by an expected report, and also by a late one when a cancel or disconnect is waiting
    // now, whose wait it then ends.
    m_sequencer.KillCancelWatch();
    DispatchAfterCancel();
}

// Shared end of three routes: the cancel's report, the watch's expiry, and a sequence that ended
// before its cancel arrived.
void CObdController::DispatchAfterCancel() {
    const OperationMode mode = Operation().mode;
    const OperationStep step = Operation().step;
    const OperationPurpose purpose = Operation().purpose;
    // Must precede the follow-ups, as a new run is refused while an operation is active;
    // StartSnaplist, for one, returns OBD_E_IN_PROGRESS.
    SetIdle();
    StopFrameQueue();
    // Tested first so that a pending disconnect wins over an editor, restart or clear-codes
    // request that was waiting for the same cancel.
    if (mode == OperationMode::Cancelling || m_disconnect.Pending()) {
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
        // The connection may have gone during the wait. EndingForRestart without a vehicle, for
        // example, leads to the selection view and not to RestartSnaplist.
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
    // A ClearCodes begun from a snaplist has already returned above, so this closes the dialog
    // only for the other purposes.
    if (mode == OperationMode::ClearCodes && step == OperationStep::CancelRequested)
        m_dialogs.ClearCodes().Finish();
    if (mode == OperationMode::LeakTest && step == OperationStep::CancelRequested)
        m_dialogs.LeakTest().Finish();
}

void CObdController::ReturnToMainMenu() {
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    if (!Operation().IsIdle() && m_data) {
        // Set before the cancel is requested, because DispatchAfterCancel chooses the view by this
        // mode. If the request succeeds, the post below is skipped; if it fails, the post still
        // takes the user back.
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
    // The host is told before the busy test, so it learns of the loss at once even when the user's
    // message is deferred.
    ClearProtocolInfo();
    m_hostEvents.ConnectionStatusChange(VARIANT_FALSE);
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    if (IsMenuOrViewBusy()) {
        m_deferred.DeferCommunicationLost();
        return;
    }
    EndModalDialogs();
    const CWString text(IDS_COMM_LOST);
    // If an open dialog takes the text, neither a message box nor a view change follows here.
    if (!m_dialogs.ShowResultInOpen(text.c_str())) {
        ShowErrorMessageId(IDS_COMM_LOST);
        ShowVehicleSelection();
    }
}

void CObdController::OnDeferredMessage() {
    if (m_deferred.Pending()) {
        // Taken out before the message box opens, since the box's loop can run other handlers
        // meanwhile.
        const CDeferredReport::Report report = m_deferred.Take();
        if (report.kind == CDeferredReport::Kind::CommunicationLost) {
            ShowErrorMessageId(IDS_COMM_LOST);
            PostPrivate(WM_OBD_SHOW_SELECTION);
        } else {
            AbortToVehicleSelection(report.titleId, report.code);
        }
        // A restart deferred along with a report is not carried out: its flag is used up and the
        // user goes to the start or selection view.
        if (m_deferred.TakeRestart())
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
        return;
    }
    if (m_deferred.TakeRestart()) {
        if (IsVehicleConnected() && m_views.Active().set)
            m_views.Active().set->StopAndReport();
        else
            PostPrivate(IsVehicleConnected() ? WM_OBD_SHOW_START : WM_OBD_SHOW_SELECTION);
    }
}

// ---- Handlers on the data server's thread ----------------------------------

void CObdController::ShowCommStatusMessage(const wchar_t* text) {
    // Called directly and not posted, so the line is added on the data server's thread.
    m_dialogs.AddStatusLine(text);
}

void CObdController::OnCurrentDataResult(std::uint32_t code) {
    // Values are fetched right here, on the data server's thread, and reach the window as frames
    // through the queue; the other routes only post a message and leave the work to the window's
    // thread.
    switch (CReportRouter::OnCurrentData(Operation(), code)) {
    case CReportRouter::CurrentData::ReadinessValues:
        PostPrivate(WM_OBD_READINESS_VALUES, kOk);
        break;
    case CReportRouter::CurrentData::FetchValues:
        m_fetcher.FetchCurrentDDPValues();
        break;
    case CReportRouter::CurrentData::SupportValues:
        PostPrivate(WM_OBD_SUPPORT_VALUES, kOk);
        break;
    case CReportRouter::CurrentData::ClearRecheck:
        PostPrivate(WM_OBD_CLEAR_RECHECK, kOk);
        break;
    case CReportRouter::CurrentData::Ignore:
        break;
    }
}

void CObdController::OnFreezeFrameDataResult(std::uint32_t frame, std::uint32_t code) {
    switch (CReportRouter::OnFreezeFrameData(Operation(), code)) {
    case CReportRouter::FreezeFrame::FetchValues:
        // The fetcher takes an 8-bit frame number, so only the low byte is passed: frame 2 stays
        // 2.
        m_fetcher.FetchFreezeFrameDDPValues(static_cast<std::uint8_t>(frame));
        break;
    case CReportRouter::FreezeFrame::FreezeFrameDtc:
        PostPrivate(WM_OBD_FREEZE_DTC, kOk);
        break;
    case CReportRouter::FreezeFrame::Ignore:
        break;
    }
}

void CObdController::OnDtcsResult(int mode, std::uint32_t code) {
    if (CReportRouter::FetchesResults(Operation(), code))
        m_fetcher.FetchDTCs(mode);
}

void CObdController::OnO2SensorTestResultsResult(std::uint32_t code) {
    if (CReportRouter::FetchesResults(Operation(), code))
        m_fetcher.FetchO2SensorTestResults();
}

void CObdController::OnObdMonitorResultsResult(std::uint32_t code) {
    if (CReportRouter::FetchesResults(Operation(), code))
        m_fetcher.FetchOBDMonitoringResults();
}

void CObdController::OnRequestInfoValuesResult(std::uint32_t code) {
    switch (CReportRouter::OnInfoValues(Operation(), NormalizeDataResult(code))) {
    case CReportRouter::InfoValues::ToWindow:
        // The route was chosen by the normalised code, but the window gets the code as reported,
        // where the other handlers post kOk.
        PostPrivate(WM_OBD_INFO_VALUES, code);
        break;
    case CReportRouter::InfoValues::FetchValues:
        m_fetcher.FetchVehicleInfoValues();
        break;
    case CReportRouter::InfoValues::Ignore:
        break;
    }
}

} // namespace obdcontrol
