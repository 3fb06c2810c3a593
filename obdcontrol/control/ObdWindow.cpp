// The control window's message map: private messages, commands and the
// system messages the control handles, and the error-reporting helpers.
#include "ObdController.h"

#include "ObdTexts.h"

#include "kvatlwin/MessageMap.h"
#include "kvcom/ErrorInfo.h"
#include "obdshared/FormatHelpers.h"

namespace {
HCURSOR WaitCursor() {
    static HCURSOR cursor = ::LoadCursorA(nullptr, IDC_WAIT);
    return cursor;
}
HCURSOR AppStartingCursor() {
    static HCURSOR cursor = ::LoadCursorA(nullptr, IDC_APPSTARTING);
    return cursor;
}
} // namespace

BOOL CObdController::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    static const kvatl::MessageMap<CObdController> map =
        kvatl::MessageMap<CObdController>()
            .MessageRange(WM_USER + 100, WM_USER + 182, &CObdController::OnPrivate)
            .Message(WM_COMMAND, &CObdController::OnCommand)
            .Message(WM_SIZE, &CObdController::OnSize)
            .Message(WM_SETCURSOR, &CObdController::OnSetCursor)
            .Message(WM_TIMER, &CObdController::OnTimer)
            .Message(WM_SETFOCUS, &CObdController::OnSetFocus)
            .Message(WM_SETTINGCHANGE, &CObdController::OnSettingChange)
            .ChainBase<kvatl::CComCompositeControl<CObdController>>();
    return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

