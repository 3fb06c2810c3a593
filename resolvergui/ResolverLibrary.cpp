#include "ResolverLibrary.h"

#include <cwctype>

namespace {

bool IsFullPath(const std::wstring& path) {
    const bool drive = path.size() > 2 && std::iswalpha(path[0]) && path[1] == L':' &&
                       (path[2] == L'\\' || path[2] == L'/');
    const bool network = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || network;
}

// The string value, terminated; empty when missing or of another type.
std::wstring ReadLocation() {
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, fvciresolver::kLocationKey, fvciresolver::kLocationValue,
                       RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, fvciresolver::kLocationKey, fvciresolver::kLocationValue,
                       RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return {};
    value.resize(::wcsnlen(value.c_str(), value.size()));
    return value;
}

template <typename Fn> bool Bind(HMODULE module, const char* name, Fn& fn) {
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    return fn != nullptr;
}

} // namespace

CResolverLibrary::LoadResult CResolverLibrary::Load() {
    if (IsLoaded())
        return LoadResult::kLoaded;
    m_path = ReadLocation();
    if (m_path.empty())
        return LoadResult::kNoSetting;
    if (!IsFullPath(m_path))
        return LoadResult::kNotFullPath;
    // The current folder is no place to look for it or what it needs; its
    // own folder is.
    ::SetDllDirectoryW(L"");
    m_module.reset(::LoadLibraryExW(m_path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!m_module) {
        m_loadError = ::GetLastError();
        return LoadResult::kNotLoaded;
    }
    const HMODULE module = m_module.get();
    using namespace fvciresolver;
    // In the order the library's callers have always bound them.
    const bool bound[] = {
        Bind(module, kEntries[0], m_errorState), Bind(module, kEntries[1], m_updateState),
        Bind(module, kEntries[2], m_progress),   Bind(module, kEntries[3], m_progressMax),
        Bind(module, kEntries[4], m_init),       Bind(module, kEntries[5], m_free),
        Bind(module, kEntries[6], m_cancel),     Bind(module, kEntries[7], m_execute)};
    for (size_t i = 0; i < std::size(bound); ++i)
        if (!bound[i]) {
            m_missing = kEntries[i];
            Unbind();
            m_module.reset();
            return LoadResult::kMissingEntry;
        }
    return LoadResult::kLoaded;
}

void CResolverLibrary::Pin() {
    // A pinned module stays mapped whatever FreeLibrary is called later.
    HMODULE pinned = nullptr;
    if (m_module)
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                             reinterpret_cast<LPCWSTR>(m_updateState), &pinned);
}

void CResolverLibrary::Unbind() {
    m_errorState = m_updateState = m_progress = m_progressMax = nullptr;
    m_init = nullptr;
    m_free = nullptr;
    m_cancel = nullptr;
    m_execute = nullptr;
}
