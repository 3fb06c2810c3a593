// The real application object and main frame inside a test process: the
// frame is created from the program's resources with a known view state and
// destroyed after each test with every document closed.
#pragma once

#include "KelvarinApp.h"
#include "MainFrame.h"

#include <functional>

CKelvarinApp& TestApp();
// Runs the thread's pending messages (posted work, layout, paints).
void PumpMessages();
// Pumps until the condition holds or the time is up; TRUE when it held.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000);

class FrameHarness {
public:
    FrameHarness() = default;
    ~FrameHarness() { Destroy(); }
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    // Creates the main frame; homePage FALSE starts without the home page.
    CMainFrame* Create(BOOL homePage = TRUE);
    void Destroy();
    CMainFrame* Frame() const { return m_frame; }

private:
    CMainFrame* m_frame = nullptr;
};