LRESULT CObdController::OnPrivate(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    const std::uint32_t code = static_cast<std::uint32_t>(wParam);
    // Error information left by earlier messages belongs to no failure here.
    ::SetErrorInfo(0, nullptr);
    try {
        switch (msg) {
        case WM_OBD_CONNECT_REQUEST:
            return OnConnectRequest();
        case WM_OBD_CONNECT_CANCEL:
            if (connectDialog_.IsOpen() && data_) {
                RequestCancel();
                operationMode_ = 1;
            }
            return 0;
        case WM_OBD_END_SEQUENCE:
            OnEndDataSequence(code);
            return 0;
        case WM_OBD_SHOW_START:
        case WM_OBD_RETURN_MAIN:
            ShowStartView();
            return 0;
        case WM_OBD_SHOW_SELECTION:
            ShowVehicleSelection();
            return 0;
        case WM_OBD_REQUEST_CONNECT:
            OnRequestConnect(code);
            return 0;
        case WM_OBD_REQUEST_DISCONNECT:
            SetIdle();
            disconnectPending_ = false;
            disconnectDone_ = true;
            return 0;
        case WM_OBD_COMM_STATUS:
            OnCommStatusChange(code);
            return 0;
        case WM_OBD_NEW_ECU:
            return 0;
        case WM_OBD_REQUEST_ECUS:
            if (operationMode_ == 2 && NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = FetchEcuList();
                if (FAILED(hr))
                    ReportError(hr);
                else
                    EcuList().IncludeAll();
            }
            return 0;
        case WM_OBD_CURRENT_DDPS:
            if ((operationMode_ == 2 || operationMode_ == 3 || operationStep_ == 1) &&
                NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = fetcher_.FetchCurrentDDPs();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_INFO_VALUES:
            if (NormalizeDataResult(code) == J1979_OK &&
                (operationMode_ == 2 || operationMode_ == 6)) {
                HRESULT hr = S_OK;
                if (operationMode_ == 2) {
                    hr = FetchVin();
                } else {
                    hr = FetchCalibrationIds();
                    if (SUCCEEDED(hr))
                        hr = FetchCalibrationVerificationNumbers();
                }
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_RUN_SNAPLIST:
            OnRunSnaplist(static_cast<std::int32_t>(wParam));
            return 0;
        case WM_OBD_VEHICLE_INFO:
        case WM_OBD_VEHICLE_INFO_VIEW:
            ShowVehicleInfo();
            return 0;
        case WM_OBD_INFO_START:
            StartVehicleInfo();
            return 0;
        case WM_OBD_INFO_CANCEL:
            if (operationMode_ == 6 && data_) {
                operationStep_ = 6;
                RequestCancel();
            }
            return 0;
        case WM_OBD_RECORDING_DONE:
            OnRecordingCompleted();
            return 0;
        case WM_OBD_NEW_FRAMES:
            OnNewFrames();
            return 0;
        case WM_OBD_CLEAR_CONFIRMED:
            StartClearCodes();
            return 0;
        case WM_OBD_CLEAR_CANCEL:
            OnClearCancel();
            return 0;
        case WM_OBD_CLEAR_DONE:
            OnClearCompleted(code);
            return 0;
        case WM_OBD_LEAK_CONFIRMED:
            StartLeakTest();
            return 0;
        case WM_OBD_LEAK_CANCEL:
            if (operationMode_ == 5 && (operationStep_ == 1 || operationStep_ == 5) && data_) {
                operationStep_ = 6;
                RequestCancel();
            }
            return 0;
        case WM_OBD_CONTROL_TIDS:
            OnControlTids(code);
            return 0;
        case WM_OBD_CONTROL_DONE:
            OnControlCompleted(code);
            return 0;
        case WM_OBD_MONITOR_TIDS:
            if ((operationMode_ == 3 || operationStep_ == 1) &&
                NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = fetcher_.FetchOBDMonitoringTIDs();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_VEHICLE_HEALTH:
            ShowVehicleHealth();
            return 0;
        case WM_OBD_HEALTH_REFRESH:
            RefreshVehicleHealth();
            return 0;
        case WM_OBD_HEALTH_START:
            HealthStep1();
            return 0;
        case WM_OBD_HEALTH_CANCEL:
            if (operationMode_ == 3 && operationPurpose_ == 1 && data_) {
                operationStep_ = 6;
                RequestCancel();
            }
            return 0;
        case WM_OBD_HEALTH_DONE:
            OnHealthRetrieved();
            return 0;
        case WM_OBD_FREEZE_DDPS:
            if ((operationMode_ == 3 || operationStep_ == 1) &&
                NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = fetcher_.FetchFreezeFrameDDPs(static_cast<std::uint8_t>(lParam));
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_FREEZE_DTC:
            if (operationMode_ == 3) {
                HRESULT hr = fetcher_.FetchFreezeFrameDtc(0);
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_O2_TIDS:
            if ((operationMode_ == 3 || operationStep_ == 4) &&
                NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = fetcher_.FetchO2SensorTIDs();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_INFO_TYPES:
            if ((operationMode_ == 2 || operationMode_ == 3 || operationStep_ == 1) &&
                NormalizeDataResult(code) == J1979_OK) {
                HRESULT hr = fetcher_.FetchVehicleInfoTypes();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_SUPPORT_VALUES:
            if (operationMode_ == 3 || operationStep_ == 3) {
                HRESULT hr = OnSupportValuesReady();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_MENU_CLOSED:
            OnDeferredMessage();
            return 0;
        case WM_OBD_CLEAR_RECHECK:
            OnClearRecheck(code);
            return 0;
        case WM_OBD_VEHICLE_SELECT_MENU:
            ShowVehicleSelectMenu();
            return 0;
        case WM_OBD_MAIN_MENU:
            ShowPopup(9);
            return 0;
        case WM_OBD_SNAPLIST_EDIT_MENU:
            ShowPopup(11);
            return 0;
        case WM_OBD_VEHICLE_INFO_MENU:
            ShowVehicleInfoMenu();
            return 0;
        case WM_OBD_RECENT_VEHICLE:
            ConnectToRecentVehicle(wParam);
            return 0;
        case WM_OBD_CANCEL_DONE:
            OnCancelCompleted();
            return 0;
        case WM_OBD_CLEAR_FROM_START:
            RunClearCodesDialog();
            return 0;
        case WM_OBD_LEAK_DIALOG:
            RunLeakTestDialog();
            return 0;
        case WM_OBD_DATA_COMPLETE:
            FireDataValid(true);
            FirePrintReady(true);
            FireDataReady();
            return 0;
        case WM_OBD_READINESS_VALUES:
            if (operationMode_ == 2 || operationStep_ == 5) {
                HRESULT hr = OnReadinessValuesReady();
                if (FAILED(hr))
                    ReportError(hr);
            }
            return 0;
        case WM_OBD_READINESS_CHECK:
            OnReadinessCheck();
            return 0;
        case WM_OBD_READINESS_WARNING:
            OnReadinessWarning();
            return 0;
        case WM_OBD_ITEMS_MENU:
        case WM_OBD_FRAME_MENU:
            ShowItemsMenu();
            return 0;
        case WM_OBD_ITEM_MENU:
            ShowItemMenu(wParam, lParam);
            return 0;
        case WM_OBD_NAVIGATE:
            OnNavigate(wParam);
            return 0;
        case WM_OBD_TRIGGER_SETUP:
            OnTriggerSetup();
            return 0;
        case WM_OBD_TRIGGER_CHANGED:
            OnTriggerSettingsChanged();
            return 0;
        case WM_OBD_EDIT_SNAPLIST:
            OnEditSnaplist();
            return 0;
        case WM_OBD_OPEN_SNAPLIST_EDITOR:
            OnOpenSnaplistEditor(static_cast<std::int32_t>(wParam));
            return 0;
        case WM_OBD_EDITOR_CLOSED:
            OnSnaplistEditorClosed(static_cast<std::int32_t>(wParam));
            return 0;
        case WM_OBD_SWITCH_SNAPLIST:
            OnSwitchSnaplist(static_cast<std::int32_t>(wParam));
            return 0;
        case WM_OBD_CLEAR_FROM_SNAPLIST:
            OnClearFromSnaplist();
            return 0;
        case WM_OBD_CLEAR_SNAPLIST_CONFIRMED:
            OnClearFromSnaplistConfirmed();
            return 0;
        case WM_OBD_REFRESH_TOOLBAR:
            if (currentView_)
                currentView_->RefreshToolBar();
            return 0;
        case WM_OBD_SUBVIEW_MESSAGE:
            OnSubviewMessage(wParam, lParam);
            return 0;
        default:
            handled = FALSE;
            return 0;
        }
    } catch (...) {
        SetIdle();
        ReportError(ObdError(IDS_ERR_GENERAL, E_FAIL));
        return 0;
    }
}

LRESULT CObdController::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (PreFilterCommand(wParam))
        return 0;
    const UINT id = LOWORD(wParam) & 0x3FFF;
    switch (id) {
    case ID_NEW_SCAN:
        StartNewScan();
        return 0;
    case ID_VEHICLE_HEALTH:
        ::PostMessageW(m_hWnd, WM_OBD_VEHICLE_HEALTH, 0, 0);
        return 0;
    case ID_CLEAR_CODES:
        ::PostMessageW(m_hWnd, WM_OBD_CLEAR_FROM_START, 0, 0);
        return 0;
    case ID_ONBOARD_CONTROLS:
        ::PostMessageW(m_hWnd, WM_OBD_LEAK_DIALOG, 0, 0);
        return 0;
    case ID_VEHICLE_INFO:
        ::PostMessageW(m_hWnd, WM_OBD_VEHICLE_INFO, 0, 0);
        return 0;
    case ID_BACK_MAIN_MENU:
        ReturnToMainMenu();
        return 0;
    case ID_VEHICLE_SELECT:
        OnVehicleSelectCommand();
        return 0;
    case ID_PANE_REFRESH:
        ::PostMessageW(
            m_hWnd, currentViewKind_ == 5 ? WM_OBD_VEHICLE_INFO_VIEW : WM_OBD_HEALTH_REFRESH, 0, 0);
        return 0;
    case ID_MOST_RECENT_VEHICLE & 0x3FFF:
        ConnectToMostRecentVehicle();
        return 0;
    case ID_CLEAR_VEHICLE_HISTORY & 0x3FFF:
        FireClearVehicleHistory();
        return 0;
    case ID_TOOLBAR_HIDE & 0x3FFF:
        OnToolbarCommand(0);
        return 0;
    case ID_TOOLBAR_MINIMIZE & 0x3FFF:
        OnToolbarCommand(1);
        return 0;
    case ID_TOOLBAR_MAXIMIZE & 0x3FFF:
        OnToolbarCommand(2);
        return 0;
    case ID_UNITS_ENGLISH & 0x3FFF:
    case ID_UNITS_METRIC & 0x3FFF:
        unitSystem_ = id == (ID_UNITS_ENGLISH & 0x3FFF) ? 1 : 2;
        if (currentView_ && currentView_->SetUnits(unitSystem_))
            SetModified();
        return 0;
    default:
        if (OnViewCommand(id))
            return 0;
        handled = FALSE;
        return 0;
    }
}

LRESULT CObdController::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    RECT rc{0, 0, LOWORD(lParam), HIWORD(lParam)};
    if (rc.right == 0 || rc.bottom == 0)
        ::GetClientRect(m_hWnd, &rc);
    if (currentViewKind_ != 0)
        LayoutCurrentView(rc);
    handled = FALSE;
    return 0;
}

LRESULT CObdController::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    if (cursorSaved_ && AppStartingCursor()) {
        ::SetCursor(AppStartingCursor());
        return TRUE;
    }
    handled = FALSE;
    return 0;
}

LRESULT CObdController::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam == kCancelWatchTimer) {
        OnCancelWatchExpired();
        return 0;
    }
    if (wParam == TIMER_CLEAR) {
        ::KillTimer(m_hWnd, TIMER_CLEAR);
        clearTimerRunning_ = false;
        if (operationMode_ == 4 && operationStep_ == 7)
            StartClearRecheck();
        return 0;
    }
    handled = FALSE;
    return 0;
}

LRESULT CObdController::OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    LRESULT result = 0;
    CComCompositeControl<CObdController>::ProcessWindowMessage(m_hWnd, msg, wParam, lParam, result,
                                                               0);
    if (currentView_ && currentView_->Window())
        ::SetFocus(currentView_->Window());
    return result;
}

// ---- Cursor, queue and error reporting -------------------------------------

void CObdController::ShowWaitCursor() {
    HCURSOR previous = ::SetCursor(WaitCursor());
    if (!cursorSaved_) {
        savedCursor_ = previous;
        cursorSaved_ = true;
    }
}

void CObdController::RestoreCursor() {
    if (!cursorSaved_)
        return;
    ::SetCursor(savedCursor_);
    cursorSaved_ = false;
    savedCursor_ = nullptr;
}

void CObdController::StopFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(frameQueue_->Lock());
    frameQueue_->Clear();
    frameQueue_->SetAccepting(false);
}

void CObdController::StartFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(frameQueue_->Lock());
    frameQueue_->Clear();
    frameQueue_->SetAccepting(true);
    dataValidFired_ = false;
}

