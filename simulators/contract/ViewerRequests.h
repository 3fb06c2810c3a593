// The image viewer double inside another program: a hidden window of class
// "KvImageViewerFakeRequests" through which a test process has the control
// fire its camera events (WM_APP+1 ConnectionState, WM_APP+2 DataValid,
// WM_APP+3 PrintReady, each with wParam as the VT_BOOL value; WM_APP+4
// annotates the image). Only the first image viewer of a process takes
// requests.
#pragma once

#include <windows.h>

#include <functional>

namespace kvcontractsim {

class ViewerRequests {
public:
    // WM_APP+4: a mark in the middle of the image, as a user's annotation.
    static constexpr LONG kAnnotate = 4;
    // fire(dispid, value) raises the event on the control.
    explicit ViewerRequests(std::function<void(LONG, bool)> fire);
    ~ViewerRequests();
    ViewerRequests(const ViewerRequests&) = delete;
    ViewerRequests& operator=(const ViewerRequests&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::function<void(LONG, bool)> m_fire;
    HWND m_window = nullptr;
};

} // namespace kvcontractsim
