/*
 * Waits in a dialog from the resources until a done message brings the tester's value and result.
 * Run does this modally, while Create gives a window to a caller with its own message loop; both
 * set the owner first, because OnInit centres the dialog over it. The animation area gives way to
 * the bar at the first Progress call.
 */
#include "TesterProgressDlg.h"

#include "ControlWindows.h"
#include "LinkControllerIds.h"

#include <commctrl.h>

#include <vector>

namespace kvlink {

namespace {

// The clip lies beside the control's DLL; no deliverable ships one, and
// without it the animation area stays empty.
std::wstring ClipPath(HINSTANCE module) {
    std::vector<wchar_t> path(MAX_PATH, L'\0');
    DWORD n = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // 0 is a failure, and a length equal to the buffer size means that the path was cut off; both
    // give no clip.
    if (n == 0 || n >= path.size())
        return {};
    std::wstring p(path.data(), n);
    const size_t slash = p.find_last_of(L"\\/");
    // "C:\App\Link.dll" gives "C:\App\FileMove.avi"; a path with no slash gives the bare file
    // name.
    return (slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1)) +
           L"FileMove.avi";
}

} // namespace

CTesterProgressDlg::CTesterProgressDlg() : CDialogImpl(IDD_TESTER_PROGRESS) {}

INT_PTR CTesterProgressDlg::Run(HWND owner) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS};
    ::InitCommonControlsEx(&init);
    m_owner = owner;
    m_result = E_FAIL;
    m_value = 0;
    return DoModal(owner);
}

HWND CTesterProgressDlg::Create(HWND owner) {
    INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS | ICC_ANIMATE_CLASS};
    ::InitCommonControlsEx(&init);
    m_owner = owner;
    return CDialogImpl::Create(owner);
}

void CTesterProgressDlg::OnInit() {
    CentreOver(m_hWnd, m_owner);
    ::ShowWindow(Item(IDC_PROGRESS_BAR), SW_HIDE);
    HWND clip = Item(IDC_PROGRESS_ANIMATION);
    ::ShowWindow(clip, SW_SHOW);
    const std::wstring path = ClipPath(Resources());
    if (!path.empty())
        ::SendMessageW(clip, ACM_OPENW, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// Opening a null name makes the animation control close its clip and let go of the file; with no
// clip open it does no harm, so Progress may call this each time.
void CTesterProgressDlg::CloseClip() {
    HWND clip = Item(IDC_PROGRESS_ANIMATION);
    ::SendMessageW(clip, ACM_STOP, 0, 0);
    ::SendMessageW(clip, ACM_OPENW, 0, 0);
}

void CTesterProgressDlg::Progress(long total, long current) {
    if (!m_hWnd)
        return;
    CloseClip();
    ::ShowWindow(Item(IDC_PROGRESS_ANIMATION), SW_HIDE);
    HWND bar = Item(IDC_PROGRESS_BAR);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, total);
    ::SendMessageW(bar, PBM_SETPOS, current, 0);
    ::ShowWindow(bar, SW_SHOW);
}

void CTesterProgressDlg::SetText(const std::wstring& text) {
    if (m_hWnd)
        ::SetWindowTextW(Item(IDC_PROGRESS_TEXT), text.c_str());
}

BOOL CTesterProgressDlg::ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                                              LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case kDoneMessage:
    case kDoneMessage2:
        // Both values are stored before EndDialog, since the caller of Run reads them as soon as
        // the modal loop has ended.
        m_result = static_cast<HRESULT>(lParam);
        m_value = static_cast<long>(wParam);
        CloseClip();
        EndDialog(IDOK);
        if (m_owner)
            ::SetFocus(m_owner);
        lResult = 0;
        return TRUE;
    case WM_COMMAND:
        // Only the tester ends the wait: Escape and Enter do nothing.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace kvlink
