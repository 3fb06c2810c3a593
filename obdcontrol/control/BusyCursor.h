// The wait cursor an operation shows while it runs, and the cursor it puts
// back when it ends (the one from before the first of nested shows).
#pragma once

#include <windows.h>

namespace obdcontrol {

class CBusyCursor {
public:
    // Shows the wait cursor; the cursor from before is kept once.
    void Show();
    // Puts back the kept cursor; nothing when none is kept.
    void Restore();
    // An operation's cursor is up (the window shows the app-starting cursor).
    bool IsShown() const { return m_saved; }

private:
    bool m_saved = false;
    HCURSOR m_previous = nullptr;
};

} // namespace obdcontrol
