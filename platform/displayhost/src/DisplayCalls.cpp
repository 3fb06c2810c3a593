/*
 * Wraps late-bound calls on outside controls so that callers deal in HRESULTs and owned interface
 * pointers instead of raw VARIANTs. An object returned by a property or method passes through
 * TakeObject, which moves its reference out or reports why there is none. The set-up helpers build
 * on that: they fetch a child object, then write its settings in order. A failed write ends the
 * sequence and leaves the earlier writes in place.
 */
#include "kvdisplay/DisplayCalls.h"

#include "kvdisplay/DisplayControlIds.h"

#include "kvcom/SafeArray.h"

#include <olectl.h>

#include <algorithm>

namespace kvdisplay {

namespace calls {

// The BSTR belongs to this function and is freed after the put whether or not that succeeded. Null
// text is sent as an empty string.
HRESULT PutText(IDispatch* d, DISPID id, const wchar_t* text) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text ? text : L"");
    if (!v.bstrVal)
        return E_OUTOFMEMORY;
    HRESULT hr = Put(d, id, v);
    ::SysFreeString(v.bstrVal);
    return hr;
}

// Takes over result in every case: it is either cleared or emptied here, so the caller must not
// clear it for the object's sake. A successful call that returned something other than an object,
// or a null one, becomes E_POINTER, so S_OK guarantees a non-null *out.
HRESULT TakeObject(HRESULT hr, VARIANT& result, IDispatch** out) {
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

HRESULT GetChildObject(IDispatch* d, DISPID id, IDispatch** out) {
    VARIANT v;
    ::VariantInit(&v);
    *out = nullptr;
    if (!d)
        return E_POINTER;
    // v is passed by reference, so TakeObject sees what the property read has stored in it.
    return TakeObject(kvatl::DispatchDriver::GetProperty(d, id, &v), v, out);
}

HRESULT CallObject(IDispatch* d, DISPID id, const VARIANT* arg, IDispatch** out) {
    VARIANT v;
    ::VariantInit(&v);
    *out = nullptr;
    if (!d)
        return E_POINTER;
    kvatl::DispatchDriver driver(d);
    return TakeObject(arg ? driver.Invoke1(id, *arg, &v) : driver.Invoke0(id, &v), v, out);
}

HRESULT PutAll(IDispatch* d, std::initializer_list<Setting> settings) {
    for (const Setting& s : settings) {
        HRESULT hr = Put(d, s.id, s.value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT SetBoldFont(IDispatch* control) {
    kvcom::com_ptr<IDispatch> font;
    HRESULT hr = GetChildObject(control, DISPID_FONT, font.put());
    if (FAILED(hr))
        return hr;
    VARIANT size;
    ::VariantInit(&size);
    // A font that keeps no size yet has none to write back.
    if (SUCCEEDED(kvatl::DispatchDriver::GetProperty(font.get(), kFontSize, &size)))
        hr = Put(font.get(), kFontSize, size);
    ::VariantClear(&size);
    // hr still holds success when the size could not be read, so the font is made bold in that
    // case too.
    if (SUCCEEDED(hr))
        hr = Put(font.get(), kFontBold, Bool(true));
    return hr;
}

// A pointer whose settings fail is not taken out of the collection again.
HRESULT AddPointer(IDispatch* control, std::initializer_list<Setting> settings) {
    kvcom::com_ptr<IDispatch> pointers, added;
    HRESULT hr = GetChildObject(control, kMeterPointers, pointers.put());
    if (SUCCEEDED(hr))
        hr = CallObject(pointers.get(), kPointerAdd, nullptr, added.put());
    if (SUCCEEDED(hr))
        hr = PutAll(added.get(), settings);
    return hr;
}

bool IsHighColour(HWND window) {
    HDC dc = ::GetDC(window);
    // Planes count as well as bits per pixel: 32 x 1 gives 32 and passes, 8 x 1 gives 8 and does
    // not. Without a device context the answer is false.
    const int bits = dc ? ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES) : 0;
    if (dc)
        ::ReleaseDC(window, dc);
    return bits >= 16;
}

HRESULT RenderPicture(IDispatch* control, DISPID method, HDC dc, const RECT& box) {
    kvcom::com_ptr<IDispatch> object;
    HRESULT hr = CallObject(control, method, nullptr, object.put());
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IPicture> picture;
    if (FAILED(hr = object->QueryInterface(IID_IPicture, picture.put_void())))
        return hr;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    // HIMETRIC heights run upward while the target box runs downward, so the source starts at its
    // top edge, h - 1, and spans -h.
    hr = picture->Render(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0,
                         h - 1, w, -h, nullptr);
    OLE_HANDLE handle = 0;
    if (SUCCEEDED(picture->get_Handle(&handle)) && handle)
        ::DeleteEnhMetaFile(reinterpret_cast<HENHMETAFILE>(static_cast<UINT_PTR>(handle)));
    return hr;
}

HRESULT DoubleArray(const std::vector<double>& values, VARIANT* out) {
    ::VariantInit(out);
    kvcom::unique_safearray array =
        kvcom::unique_safearray::vector(VT_R8, static_cast<ULONG>(values.size()));
    if (!array)
        return E_OUTOFMEMORY;
    // An empty vector skips the copy and still yields a valid array of no elements.
    if (!values.empty()) {
        void* data = nullptr;
        HRESULT hr = ::SafeArrayAccessData(array.get(), &data);
        if (FAILED(hr))
            return hr;
        std::copy(values.begin(), values.end(), static_cast<double*>(data));
        ::SafeArrayUnaccessData(array.get());
    }
    out->vt = VT_ARRAY | VT_R8;
    // Ownership moves to the variant, so the caller's VariantClear destroys the array.
    out->parray = array.release();
    return S_OK;
}

} // namespace calls

} // namespace kvdisplay
