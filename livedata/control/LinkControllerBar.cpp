// The control's side of its record bars' commands: the modified flag the
// host's data advise sinks hear of, and the wait cursor of long operations.
#include "LinkController.h"

#include "LinkToolbarIds.h"
#include "TesterFlow.h"

namespace kvlink {

void CKelvarinLinkController::SetModified() {
    // A live record is not the host's to save until it becomes a snapshot.
    if (m_record.IsLiveMode() || m_modified)
        return;
    SendOnDataChange();
    m_modified = true;
}

void CKelvarinLinkController::ShowWaitCursor(bool show) {
    if (show)
        m_cursorBeforeWait = ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32514)));
    else
        ::SetCursor(m_cursorBeforeWait);
}

} // namespace kvlink

namespace kvlink {

ToolbarContext CKelvarinLinkController::ToolbarState() const {
    ToolbarContext c;
    c.LiveMode = m_liveMode;
    c.VciMode = m_vciMode != 0;
    c.TesterType = m_record.GetTesterType();
    return c;
}

void CKelvarinLinkController::SwitchToView(long view) {
    if (view != m_record.GetCurrentView())
        SwitchView(view);
    SetModified();
}

bool CKelvarinLinkController::OnToolbarCommand(UINT id) {
    // The view buttons 159-167 stand for views 0, 1, 2, 5, 4, 3, 6, 7, 8.
    static constexpr long kViewOfButton[] = {0, 1, 2, 5, 4, 3, 6, 7, 8};
    if (id >= ID_TB_VIEW_ALL && id <= ID_TB_VIEW_CUSTOM) {
        SwitchToView(kViewOfButton[id - ID_TB_VIEW_ALL]);
        return true;
    }
    switch (id) {
    case ID_TB_VIEW_DTCS:
        SwitchToView(kViewDtcList);
        return true;
    case ID_TB_SELECT:
        // As "Select Parameters..." of the popup: the current view's dialog.
        if (SUCCEEDED(m_record.EditViewParameters()))
            m_modified = true;
        return true;
    case ID_TB_TOGGLE_VCI:
        point(1).fire(LINKEV_SwitchToVCI, nullptr, 0);
        return true;
    case ID_TB_CLEAR_VCI:
        m_tester->StopTester(true);
        point(1).fire(LINKEV_SwitchToVCI, nullptr, 0);
        return true;
    default:
        return false;
    }
}

} // namespace kvlink
