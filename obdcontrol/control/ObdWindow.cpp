// The control window's message map: private messages, commands and the
// system messages the control handles, and the error-reporting helpers.
#include "ObdController.h"

#include "CommandRules.h"

#include "ObdTexts.h"
#include "ReportRouter.h"

#include "kvatlwin/MessageMap.h"
#include "kvcom/ErrorInfo.h"
#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

namespace {
// Loaded on the first call and kept for the life of the process. It is a shared system cursor, so
// nobody has to destroy it.
HCURSOR AppStartingCursor() {
    static HCURSOR cursor = ::LoadCursorA(nullptr, IDC_APPSTARTING);
    return cursor;
}
} // namespace

namespace {
// Result codes are 32 bits wide, while WPARAM has 64 bits in a 64-bit build. Cutting it down drops
// any sign extension picked up on the way, so comparisons with the 32-bit constants hold.
std::uint32_t Code(WPARAM wParam) {
    return static_cast<std::uint32_t>(wParam);
}
// A posted report's code after normalisation.
std::uint32_t Result(WPARAM wParam) {
    return NormalizeDataResult(Code(wParam));
}
} // namespace

// All messages of the window go through the one shared map. The return value says whether an entry
// took the message; its result travels back through lResult.
BOOL CObdController::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    return WindowMap().Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
}

// Builds a map entry that answers exactly one message number. The message counts as handled with
// result 0 even when the handler decides to ignore it, for instance a late report that no longer
// fits the running operation, so it does not go on to the base.
kvatl::MessageMap<CObdController>::Entry CObdController::PrivateMessage(UINT msg,
                                                                        PrivateHandler handler) {
    // Number and handler are captured by value because the entry lives in the static map long
    // after this call has returned. The controller comes in as an argument at dispatch time.
    return [msg, handler](CObdController& self, HWND, UINT m, WPARAM wParam, LPARAM lParam,
                          LRESULT& lResult) -> BOOL {
        if (m != msg)
            return FALSE;
        lResult = 0;
        self.RunPrivate(handler, wParam, lParam);
        return TRUE;
    };
}

// Common frame around the handlers of private messages. It starts them with empty error
// information and stops any exception here, since none may pass through the window procedure into
// the system's message dispatch.
void CObdController::RunPrivate(PrivateHandler handler, WPARAM wParam, LPARAM lParam) {
    // Error information left by earlier messages belongs to no failure here.
    ::SetErrorInfo(0, nullptr);
    try {
        handler(*this, wParam, lParam);
    } catch (...) {
        // The handler may have been interrupted halfway through an operation. Going idle first
        // means the error box, whose message loop keeps dispatching, does not run over a
        // half-finished operation state.
        SetIdle();
        // ObdError stores the general text as error information and returns E_FAIL; ReportError
        // then reads that same text back through ErrorText.
        ReportError(ObdError(IDS_ERR_GENERAL, E_FAIL));
    }
}

LRESULT CObdController::OnOtherPrivate(UINT, WPARAM, LPARAM, BOOL& handled) {
    // A private number the control does not answer goes on to the base,
    // with no stale error information either.
    ::SetErrorInfo(0, nullptr);
    // Clearing the flag tells the dispatch that the message is still open, so the chained base
    // class gets its turn.
    handled = FALSE;
    return 0;
}

