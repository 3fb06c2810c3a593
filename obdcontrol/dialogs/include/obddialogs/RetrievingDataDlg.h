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

    void SetOwner(HWND owner) { m_owner = owner; }
    // The controller's pair: 1156/1157 or 1172/1173.
    void SetMessages(UINT start, UINT cancel) {
        m_startMessage = start;
        m_cancelMessage = cancel;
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

    BOOL IsActive() const { return m_active; }
    BOOL IsCancellable() const { return m_cancellable; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog(HWND hWnd);
    void OnButton();
    void RestoreCursor();
    void FlushPosted();

    HWND m_owner = nullptr;
    UINT m_startMessage = 0;
    UINT m_cancelMessage = 0;
    volatile BOOL m_active = FALSE;
    BOOL m_cancellable = TRUE;
    int m_nextLine = 0;
    HCURSOR m_savedCursor = nullptr;
    CGifAnimation m_animation;
    std::mutex m_postedLock;
    std::deque<CWString> m_posted;
};

} // namespace obdcontrol
