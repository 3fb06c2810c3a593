// Small helpers for the calls the meter windows make on the display
// controls by dispid.
#pragma once

#include "kvatlwin/DispatchDriver.h"
#include "kvcom/ComPtr.h"

#include <oleauto.h>

namespace obdcontrol {

namespace metercalls {

inline VARIANT I4(long v) {
    VARIANT r;
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}
inline VARIANT R8(double d) {
    VARIANT r;
    r.vt = VT_R8;
    r.dblVal = d;
    return r;
}
inline VARIANT Bool(bool b) {
    VARIANT r;
    r.vt = VT_BOOL;
    r.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
}

inline HRESULT Put(IDispatch* d, DISPID id, const VARIANT& v) {
    return d ? kvatl::DispatchDriver::PutProperty(d, id, v) : E_POINTER;
}

inline HRESULT PutText(IDispatch* d, DISPID id, const wchar_t* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text ? text : L"");
    if (!v.bstrVal)
        return E_OUTOFMEMORY;
    HRESULT hr = Put(d, id, v);
    ::SysFreeString(v.bstrVal);
    return hr;
}

// An object from a property get or a method result; E_POINTER when the
// control hands back no object.
inline HRESULT TakeObject(HRESULT hr, VARIANT& result, IDispatch** out) {
    *out = nullptr;
    if (FAILED(hr)) {
        ::VariantClear(&result);
        return hr;
    }
    if (result.vt != VT_DISPATCH || !result.pdispVal) {
        ::VariantClear(&result);
        return E_POINTER;
    }
    *out = result.pdispVal; // the reference moves to the caller
    result.vt = VT_EMPTY;
    return S_OK;
}

inline HRESULT GetChildObject(IDispatch* d, DISPID id, IDispatch** out) {
    VARIANT v;
    ::VariantInit(&v);
    *out = nullptr;
    if (!d)
        return E_POINTER;
    return TakeObject(kvatl::DispatchDriver::GetProperty(d, id, &v), v, out);
}

inline HRESULT CallObject(IDispatch* d, DISPID id, const VARIANT* arg, IDispatch** out) {
    VARIANT v;
    ::VariantInit(&v);
    *out = nullptr;
    if (!d)
        return E_POINTER;
    kvatl::DispatchDriver driver(d);
    return TakeObject(arg ? driver.Invoke1(id, *arg, &v) : driver.Invoke0(id, &v), v, out);
}

// Properties in order; the first failure ends it.
struct Setting {
    DISPID id;
    VARIANT value;
};
inline HRESULT PutAll(IDispatch* d, std::initializer_list<Setting> settings) {
    for (const Setting& s : settings) {
        HRESULT hr = Put(d, s.id, s.value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The font object's size read and written back, its bold flag set.
HRESULT SetBoldFont(IDispatch* control);
// A new pointer of the collection with its properties, in order.
HRESULT AddPointer(IDispatch* control, std::initializer_list<Setting> settings);
// The screen's colour depth decides the look of a meter control.
bool IsHighColour(HWND window);
// A control's picture rendered into box from its bottom row upward; its
// metafile handle is deleted afterwards.
HRESULT RenderPicture(IDispatch* control, DISPID method, HDC dc, const RECT& box);

} // namespace metercalls

} // namespace obdcontrol