// The map is built on the first message and then shared by all instances of the control. That
// works because the handlers capture nothing and reach their controller through the first
// parameter; a handler that captured an instance would serve the wrong one.
const kvatl::MessageMap<CObdController>& CObdController::WindowMap() {
    using Self = CObdController;
    // Keep the entries for single messages ahead of the range: the range covers WM_USER + 100 to
    // WM_USER + 182 and its handler passes on whatever it gets. The base class is chained last,
    // for what the control leaves unhandled.
    static const kvatl::MessageMap<Self> map =
        kvatl::MessageMap<Self>()
            // Connect and scan.
            .Add(PrivateMessage(WM_OBD_CONNECT_REQUEST,
                                [](Self& c, WPARAM, LPARAM) { c.m_scan.OnConnectRequest(); }))
            .Add(PrivateMessage(WM_OBD_CONNECT_CANCEL,
                                [](Self& c, WPARAM, LPARAM) { c.m_scan.OnCancel(); }))
            .Add(PrivateMessage(WM_OBD_END_SEQUENCE,
                                [](Self& c, WPARAM w, LPARAM) { c.OnEndDataSequence(Code(w)); }))
            .Add(PrivateMessage(WM_OBD_SHOW_START,
                                [](Self& c, WPARAM, LPARAM) { c.ShowStartView(); }))
            .Add(PrivateMessage(WM_OBD_RETURN_MAIN,
                                [](Self& c, WPARAM, LPARAM) { c.ShowStartView(); }))
            .Add(PrivateMessage(WM_OBD_SHOW_SELECTION,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleSelection(); }))
            .Add(PrivateMessage(WM_OBD_REQUEST_CONNECT,
                                [](Self& c, WPARAM w, LPARAM) { c.m_scan.OnConnected(Code(w)); }))
            .Add(PrivateMessage(WM_OBD_REQUEST_DISCONNECT,
                                [](Self& c, WPARAM, LPARAM) {
                                    // The operation state is cleared before the disconnect is
                                    // completed, so whatever Complete goes on to do finds no
                                    // operation running.
                                    c.SetIdle();
                                    c.m_disconnect.Complete();
                                }))
            .Add(PrivateMessage(WM_OBD_COMM_STATUS,
                                [](Self& c, WPARAM w, LPARAM) { c.OnCommStatusChange(Code(w)); }))
            .Add(PrivateMessage(WM_OBD_NEW_ECU, [](Self&, WPARAM, LPARAM) {}))
            .Add(PrivateMessage(WM_OBD_REQUEST_ECUS,
                                [](Self& c, WPARAM w, LPARAM) {
                                    // The router weighs the running operation together with the
                                    // normalised result. A report it does not accept is dropped
                                    // without a message. The ECUs are all included only after the
                                    // list was read successfully, so a failed read changes no
                                    // selection here.
                                    if (CReportRouter::TakesEcuList(c.Operation(), Result(w))) {
                                        HRESULT hr = c.m_results.ReadEcuList();
                                        if (FAILED(hr))
                                            c.ReportError(hr);
                                        else
                                            c.EcuList().IncludeAll();
                                    }
                                }))
            .Add(PrivateMessage(WM_OBD_CURRENT_DDPS,
                                [](Self& c, WPARAM w, LPARAM) {
                                    // Same pattern as for the ECU list: the posted report carries
                                    // just a result code, and the data are fetched here once the
                                    // router accepts it for the current operation.
                                    if (CReportRouter::TakesSupport(c.Operation(), Result(w)))
                                        c.ReportIfFailed(c.m_fetcher.FetchCurrentDDPs());
                                }))
            .Add(PrivateMessage(WM_OBD_INFO_VALUES,
                                [](Self& c, WPARAM w, LPARAM) {
                                    // Two operations share this report, so the mode decides what
                                    // is read: the VIN during a scan, the calibration data during
                                    // a vehicle information retrieval. In any other mode the
                                    // report is ignored.
                                    if (NormalizeDataResult(Code(w)) != J1979_OK)
                                        return;
                                    if (c.Operation().mode == OperationMode::Scan) {
                                        c.ReportIfFailed(c.ReadVin());
                                    } else if (c.Operation().mode == OperationMode::VehicleInfo) {
                                        // The verification numbers are read only if the
                                        // calibration ids came through. One HRESULT carries the
                                        // outcome of both reads, so the user sees at most one
                                        // error for them.
                                        HRESULT hr = c.m_results.ReadCalibrationIds();
                                        if (SUCCEEDED(hr))
                                            hr = c.m_results.ReadCalibrationVerificationNumbers();
                                        c.ReportIfFailed(hr);
                                    }
                                }))
            .Add(PrivateMessage(WM_OBD_READINESS_VALUES,
                                [](Self& c, WPARAM, LPARAM) {
                                    // The result code is not looked at here; the operation state
                                    // alone decides whether the readiness values are taken.
                                    if (CReportRouter::TakesReadinessValues(c.Operation()))
                                        c.ReportIfFailed(c.m_results.ReadReadiness());
                                }))
            .Add(PrivateMessage(WM_OBD_READINESS_CHECK,
                                [](Self& c, WPARAM, LPARAM) { c.OnReadinessCheck(); }))
            .Add(PrivateMessage(WM_OBD_READINESS_WARNING,
                                [](Self& c, WPARAM, LPARAM) { c.OnReadinessWarning(); }))
            .Add(PrivateMessage(WM_OBD_RECENT_VEHICLE,
                                [](Self& c, WPARAM w, LPARAM) { c.ConnectToRecentVehicle(w); }))
            .Add(PrivateMessage(WM_OBD_CANCEL_DONE,
                                [](Self& c, WPARAM, LPARAM) { c.OnCancelCompleted(); }))
            .Add(PrivateMessage(WM_OBD_DATA_COMPLETE,
                                [](Self& c, WPARAM, LPARAM) {
                                    // DataReady comes last, so a host reacting to it already knows
                                    // that the data are valid and can be printed. ShowVehicleInfo
                                    // keeps the same order.
                                    c.m_hostEvents.DataValid(true);
                                    c.m_hostEvents.PrintReady(true);
                                    c.m_hostEvents.DataReady();
                                }))
            // Vehicle health and snaplist retrieval.
            .Add(PrivateMessage(
                WM_OBD_RUN_SNAPLIST,
                [](Self& c, WPARAM w, LPARAM) { c.OnRunSnaplist(static_cast<std::int32_t>(w)); }))
            .Add(PrivateMessage(WM_OBD_RECORDING_DONE,
                                [](Self& c, WPARAM, LPARAM) { c.OnRecordingCompleted(); }))
            .Add(
                PrivateMessage(WM_OBD_NEW_FRAMES, [](Self& c, WPARAM, LPARAM) { c.OnNewFrames(); }))
            .Add(PrivateMessage(WM_OBD_MONITOR_TIDS,
                                [](Self& c, WPARAM w, LPARAM) {
                                    if (CReportRouter::TakesRetrievalSupport(c.Operation(),
                                                                             Result(w)))
                                        c.ReportIfFailed(c.m_fetcher.FetchOBDMonitoringTIDs());
                                }))
            .Add(PrivateMessage(WM_OBD_VEHICLE_HEALTH,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleHealth(); }))
            .Add(PrivateMessage(WM_OBD_HEALTH_REFRESH,
                                [](Self& c, WPARAM, LPARAM) { c.RefreshVehicleHealth(); }))
            .Add(PrivateMessage(WM_OBD_HEALTH_START,
                                [](Self& c, WPARAM, LPARAM) {
                                    // The health configuration must be in the record before this
                                    // message arrives, since it is dereferenced here.
                                    c.m_retrieval.StartHealthSupport(*c.m_record->healthConfig);
                                }))
            .Add(PrivateMessage(WM_OBD_HEALTH_CANCEL,
                                [](Self& c, WPARAM, LPARAM) {
                                    // Vehicle health and snaplist share the Retrieval mode, so the
                                    // purpose is tested as well. Without it, a cancel arriving
                                    // late from the health dialog could end a snaplist that has
                                    // started since.
                                    if (c.Operation().mode == OperationMode::Retrieval &&
                                        c.Operation().purpose == OperationPurpose::VehicleHealth &&
                                        c.m_data) {
                                        // The step is marked before the request goes out, so a
                                        // report handled from then on already finds the operation
                                        // being cancelled.
                                        c.Operation().step = OperationStep::CancelRequested;
                                        c.m_sequencer.RequestCancel();
                                    }
                                }))
            .Add(PrivateMessage(WM_OBD_HEALTH_DONE,
                                [](Self& c, WPARAM, LPARAM) { c.OnHealthRetrieved(); }))
            .Add(PrivateMessage(WM_OBD_FREEZE_DDPS,
                                [](Self& c, WPARAM w, LPARAM l) {
                                    // The second argument of the report travels in lParam and is
                                    // cut to one byte: 0x102 would arrive as 2.
                                    if (CReportRouter::TakesRetrievalSupport(c.Operation(),
                                                                             Result(w)))
                                        c.ReportIfFailed(c.m_fetcher.FetchFreezeFrameDDPs(
                                            static_cast<std::uint8_t>(l)));
                                }))
            .Add(PrivateMessage(WM_OBD_FREEZE_DTC,
                                [](Self& c, WPARAM, LPARAM) {
                                    // The mode alone lets this report through; neither the purpose
                                    // nor a result code is tested. The fetch is made with argument
                                    // 0.
                                    if (c.Operation().mode == OperationMode::Retrieval)
                                        c.ReportIfFailed(c.m_fetcher.FetchFreezeFrameDtc(0));
                                }))
            .Add(PrivateMessage(WM_OBD_O2_TIDS,
                                [](Self& c, WPARAM w, LPARAM) {
                                    if (CReportRouter::TakesO2SensorTids(c.Operation(), Result(w)))
                                        c.ReportIfFailed(c.m_fetcher.FetchO2SensorTIDs());
                                }))
            .Add(PrivateMessage(WM_OBD_INFO_TYPES,
                                [](Self& c, WPARAM w, LPARAM) {
                                    if (CReportRouter::TakesSupport(c.Operation(), Result(w)))
                                        c.ReportIfFailed(c.m_fetcher.FetchVehicleInfoTypes());
                                }))
            .Add(PrivateMessage(WM_OBD_SUPPORT_VALUES,
                                [](Self& c, WPARAM, LPARAM) {
                                    // The values belong to the acquisition in progress, hence the
                                    // active context's data set and configuration. The shown view
                                    // may be a different one, as when vehicle health is in front
                                    // of a running snaplist.
                                    if (CReportRouter::TakesSupportValues(c.Operation()))
                                        c.ReportIfFailed(c.m_results.ReadSupportValues(
                                            c.m_views.Active().set, c.ActiveConfig()));
                                }))
            // Vehicle information.
            .Add(PrivateMessage(WM_OBD_VEHICLE_INFO,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleInfo(); }))
            .Add(PrivateMessage(WM_OBD_VEHICLE_INFO_VIEW,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleInfo(); }))
            .Add(PrivateMessage(
                WM_OBD_INFO_START,
                [](Self& c, WPARAM, LPARAM) { c.m_retrieval.StartVehicleInfoSupport(); }))
            .Add(PrivateMessage(WM_OBD_INFO_CANCEL,
                                [](Self& c, WPARAM, LPARAM) {
                                    // Vehicle information has a mode of its own, so no purpose
                                    // test is needed here. A cancel that arrives when the
                                    // retrieval is over, or without a data server, does nothing.
                                    if (c.Operation().mode == OperationMode::VehicleInfo &&
                                        c.m_data) {
                                        c.Operation().step = OperationStep::CancelRequested;
                                        c.m_sequencer.RequestCancel();
                                    }
                                }))
            // Clear codes and the leak test.
            .Add(PrivateMessage(WM_OBD_CLEAR_FROM_START,
                                [](Self& c, WPARAM, LPARAM) { c.RunClearCodesDialog(); }))
            .Add(PrivateMessage(WM_OBD_CLEAR_CONFIRMED,
                                [](Self& c, WPARAM, LPARAM) { c.m_clear.Start(); }))
            .Add(PrivateMessage(WM_OBD_CLEAR_CANCEL,
                                [](Self& c, WPARAM, LPARAM) { c.m_clear.OnCancel(); }))
            .Add(PrivateMessage(WM_OBD_CLEAR_DONE,
                                [](Self& c, WPARAM w, LPARAM) { c.m_clear.OnCompleted(Code(w)); }))
            .Add(PrivateMessage(WM_OBD_CLEAR_RECHECK,
                                [](Self& c, WPARAM w, LPARAM) { c.m_clear.OnRecheck(Code(w)); }))
            .Add(PrivateMessage(WM_OBD_LEAK_DIALOG,
                                [](Self& c, WPARAM, LPARAM) { c.RunLeakTestDialog(); }))
            .Add(PrivateMessage(WM_OBD_LEAK_CONFIRMED,
                                [](Self& c, WPARAM, LPARAM) { c.m_leakTest.Start(); }))
            .Add(PrivateMessage(WM_OBD_LEAK_CANCEL,
                                [](Self& c, WPARAM, LPARAM) { c.m_leakTest.OnCancel(); }))
            .Add(PrivateMessage(
                WM_OBD_CONTROL_TIDS,
                [](Self& c, WPARAM w, LPARAM) { c.m_leakTest.OnControlTids(Code(w)); }))
            .Add(PrivateMessage(
                WM_OBD_CONTROL_DONE,
                [](Self& c, WPARAM w, LPARAM) { c.m_leakTest.OnControlCompleted(Code(w)); }))
            // Menus and the panes' and subviews' requests.
            .Add(PrivateMessage(WM_OBD_MENU_CLOSED,
                                [](Self& c, WPARAM, LPARAM) { c.OnDeferredMessage(); }))
            .Add(PrivateMessage(WM_OBD_VEHICLE_SELECT_MENU,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleSelectMenu(); }))
            .Add(PrivateMessage(
                WM_OBD_MAIN_MENU,
                [](Self& c, WPARAM, LPARAM) { c.ShowPopup(obdcommands::kPopupMainMenu); }))
            .Add(PrivateMessage(
                WM_OBD_SNAPLIST_EDIT_MENU,
                [](Self& c, WPARAM, LPARAM) { c.ShowPopup(obdcommands::kPopupSnaplistEdit); }))
            .Add(PrivateMessage(WM_OBD_VEHICLE_INFO_MENU,
                                [](Self& c, WPARAM, LPARAM) { c.ShowVehicleInfoMenu(); }))
            .Add(PrivateMessage(WM_SUBVIEW_CONTEXT,
                                [](Self& c, WPARAM, LPARAM) { c.ShowItemsMenu(); }))
            .Add(PrivateMessage(WM_OBD_FRAME_MENU,
                                [](Self& c, WPARAM, LPARAM) { c.ShowItemsMenu(); }))
            .Add(PrivateMessage(WM_SUBVIEW_CONTEXT_SEL,
                                [](Self& c, WPARAM w, LPARAM l) { c.ShowItemMenu(w, l); }))
            .Add(
                PrivateMessage(WM_OBD_NAVIGATE, [](Self& c, WPARAM w, LPARAM) { c.OnNavigate(w); }))
            .Add(PrivateMessage(WM_OBD_TRIGGER_SETUP,
                                [](Self& c, WPARAM, LPARAM) { c.OnTriggerSetup(); }))
            .Add(PrivateMessage(WM_OBD_TRIGGER_CHANGED,
                                [](Self& c, WPARAM, LPARAM) { c.OnTriggerSettingsChanged(); }))
            .Add(PrivateMessage(WM_OBD_EDIT_SNAPLIST,
                                [](Self& c, WPARAM, LPARAM) { c.OnEditSnaplist(); }))
            .Add(PrivateMessage(WM_OBD_OPEN_SNAPLIST_EDITOR,
                                [](Self& c, WPARAM w, LPARAM) {
                                    // The sender widened a signed 32-bit id to WPARAM. The cast
                                    // back restores it exactly, negative values included: -1 is
                                    // sent as all one bits and comes out as -1 again. The other
                                    // messages that carry a snaplist id rely on the same round
                                    // trip.
                                    c.OnOpenSnaplistEditor(static_cast<std::int32_t>(w));
                                }))
            .Add(PrivateMessage(WM_OBD_EDITOR_CLOSED,
                                [](Self& c, WPARAM w, LPARAM) {
                                    c.OnSnaplistEditorClosed(static_cast<std::int32_t>(w));
                                }))
            .Add(PrivateMessage(WM_OBD_SWITCH_SNAPLIST,
                                [](Self& c, WPARAM w, LPARAM) {
                                    c.OnSwitchSnaplist(static_cast<std::int32_t>(w));
                                }))
            .Add(PrivateMessage(WM_OBD_CLEAR_FROM_SNAPLIST,
                                [](Self& c, WPARAM, LPARAM) { c.OnClearFromSnaplist(); }))
            .Add(PrivateMessage(WM_OBD_CLEAR_SNAPLIST_CONFIRMED,
                                [](Self& c, WPARAM, LPARAM) { c.OnClearFromSnaplistConfirmed(); }))
            .Add(PrivateMessage(WM_SUBVIEW_LIST_CLICKED,
                                [](Self& c, WPARAM, LPARAM) {
                                    // There may be no current view by the time the message is
                                    // handled, for it may have been hidden or destroyed in
                                    // between.
                                    if (c.m_views.Current())
                                        c.m_views.Current()->RefreshToolBar();
                                }))
            .Add(PrivateMessage(WM_SHOW_MESSAGE_ID,
                                [](Self& c, WPARAM w, LPARAM l) { c.OnSubviewMessage(w, l); }))
            .MessageRange(WM_USER + 100, WM_USER + 182, &Self::OnOtherPrivate)
            .Message(WM_COMMAND, &Self::OnCommand)
            .Message(WM_SIZE, &Self::OnSize)
            .Message(WM_SETCURSOR, &Self::OnSetCursor)
            .Message(WM_TIMER, &Self::OnTimer)
            .Message(WM_SETFOCUS, &Self::OnSetFocus)
            .Message(WM_SETTINGCHANGE, &Self::OnSettingChange)
            .ChainBase<kvatl::CComCompositeControl<Self>>();
    return map;
}

