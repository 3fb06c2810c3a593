#include "kvcom/TypeInfoCache.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kvcom {
namespace {

struct Cache {
    std::mutex lock;
    bool resourcesLoaded = false;
    std::vector<com_ptr<ITypeLib>> libraries;
    std::vector<std::pair<GUID, com_ptr<ITypeInfo>>> infos;
};

Cache& cache() {
    // Kept to process end on purpose: releasing type infos while the DLL
    // detaches could call into an unloading oleaut32.
    static Cache* c = new Cache;
    return *c;
}

BOOL CALLBACK collectId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<WORD>*>(param)->push_back(
            static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

void loadResourceLibraries(Cache& c) {
    std::vector<WORD> ids;
    EnumResourceNamesW(Module::instance(), L"TYPELIB", collectId, reinterpret_cast<LONG_PTR>(&ids));
    std::sort(ids.begin(), ids.end());
    const std::wstring path = Module::path();
    for (WORD id : ids) {
        std::wstring source = id == 1 ? path : path + L"\\" + std::to_wstring(id);
        com_ptr<ITypeLib> library;
        if (SUCCEEDED(LoadTypeLibEx(source.c_str(), REGKIND_NONE, library.put())))
            c.libraries.push_back(std::move(library));
    }
}

// The library HKCR\Interface\{iid}\TypeLib names, at its registered version.
HRESULT registeredLibraryOf(REFGUID iid, com_ptr<ITypeLib>& out) {
    wchar_t guid[40];
    if (!StringFromGUID2(iid, guid, 40))
        return E_UNEXPECTED;
    const std::wstring key = std::wstring(L"Interface\\") + guid + L"\\TypeLib";
    wchar_t text[64];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS)
        return TYPE_E_ELEMENTNOTFOUND;
    GUID libid;
    if (FAILED(CLSIDFromString(text, &libid)))
        return TYPE_E_ELEMENTNOTFOUND;
    WORD major = 1, minor = 0;
    size = sizeof text;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"Version", RRF_RT_REG_SZ, nullptr, text,
                     &size) == ERROR_SUCCESS) {
        unsigned a = 1, b = 0;
        if (swscanf(text, L"%x.%x", &a, &b) >= 1) {
            major = static_cast<WORD>(a);
            minor = static_cast<WORD>(b);
        }
    }
    return LoadRegTypeLib(libid, major, minor, LOCALE_NEUTRAL, out.put());
}

} // namespace

HRESULT TypeInfoCache::useLibrary(REFGUID libid, WORD major, WORD minor) noexcept {
    try {
        com_ptr<ITypeLib> library;
        RETURN_IF_FAILED(LoadRegTypeLib(libid, major, minor, LOCALE_NEUTRAL, library.put()));
        Cache& c = cache();
        std::lock_guard<std::mutex> guard(c.lock);
        c.libraries.insert(c.libraries.begin(), std::move(library));
        return S_OK;
    }
    CATCH_RETURN()
}

HRESULT TypeInfoCache::get(REFGUID guid, ITypeInfo** out) noexcept {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        Cache& c = cache();
        std::lock_guard<std::mutex> guard(c.lock);
        for (auto& [g, info] : c.infos)
            if (IsEqualGUID(g, guid))
                return info.copy_to(out);
        if (!c.resourcesLoaded) {
            loadResourceLibraries(c);
            c.resourcesLoaded = true;
        }
        com_ptr<ITypeInfo> info;
        HRESULT hr = TYPE_E_ELEMENTNOTFOUND;
        for (com_ptr<ITypeLib>& library : c.libraries)
            if (SUCCEEDED(hr = library->GetTypeInfoOfGuid(guid, info.put())))
                break;
        if (FAILED(hr)) {
            com_ptr<ITypeLib> registered;
            hr = registeredLibraryOf(guid, registered);
            if (SUCCEEDED(hr))
                hr = registered->GetTypeInfoOfGuid(guid, info.put());
        }
        if (FAILED(hr))
            return hr;
        hr = info.copy_to(out);
        c.infos.emplace_back(guid, std::move(info));
        return hr;
    }
    CATCH_RETURN()
}

} // namespace kvcom