void CObdController::EndModalDialogs() {
    if (triggerSetupDialog_.IsOpen())
        triggerSetupDialog_.Abort();
    else if (messageDialog_.IsActive())
        messageDialog_.Abort();
    else if (leakTestDialog_.IsActive())
        leakTestDialog_.Dismiss();
    else if (readinessWarningDialog_.IsActive())
        readinessWarningDialog_.Abort();
    if (clearCodesDialog_.IsActive())
        clearCodesDialog_.Dismiss();
    if (currentView_)
        currentView_->EndModalDialog();
}

bool CObdController::OperationDialogOpen() const {
    return connectDialog_.IsOpen() || retrievingDialog_.IsActive() ||
           clearCodesDialog_.IsActive() || leakTestDialog_.IsActive();
}

void CObdController::ReportError(HRESULT hr) {
    CWString text = ErrorText(hr);
    // Reading the text took the error information: give it back to the caller.
    kvcom::setErrorDescription(hr, text.c_str());
    EndModalDialogs();
    if (connectDialog_.IsOpen() || retrievingDialog_.IsActive())
        return;
    RestoreCursor();
    ::MessageBoxW(m_hWnd, text.c_str(), CWString(IDS_PROJNAME).c_str(), MB_OK | MB_ICONERROR);
}

void CObdController::ShowErrorMessageId(UINT id) {
    if (OperationDialogOpen())
        return;
    EndModalDialogs();
    RestoreCursor();
    ::MessageBoxW(m_hWnd, CWString(id).c_str(), CWString(IDS_PROJNAME).c_str(),
                  MB_OK | MB_ICONERROR);
}

void CObdController::ShowMessageId(UINT id) {
    if (messageDialog_.IsActive())
        return;
    RestoreCursor();
    messageDialog_.Run(m_hWnd, id, MB_OK | MB_ICONINFORMATION);
}

void CObdController::ShowErrorMessage(UINT titleId, std::uint32_t code) {
    if (OperationDialogOpen())
        return;
    EndModalDialogs();
    RestoreCursor();
    CWString caption = CWString(IDS_PROJNAME) + L" - " + CWString(titleId);
    ::MessageBoxW(m_hWnd, FormatResultText(code).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

void CObdController::AbortToVehicleSelection(UINT titleId, std::uint32_t code) {
    DisconnectFromVehicle();
    if (titleId != 0)
        ShowErrorMessage(titleId, code);
    ShowVehicleSelection();
}