// Reports failures only: success codes other than S_OK, such as S_FALSE, pass silently too. It
// lets the message handlers hand over the result of a fetch or read directly.
void CObdController::ReportIfFailed(HRESULT hr) {
    if (FAILED(hr))
        ReportError(hr);
}

// Commands from menus and toolbars. Several cases post a private message instead of calling the
// operation, so the command returns first and the operation then runs inside RunPrivate, with its
// cleared error information and its exception handling.
LRESULT CObdController::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // The filter sees the untouched wParam, before the id is masked, and may swallow the command
    // altogether.
    if (PreFilterCommand(wParam))
        return 0;
    // Keeps the low 14 bits of the command id. An id such as 0x8005 is compared as 0x0005, which
    // is why ids with higher bits set need the same mask in their case label; without it the label
    // could not match.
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
    // Kind 5 is the vehicle information view, whose refresh is a repeated ShowVehicleInfo.
    // Anything else is sent to RefreshVehicleHealth, which ignores the request unless the health
    // view (kind 3) is shown.
    case ID_PANE_REFRESH:
        ::PostMessageW(
            m_hWnd, m_views.CurrentKind() == 5 ? WM_OBD_VEHICLE_INFO_VIEW : WM_OBD_HEALTH_REFRESH,
            0, 0);
        return 0;
    case ID_MOST_RECENT_VEHICLE & 0x3FFF:
        ConnectToMostRecentVehicle();
        return 0;
    case ID_CLEAR_VEHICLE_HISTORY & 0x3FFF:
        m_hostEvents.ClearVehicleHistory();
        return 0;
    case ID_TOOLBAR_HIDE & 0x3FFF:
        // The argument tells the three toolbar commands apart: 0 hides, 1 minimizes and 2
        // maximizes.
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
        // 1 stands for English units and 2 for metric. The choice is stored even when no view is
        // open. The record is marked as modified only if the view's SetUnits returns true, and
        // SetModified itself leaves live and read-only data alone.
        m_unitSystem = id == (ID_UNITS_ENGLISH & 0x3FFF) ? 1 : 2;
        if (m_views.Current() && m_views.Current()->SetUnits(m_unitSystem))
            SetModified();
        return 0;
    default:
        // The remaining ids are offered to OnViewCommand. If that declines, handled is cleared and
        // the command goes on to the base.
        if (OnViewCommand(id))
            return 0;
        handled = FALSE;
        return 0;
    }
}

