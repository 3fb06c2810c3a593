// The module object of one binary: its class table, lock count, instance
// handle, and the work behind the four standard exports.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <mutex>
#include <span>
#include <string>

namespace kvcom {

// Makes a new object and queries it for iid (the class factory's creator).
using CreatorFn = HRESULT (*)(REFIID iid, void** out);

struct ClassEntry {
    const CLSID* clsid;
    CreatorFn create;
};

struct ModuleDefinition {
    std::span<const ClassEntry> classes;
    // DllUnregisterServer answers S_OK even when something could not be removed.
    bool unregisterAlwaysSucceeds = false;
};

// Defined once by each COM DLL: its class table. The exports in kvcom call it.
const ModuleDefinition& moduleDefinition();

template <class T> constexpr ClassEntry classEntry(const CLSID& clsid) {
    return ClassEntry{&clsid, &T::CreateInstance};
}

class Module {
public:
    // Objects and IClassFactory::LockServer(TRUE) hold the module.
    static LONG lock() noexcept;
    static LONG unlock() noexcept;
    static LONG lockCount() noexcept;

    // This binary's own handle (the DLL, not the program that loaded it).
    static HINSTANCE instance() noexcept;
    // Where strings, dialogs and bitmaps are loaded from; the instance unless set.
    static HINSTANCE resourceInstance() noexcept;
    static void setResourceInstance(HINSTANCE resources) noexcept;
    // Full path of this binary as Windows sees it.
    static std::wstring path();
    // Taken while registering window classes and creating windows that bind
    // themselves to an object.
    static std::recursive_mutex& windowCreationLock() noexcept;

    static HRESULT getClassObject(const ModuleDefinition& def, REFCLSID clsid, REFIID iid,
                                  void** out) noexcept;
    static HRESULT canUnloadNow() noexcept;
    // A program's own class objects (CoRegisterClassObject per entry; an empty
    // table registers nothing). Revoke undoes what register did.
    static HRESULT registerClassObjects(const ModuleDefinition& def, DWORD context,
                                        DWORD flags) noexcept;
    static void revokeClassObjects() noexcept;
    // Registry scripts (REGISTRY resources) with %MODULE%, then TYPELIB 1.
    static HRESULT registerServer() noexcept;
    // Removes what registerServer wrote; S_OK also when nothing was there.
    static HRESULT unregisterServer() noexcept;
};

} // namespace kvcom
