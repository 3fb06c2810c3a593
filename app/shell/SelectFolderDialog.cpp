#include "SelectFolderDialog.h"

#include "areas/mainview_ids.h"

#include <dlgs.h>

extern "C" BOOL WINAPI MakeSureDirectoryPathExists(PCSTR dirPath);

namespace {

// Kept on the picker's window: the object it belongs to and its window
// procedure before ours.
const TCHAR kPickerObject[] = _T("KvFolderPickerObject");
const TCHAR kPickerOldProc[] = _T("KvFolderPickerOldProc");

CRect ChildRect(HWND dlg, int id) {
    CRect r;
    HWND child = ::GetDlgItem(dlg, id);
    if (!child)
        return r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// "X:\..." only: a relative folder would be taken from whatever the current
// folder happens to be.
bool IsAbsoluteFolder(const CString& folder) {
    return folder.GetLength() >= 3 && ::IsCharAlpha(folder[0]) && folder[1] == _T(':') &&
           folder[2] == _T('\\');
}

bool FolderExists(const CString& folder) {
    DWORD attributes = ::GetFileAttributes(folder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString LoadText(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

BOOL KvMakeSureDirectoryPathExists(LPCSTR path) {
    return path && *path && ::MakeSureDirectoryPathExists(path);
}

CSelectFolderDialog::CSelectFolderDialog(BOOL modeFlag, LPCTSTR initialFolder, DWORD flags,
                                         LPCTSTR filter, CWnd* parent)
    : CFileDialog(TRUE, nullptr, modeFlag ? (filter && *filter ? nullptr : _T("*.*")) : _T("*..*"),
                  flags, filter, parent),
      m_bModeFlag(modeFlag), m_initialFolder(initialFolder) {
    m_title.LoadString(IDS_SELECT_FOLDER_TITLE);
    m_ofn.lpstrTitle = m_title;
    if (!m_initialFolder.IsEmpty())
        m_ofn.lpstrInitialDir = m_initialFolder;
}

CSelectFolderDialog::~CSelectFolderDialog() {
    if (m_folderEdit.m_hWnd)
        m_folderEdit.DestroyWindow();
    if (HWND dlg = m_hWnd ? Picker() : nullptr)
        if (::GetProp(dlg, kPickerObject) == this)
            ::RemoveProp(dlg, kPickerObject);
}

void CSelectFolderDialog::OnInitDone() {
    HWND dlg = Picker();
    ::SetProp(dlg, kPickerObject, this);
    ::SetProp(dlg, kPickerOldProc, reinterpret_cast<HANDLE>(::GetWindowLongPtr(dlg, GWLP_WNDPROC)));
    ::SetWindowLongPtr(dlg, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PickerProc));

    // OK goes to the left of Cancel, on its line.
    CRect ok = ChildRect(dlg, IDOK), cancel = ChildRect(dlg, IDCANCEL);
    ::SetWindowPos(::GetDlgItem(dlg, IDOK), nullptr, cancel.left - 4 - ok.Width(), cancel.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    ::SetDlgItemText(dlg, IDOK, LoadText(IDS_FOLDER_SELECT_BUTTON));
    ::SetWindowText(dlg, m_title);

    // The list ends above the buttons; the name row gives way to the folder box.
    CRect list = ChildRect(dlg, lst1);
    ::SetWindowPos(::GetDlgItem(dlg, lst1), nullptr, 0, 0, list.Width(), cancel.top - 20 - list.top,
                   SWP_NOMOVE | SWP_NOZORDER);
    m_typeCombo = ::GetDlgItem(dlg, cmb1);
    // The name box is an edit in older layouts and a combo box in newer ones.
    m_nameEdit = ::GetDlgItem(dlg, edt1);
    for (int id : {stc3, cmb1, edt1, cmb13})
        if (HWND h = ::GetDlgItem(dlg, id))
            ::ShowWindow(h, SW_HIDE);
    ::SetDlgItemText(dlg, stc2, LoadText(IDS_FOLDER_CURRENT));

    CRect place = ChildRect(dlg, cmb1);
    place.right -= 80;
    CString folder = m_initialFolder.IsEmpty() ? GetFolderPath() : m_initialFolder;
    if (m_folderEdit.CreateEx(WS_EX_CLIENTEDGE, _T("EDIT"), folder,
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, place,
                              CWnd::FromHandle(dlg), IDC_SELECT_FOLDER_EDIT)) {
        HWND nameBox = m_nameEdit ? m_nameEdit : ::GetDlgItem(dlg, cmb13);
        HFONT font =
            reinterpret_cast<HFONT>(::SendMessage(nameBox ? nameBox : dlg, WM_GETFONT, 0, 0));
        m_folderEdit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (HWND listWnd = ::GetDlgItem(dlg, lst1))
            ::SetWindowPos(m_folderEdit.m_hWnd, listWnd, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    // Centred on the screen's work area.
    CRect me, work;
    ::GetWindowRect(dlg, &me);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    ::SetWindowPos(dlg, nullptr, work.left + (work.Width() - me.Width()) / 2,
                   work.top + (work.Height() - me.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CSelectFolderDialog::OnFolderChange() {
    if (m_folderEdit.m_hWnd)
        m_folderEdit.SetWindowText(GetFolderPath());
}

void CSelectFolderDialog::PlaceFolderEdit() {
    if (!m_folderEdit.m_hWnd || !m_typeCombo)
        return;
    CRect place = ChildRect(Picker(), cmb1);
    place.right -= 80;
    ::SetWindowPos(m_folderEdit.m_hWnd, nullptr, place.left, place.top, place.Width(),
                   place.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
}

bool CSelectFolderDialog::AcceptFolder() {
    CString folder;
    if (m_folderEdit.m_hWnd)
        m_folderEdit.GetWindowText(folder);
    if (folder.IsEmpty())
        folder = GetFolderPath();
    if (folder.Find(_T("\\\\")) >= 0 || !IsAbsoluteFolder(folder)) {
        AfxMessageBox(LoadText(IDS_FOLDER_NOT_VALID), MB_OK | MB_ICONERROR);
        return false;
    }
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == _T('\\'))
        folder = folder.Left(folder.GetLength() - 1);
    if (!FolderExists(folder)) {
        CString question = folder + _T("\n\n") + LoadText(IDS_FOLDER_CREATE_PROMPT);
        // No: nothing chosen yet, the picker stays open.
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        KvMakeSureDirectoryPathExists(folder + _T("\\"));
        if (!FolderExists(folder)) {
            AfxMessageBox(LoadText(IDS_FOLDER_NOT_CREATED) + _T("\n") + folder,
                          MB_OK | MB_ICONERROR);
            return false;
        }
    }
    m_selectedFolder = folder + _T("\\");
    return true;
}

LRESULT CALLBACK CSelectFolderDialog::PickerProc(HWND hWnd, UINT msg, WPARAM wParam,
                                                 LPARAM lParam) {
    auto old = reinterpret_cast<WNDPROC>(::GetProp(hWnd, kPickerOldProc));
    auto* self = static_cast<CSelectFolderDialog*>(::GetProp(hWnd, kPickerObject));
    if (!old)
        return ::DefWindowProc(hWnd, msg, wParam, lParam);
    try {
        if (self && msg == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0) {
            if (self->AcceptFolder())
                ::EndDialog(hWnd, IDOK);
            return 0;
        }
        if (self && msg == WM_SIZE) {
            LRESULT r = ::CallWindowProc(old, hWnd, msg, wParam, lParam);
            self->PlaceFolderEdit();
            return r;
        }
        if (msg == WM_NCDESTROY) {
            // The dialog goes: its own procedure comes back.
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
            ::RemoveProp(hWnd, kPickerObject);
            ::RemoveProp(hWnd, kPickerOldProc);
        }
    } catch (...) {
        return 0;
    }
    return ::CallWindowProc(old, hWnd, msg, wParam, lParam);
}
