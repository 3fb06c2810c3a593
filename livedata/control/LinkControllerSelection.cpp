// The control's side of choosing what its views show: the "Select
// Parameters..." command, the selection dialogs the data record runs, and
// the redisplay of the current view after a change.
#include "LinkController.h"

#include "SelectionDialogIds.h"

#include "kvlink/RecordTypes.h"

namespace kvlink {

bool CKelvarinLinkController::OnSelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    const bool command =
        msg == WM_COMMAND && lParam == 0 &&
        (LOWORD(wParam) == IDC_SELECT_PARAMETERS_BUTTON || LOWORD(wParam) == IDM_SELECT_PARAMETERS);
    if (command || msg == kMsgSelectParameters) {
        if (SUCCEEDED(m_record.EditViewParameters()))
            m_modified = true;
        result = 0;
        return true;
    }
    if (msg == kMsgViewParametersChanged) {
        // The current view again when asked (lParam 1), else the view in wParam.
        const long view = lParam == 1 ? m_record.GetCurrentView() : static_cast<long>(wParam);
        SwitchView(view);
        result = 0;
        return true;
    }
    return false;
}

void CKelvarinLinkController::SendOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

bool CKelvarinLinkController::RunSelectParameters(const OwnedList<CParameterInfo>& params,
                                                  std::vector<long>& chosen, long maximum,
                                                  bool textExcluded) {
    m_selectParameters.SetUp(params, chosen, maximum, textExcluded);
    return m_selectParameters.Run(m_hWnd ? m_hWnd : ::GetActiveWindow()) == IDOK;
}

bool CKelvarinLinkController::RunCustomDataSetup(const OwnedList<CParameterInfo>& params,
                                                 OwnedList<CustomSlot>& slots, bool lineGraphs) {
    m_customSetup.SetUp(params, slots, lineGraphs);
    return m_customSetup.Run(m_hWnd ? m_hWnd : ::GetActiveWindow()) == IDOK;
}

bool CKelvarinLinkController::RunParameterRange(ParameterRangeEdit&) {
    // The range dialog on the outside bar control is not built yet: nothing
    // is accepted, so the parameter keeps its range.
    return false;
}

void CKelvarinLinkController::DropViewWindow() {
    DestroyLiveDataView(m_view);
}

} // namespace kvlink
