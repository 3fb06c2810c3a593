// The real application object and main frame inside a test process: the
// frame is created from the program's resources with a known view state and
// destroyed after each test with every document closed. Message boxes are
// answered by the test instead of a person.
#pragma once

#include "KelvarinApp.h"
#include "MainFrame.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CTestKelvarinApp : public CKelvarinApp {
public:
    int DoMessageBox(LPCTSTR prompt, UINT type, UINT promptId) override;
    std::vector<std::string> shown; // every prompt, in order
    std::vector<int> answers;       // the next answers; IDOK when none is left
};

CTestKelvarinApp& TestApp();
// Runs the thread's pending messages (posted work, layout, paints).
void PumpMessages();
// Pumps until the condition holds or the time is up; TRUE when it held.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000);

// Presses a button of the next top-level dialog of this process with that
// caption, from a thread of its own (the dialog runs modally here).
class DialogAnswer {
public:
    DialogAnswer(const char* caption, UINT button);
    ~DialogAnswer();
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    bool Seen() const { return m_seen; }

private:
    std::atomic<bool> m_seen{false}, m_stop{false};
    std::thread m_thread;
};

// A frame whose new event files can be refused, as a full disk would.
class CTestMainFrame : public CMainFrame {
public:
    CKelvarinDocArchDoc* OpenNewEventFile() override;
    bool refuseNewFiles = false;
    // The folder dialog's answers in turn (empty: Cancel), and how often it came.
    BOOL PickSaveDirectory(const CString& start, CString& chosen) override;
    std::vector<std::string> folderChoices;
    int foldersAsked = 0;
};

class FrameHarness {
public:
    FrameHarness() = default;
    ~FrameHarness() { Destroy(); }
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    // Creates the main frame; homePage FALSE starts without the home page.
    CTestMainFrame* Create(BOOL homePage = TRUE);
    void Destroy();
    CTestMainFrame* Frame() const { return m_frame; }
    // FALSE once the frame's window is gone (a close destroys and deletes it).
    bool IsAlive() const { return m_hwnd && ::IsWindow(m_hwnd); }

private:
    CTestMainFrame* m_frame = nullptr;
    HWND m_hwnd = nullptr;
};
