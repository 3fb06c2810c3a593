// Editing the running snaplist, switching to another one, restarting it with
// new trigger settings, and clearing codes from the snaplist view. Each ends
// the running sequence first; its cancel report then carries the operation
// on (the snaplist editor, the restart, or the clear asked for from the
// snaplist view).
#include "ObdController.h"

#include "ObdTexts.h"

#include "obdsnaplists/SnaplistMenu.h"

namespace obdcontrol {

namespace {
constexpr INT_PTR kDeclined = 1;
} // namespace

// Ends the running sequence for the operation that follows its cancel
// report. FALSE when nothing runs or the data server refused: the caller
// goes on at once.
bool CObdController::EndSequenceFor(OperationMode mode, OperationPurpose purpose) {
    if (Operation().IsIdle() || !m_data)
        return false;
    Operation().mode = mode;
    Operation().step = OperationStep::None;
    Operation().purpose = purpose;
    // Its report may never come: the wait for it is bounded.
    if (SUCCEEDED(m_sequencer.EndAwaitingCancel()))
        return true;
    SetIdle();
    return false;
}

// ---- The snaplist editor ---------------------------------------------------

void CObdController::OnEditSnaplist() {
    if (m_views.CurrentKind() != kSnaplistView || !m_views.SnaplistFrame() ||
        !m_record->snaplistConfig)
        return;
    CSnaplistConfig check;
    if (!LoadSnaplist(m_record->snaplistConfig->id, check))
        return;
    m_editor.Begin(m_record->snaplistConfig->id, kSnaplistView);
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    if (!EndSequenceFor(OperationMode::EndingForEditor))
        OpenSnaplistEditor();
}

void CObdController::OnOpenSnaplistEditor(std::int32_t id) {
    m_editor.Begin(id, m_views.CurrentKind());
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    OpenSnaplistEditor();
}

void CObdController::OpenSnaplistEditor() {
    m_snaplistRuns.ForgetDtcTriggerWarning();
    if (!LoadSnaplist(m_editor.SnaplistId(), m_editor.Config(), &m_editor.Tree())) {
        ShowStartView();
        return;
    }
    // The path so far leads to the editor; the title bar reads it when the
    // window is made.
    std::vector<std::int32_t> path = m_views.NavigationPath();
    HideCurrentView();
    path.push_back(6);
    m_views.SetNavigationPath(path);
    CSnaplistEditor& editor = m_views.EnsureEditor();
    editor.SetConfiguration(m_editor.SaveFolder(TheSnaplistMenu().GetSnaplistDirectory()),
                            m_editor.Tree().name, &m_editor.Tree(), &m_editor.Config());
    m_views.OpenEditor();
}

void CObdController::OnSnaplistEditorClosed(std::int32_t id) {
    if (m_views.CurrentKind() == kEditorView)
        HideCurrentView();
    else
        m_views.DestroyEditor();
    switch (m_editor.AfterClose()) {
    case CSnaplistEditorSession::After::VehicleSelection:
        ShowVehicleSelection();
        break;
    case CSnaplistEditorSession::After::RunSnaplist:
        ::PostMessageW(m_hWnd, WM_OBD_RUN_SNAPLIST, static_cast<WPARAM>(id), 0);
        break;
    case CSnaplistEditorSession::After::StartView:
        ShowStartView();
        break;
    }
}

// ---- Switching and restarting ----------------------------------------------

void CObdController::OnSwitchSnaplist(std::int32_t id) {
    m_snaplistRuns.ForgetDtcTriggerWarning();
    // A recording under way is not thrown away for another snaplist.
    if (m_record->snaplistDataSet.dataSet.state == 3)
        return;
    m_snaplistRuns.SetPending(id);
    CSnaplistConfig scratch;
    if (!LoadSnaplist(id, scratch))
        return;
    if (!ConfirmDtcTrigger(scratch, m_record->snaplistDataSet.dataSet.triggerSettings.condition))
        return;
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    RestartSnaplistWhenIdle();
}

void CObdController::OnTriggerSettingsChanged() {
    m_snaplistRuns.ForgetDtcTriggerWarning();
    if (!m_record->snaplistConfig)
        return;
    m_snaplistRuns.SetPending(m_record->snaplistConfig->id);
    CSnaplistConfig scratch;
    if (!LoadSnaplist(m_snaplistRuns.Pending(), scratch))
        return;
    if (!ConfirmDtcTrigger(scratch, m_snaplistRuns.ChosenTrigger().condition))
        return;
    CObdDataSet& set = m_record->snaplistDataSet.dataSet;
    {
        std::lock_guard<std::recursive_mutex> guard(set.Lock());
        set.Stop();
        set.triggerSettings = m_snaplistRuns.ChosenTrigger();
    }
    m_snaplistDataValid = false;
    m_hostEvents.DataValid(false);
    m_hostEvents.PrintReady(false);
    RestartSnaplistWhenIdle();
}

void CObdController::RestartSnaplistWhenIdle() {
    if (!EndSequenceFor(OperationMode::EndingForRestart))
        RestartSnaplist();
}

void CObdController::RestartSnaplist() {
    HideCurrentView();
    ::PostMessageW(m_hWnd, WM_OBD_RUN_SNAPLIST, static_cast<WPARAM>(m_snaplistRuns.Pending()), 0);
}

// ---- Clearing codes from the snaplist view ----------------------------------

void CObdController::OnClearFromSnaplist() {
    if (!IsVehicleConnected() || !m_views.SnaplistFrame() || !m_record->snaplistConfig ||
        m_record->snaplistConfig->kind != 2)
        return;
    const std::int32_t id = m_record->snaplistConfig->id;
    const INT_PTR result = m_dialogs.RunClearCodes(WM_OBD_CLEAR_SNAPLIST_CONFIRMED);
    if (result == kDeclined) {
        m_cursor.Restore();
        return;
    }
    if (IsVehicleConnected())
        ::PostMessageW(m_hWnd, WM_OBD_SWITCH_SNAPLIST, static_cast<WPARAM>(id), 0);
    else
        ::PostMessageW(m_hWnd, WM_OBD_SHOW_SELECTION, 0, 0);
}

void CObdController::OnClearFromSnaplistConfirmed() {
    if (!EndSequenceFor(OperationMode::ClearCodes, OperationPurpose::Snaplist))
        RequestClearCodes();
}

void CObdController::RequestClearCodes() {
    m_clear.Start(OperationPurpose::Snaplist);
}

} // namespace obdcontrol
