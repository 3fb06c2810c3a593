/*
 * Receives the imaging kit's events through IDispatch and passes them to plain function pointers.
 * Invoke matches the event's id against kEventIds and calls the entry of m_callbacks at the same
 * index, so the table and the indexes given to SetCallback must keep one order. Release only
 * counts down, so the object must outlive the kit's use of it.
 */
#include "ImagingKitEventSink.h"

#include "kvkits/ImagingKit.h"

// Mouse and key events of the kit's control window.
const DISPID CImagingKitEventSink::kEventIds[kCallbackCount] = {1,    2,    3,    -600,
                                                                -601, -605, -606, -607};

STDMETHODIMP CImagingKitEventSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kvkits::DIID_ImagingKitEvents))
        return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CImagingKitEventSink::AddRef() {
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CImagingKitEventSink::Release() {
    return static_cast<ULONG>(::InterlockedDecrement(&m_nRefs));
}

STDMETHODIMP CImagingKitEventSink::GetTypeInfoCount(UINT* count) {
    if (count)
        *count = 0;
    return S_OK;
}

// No type information: the out pointers come back empty rather than unset.
STDMETHODIMP CImagingKitEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info)
        *info = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CImagingKitEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

STDMETHODIMP CImagingKitEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params,
                                          VARIANT* result, EXCEPINFO*, UINT*) {
    if (result)
        ::VariantInit(result);
    // Event -601, for example, sits at index 4 and reaches m_callbacks[4]. An unknown id or an
    // empty slot still ends in S_OK.
    for (int i = 0; i < kCallbackCount; ++i)
        if (kEventIds[i] == dispid && m_callbacks[i])
            m_callbacks[i](m_pUser, dispid, params);
    return S_OK;
}

void CImagingKitEventSink::SetCallback(int index, Callback callback) {
    // An index outside 0 to 7 is ignored without notice.
    if (index >= 0 && index < kCallbackCount)
        m_callbacks[index] = callback;
}
