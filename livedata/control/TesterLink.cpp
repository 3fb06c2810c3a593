#include "TesterLink.h"

namespace kvlink {

void CTesterLink::SetOwner(ITesterOwner* owner) {
    kvcom::CriticalSectionLock guard(m_linkLock);
    m_owner = owner;
}

bool CTesterLink::PostToControl(UINT msg, WPARAM wParam, LPARAM lParam) {
    kvcom::CriticalSectionLock guard(m_linkLock);
    if (!m_owner)
        return false;
    // Never a null window: that would post to this thread's own queue.
    const HWND control = m_owner->ControlWindow();
    return control && ::PostMessageW(control, msg, wParam, lParam);
}

bool CTesterLink::ReadOwnerSettings(TesterSettings& settings) {
    kvcom::CriticalSectionLock guard(m_linkLock);
    if (!m_owner)
        return false;
    settings = m_owner->ReadSettings();
    return true;
}

} // namespace kvlink