// Fits the shown view to the control's new size and lets the base class process the message as
// well.
LRESULT CObdController::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // The low word is the width and the high word the height: lParam 0x02580320 gives 800 by 600.
    RECT rc{0, 0, LOWORD(lParam), HIWORD(lParam)};
    // If either extent is zero, the real client area is asked for instead of laying the view out
    // with an empty rectangle.
    if (rc.right == 0 || rc.bottom == 0)
        ::GetClientRect(m_hWnd, &rc);
    // Kind 0 means that no view is shown, which is the state between hiding one view and opening
    // the next.
    if (m_views.CurrentKind() != 0)
        LayoutCurrentView(rc);
    handled = FALSE;
    return 0;
}

LRESULT CObdController::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    // While the wait cursor is on, the answer TRUE ends the processing of WM_SETCURSOR. Otherwise
    // the default handling would put the normal cursor back at the next mouse move.
    if (m_cursor.IsShown() && AppStartingCursor()) {
        ::SetCursor(AppStartingCursor());
        return TRUE;
    }
    handled = FALSE;
    return 0;
}

// Two timers belong to the control itself, the cancel watch and the recheck after clearing codes.
// A timer with any other id is left to the base class, so a new timer needs its own branch here.
LRESULT CObdController::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam == CCancelWatch::kTimer) {
        OnCancelWatchExpired();
        return 0;
    }
    if (wParam == CClearCodesRun::kRecheckTimer) {
        m_clear.OnRecheckTimer();
        return 0;
    }
    handled = FALSE;
    return 0;
}

