// The modal dialog an operation runs under (connect, retrieving data, clear
// codes, leak test): status lines, a result text, and Cancel. Opening it
// posts the operation's start message to the control; Cancel posts its
// cancel message while the operation runs, or closes the dialog once a
// result is shown. Status lines may be added from any thread: they are
// queued and shown in order on the dialog's thread.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

class COperationDialog : public kvatl::CDialogImpl {
public:
    struct Setup {
        UINT startMessage = 0;     // posted to the owner window when the dialog opens
        UINT cancelMessage = 0;    // sent to the owner window on Cancel while running
        bool confirmFirst = false; // OK must be pressed before the start message
        UINT cancelingText = 0;    // shown, with Cancel disabled, once Cancel was sent
    };

    COperationDialog(UINT templateId, Setup setup);

    // Runs modally; the control window receives the start and cancel messages.
    INT_PTR Run(HWND owner, HWND control);
    bool IsOpen() const { return open_.load(); }
    // The retrieving-data dialog serves two operations with their own messages.
    void SetMessages(UINT start, UINT cancel) {
        setup_.startMessage = start;
        setup_.cancelMessage = cancel;
    }
    void SetDeviceText(const wchar_t* text) { deviceText_ = text ? text : L""; }
    const std::wstring& DeviceText() const { return deviceText_; }

    // Any thread.
    void AddStatusLine(const wchar_t* text);
    // Window thread.
    void ClearStatusLines();
    void ShowResult(const wchar_t* text);
    void Complete(const wchar_t* finalLine);
    void End(INT_PTR result);
    bool ResultShown() const { return resultShown_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void FlushLines();

    Setup setup_;
    HWND control_ = nullptr;
    std::atomic<bool> open_{false};
    bool resultShown_ = false;
    bool started_ = false;
    bool canceling_ = false;
    std::wstring deviceText_;
    std::mutex linesLock_;
    std::deque<std::wstring> pendingLines_;
};
