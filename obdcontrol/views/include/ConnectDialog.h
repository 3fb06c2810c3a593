// The modal dialog the control shows while it connects to the vehicle
// (dialog 212): the interface device, a progress animation, up to seven
// status lines, and its end: connected (a short pause, then it closes),
// given up after a cancel, the failure with the troubleshooting steps and
// "Close", or a plain message when no interface device is selected. Its
// pauses are timers: nothing blocks the window thread.
#pragma once

#include "GifAnimation.h"

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace obdcontrol {

class CConnectDialog : public kvatl::CDialogImpl {
public:
    static constexpr int kLineCount = 7;
    static constexpr UINT kCompletePauseMs = 1500;
    static constexpr UINT kFailurePauseMs = 1000;

    CConnectDialog();

    // Runs modally; the control's window gets the connect (1124) and cancel
    // (1125) requests. 0 once connected, IDOK after 1165, IDCANCEL after
    // "Close" or Cancel once the connection was given up.
    INT_PTR Run(HWND owner, HWND control);
    bool IsOpen() const { return m_open.load(); }
    // A failure is shown: the dialog only waits to be closed.
    bool ResultShown() const { return !m_connecting; }
    void SetDeviceText(const wchar_t* text) { m_deviceText = text ? text : L""; }
    const std::wstring& DeviceText() const { return m_deviceText; }

    // Any thread: shown in order on the dialog's thread.
    void AddStatusLine(const wchar_t* text);
    void AddStatusLineId(UINT id);
    // The control's ends of a connection (window thread).
    void Complete(const wchar_t* finalLine);
    void ShowFailure(const wchar_t* text);
    void ShowFailureId(UINT id);
    void ShowPlainFailure(UINT id);
    // A failure text; the control's "no device selected" text is shown plain.
    void ShowResult(const wchar_t* text);
    void End(INT_PTR result);

    // What the status lines show now (tests read them through the window).
    const CGifAnimation& Animation() const { return m_animation; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInit();
    void FlushLines();
    void WriteLine(const std::wstring& text);
    void ShowTroubleshooting();
    void StopAnimation();
    void ShowErrorIcon();
    void RestoreCursor();
    void Finish(INT_PTR result);
    void OnCancel();

    HWND m_control = nullptr;
    std::atomic<bool> m_open{false};
    bool m_connecting = true;
    bool m_cancelled = false;
    // Connected: only the closing pause runs; Escape cancels nothing then.
    bool m_completing = false;
    int m_lineCount = 0;
    kvcom::unique_hicon m_errorIcon;
    HCURSOR m_savedCursor = nullptr;
    bool m_cursorSaved = false;
    std::wstring m_deviceText;
    CGifAnimation m_animation;
    std::mutex m_linesLock; // held only to queue or take lines
    std::deque<std::wstring> m_pendingLines;
};

} // namespace obdcontrol
