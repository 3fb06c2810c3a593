// The two dialogs of the connection flow: Connecting... (204), shown while
// a connect takes longer than the control's wait, which closes itself when
// the link's result arrives; and Communication Error (205), the failure's
// text with its code, offering Reconnect or Cancel.
#pragma once

#include "AnalyzerLinkTargets.h"

#include "kvatlwin/DialogImpl.h"

#include <string>

namespace kvanalyzer {

class CConnectingDialog : public kvatl::CDialogImpl {
public:
    // The dialog is the link's target for the connect result while it shows.
    explicit CConnectingDialog(AnalyzerLinkTargets& targets);
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;
    // IDOK: the link answered with this result; IDCANCEL: the user cancelled.
    HRESULT Result() const { return m_result; }

private:
    AnalyzerLinkTargets& m_targets;
    HRESULT m_result = E_FAIL;
};

class CCommErrorDialog : public kvatl::CDialogImpl {
public:
    // Reconnect ends the dialog with IDC_COMM_ERROR_RECONNECT, Cancel with IDCANCEL.
    explicit CCommErrorDialog(std::wstring text);
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override;

private:
    std::wstring m_text;
};

} // namespace kvanalyzer
