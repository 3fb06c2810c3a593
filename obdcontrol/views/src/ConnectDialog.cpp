#include "ConnectDialog.h"

#include "ViewIds.h"
#include "ViewIds.h"

#include "kvatlwin/Module.h"
#include "obdshared/CWString.h"

namespace obdcontrol {

namespace {

constexpr UINT kConnectTemplate = 212;
constexpr int kCancel = IDCANCEL;
constexpr int kUpperText = 363;
constexpr int kDeviceName = 248;
constexpr int kFirstLine = 249;
constexpr int kStatusLabel = 351;
constexpr int kIcon = 354;
constexpr int kAnimation = 355;
constexpr UINT kErrorIcon = 378;
constexpr UINT kConnectRequest = 1124;
constexpr UINT kCancelRequest = 1125;
constexpr UINT kCloseRequest = 1165;
// Queued status lines are waiting.
constexpr UINT kLinesQueued = WM_USER + 142;
constexpr UINT_PTR kCompleteTimer = 1;
constexpr UINT_PTR kFailureTimer = 2;
constexpr UINT kClose = 111;
constexpr UINT kTroubleshooting[CConnectDialog::kLineCount] = {598, 653, 599, 600, 601, 602, 603};

} // namespace

CConnectDialog::CConnectDialog() : kvatl::CDialogImpl(kConnectTemplate) {}

INT_PTR CConnectDialog::Run(HWND owner, HWND control) {
    control_ = control;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        pendingLines_.clear();
    }
    const INT_PTR result = DoModal(owner);
    open_ = false;
    if (errorIcon_) {
        ::DestroyIcon(errorIcon_);
        errorIcon_ = nullptr;
    }
    return result;
}

void CConnectDialog::AddStatusLine(const wchar_t* text) {
    if (!open_)
        return;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        pendingLines_.emplace_back(text ? text : L"");
    }
    if (HWND window = m_hWnd)
        ::PostMessageW(window, kLinesQueued, 0, 0);
}

void CConnectDialog::AddStatusLineId(UINT id) {
    AddStatusLine(CWString(id).c_str());
}

void CConnectDialog::FlushLines() {
    std::deque<std::wstring> lines;
    {
        std::lock_guard<std::mutex> guard(linesLock_);
        lines.swap(pendingLines_);
    }
    for (const std::wstring& line : lines)
        WriteLine(line);
}

void CConnectDialog::WriteLine(const std::wstring& text) {
    if (!m_hWnd)
        return;
    if (lineCount_ < kLineCount) {
        ::SetDlgItemTextW(m_hWnd, kFirstLine + lineCount_, text.c_str());
        ++lineCount_;
        return;
    }
    // Full: the lines move up; a line whose successor is empty keeps its text.
    for (int i = 0; i < kLineCount - 1; ++i) {
        wchar_t below[1024] = {};
        ::GetDlgItemTextW(m_hWnd, kFirstLine + i + 1, below, 1024);
        if (below[0])
            ::SetDlgItemTextW(m_hWnd, kFirstLine + i, below);
    }
    ::SetDlgItemTextW(m_hWnd, kFirstLine + kLineCount - 1, text.c_str());
}

void CConnectDialog::StopAnimation() {
    animation_.Stop();
    ::ShowWindow(::GetDlgItem(m_hWnd, kAnimation), SW_HIDE);
}

void CConnectDialog::ShowErrorIcon() {
    if (!errorIcon_)
        errorIcon_ = static_cast<HICON>(::LoadImageW(
            kvatl::ModuleInstance(), MAKEINTRESOURCEW(kErrorIcon), IMAGE_ICON, 0, 0, 0));
    HWND icon = ::GetDlgItem(m_hWnd, kIcon);
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(errorIcon_), 0);
    ::ShowWindow(icon, SW_SHOW);
}

void CConnectDialog::RestoreCursor() {
    if (cursorSaved_) {
        ::SetCursor(savedCursor_);
        cursorSaved_ = false;
        savedCursor_ = nullptr;
    }
}

void CConnectDialog::Finish(INT_PTR result) {
    RestoreCursor();
    ::KillTimer(m_hWnd, kCompleteTimer);
    ::KillTimer(m_hWnd, kFailureTimer);
    open_ = false;
    EndDialog(result);
}

void CConnectDialog::Complete(const wchar_t* finalLine) {
    if (!open_ || !m_hWnd || completing_)
        return;
    completing_ = true;
    FlushLines();
    WriteLine(finalLine ? finalLine : CWString(IDS_CONNECTED).c_str());
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kCancel), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kIcon), SW_SHOW);
    ::UpdateWindow(m_hWnd);
    ::SetTimer(m_hWnd, kCompleteTimer, kCompletePauseMs, nullptr);
}