// Passes the focus on to the shown view. The handled flag stays as it was set, so the base class
// does not get the message a second time through the chain.
LRESULT CObdController::OnSetFocus(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
    LRESULT result = 0;
    // The base class is called by its qualified name. Going through the control's own
    // ProcessWindowMessage would dispatch WM_SETFOCUS to this handler again and recurse without
    // end.
    CComCompositeControl<CObdController>::ProcessWindowMessage(m_hWnd, msg, wParam, lParam, result,
                                                               0);
    // This comes after the base's handling, so the view has the last word on where the focus ends
    // up. Both the view and its window may be missing.
    if (m_views.Current() && m_views.Current()->Window())
        ::SetFocus(m_views.Current()->Window());
    return result;
}

// ---- Cursor, queue and error reporting -------------------------------------

void CObdController::StopFrameQueue() {
    // Emptying the queue and closing it happen under one lock. A thread that takes the same lock
    // to add frames cannot slip one in between the two steps and leave it behind in a stopped
    // queue.
    std::lock_guard<std::recursive_mutex> guard(m_frameQueue->Lock());
    m_frameQueue->Clear();
    m_frameQueue->SetAccepting(false);
}

// Counterpart of StopFrameQueue, for the start of an acquisition. Frames left from the previous
// one are thrown away before the queue opens again.
void CObdController::StartFrameQueue() {
    std::lock_guard<std::recursive_mutex> guard(m_frameQueue->Lock());
    m_frameQueue->Clear();
    m_frameQueue->SetAccepting(true);
    // Still under the lock, so the intake is reset before another thread using this lock can add
    // the first frame of the new acquisition.
    m_frameIntake.NewAcquisition();
}

