// The analyzer's information and the snapshot upload run of the control.
#include "CommCtrl.h"

#include "AnalyzerIds.h"
#include "ErrorMessage.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"

#include <oleauto.h>

namespace kvanalyzer {
namespace {

constexpr UINT kUploadErrorCaption = IDS_UPLOAD_ERROR;
constexpr UINT kNotEnoughMemory = IDS_NOT_ENOUGH_MEMORY, kFileNotPresent = IDS_FILE_NOT_PRESENT;

DATE LocalNow() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

} // namespace

// The extra reference keeps the control alive if a sink releases it during the call. A null arg
// fires the event without arguments.
void CCommCtrl::FireUpload(DISPID id, const VARIANT* arg) {
    AddRef();
    point(0).fire(id, arg, arg ? 1 : 0);
    Release();
}

void CCommCtrl::OnTesterInfo(WPARAM code, LPARAM report) {
    if (!m_testerInfoRequested)
        return;
    // Cleared before any dialog opens: a modal dialog pumps messages, and a second report would
    // otherwise open another one on top. ShowTesterInfo also reads it to see that the report was
    // handled.
    m_testerInfoRequested = false;
    switch (report) {
    case kInfoDone: {
        TesterInfoRecord record;
        // A "done" report can still find no usable record in the store, which is then shown like
        // an unreadable reply.
        if (m_testerInfo.Get(record)) {
            CTesterInfoDialog dialog(record);
            dialog.DoModal(m_hWnd);
        } else {
            ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, IDS_RESPONSE_CAPTION, 0);
        }
        return;
    }
    case kInfoNotReadable:
        ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, IDS_RESPONSE_CAPTION, 0);
        return;
    case kInfoAnalyzerError:
        ShowErrorMessage(m_hWnd, IDS_TESTER_ERROR_CODE, IDS_RESPONSE_CAPTION,
                         static_cast<std::uint32_t>(code));
        return;
    case kInfoNoReply:
        // Silence or an unsent request ends the link, and it is closed before the message box so
        // that the display is right behind it. An error code or an unreadable reply leaves the
        // link up.
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_NO_RESPONSE, IDS_RESPONSE_CAPTION, 0);
        return;
    default: // not sent
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_COMMUNICATION_FAILURE, IDS_RESPONSE_CAPTION,
                         static_cast<std::uint32_t>(code));
        return;
    }
}

void CCommCtrl::OnFileList(WPARAM code, LPARAM report) {
    if (!m_fileListRequested)
        return;
    m_fileListRequested = false;
    switch (report) {
    case kListComplete: {
        // The list is copied out and the store cleared before the dialog opens, so the dialog
        // works on its own copy and the next request starts from an empty store.
        std::vector<SnapshotEntry> entries;
        const bool valid = m_fileList.GetList(entries);
        m_fileList.Clear();
        if (RunSnapshotSelection(m_hWnd, entries, valid) == IDOK)
            RunUpload(entries);
        return;
    }
    case kListAnalyzerError:
        ShowAnalyzerStatus(m_hWnd, code, IDS_RESPONSE_CAPTION);
        return;
    case kListNotReadable:
        ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, IDS_RESPONSE_CAPTION, 0);
        return;
    case kListNoReply:
        Disconnect();
        ShowErrorMessage(m_hWnd, IDS_NO_RESPONSE, kUploadErrorCaption, 0);
        return;
    default:
        // The list could not be had (refused, not sent, link not usable):
        // the wait ends and the user is told the exchange failed.
        ShowErrorMessage(m_hWnd, IDS_COMMUNICATION_FAILURE, IDS_RESPONSE_CAPTION,
                         static_cast<std::uint32_t>(code));
        return;
    }
}

// Live updates are switched off first because the decoded files appear in the same view. They are
// switched on again when the dialog is left without IDOK and for kinds 0 and 1; the remaining
// kinds disconnect.
void CCommCtrl::RunUpload(std::vector<SnapshotEntry>& entries) {
    if (HWND io = IoWindow())
        ::PostMessageW(io, LM_LIVE_OFF, 0, 0);
    m_uploading = true;
    FireUpload(EAEV_OnBitmapUploadBegin, nullptr);
    CUploadImagesDialog dialog(entries, m_targets, this);
    m_uploadDialog = &dialog;
    const INT_PTR ended = dialog.DoModal(m_hWnd);
    m_uploadDialog = nullptr;
    // Stays -1 when the dialog ends with anything but IDOK, and then no completion event is fired.
    // Otherwise it is the number the host receives: kind 1 with status 3 shows the "file not
    // present" text and reports 1, while a kind outside 0 to 3 reports 4.
    long result = -1;
    if (ended == IDOK) {
        const LPARAM kind = dialog.Kind();
        const WPARAM status = dialog.Code();
        switch (kind) {
        case 0:
            if (HWND io = IoWindow())
                ::PostMessageW(io, LM_LIVE_ON, 0, 0);
            result = 0;
            break;
        case 1:
            if (HWND io = IoWindow())
                ::PostMessageW(io, LM_LIVE_ON, 0, 0);
            if (status == 1)
                ShowErrorMessage(m_hWnd, kNotEnoughMemory, kUploadErrorCaption, 0);
            else if (status == 3)
                ShowErrorMessage(m_hWnd, kFileNotPresent, kUploadErrorCaption, 0);
            else
                ShowAnalyzerStatus(m_hWnd, status, kUploadErrorCaption);
            result = 1;
            break;
        case 2:
            Disconnect();
            ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, kUploadErrorCaption,
                             static_cast<std::uint32_t>(status));
            result = 2;
            break;
        case 3:
            Disconnect();
            ShowErrorMessage(m_hWnd, IDS_RESPONSE_NOT_VALID, kUploadErrorCaption, 0);
            result = 3;
            break;
        default:
            Disconnect();
            ShowErrorMessage(m_hWnd, IDS_NO_RESPONSE, kUploadErrorCaption, 0);
            result = 4;
            break;
        }
    } else if (HWND io = IoWindow()) {
        ::PostMessageW(io, LM_LIVE_ON, 0, 0);
    }
    if (result >= 0) {
        VARIANT arg;
        arg.vt = VT_I4;
        arg.lVal = result;
        FireUpload(EAEV_OnAllUploadsComplete, &arg);
    }
    // Reset after the completion event, so a sink that saves or queries the record in that event
    // still gets the upload's type, time and notes.
    m_state.SetCaptureTime(0);
    m_uploading = false;
    m_notes.clear();
}

void CCommCtrl::OnFileDecoded(const SnapshotEntry& entry, const std::wstring& notes) {
    if (m_view)
        m_view->Repaint();
    // Time and notes are set before the event, so a host that saves the record from its handler
    // gets the values of this very file.
    m_state.SetCaptureTime(LocalNow());
    m_notes = notes;
    // name owns the string and arg merely borrows it, so arg is not cleared, and a sink that wants
    // to keep the name must copy it.
    kvcom::unique_bstr name(entry.fileName.c_str());
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = name.get();
    FireUpload(EAEV_OnBitmapUploadComplete, &arg);
}

} // namespace kvanalyzer
