#include "kvatlwin/DialogImpl.h"

namespace kvatl {

INT_PTR CDialogImpl::DoModal(HWND parent, LPARAM initParam) {
    if (m_hWnd) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    SetPendingDialog(this);
    INT_PTR result = ::DialogBoxParamA(m_resources, MAKEINTRESOURCEA(m_templateId), parent,
                                       &StartDialogProc, initParam);
    SetPendingDialog(nullptr);
    return result;
}

HWND CDialogImpl::Create(HWND parent, LPARAM initParam) {
    if (m_hWnd) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    SetPendingDialog(this);
    HWND hWnd = ::CreateDialogParamA(m_resources, MAKEINTRESOURCEA(m_templateId), parent,
                                     &StartDialogProc, initParam);
    SetPendingDialog(nullptr);
    return hWnd;
}

} // namespace kvatl
