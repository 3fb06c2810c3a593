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
    if (Operation().IsIdle() || !data_)
        return false;
    Operation().mode = mode;
    Operation().step = OperationStep::None;
    Operation().purpose = purpose;
    // Its report may never come: the wait for it is bounded.
    if (SUCCEEDED(sequencer_.EndAwaitingCancel()))
        return true;
    SetIdle();
    return false;
}

// ---- The snaplist editor ---------------------------------------------------

void CObdController::OnEditSnaplist() {
    if (views_.CurrentKind() != 4 || !views_.SnaplistFrame() || !record_->snaplistConfig)
        return;
    CSnaplistConfig check;
    if (!LoadSnaplist(record_->snaplistConfig->id, check))
        return;
    editorSnaplistId_ = record_->snaplistConfig->id;
    editorReturnView_ = 4;
    FireDataValid(false);
    FirePrintReady(false);
    if (!EndSequenceFor(OperationMode::EndingForEditor))
        OpenSnaplistEditor();
}

void CObdController::OnOpenSnaplistEditor(std::int32_t id) {
    editorSnaplistId_ = id;
    editorReturnView_ = views_.CurrentKind();
    FireDataValid(false);
    FirePrintReady(false);
    OpenSnaplistEditor();
}

void CObdController::OpenSnaplistEditor() {
    dtcTriggerWarningAccepted_ = false;
    if (!LoadSnaplist(editorSnaplistId_, editorConfig_, &editorTree_)) {
        ShowStartView();
        return;
    }
    // The path so far leads to the editor; the title bar reads it when the
    // window is made.
    std::vector<std::int32_t> path = views_.NavigationPath();
    HideCurrentView();
    path.push_back(6);
    views_.SetNavigationPath(path);
    CSnaplistEditor& editor = views_.EnsureEditor();
    // A user snaplist is saved where its file lies; the standard snaplists
    // have no file of their own, and a copy the user saves goes to the
    // snaplist directory.
    CWString folder;
    if (!editorConfig_.GetFolder(folder))
        folder = TheSnaplistMenu().GetSnaplistDirectory();
    editor.SetConfiguration(folder, editorTree_.name, &editorTree_, &editorConfig_);
    views_.OpenEditor();
}

void CObdController::OnSnaplistEditorClosed(std::int32_t id) {
    if (views_.CurrentKind() == 6)
        HideCurrentView();
    else
        views_.DestroyEditor();
    switch (editorReturnView_) {
    case 1:
        ShowVehicleSelection();
        break;
    case 4:
        ::PostMessageW(m_hWnd, WM_OBD_RUN_SNAPLIST, static_cast<WPARAM>(id), 0);
        break;
    default:
        // The start view, and the views the editor can only have been
        // opened over by its menu.
        ShowStartView();
        break;
    }
}

// ---- Switching and restarting ----------------------------------------------

void CObdController::OnSwitchSnaplist(std::int32_t id) {
    dtcTriggerWarningAccepted_ = false;
    // A recording under way is not thrown away for another snaplist.
    if (record_->snaplistDataSet.dataSet.state == 3)
        return;
    pendingSnaplistId_ = id;
    CSnaplistConfig scratch;
    if (!LoadSnaplist(id, scratch))
        return;
    if (!ConfirmDtcTrigger(scratch, record_->snaplistDataSet.dataSet.triggerSettings.condition))
        return;
    FireDataValid(false);
    FirePrintReady(false);
    RestartSnaplistWhenIdle();
}

void CObdController::OnTriggerSettingsChanged() {
    dtcTriggerWarningAccepted_ = false;
    if (!record_->snaplistConfig)
        return;
    pendingSnaplistId_ = record_->snaplistConfig->id;
    CSnaplistConfig scratch;
    if (!LoadSnaplist(pendingSnaplistId_, scratch))
        return;
    if (!ConfirmDtcTrigger(scratch, triggerSettings_.condition))
        return;
    CObdDataSet& set = record_->snaplistDataSet.dataSet;
    {
        std::lock_guard<std::recursive_mutex> guard(set.Lock());
        set.Stop();
        set.triggerSettings = triggerSettings_;
    }
    snaplistDataValid_ = false;
    FireDataValid(false);
    FirePrintReady(false);
    RestartSnaplistWhenIdle();
}

void CObdController::RestartSnaplistWhenIdle() {
    if (!EndSequenceFor(OperationMode::EndingForRestart))
        RestartSnaplist();
}

void CObdController::RestartSnaplist() {
    HideCurrentView();
    ::PostMessageW(m_hWnd, WM_OBD_RUN_SNAPLIST, static_cast<WPARAM>(pendingSnaplistId_), 0);
}

// ---- Clearing codes from the snaplist view ----------------------------------

void CObdController::OnClearFromSnaplist() {
    if (!IsVehicleConnected() || !views_.SnaplistFrame() || !record_->snaplistConfig ||
        record_->snaplistConfig->kind != 2)
        return;
    const std::int32_t id = record_->snaplistConfig->id;
    const INT_PTR result = dialogs_.RunClearCodes(WM_OBD_CLEAR_SNAPLIST_CONFIRMED);
    if (result == kDeclined) {
        RestoreCursor();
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
    StartClearCodes(OperationPurpose::Snaplist);
}

} // namespace obdcontrol
