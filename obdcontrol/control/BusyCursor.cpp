/*
 * Swaps in the wait cursor and keeps only the first one replaced, so nested shows are undone by a
 * single restore.
 */
#include "BusyCursor.h"

namespace obdcontrol {

void CBusyCursor::Show() {
    static const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR previous = ::SetCursor(wait);
    if (!m_saved) {
        m_previous = previous;
        m_saved = true;
    }
}

void CBusyCursor::Restore() {
    if (!m_saved)
        return;
    ::SetCursor(m_previous);
    m_saved = false;
    m_previous = nullptr;
}

} // namespace obdcontrol
