/*
 * Asks for a snaplist name and turns it into an .xml path directly inside a given folder. OnOk
 * passes the text to SnaplistFilePath, which refuses device names, reserved characters and paths
 * outside the folder, and then tries the path with CanWrite. m_path is set when both succeed; a
 * refused name also closes the dialog, with a result code of its own.
 */
#include "obdsnaplists/SaveSnaplistDlg.h"

#include "IdLists.h"
#include "obdsnaplists/SnaplistResourceIds.h"

#include <cwctype>

namespace obdcontrol {

namespace {

constexpr int kNameChars = 259;

bool IsDeviceName(std::wstring base) {
    // Windows opens the device whatever the extension or trailing spaces.
    base = base.substr(0, base.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
        if (EqualNoCase(base, device))
            return true;
    // COM1 to COM9 and LPT1 to LPT9 count as devices: com1.xml is cut to com1 and matches, while
    // COM0 and COM10 do not.
    if (base.size() == 4 && std::iswdigit(base[3]) && base[3] != L'0')
        return EqualNoCase(base.substr(0, 3), L"COM") || EqualNoCase(base.substr(0, 3), L"LPT");
    return false;
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // For a buffer that is too small the API returns the size it needs, so a length of MAX_PATH or
    // more means that full holds no path. The empty result makes SnaplistFilePath refuse the name.
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(full, length);
}

bool EndsInXml(const std::wstring& name) {
    // The size test comes first, as size() - 4 would wrap for shorter names.
    return name.size() >= 4 && EqualNoCase(name.substr(name.size() - 4), L".xml");
}

// Opens the file for writing and closes it at once; a file that was not
// there before is not left behind.
bool CanWrite(const std::wstring& path) {
    // OPEN_EXISTING leaves the contents of an existing file alone.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND)
        file = ::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(file);
    return true;
}

} // namespace

bool IsPlainSnaplistName(const std::wstring& name) {
    // Two dots in a row are refused anywhere in the name, so a..b fails too.
    if (name.empty() || name.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c))
            return false;
    // The file system drops trailing dots and spaces: the file would not be
    // the one named.
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return !IsDeviceName(name);
}

CWString SnaplistFilePath(const CWString& folder, const std::wstring& name) {
    if (!IsPlainSnaplistName(name) || folder.empty())
        return {};
    std::wstring base = folder;
    if (base.back() != L'\\' && base.back() != L'/')
        base += L'\\';
    // In C:\data the name run1 gives C:\data\run1.xml, while run1.XML keeps its own ending.
    const std::wstring path = base + name + (EndsInXml(name) ? L"" : L".xml");
    const std::wstring fullFolder = FullPath(base), fullPath = FullPath(path);
    // base ends in a separator, so C:\data2\x cannot pass as lying in C:\data. No further
    // separator may follow the folder part, which rules out subfolders.
    if (fullFolder.empty() || fullPath.size() <= fullFolder.size() ||
        !EqualNoCase(fullPath.substr(0, fullFolder.size()), fullFolder) ||
        fullPath.find_first_of(L"\\/", fullFolder.size()) != std::wstring::npos)
        return {};
    // The joined path is returned, not the expanded one, so a relative folder stays relative.
    return CWString(path);
}

CSaveSnaplistDlg::CSaveSnaplistDlg(const CWString& folder, const CWString& initialName)
    : CDialogImpl(IDD_SAVE_SNAPLIST), m_folder(folder), m_initialName(initialName) {}

INT_PTR CSaveSnaplistDlg::OnOk() {
    wchar_t text[kNameChars + 1] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_SNAPLIST_NAME, text, kNameChars + 1);
    const CWString path = SnaplistFilePath(m_folder, text);
    if (path.empty() || !CanWrite(path))
        return kSaveSnaplistRefused;
    m_path = path;
    return kSaveSnaplistOk;
}

BOOL CSaveSnaplistDlg::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId != 0)
        return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        HWND edit = ::GetDlgItem(hWnd, IDC_SNAPLIST_NAME);
        ::SetWindowTextW(edit, m_initialName.c_str());
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        ::SetFocus(edit);
        // The focus is set here.
        lResult = FALSE;
        return TRUE;
    }
    case WM_GETDLGCODE:
        lResult = DLGC_WANTALLKEYS;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(OnOk());
        } else if (LOWORD(wParam) == IDCANCEL) {
            m_path.clear();
            EndDialog(kSaveSnaplistCancel);
        } else {
            return FALSE;
        }
        lResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace obdcontrol
