// The framework's modal loop, shared by dialogs and property sheets.
#pragma once

#include "kvui/CWnd.h"

#include <functional>

namespace kvui {

// Serves messages (sent, posted, thread messages and idle WM_KICKIDLE to wnd)
// until keepGoing() turns false; shows wnd at the first idle moment when it
// is hidden. FALSE when the thread's WM_QUIT arrived (it is posted again).
bool RunModal(CWnd* wnd, const std::function<bool()>& keepGoing, DWORD flags = 0);

} // namespace kvui