// Two owners can have a dialog open, the control and the current view, and both are told to end
// theirs. The view is optional.
void CObdController::EndModalDialogs() {
    m_dialogs.EndModal();
    if (m_views.Current())
        m_views.Current()->EndModalDialog();
}

// Shows a failure to the user and also leaves its text as error information for the caller.
// Dialogs are ended first, so the message box does not open on top of one.
void CObdController::ReportError(HRESULT hr) {
    // The text is fetched before anything else, because the calls below could replace the thread's
    // error information.
    CWString text = ErrorText(hr);
    // Reading the text took the error information: give it back to the caller.
    kvcom::setErrorDescription(hr, text.c_str());
    EndModalDialogs();
    // With a progress dialog still open no box is shown. The error information set above remains
    // in place for the caller all the same.
    if (m_dialogs.ProgressOpen())
        return;
    m_cursor.Restore();
    ::MessageBoxW(m_hWnd, text.c_str(), CWString(IDS_PROJNAME).c_str(), MB_OK | MB_ICONERROR);
}

// Unlike ReportError, this checks for an open operation dialog before ending anything: in that
// case the message is dropped and the dialogs stay as they are. The error information is not
// touched.
void CObdController::ShowErrorMessageId(UINT id) {
    if (m_dialogs.OperationOpen())
        return;
    EndModalDialogs();
    m_cursor.Restore();
    ::MessageBoxW(m_hWnd, CWString(id).c_str(), CWString(IDS_PROJNAME).c_str(),
                  MB_OK | MB_ICONERROR);
}

