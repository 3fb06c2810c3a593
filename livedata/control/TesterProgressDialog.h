// The modal progress dialog a tester command waits in: a text, an
// animation that gives way to a progress bar for transfers, and a Cancel
// that ends the wait (a silent tester must never hold the program).
// It ends on the connect or request answer and keeps its wParam and lParam.
#pragma once

#include <windows.h>

#include <string>

namespace kvlink {

// The result when the user pressed Cancel.
constexpr HRESULT kProgressCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

class CTesterProgressDialog {
public:
    // Runs modally, parented to `parent`; true when it ran.
    bool Run(HWND parent);
    HWND Window() const { return m_window; }
    HRESULT Result() const { return m_result; }
    WPARAM Value() const { return m_value; }

    void SetText(const std::wstring& text);
    void SetProgress(long total, long current);

    enum : int { kTextId = 1001, kBarId = 1002, kAnimationId = 1003 };

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HRESULT m_result = E_FAIL;
    WPARAM m_value = 0;
    int m_tick = 0;
};

} // namespace kvlink
