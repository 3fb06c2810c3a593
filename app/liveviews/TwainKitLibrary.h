// The TWAIN kit library, loaded by its full path only, where the kits'
// locator finds it (kvkits/KitLocator.h: beside the registered imaging kit,
// else in the program's folder), with the DLL search path narrowed so that
// no copy in the current or another folder is taken instead. Freed when the
// object goes; a TWAIN object made by the kit must not outlive it.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvkits/TwainKit.h"

#include <windows.h>

#include <string>

class CTwainKitLibrary {
public:
    CTwainKitLibrary() = default;
    CTwainKitLibrary(const CTwainKitLibrary&) = delete;
    CTwainKitLibrary& operator=(const CTwainKitLibrary&) = delete;

    // FALSE when the kit is in neither folder or cannot be loaded.
    BOOL Load();
    void Free();
    BOOL IsLoaded() const { return m_module ? TRUE : FALSE; }
    // The path the kit was loaded from; empty when not loaded.
    const std::string& Path() const { return m_path; }

    HRESULT Connect(kvkits::ITwainKit** twain, DWORD* cookie, IUnknown* sink,
                    LONG* sinkRefCount) const;
    HRESULT Disconnect(kvkits::ITwainKit* twain, DWORD cookie) const;

    // Full paths the kit may be found under (the locator tries the
    // registered imaging kit's folder first).
    static std::string ProgramFolderPath();

private:
    kvcom::unique_hmodule m_module;
    std::string m_path;
};
