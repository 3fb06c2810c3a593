// CRetrievingDataDlg (dialog 310): the modal progress window of the
// controller's longer request sequences: an animation, a log of six status
// lines that scrolls, and one button, "Cancel" while the work runs and
// "Close" once a result shows. Opening it posts the start message to the
// owner; Cancel sends the cancel message once. End values: 1 Finish, 0
// Abort, 2 the user closed the result.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "GifAnimation.h"
#include "obdshared/CWString.h"

#include <deque>
#include <mutex>

namespace obdcontrol {

class CRetrievingDataDlg : public kvatl::CDialogImpl {
public:
    static constexpr int kLines = 6;

    CRetrievingDataDlg();
    CRetrievingDataDlg(const CRetrievingDataDlg&) = delete;
    CRetrievingDataDlg& operator=(const CRetrievingDataDlg&) = delete;

    void SetOwner(HWND owner) { owner_ = owner; }
    // The controller's pair: 1156/1157 or 1172/1173.
    void SetMessages(UINT start, UINT cancel) {
        startMessage_ = start;
        cancelMessage_ = cancel;
    }
    INT_PTR Run(HWND parent);

    // Window thread.
    void AddStatusLine(const wchar_t* text);
    void AddStatusLineId(UINT id);
    void ShowResult(const wchar_t* text);
    void ShowResultId(UINT id);
    void Finish();
    void Abort();
    // Any thread (the data server's status texts): the line is added on the
    // dialog's thread, in order.
    void PostStatusLine(const wchar_t* text);

    BOOL IsActive() const { return active_; }
    BOOL IsCancellable() const { return cancellable_; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog(HWND hWnd);
    void OnButton();
    void RestoreCursor();
    void FlushPosted();

    HWND owner_ = nullptr;
    UINT startMessage_ = 0;
    UINT cancelMessage_ = 0;
    volatile BOOL active_ = FALSE;
    BOOL cancellable_ = TRUE;
    int nextLine_ = 0;
    HCURSOR savedCursor_ = nullptr;
    CGifAnimation animation_;
    std::mutex postedLock_;
    std::deque<CWString> posted_;
};

} // namespace obdcontrol
