// IDataSet2 and IDataSet on one vtable. IDataSet2 is in no type library, so
// late-bound callers reach the members IDataSet shares through IDataSet's
// type information; the two members only IDataSet2 has are early-bound.
#pragma once

#include "KvLinkController.h"

#include "kvcom/Dual.h"

namespace kvlink {

class DataSetDispatch : public kvcom::Dual<IDataSet2> {
public:
    static void* kvcomCast(DataSetDispatch* self, REFIID iid) {
        if (IsEqualIID(iid, IID_IDataSet) || IsEqualIID(iid, IID_IDataSet2))
            return static_cast<IDataSet2*>(self);
        return nullptr;
    }
    STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        return kvcom::TypeInfoCache::get(IID_IDataSet, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID,
                               DISPID* ids) override {
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        kvcom::com_ptr<ITypeInfo> info;
        HRESULT hr = kvcom::TypeInfoCache::get(IID_IDataSet, info.put());
        if (FAILED(hr))
            return hr;
        return info->GetIDsOfNames(names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
        if (!IsEqualIID(iid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        kvcom::com_ptr<ITypeInfo> info;
        HRESULT hr = kvcom::TypeInfoCache::get(IID_IDataSet, info.put());
        if (FAILED(hr))
            return hr;
        return info->Invoke(static_cast<IDataSet*>(this), id, flags, params, result, exception,
                            argError);
    }
};

} // namespace kvlink
