// Type libraries a binary embeds beside its own (TYPELIB resources other
// than 1, such as the host/control contract libraries every view control
// carries). Many components share one registration of such a library, so
// each one that embeds it is recorded as a user: the library is registered
// by every user, stays registered while any user remains, and is registered
// again from a remaining user's copy when the one it pointed at goes away.
// Only when the last user unregisters is the library unregistered.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

namespace kvcom {

class SharedTypeLibraries {
public:
    // Where the users are kept, under HKEY_LOCAL_MACHINE: one key per library
    // ("{LIBID} major.minor") holding one value per user's module path.
    static const wchar_t* usersKey() noexcept;

    // Registers every shared library the module embeds and records it as a user.
    static HRESULT registerModule(HINSTANCE module, const std::wstring& modulePath) noexcept;
    // Removes the module as a user; re-registers each library from a remaining
    // user, or unregisters it when none remains.
    static HRESULT unregisterModule(HINSTANCE module, const std::wstring& modulePath) noexcept;

    // Users recorded for a library (module paths, in registry order).
    static std::vector<std::wstring> users(REFGUID libid, WORD major, WORD minor);
};

} // namespace kvcom
