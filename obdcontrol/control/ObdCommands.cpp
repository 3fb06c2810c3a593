// The commands of the control's context menus and of its panes' tool bars,
// and the requests the panes post: subview and data-format commands for the
// shown data view, the view settings, "Select ECUs...", the item context
// menus, navigation and the trigger setup.
#include "ObdController.h"

#include "DataFrameIds.h"

#include "CommandRules.h"

#include <algorithm>
#include <atomic>
#include <cwctype>

namespace obdcontrol {

namespace {

// Lines per mouse-wheel notch, read from the user's desktop settings; 3 when
// the value cannot be read.
int ReadWheelScrollLines() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 3;
    // 129 characters are cleared but the query may fill at most 256 bytes, that is 128 characters.
    // The last one stays zero, so the text is terminated even when the registry value is not.
    wchar_t text[129] = {};
    DWORD type = 0, size = 256;
    const LONG rc = ::RegQueryValueExW(key, L"WheelScrollLines", nullptr, &type,
                                       reinterpret_cast<BYTE*>(text), &size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return 3;
    wchar_t* end = nullptr;
    const long lines = std::wcstol(text, &end, 10);
    // wcstol leaves end at the start when it finds no number, and that gives the default 3. A text
    // of "5" gives 5.
    return end == text ? 3 : static_cast<int>(lines);
}

std::atomic<int>& WheelLines() {
    // The registry is read once, on the first call; after that the value changes only through
    // OnSettingChange. Being atomic, it can be read while another thread stores a new one.
    static std::atomic<int> lines{ReadWheelScrollLines()};
    return lines;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    // The sizes are compared first because std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// The subview command behind an id of the command table (which sees the low
// 14 bits of an id), 0 when it is none.
UINT SubviewCommand(UINT id) {
    // The ids are compared by their low 14 bits, but the full id is returned, since that is what
    // OnSubviewCommand is given.
    for (UINT command :
         {ID_SUBVIEW_DTCS, ID_SUBVIEW_FREEZE_FRAME, ID_SUBVIEW_CURRENT_DATA, ID_SUBVIEW_DRIVE_INFO,
          ID_SUBVIEW_READINESS, ID_SUBVIEW_MONITORS, ID_SUBVIEW_O2_SENSORS, ID_SUBVIEW_IN_USE})
        if ((command & 0x3FFF) == id)
            return command;
    return 0;
}

} // namespace

int CObdController::WheelScrollLines() {
    return WheelLines().load();
}

LRESULT CObdController::OnSettingChange(UINT, WPARAM, LPARAM, BOOL& handled) {
    // The value is read again on any setting change, without checking which setting it was.
    // Clearing handled lets the message go on to further handling.
    WheelLines() = ReadWheelScrollLines();
    handled = FALSE;
    return 0;
}

// Kind 3 is the vehicle health view and kind 4 the snaplist view. For other kinds the result is
// null, so callers must test it before use.
CViewPane* CObdController::ShownDataView() const {
    return m_views.CurrentKind() == 3 || m_views.CurrentKind() == 4 ? m_views.Current() : nullptr;
}

// The views that follow a change of the view settings or of the ECU
// selection, shown or kept hidden: both data views and, unless only the data
// views are asked for, the vehicle information view.
std::vector<CViewPane*> CObdController::ViewsToRefresh(bool withVehicleInfo) const {
    // A view that was not created yet is null and is left out, so callers can use the entries
    // without a test.
    std::vector<CViewPane*> views;
    if (m_views.HealthFrame())
        views.push_back(m_views.HealthFrame());
    if (m_views.SnaplistFrame())
        views.push_back(m_views.SnaplistFrame());
    if (withVehicleInfo && m_views.InfoView())
        views.push_back(m_views.InfoView());
    return views;
}

// The config pointer is tested before its kind is read, as the shown view may have none.
bool CObdController::ShowsTroubleCodeSnaplist() const {
    return m_views.CurrentKind() == 4 && m_views.Shown().config &&
           m_views.Shown().config->kind == 2;
}

// The commands that the window's command table does not hold itself; false
// for a command that is none of them.
bool CObdController::OnViewCommand(UINT id) {
    // The subview, format and pop-up button commands are tried before the switch. Each of these
    // branches returns true even without a data view to take the command, so the command counts as
    // handled and simply has no effect.
    if (const UINT subview = SubviewCommand(id)) {
        if (CViewPane* view = ShownDataView())
            view->OnSubviewCommand(subview);
        return true;
    }
    if (id >= ID_FORMAT_FIRST && id <= ID_FORMAT_LAST) {
        // The subview and item are those ShowItemMenu stored when it opened the menu; the command
        // id itself does not carry them.
        if (CViewPane* view = ShownDataView())
            view->OnFormatCommand(id, m_menus.ContextSubview(), m_menus.ContextItem());
        return true;
    }
    if (id >= ID_POPUP_BUTTON_FIRST && id <= ID_POPUP_BUTTON_LAST) {
        CViewPane* view = ShownDataView();
        // A button command needs the pop-up it came from. With none open it is dropped, yet still
        // reported as handled.
        if (view && m_menus.OpenPopup())
            view->OnPopupCommand(m_menus.OpenPopup(), m_menus.ContextSubview(),
                                 m_menus.ContextItem(), id);
        return true;
    }
    // Menu ids above 14 bits are compared in their masked form: ID_RESET_SUBVIEWS, 32795, arrives
    // as 27 and ID_NOTHING, 32796, as 28. Button ids such as 160 fit in 14 bits and are compared
    // as they are. A new menu command with a large id needs the same mask, or its case is never
    // reached.
    switch (id) {
    case ID_SHOW_ALL & 0x3FFF:
    case ID_SHOW_ALL_BUTTON:
        OnShowAll();
        return true;
    case ID_SHOW_DETAIL & 0x3FFF:
    case ID_SHOW_DETAIL_BUTTON:
        OnShowDetail();
        return true;
    case ID_RESET_SUBVIEWS & 0x3FFF:
        OnResetSubviews();
        return true;
    case ID_SELECT_ECUS & 0x3FFF:
        OnSelectEcus();
        return true;
    case ID_CURSORS & 0x3FFF:
        // The flag flips only while the snaplist view is current. It is kept in the control, not
        // in the view, and the view is handed the new value.
        if (m_views.CurrentKind() == 4) {
            m_showCursors = !m_showCursors;
            if (m_views.Current())
                m_views.Current()->ShowCursors(m_showCursors);
        }
        return true;
    case ID_GRID_LINES & 0x3FFF:
        // Works like the cursors above: outside the snaplist view the command is consumed and the
        // flag stays as it was.
        if (m_views.CurrentKind() == 4) {
            m_showGridLines = !m_showGridLines;
            if (m_views.Current())
                m_views.Current()->ShowGridLines(m_showGridLines);
        }
        return true;
    case ID_EDIT_SNAPLIST:
        ::PostMessageW(m_hWnd, WM_OBD_EDIT_SNAPLIST, 0, 0);
        return true;
    case ID_TOGGLE_VIEW_BUTTON:
    case ID_TOGGLE_VIEW:
        OnToggleView();
        return true;
    case ID_SNAPLIST_CLEAR_CODES:
        ::PostMessageW(m_hWnd, WM_OBD_CLEAR_FROM_SNAPLIST, 0, 0);
        return true;
    case ID_NOTHING & 0x3FFF:
        return true;
    default:
        break;
    }
    // The editor's ids form one contiguous range, so a new editor command must get an id between
    // these two ends to be forwarded.
    if (id >= ID_EDITOR_SAVE_AND_RETURN && id <= ID_EDITOR_DESELECT_ALL) {
        SendToSnaplistEditor(id);
        return true;
    }
    return false;
}

// The setting in the record is switched before the views are told to apply it. The vehicle
// information view is left out, as this setting is applied to the data views alone.
void CObdController::OnShowAll() {
    m_record->viewSettings.ToggleShowUnsupported();
    for (CViewPane* view : ViewsToRefresh(false))
        view->ApplyShowAllSetting();
    SetModified();
}

void CObdController::OnShowDetail() {
    // The argument tells the settings whether more than one ECU is listed: false for one ECU, true
    // for two.
    m_record->viewSettings.ToggleShowDetail(EcuList().Count() > 1);
    for (CViewPane* view : ViewsToRefresh(true))
        view->ApplyDetailSetting();
    SetModified();
}

void CObdController::OnResetSubviews() {
    m_record->viewSettings.Reset();
    // From the defaults one toggle switches the detail on, with its columns.
    if (EcuList().Count() >= 1)
        m_record->viewSettings.ToggleShowDetail(EcuList().Count() > 1);
    // The reset can change both settings, so both are applied to the refreshed views, the vehicle
    // information view included.
    for (CViewPane* view : ViewsToRefresh(true)) {
        view->ApplyShowAllSetting();
        view->ApplyDetailSetting();
    }
    SetModified();
}

void CObdController::OnSelectEcus() {
    // The modal dialog keeps dispatching messages, so the command can arrive again while it is
    // open; the second one is ignored.
    if (m_dialogs.SelectEcus().IsActive())
        return;
    // The dialog must have the list before it runs; the marked ids are read back after OK and
    // applied to that same list.
    m_dialogs.SelectEcus().SetEcuList(&EcuList(), m_record->viewSettings.showDetail != 0);
    if (m_dialogs.RunSelectEcus() != IDOK)
        return;
    std::vector<std::int32_t> marked;
    m_dialogs.SelectEcus().GetSelectedEcuIds(marked);
    // When ApplyEcuSelection returns false, the views are not refreshed and the record is not
    // marked modified.
    if (!obdcommands::ApplyEcuSelection(EcuList(), marked))
        return;
    for (CViewPane* view : ViewsToRefresh(true))
        view->RefreshEcuSelection();
    SetModified();
}

// Switches between the two data views, and only when the other one already exists. From any other
// view, or without a second frame, nothing happens.
void CObdController::OnToggleView() {
    if (m_views.CurrentKind() == 3 && m_views.SnaplistFrame())
        ShowCurrentDataView();
    else if (m_views.CurrentKind() == 4 && m_views.HealthFrame())
        ShowVehicleHealth();
}

// The command goes to the editor only while it is the current view, kind 6, and has a window. It
// is sent, not posted, so the editor has dealt with it when this returns.
void CObdController::SendToSnaplistEditor(UINT id) {
    if (m_views.CurrentKind() == 6 && m_views.Current() && m_views.Current()->Window())
        ::SendMessageW(m_views.Current()->Window(), WM_OBD_EDITOR_COMMAND, id, 0);
}

// A recording completed: the capture is stamped and the data of the view
// that recorded it become valid.
void CObdController::OnRecordingCompleted() {
    // The frame of the acquisition shows what it recorded for review.
    HWND recorder = m_views.Active().view ? m_views.Active().view->Window() : nullptr;
    // The recorder's window was taken before this stop, so the review message below does not
    // depend on which view is active afterwards.
    StopAndStampData();
    if (recorder)
        ::PostMessageW(recorder, WM_OBD_SWITCH_TO_REVIEW, 0, 0);
    if (m_views.CurrentKind() == 4)
        m_snaplistDataValid = true;
    else
        m_healthDataValid = true;
    ::PostMessageW(m_hWnd, WM_OBD_DATA_COMPLETE, 0, 0);
}

void CObdController::ShowItemsMenu() {
    // The menu depends on live or loaded data and on whether a trouble-code snaplist is shown.
    const int position =
        obdcommands::ItemsPopupPosition(m_liveMode != FALSE, ShowsTroubleCodeSnaplist());
    HMENU popup = m_menus.Popup(position);
    if (!popup)
        return;
    // The view adjusts the pop-up before it appears. Without a data view the menu is shown as it
    // is.
    if (CViewPane* view = ShownDataView())
        view->PrepareItemsPopup(popup);
    ShowPopup(position);
}

void CObdController::ShowItemMenu(WPARAM subview, LPARAM request) {
    const std::uint32_t bits = static_cast<std::uint32_t>(request);
    // The request packs the item and the format kind into 32 bits. The context is stored first
    // because the kind lookup below uses it, and so does OnViewCommand when the user later picks a
    // command from the menu.
    m_menus.SetItemContext(static_cast<std::int32_t>(subview), obdcommands::ItemOfRequest(bits));
    const std::int32_t format = obdcommands::FormatKindOfRequest(bits);
    CViewPane* view = ShownDataView();
    const std::int32_t kind = view ? view->GetSubviewKind(m_menus.ContextSubview()) : 8;
    const int position =
        obdcommands::ItemPopupPosition(kind, format, m_liveMode != FALSE,
                                       ShowsTroubleCodeSnaplist(), view && view->IsDisplayPaused());
    // A negative position means that no menu fits this item, and nothing is shown.
    HMENU popup = position >= 0 ? m_menus.Popup(position) : nullptr;
    if (!popup)
        return;
    view->PrepareItemPopup(popup, m_menus.ContextSubview(), format, m_menus.ContextItem());
    ShowPopup(position);
}

// Targets 1 and 3 are posted and run after this call returns, while 2 and 4 act at once. Unknown
// targets are ignored.
void CObdController::OnNavigate(WPARAM target) {
    switch (target) {
    case 1:
        ::PostMessageW(m_hWnd, WM_OBD_SHOW_SELECTION, 0, 0);
        break;
    case 2:
        ReturnToMainMenu();
        break;
    case 3:
        ::PostMessageW(m_hWnd, WM_OBD_VEHICLE_HEALTH, 0, 0);
        break;
    case 4:
        // Going back to the data depends on the current view: the snaplist editor is told to save
        // and return, while vehicle health switches over only if a snaplist frame exists.
        if (m_views.CurrentKind() == 6)
            SendToSnaplistEditor(ID_EDITOR_SAVE_AND_RETURN);
        else if (m_views.CurrentKind() == 3 && m_views.SnaplistFrame())
            ShowCurrentDataView();
        break;
    default:
        break;
    }
}

void CObdController::OnTriggerSetup() {
    // No setup is offered while an operation is being cancelled or a disconnect is pending, nor a
    // second time while the dialog is open.
    if (Operation().mode == OperationMode::Cancelling || m_disconnect.Pending() ||
        m_dialogs.TriggerSetup().IsOpen())
        return;
    CObdDataSet& set = m_record->snaplistDataSet.dataSet;
    // This is a copy, so the comparison after the dialog uses the settings as they were when it
    // opened, even if the data set changes meanwhile.
    const CTriggerSettings current = set.triggerSettings;
    // The settings hold the share before the trigger, while the dialog is given the share after
    // it: 30 percent before is passed as 70.
    m_dialogs.TriggerSetup().Init(false, current.windowFormat == 1, current.condition,
                                  current.totalSeconds, current.totalFrames,
                                  100 - current.beforeTriggerPercent, current.dtcText);
    // The connection is checked after the dialog too, because the vehicle can be disconnected
    // while the dialog is open.
    if (m_dialogs.RunTriggerSetup() != IDOK || !IsVehicleConnected())
        return;
    const CTriggerSetupDlg& d = m_dialogs.TriggerSetup();
    const bool timeFormat = d.TimeFormat();
    // Leaves without storing or posting anything when the settings are unchanged. The trouble-code
    // text is compared without regard to case, so "p0300" equals "P0300".
    if (d.Condition() == current.condition && timeFormat == (current.windowFormat == 1) &&
        d.Frames() == current.totalFrames && d.Seconds() == current.totalSeconds &&
        d.BeforePercent() == current.beforeTriggerPercent &&
        EqualNoCase(d.DtcText(), current.dtcText))
        return;

    m_snaplistRuns.ForgetDtcTriggerWarning();
    CTriggerSettings& chosen = m_snaplistRuns.ChosenTrigger();
    // Starting from the current settings keeps the values that the dialog does not cover; the
    // lines below overwrite the rest.
    chosen = current;
    chosen.dtcCodes = d.DtcCodes();
    chosen.dtcText = d.DtcText();
    chosen.condition = d.Condition();
    chosen.windowFormat = timeFormat ? 1 : 0;
    chosen.totalFrames = d.Frames();
    chosen.totalSeconds = d.Seconds();
    chosen.beforeTriggerPercent = d.BeforePercent();
    // Only the count of the chosen format is computed from the after-trigger share. The other
    // count keeps its value from the current settings.
    if (timeFormat)
        chosen.secondsAfterTrigger =
            obdcommands::SecondsAfterTrigger(d.AfterPercent(), d.Seconds());
    else
        chosen.framesAfterTrigger = obdcommands::FramesAfterTrigger(d.AfterPercent(), d.Frames());

    // Settings are remembered per snaplist configuration id, with 0 standing for a record without
    // a configuration.
    const std::int32_t id = m_record->snaplistConfig ? m_record->snaplistConfig->id : 0;
    CViewState view;
    CTriggerSettings cached;
    // Store writes the view state and the trigger together. The remembered view state is therefore
    // looked up first, so that a new trigger does not replace it; without an entry, the data set's
    // own state is used. The looked-up trigger is not needed.
    if (!m_snaplistRuns.LeftAs().Lookup(id, view, cached))
        view = set.viewState;
    m_snaplistRuns.LeftAs().Store(id, view, chosen);
    ::PostMessageW(m_hWnd, WM_OBD_TRIGGER_CHANGED, 0, 0);
}

} // namespace obdcontrol
