#include "kvui/COleDispatchSink.h"

STDMETHODIMP COleDispatchSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == m_source) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP COleDispatchSink::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP COleDispatchSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP COleDispatchSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

STDMETHODIMP COleDispatchSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                      VARIANT* result, EXCEPINFO*, UINT*) {
    if (result)
        ::VariantInit(result);
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return S_OK; // events the owner does not want
    UINT count = params ? params->cArgs : 0;
    VARIANT* args = params ? params->rgvarg : nullptr;
    try {
        return it->second(args, count);
    } catch (...) {
        return DISP_E_EXCEPTION; // nothing crosses back into the source
    }
}

BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount,
                         DWORD* cookie) {
    if (cookie)
        *cookie = 0;
    if (!source || !sink || !cookie)
        return FALSE;
    IConnectionPointContainer* cpc = nullptr;
    if (FAILED(
            source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc))))
        return FALSE;
    IConnectionPoint* cp = nullptr;
    HRESULT hr = cpc->FindConnectionPoint(iid, &cp);
    cpc->Release();
    if (FAILED(hr) || !cp)
        return FALSE;
    hr = cp->Advise(sink, cookie);
    cp->Release();
    if (FAILED(hr)) {
        *cookie = 0;
        return FALSE;
    }
    if (!refCount)
        sink->Release();
    return TRUE;
}

BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount,
                           DWORD cookie) {
    if (!source || !cookie)
        return FALSE;
    // The point releases its reference on unadvise: give it one first.
    if (!refCount && sink)
        sink->AddRef();
    BOOL ok = FALSE;
    IConnectionPointContainer* cpc = nullptr;
    if (SUCCEEDED(source->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(&cpc)))) {
        IConnectionPoint* cp = nullptr;
        if (SUCCEEDED(cpc->FindConnectionPoint(iid, &cp)) && cp) {
            ok = SUCCEEDED(cp->Unadvise(cookie));
            cp->Release();
        }
        cpc->Release();
    }
    if (!ok && !refCount && sink)
        sink->Release();
    return ok;
}
