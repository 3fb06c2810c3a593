#include "kvcom/TypeInfoCache.h"

#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"

#include <mutex>
#include <utility>
#include <vector>

namespace kvcom {
namespace {

struct Cache {
    std::mutex lock;
    com_ptr<ITypeLib> library;
    std::vector<std::pair<GUID, com_ptr<ITypeInfo>>> infos;
};

Cache& cache() {
    // Kept to process end on purpose: releasing type infos while the DLL
    // detaches could call into an unloading oleaut32.
    static Cache* c = new Cache;
    return *c;
}

HRESULT loadModuleLibrary(com_ptr<ITypeLib>& out) {
    if (FindResourceW(Module::instance(), MAKEINTRESOURCEW(1), L"TYPELIB"))
        return LoadTypeLibEx(Module::path().c_str(), REGKIND_NONE, out.put());
    return TYPE_E_CANTLOADLIBRARY;
}

} // namespace

HRESULT TypeInfoCache::useLibrary(REFGUID libid, WORD major, WORD minor) noexcept {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    com_ptr<ITypeLib> library;
    HRESULT hr = LoadRegTypeLib(libid, major, minor, LOCALE_NEUTRAL, library.put());
    if (FAILED(hr))
        return hr;
    c.library = std::move(library);
    c.infos.clear();
    return S_OK;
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
        if (!c.library) {
            HRESULT hr = loadModuleLibrary(c.library);
            if (FAILED(hr))
                return hr;
        }
        com_ptr<ITypeInfo> info;
        HRESULT hr = c.library->GetTypeInfoOfGuid(guid, info.put());
        if (FAILED(hr))
            return hr;
        hr = info.copy_to(out);
        c.infos.emplace_back(guid, std::move(info));
        return hr;
    }
    CATCH_RETURN()
}

} // namespace kvcom
