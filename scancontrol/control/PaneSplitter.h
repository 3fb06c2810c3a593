// CPaneSplitter: the bar between the live screen view and the hot-key pane.
// A "Static" window under its own class name: it takes no mouse input, so
// the mouse over it reaches the control, which runs the drag.
#pragma once

#include <windows.h>

namespace scan {

class CPaneSplitter {
public:
    static constexpr int kThickness = 8;

    CPaneSplitter() = default;
    ~CPaneSplitter() { Destroy(); }
    CPaneSplitter(const CPaneSplitter&) = delete;
    CPaneSplitter& operator=(const CPaneSplitter&) = delete;

    bool Create(HWND parent);
    void Destroy();
    HWND Window() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

} // namespace scan
