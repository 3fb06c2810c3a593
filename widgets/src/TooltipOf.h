// The one tooltip every toolbar button registers for itself.
#pragma once

#include <windows.h>

namespace kvwidgets {

// A "tooltips_class32" window owned by the button with one tool: the
// button, in its parent, whose text is the string resource tooltipId.
HWND CreateButtonTooltip(HWND button, HWND parent, UINT tooltipId);
void DestroyButtonTooltip(HWND& tooltip);

} // namespace kvwidgets
