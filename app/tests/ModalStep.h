// Runs a step on a modal dialog of this thread once its window is shown
// (made, laid out and visible), from a timer that the modal loop serves.
// A dialog never shown within the bound is cancelled so the test ends.
#pragma once

#include <windows.h>

#include <functional>

// Runs a step on the dialog once its window is shown (made and laid out),
// from a timer of this thread while the modal loop runs.
struct DialogStep {
    std::function<HWND()> find;
    std::function<void(HWND)> step;
    bool ran = false;
    DWORD started = 0;
};
inline DialogStep* g_step = nullptr;

inline void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD) {
    if (!g_step || g_step->ran) {
        ::KillTimer(nullptr, id);
        return;
    }
    HWND dialog = g_step->find();
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        g_step->ran = true;
        g_step->step(dialog);
        return;
    }
    if (::GetTickCount() - g_step->started > 30000) { // never shown: end the loop
        ::KillTimer(nullptr, id);
        if (dialog)
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// Starts watching for the dialog; the caller then runs it modally.
class StepWhenShown {
public:
    StepWhenShown(std::function<HWND()> find, std::function<void(HWND)> step) {
        m_step.find = std::move(find);
        m_step.step = std::move(step);
        m_step.started = ::GetTickCount();
        g_step = &m_step;
        ::SetTimer(nullptr, 0, 30, &RunStep);
    }
    ~StepWhenShown() { g_step = nullptr; }
    bool Ran() const { return m_step.ran; }

private:
    DialogStep m_step;
};
