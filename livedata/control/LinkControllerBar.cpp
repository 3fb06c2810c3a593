// The control's side of its record bars' commands: the modified flag the
// host's data advise sinks hear of, and the wait cursor of long operations.
#include "LinkController.h"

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
