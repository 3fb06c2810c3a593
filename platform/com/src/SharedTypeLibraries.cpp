#include "kvcom/SharedTypeLibraries.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"

#include <oleauto.h>

#include <cwchar>

namespace kvcom {
namespace {

struct Embedded {
    std::wstring resourcePath; // "<module>\<id>", as LoadTypeLibEx takes it
    GUID libid;
    WORD major;
    WORD minor;
    LCID lcid;
    SYSKIND syskind;
};

BOOL CALLBACK collectSharedId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name)) {
        const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        if (id != 1)
            reinterpret_cast<std::vector<WORD>*>(param)->push_back(id);
    }
    return TRUE;
}

HRESULT loadEmbedded(const std::wstring& resourcePath, com_ptr<ITypeLib>& lib, Embedded& out) {
    RETURN_IF_FAILED(LoadTypeLibEx(resourcePath.c_str(), REGKIND_NONE, lib.put()));
    TLIBATTR* attr = nullptr;
    RETURN_IF_FAILED(lib->GetLibAttr(&attr));
    out = Embedded{resourcePath,       attr->guid, attr->wMajorVerNum,
                   attr->wMinorVerNum, attr->lcid, attr->syskind};
    lib->ReleaseTLibAttr(attr);
    return S_OK;
}

HRESULT embeddedLibraries(HINSTANCE module, const std::wstring& modulePath,
                          std::vector<Embedded>& out) {
    std::vector<WORD> ids;
    EnumResourceNamesW(module, L"TYPELIB", collectSharedId, reinterpret_cast<LONG_PTR>(&ids));
    for (WORD id : ids) {
        com_ptr<ITypeLib> lib;
        Embedded e{};
        RETURN_IF_FAILED(loadEmbedded(modulePath + L"\\" + std::to_wstring(id), lib, e));
        out.push_back(std::move(e));
    }
    return S_OK;
}

std::wstring libraryKey(REFGUID libid, WORD major, WORD minor) {
    wchar_t guid[40] = {};
    StringFromGUID2(libid, guid, 40);
    wchar_t key[128];
    swprintf(key, 128, L"%ls\\%ls %x.%x", SharedTypeLibraries::usersKey(), guid, major, minor);
    return key;
}

bool registered(const Embedded& e) {
    wchar_t guid[40] = {};
    StringFromGUID2(e.libid, guid, 40);
    wchar_t key[96];
    swprintf(key, 96, L"TypeLib\\%ls\\%x.%x", guid, e.major, e.minor);
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// Registers a library from one copy; the Interface keys of its interfaces
// then name this library, whatever other library registered them before.
HRESULT registerFrom(const std::wstring& resourcePath) {
    com_ptr<ITypeLib> lib;
    RETURN_IF_FAILED(LoadTypeLibEx(resourcePath.c_str(), REGKIND_NONE, lib.put()));
    return RegisterTypeLib(lib.get(), const_cast<wchar_t*>(resourcePath.c_str()), nullptr);
}

// The copy the library is registered from while that copy still loads, else
// this module's own: a new user leaves the registration where it was (a
// library that moves under running programs could briefly point nowhere).
std::wstring currentCopyOr(const Embedded& e) {
    BSTR path = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(e.libid, e.major, e.minor, e.lcid, &path)) || !path)
        return e.resourcePath;
    std::wstring current(path, SysStringLen(path));
    SysFreeString(path);
    com_ptr<ITypeLib> lib;
    TLIBATTR* attr = nullptr;
    bool same = false;
    if (SUCCEEDED(LoadTypeLibEx(current.c_str(), REGKIND_NONE, lib.put())) &&
        SUCCEEDED(lib->GetLibAttr(&attr))) {
        same = IsEqualGUID(attr->guid, e.libid) && attr->wMajorVerNum == e.major &&
               attr->wMinorVerNum == e.minor;
        lib->ReleaseTLibAttr(attr);
    }
    return same ? current : e.resourcePath;
}

