#include "TwainKitLibrary.h"

namespace {

std::string FolderOf(const char* path) {
    std::string folder(path);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

bool IsFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

std::string CTwainKitLibrary::ProgramFolderPath() {
    char module[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    return FolderOf(module) + kvkits::kTwainKitLibraryName;
}

std::string CTwainKitLibrary::SystemFolderPath() {
    char system[MAX_PATH] = {};
    const UINT n = ::GetSystemDirectoryA(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    return std::string(system) + "\\" + kvkits::kTwainKitLibraryName;
}

BOOL CTwainKitLibrary::Load() {
    if (m_module)
        return TRUE;
    // The current folder leaves the search path for the kit's own imports too.
    ::SetDllDirectoryA("");
    for (const std::string& path : {ProgramFolderPath(), SystemFolderPath()}) {
        if (path.empty() || !IsFile(path))
            continue;
        m_module.reset(::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        if (m_module) {
            m_path = path;
            return TRUE;
        }
    }
    return FALSE;
}

void CTwainKitLibrary::Free() {
    m_module.reset();
    m_path.clear();
}

HRESULT CTwainKitLibrary::Connect(kvkits::ITwainKit** twain, DWORD* cookie, IUnknown* sink,
                                  LONG* sinkRefCount) const {
    if (!m_module)
        return E_UNEXPECTED;
    auto connect = reinterpret_cast<kvkits::TP_ConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module.get(), "TP_ConnectEvents")));
    if (!connect)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return connect(twain, cookie, sink, sinkRefCount);
}

HRESULT CTwainKitLibrary::Disconnect(kvkits::ITwainKit* twain, DWORD cookie) const {
    if (!m_module)
        return E_UNEXPECTED;
    auto disconnect = reinterpret_cast<kvkits::TP_DisConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(m_module.get(), "TP_DisConnectEvents")));
    if (!disconnect)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return disconnect(twain, cookie);
}
