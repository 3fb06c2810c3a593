// The Brava B5 frame: starts the tester's own program from its INI file with
// the frame's client area as the program window's place, keeps that window
// fitted to the client area, and closes when the program ends. Closing the
// frame asks the program to close; it is never killed.
#pragma once

#include "BravaWatcher.h"
#include "LiveBrava_B5View.h"
#include "LiveDeviceChildFrame.h"

#include "kvcom/UniqueHandle.h"

#include <memory>

class CLiveBrava_B5ChildFrame : public CLiveDeviceChildFrame {
public:
    CLiveBrava_B5ChildFrame();
    ~CLiveBrava_B5ChildFrame() override;

    // 0 when the INI file was read (the command may be empty), 1 when the
    // Windows folder or the file cannot be had.
    int ReadOutsideTesterCommand();
    // 0 started and watched; 1 failed, after telling the user.
    int LaunchOutsideTester();
    // 0 when the program's window is known (GetOutsideWindow), 1 when not.
    int FindOutsideWindow();
    void ShowOutsideWindow();
    void FitOutsideWindow();
    void StopOutsideTester();
    // What the main frame calls instead of ShowAndConnect.
    void Activate();

    const CString& GetCommand() const { return m_command; }
    HWND GetOutsideWindow() const { return m_programWindow; }
    DWORD GetOutsideProcessId() const { return m_processId; }
    bool IsWatching() const { return m_watcher != nullptr; }
    DWORD GetWatcherThreadId() const { return m_watcher ? m_watcher->ThreadId() : 0; }

    // How long closing waits for the program and for the watcher.
    static constexpr DWORD kProgramCloseMs = 2000;
    static constexpr DWORD kWatcherCloseMs = 1000;

protected:
    CLiveView* MakeView() const override { return new CLiveBrava_B5View; }
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;

private:
    LRESULT OnOutsideWindowFound(WPARAM, LPARAM);
    bool StartProgram();
    CRect ClientRectOnScreen() const;
    void Warn(UINT textId);

    CString m_command;
    kvcom::unique_handle m_process;
    kvcom::unique_handle m_thread;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
    HWND m_programWindow = nullptr;
    std::unique_ptr<CBravaWatcher> m_watcher;
};