struct User {
    std::wstring module;
    std::wstring resourcePath;
};

std::vector<User> readUsers(HKEY key) {
    std::vector<User> out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[1024];
        DWORD nameLength = 1024;
        wchar_t data[1100];
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        LONG rc = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                reinterpret_cast<BYTE*>(data), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataSize / sizeof(wchar_t)] = L'\0';
        out.push_back(User{std::wstring(name, nameLength), data});
    }
    return out;
}

bool fileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HRESULT leave(const Embedded& e, const std::wstring& modulePath) {
    const std::wstring path = libraryKey(e.libid, e.major, e.minor);
    unique_hkey users;
    std::vector<User> remaining;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WRITE, users.put()) ==
        ERROR_SUCCESS) {
        RegDeleteValueW(users.get(), modulePath.c_str());
        for (User& u : readUsers(users.get())) {
            // A user whose file is gone can no longer serve the library.
            if (fileExists(u.module))
                remaining.push_back(std::move(u));
            else
                RegDeleteValueW(users.get(), u.module.c_str());
        }
    }
    for (const User& u : remaining) {
        if (SUCCEEDED(
                KV_REPORT_(registerFrom(u.resourcePath), "re-registering a shared type library")))
            return S_OK;
    }
    if (users) {
        users.reset();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    }
    if (!registered(e))
        return S_OK;
    // UnRegisterTypeLib loads the registered copy, which may be gone.
    RETURN_IF_FAILED(registerFrom(e.resourcePath));
    return UnRegisterTypeLib(e.libid, e.major, e.minor, e.lcid, e.syskind);
}

} // namespace

const wchar_t* SharedTypeLibraries::usersKey() noexcept {
    return L"Software\\Kelvarin\\Shared Type Libraries";
}

HRESULT SharedTypeLibraries::registerModule(HINSTANCE module,
                                            const std::wstring& modulePath) noexcept {
    try {
        std::vector<Embedded> libs;
        RETURN_IF_FAILED(embeddedLibraries(module, modulePath, libs));
        for (const Embedded& e : libs) {
            RETURN_IF_FAILED(registerFrom(currentCopyOr(e)));
            unique_hkey users;
            const std::wstring path = libraryKey(e.libid, e.major, e.minor);
            LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_WRITE,
                                      nullptr, users.put(), nullptr);
            if (rc == ERROR_SUCCESS)
                rc = RegSetValueExW(
                    users.get(), modulePath.c_str(), 0, REG_SZ,
                    reinterpret_cast<const BYTE*>(e.resourcePath.c_str()),
                    static_cast<DWORD>((e.resourcePath.size() + 1) * sizeof(wchar_t)));
            if (rc != ERROR_SUCCESS)
                RETURN_HR(HRESULT_FROM_WIN32(rc));
        }
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT SharedTypeLibraries::unregisterModule(HINSTANCE module,
                                              const std::wstring& modulePath) noexcept {
    try {
        std::vector<Embedded> libs;
        RETURN_IF_FAILED(embeddedLibraries(module, modulePath, libs));
        HRESULT first = S_OK;
        for (const Embedded& e : libs) {
            HRESULT hr = KV_REPORT_(leave(e, modulePath), "shared type library");
            if (FAILED(hr) && SUCCEEDED(first))
                first = hr;
        }
        return first;
    }
    CATCH_RETURN()
}

std::vector<std::wstring> SharedTypeLibraries::users(REFGUID libid, WORD major, WORD minor) {
    std::vector<std::wstring> out;
    unique_hkey users;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, libraryKey(libid, major, minor).c_str(), 0, KEY_READ,
                      users.put()) != ERROR_SUCCESS)
        return out;
    for (User& u : readUsers(users.get()))
        out.push_back(std::move(u.module));
    return out;
}

} // namespace kvcom
