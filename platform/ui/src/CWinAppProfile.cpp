#include "kvui/CWinApp.h"
#include "kvui/CDocTemplate.h"
#include "kvui/CWnd.h"

#include "kvcom/UniqueHandle.h"

#include <vector>

namespace {

CString ReadRegString(HKEY key, LPCTSTR name, bool& found) {
    found = false;
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueEx(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString();
    std::vector<BYTE> buf(bytes + sizeof(TCHAR) * 2);
    if (::RegQueryValueEx(key, name, nullptr, &type, buf.data(), &bytes) != ERROR_SUCCESS)
        return CString();
    found = true;
    return CString(reinterpret_cast<LPCTSTR>(buf.data()),
                   static_cast<int>(lstrlen(reinterpret_cast<LPCTSTR>(buf.data()))));
}

BOOL WriteRegString(HKEY key, LPCTSTR name, LPCTSTR value) {
    return ::RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>((lstrlen(value) + 1) * sizeof(TCHAR))) ==
           ERROR_SUCCESS;
}

} // namespace

void CWinApp::SetRegistryKey(LPCTSTR key) {
    m_registryKey = key ? key : _T("");
    m_pszRegistryKey = m_registryKey;
    // Under a registry key the profile is named after the application.
    m_profileName = m_pszAppName ? m_pszAppName : _T("");
    if (m_profileName.IsEmpty())
        m_profileName = m_exeName;
    m_pszProfileName = m_profileName;
}