// For notices rather than errors: it runs through the control's own message dialog and leaves
// other dialogs open. While one message is up, a further one is dropped, not queued.
void CObdController::ShowMessageId(UINT id) {
    if (m_dialogs.Message().IsActive())
        return;
    m_cursor.Restore();
    m_dialogs.RunMessage(id, MB_OK | MB_ICONINFORMATION, false);
}

void CObdController::ShowErrorMessage(UINT titleId, std::uint32_t code) {
    if (m_dialogs.OperationOpen())
        return;
    EndModalDialogs();
    m_cursor.Restore();
    // The caption joins the project name and the title, as in "Name - Title", while the box itself
    // shows the text of the result code.
    CWString caption = CWString(IDS_PROJNAME) + L" - " + CWString(titleId);
    ::MessageBoxW(m_hWnd, FormatResultText(code).c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

// Way out of an operation that cannot go on: disconnect, explain, then return to the vehicle
// selection. A titleId of 0 skips the explanation.
void CObdController::AbortToVehicleSelection(UINT titleId, std::uint32_t code) {
    DisconnectFromVehicle();
    if (titleId != 0)
        ShowErrorMessage(titleId, code);
    // Reached after the message box has been closed, since the box blocks. Leaving the views alone
    // until then keeps the old screen behind the message.
    ShowVehicleSelection();
}

} // namespace obdcontrol
