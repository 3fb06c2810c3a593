// IDispatch of a dual interface served from the type library through
// ITypeInfo::Invoke, so late-bound callers reach every member by name and
// dispid. One per dual in a class's entry list:
//
//   class Thing : public kvcom::ComObject<Thing, kvcom::Dual<IThing>, kvcom::Dual<IOther>> {...};
//
// An interface that is in no type library but extends one that is names that
// base as Described: late-bound callers then reach the members they share
// through the base's type information (kvcom::Dual<IThing2, IThing>).
#pragma once

#include "kvcom/ComPtr.h"
#include "kvcom/TypeInfoCache.h"

namespace kvcom {

template <class I, class Described = I> class Dual : public I {
public:
    using Interface = I;

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return TypeInfoCache::get(__uuidof(Described), info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                               DISPID* ids) override {
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        com_ptr<ITypeInfo> info;
        HRESULT hr = TypeInfoCache::get(__uuidof(Described), info.put());
        if (FAILED(hr))
            return hr;
        return info->GetIDsOfNames(names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        com_ptr<ITypeInfo> info;
        HRESULT hr = TypeInfoCache::get(__uuidof(Described), info.put());
        if (FAILED(hr))
            return hr;
        return info->Invoke(static_cast<Described*>(static_cast<I*>(this)), id, flags, params,
                            result, exception, argError);
    }
};

// A dual that extends another dual and answers both identifiers (IThing2
// over IThing): one vtable, the derived type library entry behind IDispatch.
template <class I, class Base> class DerivedDual : public Dual<I> {
public:
    static void* kvcomCast(DerivedDual* self, REFIID iid) noexcept {
        if (IsEqualIID(iid, __uuidof(I)))
            return static_cast<I*>(self);
        if (IsEqualIID(iid, __uuidof(Base)))
            return static_cast<Base*>(static_cast<I*>(self));
        return nullptr;
    }
};

} // namespace kvcom