void CWinApp::SetRegistryKey(UINT keyId) {
    CString key;
    key.LoadString(keyId);
    SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey() {
    if (!m_pszRegistryKey || !*m_pszRegistryKey)
        return nullptr;
    CString path;
    path.Format(_T("Software\\%s\\%s"), m_pszRegistryKey, m_pszProfileName);
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY CWinApp::GetSectionKey(LPCTSTR section) {
    kvcom::unique_hkey app(GetAppRegistryKey());
    if (!app.get() || !section)
        return nullptr;
    HKEY key = nullptr;
    if (::RegCreateKeyEx(app.get(), section, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    if (m_pszRegistryKey && *m_pszRegistryKey) {
        kvcom::unique_hkey key(GetSectionKey(section));
        DWORD value = 0, type = 0, bytes = sizeof(value);
        if (!key.get() ||
            ::RegQueryValueEx(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                              &bytes) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return static_cast<UINT>(defaultValue);
        return value;
    }
    return ::GetPrivateProfileInt(section, entry, defaultValue, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    if (m_pszRegistryKey && *m_pszRegistryKey) {
        kvcom::unique_hkey key(GetSectionKey(section));
        DWORD v = static_cast<DWORD>(value);
        return key.get() &&
               ::RegSetValueEx(key.get(), entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                               sizeof(v)) == ERROR_SUCCESS;
    }
    CString text;
    text.Format(_T("%d"), value);
    return ::WritePrivateProfileString(section, entry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    CString fallback = defaultValue ? defaultValue : _T("");
    if (m_pszRegistryKey && *m_pszRegistryKey) {
        kvcom::unique_hkey key(GetSectionKey(section));
        if (!key.get())
            return fallback;
        bool found = false;
        CString value = ReadRegString(key.get(), entry, found);
        return found ? value : fallback;
    }
    TCHAR buf[4096];
    ::GetPrivateProfileString(section, entry, fallback, buf, 4096, m_pszProfileName);
    return CString(buf);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    if (m_pszRegistryKey && *m_pszRegistryKey) {
        if (!entry) {
            kvcom::unique_hkey app(GetAppRegistryKey());
            return app.get() && ::RegDeleteKey(app.get(), section) == ERROR_SUCCESS;
        }
        kvcom::unique_hkey key(GetSectionKey(section));
        if (!key.get())
            return FALSE;
        if (!value)
            return ::RegDeleteValue(key.get(), entry) == ERROR_SUCCESS;
        return WriteRegString(key.get(), entry, value);
    }
    return ::WritePrivateProfileString(section, entry, value, m_pszProfileName);
}

BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, CByteArray& data) {
    data.RemoveAll();
    kvcom::unique_hkey key(GetSectionKey(section));
    DWORD type = 0, size = 0;
    if (!key.get() ||
        ::RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return FALSE;
    data.SetSize(size);
    if (size && ::RegQueryValueEx(key.get(), entry, nullptr, &type, data.GetData(), &size) !=
                    ERROR_SUCCESS) {
        data.RemoveAll();
        return FALSE;
    }
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) {
    kvcom::unique_hkey key(GetSectionKey(section));
    return key.get() &&
           ::RegSetValueEx(key.get(), entry, 0, REG_BINARY, data, bytes) == ERROR_SUCCESS;
}

// --- recent files

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_start(start), m_section(section), m_entryFormat(entryFormat), m_size(size) {}

void CRecentFileList::Add(LPCTSTR path) {
    if (!path || !*path)
        return;
    TCHAR full[MAX_PATH];
    if (!AfxFullPath(full, path))
        lstrcpyn(full, path, MAX_PATH);
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i].CompareNoCase(full) == 0) {
            m_names.erase(m_names.begin() + static_cast<long>(i));
            break;
        }
    m_names.insert(m_names.begin(), CString(full));
    if (static_cast<int>(m_names.size()) > m_size)
        m_names.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount())
        m_names.erase(m_names.begin() + index);
}

void CRecentFileList::ReadList() {
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_size; ++i) {
        CString entry;
        entry.Format(m_entryFormat, i + 1);
        CString name = app->GetProfileString(m_section, entry, _T(""));
        if (!name.IsEmpty())
            m_names.push_back(name);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The section holds exactly the current list.
    app->WriteProfileString(m_section, nullptr, nullptr);
    for (int i = 0; i < GetCount(); ++i) {
        CString entry;
        entry.Format(m_entryFormat, i + 1);
        app->WriteProfileString(m_section, entry, m_names[static_cast<size_t>(i)]);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) {
    HMENU menu = ui->m_hMenu;
    if (!menu)
        return; // tool bar buttons and others have no list to show
    // Out with the old entries (those after the first one, and the first).
    for (int i = 1; i < m_size; ++i)
        ::DeleteMenu(menu, ID_FILE_MRU_FIRST + m_start + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_names.empty()) {
        CString empty = _T("Recent File");
        ::ModifyMenu(menu, ui->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED,
                     ID_FILE_MRU_FIRST + m_start, empty);
        ui->m_bEnableChanged = TRUE;
        return;
    }
    ::DeleteMenu(menu, ui->m_nIndex, MF_BYPOSITION);
    for (int i = 0; i < GetCount(); ++i) {
        CString name = m_names[static_cast<size_t>(i)];
        name.Replace(_T("&"), _T("&&"));
        CString text;
        text.Format(_T("&%d %s"), (i + 1) % 10, static_cast<LPCTSTR>(name));
        ::InsertMenu(menu, ui->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                     ID_FILE_MRU_FIRST + m_start + static_cast<UINT>(i), text);
    }
    ui->m_nIndex += static_cast<UINT>(GetCount() - 1);
    ui->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(menu));
    ui->m_bEnableChanged = TRUE;
}

// --- shell registration

void CWinApp::EnableShellOpen() {
    // Files open through the command line; no DDE conversation is offered.
}

void CWinApp::RegisterShellFileTypes(BOOL compat) {
    TCHAR exe[MAX_PATH] = {};
    ::GetModuleFileName(m_hInstance, exe, MAX_PATH);
    int iconIndex = 0;
    for (auto& t : m_templates) {
        ++iconIndex;
        CString typeId, typeName, ext;
        if (!t->m_pDocClass || !t->GetDocString(typeId, CDocTemplate::regFileTypeId) ||
            typeId.IsEmpty())
            continue;
        t->GetDocString(typeName, CDocTemplate::regFileTypeName);
        t->GetDocString(ext, CDocTemplate::filterExt);
        kvcom::unique_hkey type;
        if (::RegCreateKeyEx(HKEY_CLASSES_ROOT, typeId, 0, nullptr, 0, KEY_WRITE, nullptr,
                             type.put(), nullptr) != ERROR_SUCCESS)
            continue;
        WriteRegString(type.get(), nullptr, typeName);
        CString value;
        value.Format(_T("%s,%d"), exe, iconIndex - 1);
        ::RegSetValue(type.get(), _T("DefaultIcon"), REG_SZ, value, 0);
        value.Format(_T("\"%s\" \"%%1\""), exe);
        ::RegSetValue(type.get(), _T("shell\\open\\command"), REG_SZ, value, 0);
        if (compat) {
            value.Format(_T("\"%s\" /p \"%%1\""), exe);
            ::RegSetValue(type.get(), _T("shell\\print\\command"), REG_SZ, value, 0);
            value.Format(_T("\"%s\" /pt \"%%1\" \"%%2\" \"%%3\" \"%%4\""), exe);
            ::RegSetValue(type.get(), _T("shell\\printto\\command"), REG_SZ, value, 0);
        }
        if (ext.IsEmpty() || ext[0] != _T('.'))
            continue;
        // The extension is claimed only when nobody owns it or it is ours
        // already; the first template naming it wins.
        kvcom::unique_hkey extKey;
        if (::RegCreateKeyEx(HKEY_CLASSES_ROOT, ext, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                             extKey.put(), nullptr) != ERROR_SUCCESS)
            continue;
        bool found = false;
        CString owner = ReadRegString(extKey.get(), nullptr, found);
        if (!found || owner.IsEmpty())
            WriteRegString(extKey.get(), nullptr, typeId);
    }
}

// --- the program's life

int AfxWinMain(HINSTANCE instance, HINSTANCE prev, LPTSTR cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(instance, prev, cmdLine, cmdShow))
        return -1;
    int code = -1;
    try {
        if (!app->InitInstance()) {
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            code = app->ExitInstance();
        } else {
            code = app->Run();
        }
    } catch (...) {
        code = -1;
    }
    return code;
}