void CConnectDialog::ShowFailure(const wchar_t* text) {
    if (!open_ || !m_hWnd || !connecting_ || completing_)
        return;
    FlushLines();
    const std::wstring reason = text ? text : L"";
    WriteLine(reason);
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kStatusLabel), SW_SHOW);
    ShowErrorIcon();
    // The troubleshooting list takes the status lines after the pause; the
    // reason stays readable above it.
    ::SetDlgItemTextW(m_hWnd, kUpperText, reason.c_str());
    connecting_ = false;
    ::SetTimer(m_hWnd, kFailureTimer, kFailurePauseMs, nullptr);
}

void CConnectDialog::ShowFailureId(UINT id) {
    ShowFailure(CWString(id).c_str());
}

void CConnectDialog::ShowTroubleshooting() {
    for (int i = 0; i < kLineCount; ++i)
        ::SetDlgItemTextW(m_hWnd, kFirstLine + i, CWString(kTroubleshooting[i]).c_str());
    HWND cancel = ::GetDlgItem(m_hWnd, kCancel);
    ::SetWindowTextW(cancel, CWString(kClose).c_str());
    ::EnableWindow(cancel, TRUE);
    RestoreCursor();
}

void CConnectDialog::ShowPlainFailure(UINT id) {
    if (!open_ || !m_hWnd || completing_)
        return;
    HWND upper = ::GetDlgItem(m_hWnd, kUpperText);
    ::SetWindowTextW(upper, CWString(id).c_str());
    RECT rc{};
    ::GetWindowRect(upper, &rc);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
    ::MoveWindow(upper, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top + 100, TRUE);
    ::ShowWindow(::GetDlgItem(m_hWnd, kDeviceName), SW_HIDE);
    for (int i = 0; i < kLineCount - 1; ++i)
        ::ShowWindow(::GetDlgItem(m_hWnd, kFirstLine + i), SW_HIDE);
    StopAnimation();
    ::ShowWindow(::GetDlgItem(m_hWnd, kStatusLabel), SW_HIDE);
    ShowErrorIcon();
    ::EnableWindow(::GetDlgItem(m_hWnd, kCancel), TRUE);
    RestoreCursor();
    connecting_ = false;
}

void CConnectDialog::ShowResult(const wchar_t* text) {
    const CWString noDevice(IDS_NO_DEVICE_SELECTED);
    if (text && !noDevice.empty() && noDevice == text)
        ShowPlainFailure(IDS_NO_DEVICE_SELECTED);
    else
        ShowFailure(text);
}

void CConnectDialog::End(INT_PTR result) {
    if (open_ && m_hWnd)
        Finish(result);
}

void CConnectDialog::OnInit() {
    open_ = true;
    ::SetDlgItemTextW(m_hWnd, kDeviceName, deviceText_.c_str());
    ::ShowWindow(::GetDlgItem(m_hWnd, kIcon), SW_HIDE);
    connecting_ = true;
    cancelled_ = false;
    completing_ = false;
    if (HWND strip = ::GetDlgItem(m_hWnd, kAnimation)) {
        animation_.SubclassWindow(strip);
        if (animation_.LoadResource(MAKEINTRESOURCEW(IDR_GIF_PROGRESS), L"GIF"))
            animation_.Play();
    }
    for (int i = 0; i < kLineCount; ++i)
        ::SetDlgItemTextW(m_hWnd, kFirstLine + i, L"");
    lineCount_ = 0;
    FlushLines();
    if (control_)
        ::PostMessageW(control_, kConnectRequest, 0, 0);
    savedCursor_ = ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_APPSTARTING)));
    cursorSaved_ = true;
}

void CConnectDialog::OnCancel() {
    if (completing_)
        return;
    if (connecting_) {
        if (cancelled_)
            return;
        if (control_)
            ::PostMessageW(control_, kCancelRequest, 0, 0);
        cancelled_ = true;
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        ::EnableWindow(::GetDlgItem(m_hWnd, kCancel), FALSE);
        animation_.Stop(); // its last frame stays visible
        return;
    }
    Finish(IDCANCEL);
}

BOOL CConnectDialog::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    lResult = 0;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case kLinesQueued:
        FlushLines();
        return TRUE;
    case kCloseRequest:
        Finish(IDOK);
        return TRUE;
    case WM_TIMER:
        if (wParam == kCompleteTimer) {
            Finish(0);
            return TRUE;
        }
        if (wParam == kFailureTimer) {
            ::KillTimer(hWnd, kFailureTimer);
            ShowTroubleshooting();
            return TRUE;
        }
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    case WM_SETCURSOR:
        if (!cursorSaved_)
            return FALSE;
        ::SetCursor(::LoadCursorW(
            nullptr, reinterpret_cast<LPCWSTR>(cancelled_ ? IDC_WAIT : IDC_APPSTARTING)));
        lResult = TRUE;
        return TRUE;
    case WM_DESTROY:
        animation_.Stop();
        if (animation_.m_hWnd)
            animation_.UnsubclassWindow();
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
