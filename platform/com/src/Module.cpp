#include "kvcom/Module.h"

#include "kvcom/ClassFactory.h"
#include "kvcom/Registrar.h"
#include "kvcom/Result.h"
#include "kvcom/SharedTypeLibraries.h"

#include <oleauto.h>

#include <atomic>
#include <cwchar>
#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace kvcom {
namespace {

std::atomic<LONG> g_locks{0};
std::atomic<HINSTANCE> g_resources{nullptr};

// UnRegisterTypeLib fails for a library that is not registered; that is no failure here.
bool typeLibRegistered(const TLIBATTR& attr) {
    wchar_t guid[40];
    if (!StringFromGUID2(attr.guid, guid, 40))
        return false;
    wchar_t key[96];
    swprintf(key, 96, L"TypeLib\\%ls\\%x.%x", guid, attr.wMajorVerNum, attr.wMinorVerNum);
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

// A REGISTRY resource as text: UTF-16 with its mark, else UTF-8, else the ANSI code page.
std::wstring resourceText(const void* data, DWORD size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes + 2), (size - 2) / 2);
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3;
        size -= 3;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    UINT codePage = CP_UTF8;
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, static_cast<int>(size),
                                nullptr, 0);
    if (n <= 0) {
        codePage = CP_ACP;
        n = MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), nullptr, 0);
    }
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), out.data(), n);
    return out;
}

BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(
            static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

HRESULT runScripts(bool registering) {
    std::vector<WORD> ids;
    HINSTANCE module = Module::instance();
    EnumResourceNamesW(module, L"REGISTRY", collectName, reinterpret_cast<LONG_PTR>(&ids));
    const std::wstring path = Module::path();
    HRESULT first = S_OK;
    for (WORD id : ids) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"REGISTRY");
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        HRESULT hr = E_FAIL;
        if (!data)
            hr = detail::last_error();
        else
            hr = Registrar::run(resourceText(data, SizeofResource(module, found)), path,
                                registering);
        if (FAILED(hr)) {
            KV_REPORT_(hr, "registry script");
            if (registering)
                return hr;
            if (SUCCEEDED(first))
                first = hr;
        }
    }
    return first;
}

bool hasTypeLib() {
    return FindResourceW(Module::instance(), MAKEINTRESOURCEW(1), L"TYPELIB") != nullptr;
}

} // namespace

LONG Module::lock() noexcept {
    return ++g_locks;
}
LONG Module::unlock() noexcept {
    return --g_locks;
}
LONG Module::lockCount() noexcept {
    return g_locks.load();
}

HINSTANCE Module::instance() noexcept {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

HINSTANCE Module::resourceInstance() noexcept {
    HINSTANCE r = g_resources.load();
    return r ? r : instance();
}

void Module::setResourceInstance(HINSTANCE resources) noexcept {
    g_resources = resources;
}

std::wstring Module::path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(instance(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::recursive_mutex& Module::windowCreationLock() noexcept {
    static std::recursive_mutex lock;
    return lock;
}

HRESULT Module::getClassObject(const ModuleDefinition& def, REFCLSID clsid, REFIID iid,
                               void** out) noexcept {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    for (const ClassEntry& entry : def.classes) {
        if (!IsEqualCLSID(*entry.clsid, clsid))
            continue;
        com_ptr<ClassFactory> factory;
        RETURN_IF_FAILED(ClassFactory::Create(factory));
        factory->setCreator(entry.create);
        return factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT Module::canUnloadNow() noexcept {
    return lockCount() == 0 ? S_OK : S_FALSE;
}

namespace {
std::mutex g_classObjectsLock;
std::vector<DWORD> g_classObjectCookies;
} // namespace

HRESULT Module::registerClassObjects(const ModuleDefinition& def, DWORD context,
                                     DWORD flags) noexcept {
    try {
        std::lock_guard<std::mutex> guard(g_classObjectsLock);
        for (const ClassEntry& entry : def.classes) {
            com_ptr<IUnknown> factory;
            HRESULT hr = getClassObject(def, *entry.clsid, IID_IUnknown, factory.put_void());
            DWORD cookie = 0;
            if (SUCCEEDED(hr))
                hr = CoRegisterClassObject(*entry.clsid, factory.get(), context, flags, &cookie);
            if (FAILED(hr)) {
                for (DWORD c : g_classObjectCookies)
                    CoRevokeClassObject(c);
                g_classObjectCookies.clear();
                RETURN_HR(hr);
            }
            g_classObjectCookies.push_back(cookie);
        }
        return S_OK;
    }
    CATCH_RETURN()
}

void Module::revokeClassObjects() noexcept {
    std::lock_guard<std::mutex> guard(g_classObjectsLock);
    for (DWORD c : g_classObjectCookies)
        CoRevokeClassObject(c);
    g_classObjectCookies.clear();
}

HRESULT Module::registerServer() noexcept {
    try {
        RETURN_IF_FAILED(runScripts(true));
        const std::wstring path = Module::path();
        HRESULT hr = S_OK;
        if (hasTypeLib()) {
            com_ptr<ITypeLib> typeLib;
            hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, typeLib.put());
            if (SUCCEEDED(hr))
                hr = RegisterTypeLib(typeLib.get(), const_cast<wchar_t*>(path.c_str()), nullptr);
        }
        // After the own library: interfaces it imports from a shared library
        // are then registered as the shared library's, not this one's.
        if (SUCCEEDED(hr))
            hr = SharedTypeLibraries::registerModule(instance(), path);
        if (FAILED(hr)) {
            unregisterServer();
            RETURN_HR(hr);
        }
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT Module::unregisterServer() noexcept {
    try {
        HRESULT first = S_OK;
        if (hasTypeLib()) {
            const std::wstring path = Module::path();
            com_ptr<ITypeLib> typeLib;
            TLIBATTR* attr = nullptr;
            HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, typeLib.put());
            if (SUCCEEDED(hr))
                hr = typeLib->GetLibAttr(&attr);
            if (SUCCEEDED(hr)) {
                // The registration may name a copy that is gone (another file
                // of this component, since deleted), which UnRegisterTypeLib
                // cannot load: point it at this copy first.
                if (typeLibRegistered(*attr) &&
                    SUCCEEDED(hr = RegisterTypeLib(typeLib.get(),
                                                   const_cast<wchar_t*>(path.c_str()), nullptr)))
                    hr = UnRegisterTypeLib(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum,
                                           attr->lcid, attr->syskind);
                typeLib->ReleaseTLibAttr(attr);
            }
            first = KV_REPORT_(hr, "UnRegisterTypeLib");
        }
        HRESULT hr = runScripts(false);
        if (SUCCEEDED(hr) && FAILED(first))
            hr = first;
        // Last: removing the own library also removed the Interface keys of
        // the shared interfaces it imports; a remaining user registers them again.
        const HRESULT shared = SharedTypeLibraries::unregisterModule(instance(), Module::path());
        return FAILED(hr) ? hr : shared;
    }
    CATCH_RETURN()
}

} // namespace kvcom
