/*
 * Creates and destroys the tooltip window of a single button; the caller keeps the handle and
 * passes it back for destruction.
 */
#include "TooltipOf.h"

#include "kvatlwin/Module.h"
#include "kvwidgets/WidgetStyle.h"

#include <commctrl.h>

namespace kvwidgets {

HWND CreateButtonTooltip(HWND button, HWND parent, UINT tooltipId) {
    HWND tooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr,
                                     kvatl::ModuleInstance(), nullptr);
    if (!tooltip)
        return nullptr;
    TOOLINFOW tool{};
    tool.cbSize = kToolInfoSize;
    // TTF_IDISHWND makes uId a window handle; TTF_SUBCLASS lets the tooltip watch the button's
    // mouse messages without any relaying.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.hinst = kvatl::ModuleInstance();
    tool.lpszText = MAKEINTRESOURCEW(tooltipId);
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(tooltip, TTM_ACTIVATE, TRUE, 0);
    return tooltip;
}

void DestroyButtonTooltip(HWND& tooltip) {
    if (!tooltip)
        return;
    // The window may already have gone with its owner, leaving a stale handle.
    if (::IsWindow(tooltip)) {
        ::SendMessageW(tooltip, TTM_ACTIVATE, FALSE, 0);
        ::DestroyWindow(tooltip);
    }
    tooltip = nullptr;
}

} // namespace kvwidgets
