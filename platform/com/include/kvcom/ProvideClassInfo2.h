// IProvideClassInfo2 (and IProvideClassInfo) from the type library: the
// coclass's type info and its default source dispinterface. A class that
// names GUID_NULL as its source answers GetGUID with GUID_NULL and E_FAIL.
#pragma once

#include "kvcom/TypeInfoCache.h"

#include <ocidl.h>

namespace kvcom {

template <const CLSID& Clsid, const IID& Source>
class ProvideClassInfo2 : public IProvideClassInfo2 {
public:
    static void* kvcomCast(ProvideClassInfo2* self, REFIID iid) noexcept {
        if (IsEqualIID(iid, IID_IProvideClassInfo2) || IsEqualIID(iid, IID_IProvideClassInfo))
            return static_cast<IProvideClassInfo2*>(self);
        return nullptr;
    }

    STDMETHODIMP GetClassInfo(ITypeInfo** info) override { return TypeInfoCache::get(Clsid, info); }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        if (!guid)
            return E_POINTER;
        *guid = GUID_NULL;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        if (IsEqualGUID(Source, GUID_NULL))
            return E_FAIL;
        *guid = Source;
        return S_OK;
    }
};

} // namespace kvcom
