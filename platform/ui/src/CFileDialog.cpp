/*
 * Runs the system's open and save dialogs behind a window object. The constructor fills the
 * OPENFILENAME structure, DoModal shows the dialog, and HookProc binds the object to the child
 * window that an Explorer-style dialog creates for its hook. While that child is bound, m_hWnd is
 * set: OnNotify turns the CDN_ notices into handler calls, and the path getters ask the live
 * dialog. After DoModal returns, m_hWnd is clear and the same getters read the buffer that m_ofn
 * points to.
 */
#include "kvui/CFileDialog.h"
#include "kvui/CWinApp.h"

#include <cderr.h>
#include <dlgs.h>

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : CCommonDialog(parent), m_bOpenFileDialog(openFileDialog), m_strFilter(filter),
      m_defExt(defExt) {
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = 64;
    // The hook and Explorer flags are forced whatever the caller passes: without them HookProc
    // would not run and no CDN_ notice would arrive.
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
    m_ofn.lpfnHook = &HookProc;
    m_ofn.lpstrDefExt = defExt ? static_cast<LPCTSTR>(m_defExt) : nullptr;
    // A name of MAX_PATH characters or more is cut, since lstrcpyn keeps room for the terminator.
    if (fileName)
        lstrcpyn(m_szFileName, fileName, MAX_PATH);
}

INT_PTR CFileDialog::DoModal() {
    // A bound window means the dialog is already running on the same m_ofn and buffers, so a
    // nested call is turned down.
    if (m_hWnd)
        return IDCANCEL;
    // '|' separates the filter's parts; the system wants '\0' and a double end.
    m_filterBuffer.clear();
    // "Text|*.txt" becomes "Text\0*.txt\0\0". The characters live in a member because the system
    // reads them through m_ofn for as long as the dialog is open.
    if (!m_strFilter.IsEmpty()) {
        for (int i = 0; i < m_strFilter.GetLength(); ++i) {
            TCHAR c = m_strFilter[i];
            m_filterBuffer.push_back(c == _T('|') ? _T('\0') : c);
        }
        m_filterBuffer.push_back(_T('\0'));
        m_filterBuffer.push_back(_T('\0'));
        m_ofn.lpstrFilter = m_filterBuffer.data();
    }
    m_ofn.hwndOwner = PreModal();
    // HookProc is a plain callback with no object of its own; it gets this pointer back from
    // lCustData.
    m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
    if (!m_ofn.hInstance && (m_ofn.Flags & OFN_ENABLETEMPLATE))
        m_ofn.hInstance = AfxGetResourceHandle();
    // Remembers whether the owner was enabled just before the call, so that an owner disabled for
    // some other reason is not enabled afterwards.
    bool reEnable = m_ofn.hwndOwner && ::IsWindowEnabled(m_ofn.hwndOwner);
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    if (reEnable)
        ::EnableWindow(m_ofn.hwndOwner, TRUE);
    // The child went with the system dialog; nothing stays bound.
    if (m_hWnd)
        Detach();
    return ok ? IDOK : IDCANCEL;
}

UINT_PTR CCommonDialog::BindInitDialog(CCommonDialog* self, HWND hWnd, WPARAM wParam,
                                       LPARAM lParam) {
    // TRUE lets the system set the default focus. SubclassWindow must come before
    // HandleInitDialog, whose code may need m_hWnd.
    if (!self || !self->SubclassWindow(hWnd))
        return TRUE;
    LRESULT result = TRUE;
    // Swallows every exception, because none may unwind through the system's dialog code that
    // called the hook.
    try {
        self->HandleInitDialog(wParam, lParam, &result);
    } catch (...) {
    }
    return static_cast<UINT_PTR>(result);
}

UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Zero hands the message on to the default processing. Once WM_INITDIALOG has bound the
    // window, later messages reach the object through the subclassing.
    if (msg != WM_INITDIALOG)
        return 0;
    auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
    auto* self = reinterpret_cast<CFileDialog*>(ofn->lCustData);
    return BindInitDialog(self, hWnd, wParam, lParam);
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The CDN_ notices come from the system dialog, which is the parent of the bound child;
    // notices from other controls go to the base class.
    if (!hdr || hdr->hwndFrom != ::GetParent(m_hWnd))
        return CCommonDialog::OnNotify(wParam, lParam, result);
    *result = 0;
    try {
        switch (hdr->code) {
        case CDN_INITDONE:
            // The system dialog is the child's parent; it opens over its owner.
            if (CWnd* dialog = CWnd::FromHandle(::GetParent(m_hWnd)))
                dialog->CenterWindow();
            OnInitDone();
            return TRUE;
        case CDN_SELCHANGE:
            OnFileNameChange();
            return TRUE;
        case CDN_FOLDERCHANGE:
            OnFolderChange();
            return TRUE;
        case CDN_TYPECHANGE:
            OnTypeChange();
            return TRUE;
        case CDN_FILEOK:
            // The system dialog reads the refusal from the child's DWLP_MSGRESULT.
            *result = OnFileNameOK() ? 1 : 0;
            return TRUE;
        case CDN_SHAREVIOLATION:
            *result = OnShareViolation(reinterpret_cast<OFNOTIFY*>(lParam)->pszFile);
            return TRUE;
        default:
            break;
        }
    } catch (CException&) {
        *result = hdr->code == CDN_FILEOK ? 1 : 0; // a failing check refuses
        return TRUE;
    }
    return CCommonDialog::OnNotify(wParam, lParam, result);
}

namespace {

// Asks twice: a call without a buffer returns the needed length, and the second call fills one.
// Zero or a negative answer means failure and gives an empty string.
CString AskParent(HWND child, UINT msg) {
    CString s;
    HWND dlg = ::GetParent(child);
    int n = static_cast<int>(::SendMessage(dlg, msg, 0, 0));
    if (n <= 0)
        return s;
    ::SendMessage(dlg, msg, static_cast<WPARAM>(n + 1),
                  reinterpret_cast<LPARAM>(s.GetBufferSetLength(n + 1)));
    s.ReleaseBuffer();
    return s;
}

} // namespace

CString CFileDialog::GetPathName() const {
    // Reads m_ofn.lpstrFile rather than m_szFileName, so a different buffer set in m_ofn is
    // respected.
    if (m_hWnd && (m_ofn.Flags & OFN_EXPLORER))
        return AskParent(m_hWnd, CDM_GETFILEPATH);
    return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    int slash = path.ReverseFind(_T('\\'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    // The last dot decides: "a.tar.gz" gives "gz" here and "a.tar" in GetFileTitle.
    int dot = name.ReverseFind(_T('.'));
    return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(_T('.'));
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
    if (m_hWnd)
        return AskParent(m_hWnd, CDM_GETFOLDERPATH);
    CString path = m_ofn.lpstrFile;
    int slash = path.ReverseFind(_T('\\'));
    return slash >= 0 ? path.Left(slash) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
    // A position is simply a pointer into the name buffer, so it is valid only while that buffer
    // stays unchanged.
    return m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    LPCTSTR at = reinterpret_cast<LPCTSTR>(pos);
    if (!at)
        return CString();
    LPCTSTR base = m_ofn.lpstrFile;
    // One name: the buffer holds the whole path.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || base[lstrlen(base) + 1] == 0) {
        pos = nullptr;
        return CString(base);
    }
    if (at == base)
        at += lstrlen(base) + 1; // the folder comes first, then the names
    CString path = base;
    path += _T('\\');
    path += at;
    // For "C:\dir\0a.txt\0b.txt\0\0" the first call starts at offset 7 and leaves pos at 13. The
    // second call finds an empty string at 19 and sets pos to null, which ends the loop.
    LPCTSTR next = at + lstrlen(at) + 1;
    pos = *next ? reinterpret_cast<POSITION>(const_cast<LPTSTR>(next)) : nullptr;
    return path;
}

void CFileDialog::SetControlText(int id, LPCTSTR text) {
    ::SendMessage(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id),
                  reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id) {
    ::SendMessage(::GetParent(m_hWnd), CDM_HIDECONTROL, static_cast<WPARAM>(id), 0);
}

void CFileDialog::SetDefExt(LPCTSTR ext) {
    m_defExt = ext;
    if (m_hWnd)
        ::SendMessage(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(ext));
}
