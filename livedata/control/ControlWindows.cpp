/*
 * Thin helpers over Win32 messages for track bars, window placement and tooltips. They keep no
 * state of their own: each call works on the window handles it is given.
 */
#include "ControlWindows.h"

#include <commctrl.h>

#include <algorithm>

namespace kvlink {

void SetTrackRange(HWND slider, long minimum, long maximum) {
    // Each end on its own: a time range in milliseconds passes a word.
    ::SendMessageW(slider, TBM_SETRANGEMAX, TRUE, maximum);
    ::SendMessageW(slider, TBM_SETRANGEMIN, TRUE, minimum);
}

void GetTrackRange(HWND slider, long* minimum, long* maximum) {
    if (minimum)
        *minimum = static_cast<long>(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
    if (maximum)
        *maximum = static_cast<long>(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
}

bool ScrolledValue(HWND slider, WPARAM wParam, long* value) {
    const int code = LOWORD(wParam);
    LRESULT v = 0;
    // The codes from TB_LINEUP to TB_THUMBTRACK are consecutive, so one range test covers them.
    // TB_ENDTRACK fails every test and leaves *value untouched.
    if (code >= TB_LINEUP && code <= TB_THUMBTRACK)
        v = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
    else if (code == TB_TOP)
        v = ::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0);
    else if (code == TB_BOTTOM)
        v = ::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0);
    else
        return false;
    *value = static_cast<long>(v);
    return true;
}

void CentreOver(HWND window, HWND owner) {
    RECT me{}, around{}, work{};
    ::GetWindowRect(window, &me);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (!owner || !::GetWindowRect(owner, &around))
        around = work;
    const long w = me.right - me.left, h = me.bottom - me.top;
    // An owner spanning 1800 to 2000 and a window 400 wide give x = (3800 - 400) / 2 = 1700; with
    // a work area ending at 1920, the clamp below pulls that back to 1520.
    long x = (around.left + around.right - w) / 2, y = (around.top + around.bottom - h) / 2;
    // The left and top limits are applied last, so a window larger than the work area still shows
    // its top left corner.
    x = std::max(work.left, std::min(x, work.right - w));
    y = std::max(work.top, std::min(y, work.bottom - h));
    ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND MakeTooltip(HWND owner, HINSTANCE instance) {
    return ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance,
                             nullptr);
}

void AddTooltip(HWND tooltip, HWND owner, HWND tool, const std::wstring& text) {
    if (!tooltip || !tool)
        return;
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId a window handle, so the whole button is the tool and no rectangle has
    // to be kept up to date.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    ::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

} // namespace kvlink
