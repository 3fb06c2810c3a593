#include "ReportWait.h"

namespace kvanalyzer {

ReportWaitResult WaitForReport(HWND window, UINT report, ReportDispatch dispatch, DWORD boundMs) {
    ReportWaitResult result;
    const ULONGLONG until = ::GetTickCount64() + boundMs;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                return result;
            }
            if (msg.hwnd == window && msg.message == report) {
                if (dispatch == ReportDispatch::Dispatch)
                    ::DispatchMessageW(&msg);
                result.arrived = true;
                result.wParam = msg.wParam;
                result.lParam = msg.lParam;
                return result;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const ULONGLONG now = ::GetTickCount64();
        if (now >= until)
            return result;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
    }
}

} // namespace kvanalyzer
