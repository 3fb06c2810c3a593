#include "ImagingKitSession.h"

#include <shlwapi.h>

namespace {

constexpr char kServerKey[] =
    "Software\\Classes\\CLSID\\{4BD5A3A1-7FFE-11D4-A13A-004005FA6275}\\InprocServer32";
constexpr char kLibraryName[] = "ImagXpr6.dll";

bool IsFullPath(const CString& path) {
    return path.GetLength() > 2 && !::PathIsRelativeA(path);
}

bool IsFile(const CString& path) {
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString RegisteredPath() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    char buffer[256] = {};
    DWORD size = sizeof(buffer) - 1;
    DWORD type = 0;
    LONG status =
        ::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return CString();
    buffer[sizeof(buffer) - 1] = 0;
    CString path(buffer);
    if (type == REG_EXPAND_SZ) {
        char expanded[MAX_PATH] = {};
        DWORD n = ::ExpandEnvironmentStringsA(buffer, expanded, MAX_PATH);
        path = (n > 0 && n <= MAX_PATH) ? CString(expanded) : CString();
    }
    path.TrimLeft();
    path.TrimRight();
    path.TrimLeft('"');
    path.TrimRight('"');
    return path;
}

CString ProgramFolderPath() {
    char module[MAX_PATH] = {};
    DWORD n = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return CString();
    CString path(module);
    int slash = path.ReverseFind('\\');
    if (slash < 0)
        return CString();
    return path.Left(slash + 1) + kLibraryName;
}

} // namespace

CString FindImagingKitLibrary() {
    CString registered = RegisteredPath();
    if (IsFullPath(registered) && IsFile(registered))
        return registered;
    CString own = ProgramFolderPath();
    if (IsFullPath(own) && IsFile(own))
        return own;
    return CString();
}

HMODULE LoadImagingKitLibrary() {
    CString path = FindImagingKitLibrary();
    if (path.IsEmpty())
        return nullptr;
    // A full path: the library's own folder is searched for what it needs.
    return ::LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HRESULT CImagingKitSession::Open(HWND owner) {
    Close();
    m_module = LoadImagingKitLibrary();
    if (!m_module)
        return E_FAIL;
    auto connect = reinterpret_cast<kvkits::IX_ConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module, "IX_ConnectEvents")));
    m_disconnect = reinterpret_cast<kvkits::IX_DisConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module, "IX_DisConnectEvents")));
    if (!connect || !m_disconnect) {
        Close();
        return E_FAIL;
    }
    m_sink = std::make_unique<CImagingKitEventSink>(owner);
    DWORD cookie = 0;
    HRESULT hr = connect(m_kit.put(), &cookie, m_sink.get(), nullptr);
    if (FAILED(hr) || !m_kit) {
        Close();
        return FAILED(hr) ? hr : E_POINTER;
    }
    m_sink->m_pKit = m_kit.get();
    m_sink->m_dwCookie = cookie;
    m_sink->m_nConnected = 1;
    return S_OK;
}

void CImagingKitSession::Close() {
    if (m_kit && m_sink && m_sink->m_nConnected && m_disconnect)
        m_disconnect(m_kit.get(), m_sink->m_dwCookie);
    if (m_sink) {
        m_sink->m_nConnected = 0;
        m_sink->m_pKit = nullptr;
    }
    m_kit.reset();
    m_sink.reset();
    m_disconnect = nullptr;
    if (m_module) {
        ::FreeLibrary(m_module);
        m_module = nullptr;
    }
}
