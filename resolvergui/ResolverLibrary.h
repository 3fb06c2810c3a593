// The outside resolver library, loaded by the full path the installation
// names under the machine key, with its eight entries bound.
#pragma once

#include <windows.h>

#include "FVCIResolverLibrary.h"

#include "kvcom/UniqueHandle.h"

#include <string>

class CResolverLibrary {
public:
    enum class LoadResult { kLoaded, kNoSetting, kNotFullPath, kNotLoaded, kMissingEntry };

    CResolverLibrary() = default;
    CResolverLibrary(const CResolverLibrary&) = delete;
    CResolverLibrary& operator=(const CResolverLibrary&) = delete;

    LoadResult Load();
    bool IsLoaded() const { return m_execute != nullptr; }
    // The path read from the machine key (empty when none), the system error
    // of a failed load, and the first entry found missing.
    const std::wstring& Path() const { return m_path; }
    DWORD LoadError() const { return m_loadError; }
    const char* MissingEntry() const { return m_missing; }

    int Init() const { return m_init(); }
    int Free() const { return m_free(); }
    void Execute(const char* request, char* address, char* port) const {
        m_execute(request, address, port);
    }
    int UpdateState() const { return m_updateState(); }
    void Cancel() const { m_cancel(); }
    // For a thread left running inside the library: it stays mapped until
    // the process ends.
    void Pin();

private:
    void Unbind();

    kvcom::unique_hmodule m_module;
    std::wstring m_path;
    DWORD m_loadError = 0;
    const char* m_missing = nullptr;
    fvciresolver::StateFn m_errorState = nullptr;
    fvciresolver::StateFn m_updateState = nullptr;
    fvciresolver::StateFn m_progress = nullptr;
    fvciresolver::StateFn m_progressMax = nullptr;
    fvciresolver::InitFn m_init = nullptr;
    fvciresolver::FreeFn m_free = nullptr;
    fvciresolver::CancelFn m_cancel = nullptr;
    fvciresolver::ExecuteFn m_execute = nullptr;
};
