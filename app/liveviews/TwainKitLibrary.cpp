#include "TwainKitLibrary.h"

#include "kvcom/TextConversion.h"
#include "kvkits/KitLocator.h"

namespace {

std::string FolderOf(const char* path) {
    std::string folder(path);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

} // namespace

std::string CTwainKitLibrary::ProgramFolderPath() {
    char module[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    return FolderOf(module) + kvkits::kTwainKitLibraryName;
}

BOOL CTwainKitLibrary::Load() {
    if (m_module)
        return TRUE;
    // Where every kit is found: beside the registered imaging kit, else the
    // program's folder; by full path, the current folder out of the search.
    const std::wstring path = kvkits::FindKit(kvkits::KitKind::Acquisition);
    if (path.empty())
        return FALSE;
    m_module.reset(kvkits::LocateKit(kvkits::KitKind::Acquisition));
    if (!m_module)
        return FALSE;
    m_path = kvcom::toAnsi(path);
    return TRUE;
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
