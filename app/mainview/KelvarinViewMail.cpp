// E-mail of the selected diagnostic records and of the whole event file
// through the system's simple MAPI, loaded when a message is sent.
#include "KelvarinView.h"

#include "KelvarinSettings.h"
#include "SetupOptionsDlg.h"
#include "areas/kelvarin_ids.h"

#include "kvcom/UniqueHandle.h"

#include <mapi.h>

#include <array>

namespace {

// Pairs a MAPI result code with the string shown for it. SendMail searches the table from the top,
// and a code without an entry gets the general AFX_IDP_FAILED_MAPI_SEND text.
struct MapiText {
    ULONG result;
    UINT text;
};
constexpr MapiText kMapiTexts[] = {
    {MAPI_E_LOGIN_FAILURE, IDS_MAPI_LOGIN_FAILURE},
    {MAPI_E_INSUFFICIENT_MEMORY, IDS_MAPI_INSUFFICIENT_MEMORY},
    {MAPI_E_TOO_MANY_FILES, IDS_MAPI_TOO_MANY_FILES},
    {MAPI_E_TOO_MANY_RECIPIENTS, IDS_MAPI_TOO_MANY_RECIPIENTS},
    {MAPI_E_ATTACHMENT_NOT_FOUND, IDS_MAPI_ATTACHMENT_NOT_FOUND},
    {MAPI_E_ATTACHMENT_OPEN_FAILURE, IDS_MAPI_ATTACHMENT_OPEN_FAILURE},
    {MAPI_E_UNKNOWN_RECIPIENT, IDS_MAPI_UNKNOWN_RECIPIENT},
    {MAPI_E_BAD_RECIPTYPE, IDS_MAPI_BAD_RECIPTYPE},
    {MAPI_E_TEXT_TOO_LARGE, IDS_MAPI_TEXT_TOO_LARGE},
    {MAPI_E_AMBIGUOUS_RECIPIENT, IDS_MAPI_AMBIGUOUS_RECIPIENT},
    {MAPI_E_INVALID_RECIPS, IDS_MAPI_INVALID_RECIPS},
};

// The program's folder, then the system's: never the current folder, where
// a document may have been opened from.
HMODULE LoadMapi() {
    constexpr DWORD kSafeSearch =
        LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    HMODULE module = ::LoadLibraryExA("MAPI32.DLL", nullptr, kSafeSearch);
    // ERROR_INVALID_PARAMETER is how a system that doesn't know the search flags answers. For
    // other errors, such as a library that isn't there, null is returned and the fallback below
    // isn't tried.
    if (module || ::GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    // A system without those search flags: the system folder's library by
    // its full path.
    char folder[MAX_PATH] = {};
    UINT n = ::GetSystemDirectoryA(folder, MAX_PATH);
    // The 12 covers the 11 characters of "\MAPI32.DLL" and the terminator. A folder of 247
    // characters gives 247 + 11 + 1 = 259, which still fits in MAX_PATH; one of 248 is refused.
    if (n == 0 || n >= MAX_PATH - 12)
        return nullptr;
    return ::LoadLibraryA((CString(folder) + _T("\\MAPI32.DLL")));
}

// Text without a backslash comes back whole; "C:\a\b.txt" gives "b.txt".
CString FileNameOf(const CString& path) {
    int slash = path.ReverseFind(_T('\\'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so in
// both cases the path comes back unchanged. Callers can't rely on an absolute result.
CString FullPath(const CString& path) {
    char full[MAX_PATH] = {};
    DWORD n = ::GetFullPathNameA(path, MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? CString(full) : path;
}

// TRUE for a file inside the temporary folder, where the record attachments
// are written for the message.
bool IsInTemporaryFolder(const CString& path) {
    char temp[MAX_PATH] = {};
    DWORD n = ::GetTempPathA(MAX_PATH, temp);
    if (n == 0 || n >= MAX_PATH)
        return false;
    CString folder = FullPath(temp);
    if (folder.IsEmpty())
        return false;
    // The closing backslash makes the prefix test stop at a folder boundary. Without it
    // "C:\Temp2\a.txt" would count as lying inside "C:\Temp".
    if (folder[folder.GetLength() - 1] != _T('\\'))
        folder += _T("\\");
    CString file = FullPath(path);
    // The folder itself isn't accepted, as the file must be longer. The ".." test matters when
    // FullPath couldn't resolve the path and gave it back as it was; it also turns away a name
    // such as "a..b", which is then kept on disk.
    return file.GetLength() > folder.GetLength() &&
           file.Left(folder.GetLength()).CompareNoCase(folder) == 0 &&
           file.Mid(folder.GetLength()).Find(_T("..")) < 0;
}

} // namespace

// Loads MAPI, checks the paths, builds the message and shows it to the user. Errors are reported
// here and nothing is returned, so callers can't tell whether the message went out.
void CKelvarinView::SendMail(const std::vector<CString>& attachments, const CString& subject,
                             const CString& body) {
    const kvcom::unique_hmodule library(LoadMapi()); // freed on every way out
    if (!library) {
        AfxMessageBox(AFX_IDP_FAILED_MAPI_LOAD, MB_ICONWARNING);
        return;
    }
    auto send = reinterpret_cast<LPMAPISENDMAIL>(::GetProcAddress(library.get(), "MAPISendMail"));
    if (!send) {
        AfxMessageBox(AFX_IDP_INVALID_MAPI_DLL);
        return;
    }
    // A path cut to fit would name another file.
    for (const CString& path : attachments) {
        // A path of 259 characters still fits with its terminator; one of 260 doesn't.
        if (path.GetLength() >= MAX_PATH) {
            AfxMessageBox(IDS_MAIL_PATH_TOO_LONG, MB_ICONWARNING);
            return;
        }
    }
    BeginWaitCursor();
    // The file descriptors point into these buffers. They get their full size here and aren't
    // resized afterwards, so the pointers stay valid until the send call returns.
    std::vector<std::array<char, MAX_PATH>> paths(attachments.size()), names(attachments.size());
    std::vector<MapiFileDesc> files(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i) {
        lstrcpynA(paths[i].data(), attachments[i], MAX_PATH);
        lstrcpynA(names[i].data(), FileNameOf(attachments[i]), MAX_PATH);
        files[i] = MapiFileDesc{};
        // The value -1 tells MAPI that the attachment has no set position in the message text.
        files[i].nPosition = static_cast<ULONG>(-1);
        files[i].lpszPathName = paths[i].data();
        files[i].lpszFileName = names[i].data();
    }
    CString address;
    if (auto* source = dynamic_cast<IRepairOrderDocument*>(GetDocument()))
        address = source->GetEmailAddress();
    // The recipient points into this string and into address, so both must live until the send
    // call is done.
    CString smtp = _T("SMTP:") + address;
    MapiRecipDesc recipient{};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = const_cast<LPSTR>(static_cast<LPCSTR>(address));
    recipient.lpszAddress = const_cast<LPSTR>(static_cast<LPCSTR>(smtp));

    MapiMessage message{};
    message.lpszSubject = const_cast<LPSTR>(static_cast<LPCSTR>(subject));
    message.lpszNoteText = const_cast<LPSTR>(static_cast<LPCSTR>(body));
    // Without an address the message goes out with no recipient, and the user enters one in the
    // window that MAPI_DIALOG opens.
    message.nRecipCount = address.IsEmpty() ? 0 : 1;
    message.lpRecips = address.IsEmpty() ? nullptr : &recipient;
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();

    ULONG result = send(0, 0, &message, MAPI_DIALOG, 0);
    EndWaitCursor();
    // A user who closes the message window without sending has made a choice, so no error is
    // shown.
    if (result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT)
        return;
    for (const MapiText& t : kMapiTexts) {
        if (t.result == result) {
            AfxMessageBox(t.text, MB_ICONWARNING);
            return;
        }
    }
    AfxMessageBox(AFX_IDP_FAILED_MAPI_SEND);
}

void CKelvarinView::OnSendRecord() {
    if (SelectedKind() != kPageDiagnostics || !m_pDiagnosticsPage)
        return;
    CKelvarinSettings* settings = m_pSettings ? m_pSettings : GetAppSettings();
    // Missing settings count as switched on, here and for the notes below.
    if (!settings || settings->IsSettingEnabled("Email Setup Dlg Prompt")) {
        // What the message holds is asked for first, on the e-mail page alone.
        CSetupOptionsDlg options(this);
        options.SetSinglePage(IDD_KV_OPTIONS_EMAIL);
        if (options.DoModal() != IDOK)
            return;
    }
    // The names are asked for after the options page, so a cancel there leaves no attachments to
    // release.
    std::vector<CString> attachments = m_pDiagnosticsPage->GetSelectedRecordNames();
    CString subject, body;
    subject.LoadString(IDS_MAIL_SUBJECT_RECORD);
    if (m_pROViewerPage)
        m_pROViewerPage->AppendSectionsText(body);
    CString note = m_pDiagnosticsPage->GetNoteText();
    if ((!settings || settings->IsSettingEnabled("Email Record Notes")) && !note.IsEmpty()) {
        CString rule, caption;
        rule.LoadString(IDS_MAIL_NOTE_RULE);
        caption.LoadString(IDS_MAIL_RECORD_NOTE);
        body += rule + _T("\n") + caption + _T("\n") + rule + _T("\n") + note + _T("\n");
    }
    SendMail(attachments, subject, body);
    // The record files written for the message go; anything else the page
    // named (a record kept elsewhere) stays where it is.
    for (const CString& path : attachments)
        if (IsInTemporaryFolder(path) && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            ::DeleteFileA(path);
    // Runs after a failed or cancelled message too, since SendMail comes back normally in those
    // cases.
    m_pDiagnosticsPage->ReleaseAttachments();
}

void CKelvarinView::OnSendFile() {
    CommitROViewer();
    CDocument* doc = GetDocument();
    if (!doc)
        return;
    CString path = doc->GetPathName();
    if (path.IsEmpty())
        return;
    // Answering No sends the file as it was last saved, without the changes. A save that fails
    // ends the command, so an older file isn't sent in its place.
    if (doc->IsModified()) {
        int answer = AfxMessageBox(IDS_MAIL_SAVE_BEFORE_SENDING, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES && !doc->OnSaveDocument(path))
            return;
    }
    CString subject;
    subject.LoadString(IDS_MAIL_SUBJECT_FILE);
    subject += _T(" ") + FileNameOf(path);
    CRect client;
    GetClientRect(&client);
    ::SetCursorPos(client.Width(), client.Height());
    SendMail({path}, subject, CString());
}
