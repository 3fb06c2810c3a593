#include "OperationDialog.h"

#include "ObdControlIds.h"

#include "obdshared/CWString.h"

namespace {
constexpr UINT_PTR kCompleteTimer = 1;
constexpr UINT kCompletePauseMs = 1500;
} // namespace

COperationDialog::COperationDialog(UINT templateId, Setup setup)
    : CDialogImpl(templateId), setup_(setup) {}

INT_PTR COperationDialog::Run(HWND owner, HWND control) {
    control_ = control;
    resultShown_ = false;
    started_ = false;
    canceling_ = false;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        pendingLines_.clear();
    }
    open_ = true;
    INT_PTR result = DoModal(owner);
    open_ = false;
    return result;
}

void COperationDialog::AddStatusLine(const wchar_t* text) {
    if (!open_)
        return;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        pendingLines_.emplace_back(text ? text : L"");
    }
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_OBD_STATUS_LINE, 0, 0);
}

void COperationDialog::FlushLines() {
    std::deque<std::wstring> lines;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        lines.swap(pendingLines_);
    }
    for (const std::wstring& line : lines)
        ::SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(line.c_str()));
}

void COperationDialog::ClearStatusLines() {
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        pendingLines_.clear();
    }
    if (m_hWnd)
        ::SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_RESETCONTENT, 0, 0);
}

void COperationDialog::ShowResult(const wchar_t* text) {
    if (!open_ || !m_hWnd)
        return;
    FlushLines();
    resultShown_ = true;
    ::SetDlgItemTextW(m_hWnd, IDC_RESULT_TEXT, text ? text : L"");
    ::SetDlgItemTextW(m_hWnd, IDCANCEL, L"Close");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), TRUE);
}

void COperationDialog::Complete(const wchar_t* finalLine) {
    if (!open_ || !m_hWnd)
        return;
    FlushLines();
    if (finalLine)
        ::SendDlgItemMessageW(m_hWnd, IDC_STATUS_LIST, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(finalLine));
    ::SetTimer(m_hWnd, kCompleteTimer, kCompletePauseMs, nullptr);
}

void COperationDialog::End(INT_PTR result) {
    if (open_ && m_hWnd)
        EndDialog(result);
}

BOOL COperationDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        ::SetDlgItemTextW(hWnd, IDC_DEVICE_TEXT, deviceText_.c_str());
        FlushLines();
        if (!setup_.confirmFirst && control_) {
            started_ = true;
            ::PostMessageW(control_, setup_.startMessage, 0, 0);
        }
        lResult = TRUE;
        return TRUE;
    case WM_OBD_STATUS_LINE:
        FlushLines();
        lResult = 0;
        return TRUE;
    case WM_OBD_DIALOG_CLOSE:
        EndDialog(1);
        lResult = 0;
        return TRUE;
    case WM_TIMER:
        if (wParam == kCompleteTimer) {
            ::KillTimer(hWnd, kCompleteTimer);
            EndDialog(0);
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && setup_.confirmFirst && !started_ && control_) {
            started_ = true;
            ::EnableWindow(::GetDlgItem(hWnd, IDOK), FALSE);
            ::PostMessageW(control_, setup_.startMessage, 0, 0);
            lResult = 0;
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            // A shown result, or nothing started yet: Cancel just closes.
            if (resultShown_ || !started_ || !setup_.cancelMessage || !control_) {
                EndDialog(1);
            } else if (!canceling_ || !setup_.cancelingText) {
                // Said once: a second Cancel would ask the control again.
                if (setup_.cancelingText) {
                    canceling_ = true;
                    AddStatusLine(CWString(setup_.cancelingText).c_str());
                    ::EnableWindow(::GetDlgItem(hWnd, IDCANCEL), FALSE);
                }
                ::SendMessageW(control_, setup_.cancelMessage, 0, 0);
            }
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}
