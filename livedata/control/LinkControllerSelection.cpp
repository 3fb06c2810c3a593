// The control's side of choosing what its views show: the "Select
// Parameters..." and "Manual Range..." commands, the selection and range
// dialogs the data record runs, and the redisplay of the current view after
// a change.
#include "LinkController.h"

#include "SelectionDialogIds.h"
#include "ViewIds.h"

#include "kvlink/RecordTypes.h"

namespace kvlink {

// Returns true with result set to 0 when the message is taken. On false, result is left as it was,
// so the caller can offer the message elsewhere.
bool CKelvarinLinkController::OnSelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    // Menu and accelerator commands carry a zero lParam, while a child control's notification
    // carries its window handle there. The test keeps such notifications with the same id out.
    const bool command =
        msg == WM_COMMAND && lParam == 0 &&
        (LOWORD(wParam) == IDC_SELECT_PARAMETERS_BUTTON || LOWORD(wParam) == IDM_SELECT_PARAMETERS);
    if (command || msg == kMsgSelectParameters) {
        // Only a successful edit marks the control as modified, but the message counts as handled
        // either way.
        if (SUCCEEDED(m_record.EditViewParameters()))
            m_modified = true;
        result = 0;
        return true;
    }
    // "Manual Range..." of a meter view: the parameter's index comes along.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDM_MANUAL_RANGE) {
        // No zero test on lParam here, because it holds the parameter's index. The second argument
        // is true for the two line views and false for every other view.
        const long view = m_record.GetCurrentView();
        if (SUCCEEDED(m_record.EditManualRange(static_cast<long>(lParam),
                                               view == kViewSplitLine || view == kViewMultiLine)))
            m_modified = true;
        result = 0;
        return true;
    }
    if (msg == kMsgViewParametersChanged) {
        // The current view again when asked (lParam 1), else the view in wParam.
        const long view = lParam == 1 ? m_record.GetCurrentView() : static_cast<long>(wParam);
        // SwitchView destroys and remakes the view even when the number is unchanged, which is how
        // a new selection gets loaded into the window.
        SwitchView(view);
        result = 0;
        return true;
    }
    return false;
}

// Cancels the first visible dialog in the array's order and stops, so one call closes at most one.
// The command is sent, not posted, so the dialog has processed it before true is returned.
bool CKelvarinLinkController::EndOpenDialog() {
    kvatl::CDialogImpl* const dialogs[] = {&m_selectParameters, &m_selectParameter, &m_triggerSetup,
                                           &m_customSetup, &m_parameterRange};
    for (kvatl::CDialogImpl* dialog : dialogs)
        if (dialog->m_hWnd && ::IsWindow(dialog->m_hWnd) && ::IsWindowVisible(dialog->m_hWnd)) {
            ::SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        }
    return false;
}

// Lets the user pick another parameter for one position of the current view. Cancel gives S_FALSE,
// which SUCCEEDED accepts: a caller that needs to know whether something changed must compare with
// S_OK.
HRESULT CKelvarinLinkController::ChangeViewParameter(long, long position) {
    OwnedList<CParameterInfo>* params = nullptr;
    std::vector<long>* list = nullptr;
    // The split-line view keeps its parameters in its entries.
    std::vector<long> splitLine;
    std::vector<SplitLineEntry>* entries = nullptr;
    if (m_record.GetCurrentView() == kViewSplitLine &&
        SUCCEEDED(m_record.GetSplitLineParameters(&entries, nullptr)) && entries) {
        // Entries with ParamIndex 4 and 9 give the list {4, 9}. The pointer then refers to this
        // local vector, which lives until the method returns and so through the dialog's run.
        for (const SplitLineEntry& e : *entries)
            splitLine.push_back(e.ParamIndex);
        list = &splitLine;
    }
    // The order of the tests matters: GetViewParameters is asked only if the split-line branch has
    // not already supplied a list. Views other than custom data pass -1 instead of a position.
    if (FAILED(m_record.GetParameterInfoList(&params)) || !params ||
        // In the custom data view the position is the slot whose parameter changes.
        (!list &&
         (FAILED(m_record.GetViewParameters(
              &list, nullptr, m_record.GetCurrentView() == kViewCustomData ? position : -1)) ||
          !list)))
        return E_FAIL;
    m_selectParameter.SetParameters(*params, *list, true);
    HWND owner = ::GetActiveWindow();
    if (m_selectParameter.Run(owner ? owner : m_hWnd) != IDOK ||
        m_selectParameter.ChosenIndex() < 0)
        return S_FALSE;
    // The position counts within the view, the chosen index within the parameter list; the two
    // must not be mixed up.
    const HRESULT hr = m_record.SetViewParameter(position, m_selectParameter.ChosenIndex());
    if (SUCCEEDED(hr))
        m_modified = true;
    return hr;
}

HRESULT CKelvarinLinkController::ResetParameterMinMax(long index) {
    return m_record.ResetParameterMinMax(index);
}

void CKelvarinLinkController::SendOwnerMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd)
        ::SendMessageW(m_hWnd, msg, wParam, lParam);
}

// True only after OK. Without a control window, the thread's active window owns the dialog
// instead.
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

bool CKelvarinLinkController::RunParameterRange(ParameterRangeEdit& edit) {
    m_parameterRange.SetUp(edit);
    if (m_parameterRange.Run(m_hWnd ? m_hWnd : ::GetActiveWindow()) != IDOK)
        return false;
    // The results are copied into edit only after OK, so on Cancel this method leaves those three
    // fields alone.
    edit.ResultLow = m_parameterRange.ResultLow();
    edit.ResultHigh = m_parameterRange.ResultHigh();
    edit.AutoScaleChosen = m_parameterRange.AutoScaleState();
    return true;
}

// Only the view goes. Unlike SwitchView, this leaves the record's current view number and the
// toolbar's pushed buttons alone.
void CKelvarinLinkController::DropViewWindow() {
    DestroyLiveDataView(m_view);
}

} // namespace kvlink
