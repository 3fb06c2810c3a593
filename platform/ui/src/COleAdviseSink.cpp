#include "kvui/COleAdviseSink.h"

STDMETHODIMP COleAdviseSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IAdviseSink) {
        *out = static_cast<IAdviseSink*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Callbacks run inside the source's call: nothing may go back into it.
STDMETHODIMP_(void) COleAdviseSink::OnDataChange(FORMATETC* format, STGMEDIUM* medium) {
    try {
        if (onDataChange)
            onDataChange(format, medium);
    } catch (...) {
    }
}

STDMETHODIMP_(void) COleAdviseSink::OnViewChange(DWORD aspect, LONG index) {
    try {
        if (onViewChange)
            onViewChange(aspect, index);
    } catch (...) {
    }
}

STDMETHODIMP_(void) COleAdviseSink::OnSave() {
    try {
        if (onSave)
            onSave();
    } catch (...) {
    }
}

STDMETHODIMP_(void) COleAdviseSink::OnClose() {
    try {
        if (onClose)
            onClose();
    } catch (...) {
    }
}

HRESULT COleAdviseSink::DataAdvise(IUnknown* object) {
    if (!object)
        return E_POINTER;
    if (m_cookie)
        return S_FALSE; // already connected
    IDataObject* data = nullptr;
    HRESULT hr = object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
    if (FAILED(hr))
        return hr;
    FORMATETC any{0, nullptr, 0, -1, TYMED_NULL};
    hr = data->DAdvise(&any, ADVF_NODATA, this, &m_cookie);
    data->Release();
    if (FAILED(hr))
        m_cookie = 0;
    return hr;
}

HRESULT COleAdviseSink::DataUnadvise(IUnknown* object) {
    if (!m_cookie)
        return S_FALSE;
    DWORD cookie = m_cookie;
    m_cookie = 0;
    if (!object)
        return E_POINTER;
    IDataObject* data = nullptr;
    HRESULT hr = object->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
    if (FAILED(hr))
        return hr;
    hr = data->DUnadvise(cookie);
    data->Release();
    return hr;
}
