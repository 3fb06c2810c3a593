// Small helpers for the calls the hosting views make on the outside display
// controls by dispid: typed arguments, property puts, sub-objects, markers
// and the controls' pictures.
#pragma once

#include "kvatlwin/DispatchDriver.h"
#include "kvcom/ComPtr.h"

#include <oleauto.h>

#include <initializer_list>
#include <vector>

namespace kvdisplay {

namespace calls {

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

HRESULT PutText(IDispatch* d, DISPID id, const wchar_t* text);

// An object from a property get or a method result; E_POINTER when the
// control hands back no object.
HRESULT TakeObject(HRESULT hr, VARIANT& result, IDispatch** out);
HRESULT GetChildObject(IDispatch* d, DISPID id, IDispatch** out);
HRESULT CallObject(IDispatch* d, DISPID id, const VARIANT* arg, IDispatch** out);

// Properties in order; the first failure ends it.
struct Setting {
    DISPID id;
    VARIANT value;
};
HRESULT PutAll(IDispatch* d, std::initializer_list<Setting> settings);

// The font object's size read and written back, its bold flag set.
HRESULT SetBoldFont(IDispatch* control);
// A new pointer of the collection with its properties, in order.
HRESULT AddPointer(IDispatch* control, std::initializer_list<Setting> settings);
// The screen's colour depth decides the look of a meter control.
bool IsHighColour(HWND window);
// A control's picture (the result of `method`) rendered upright into box
// (picture coordinates run upward: from its top row down); its metafile
// handle is deleted afterwards.
HRESULT RenderPicture(IDispatch* control, DISPID method, HDC dc, const RECT& box);
// The values as a VT_ARRAY | VT_R8 from lower bound 0; out is left empty on
// failure. The caller clears it.
HRESULT DoubleArray(const std::vector<double>& values, VARIANT* out);

} // namespace calls

} // namespace kvdisplay
