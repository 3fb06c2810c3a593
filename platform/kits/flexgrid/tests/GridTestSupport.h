// Helpers of the grid tests: calls by name and by dispid through IDispatch,
// and the failure a late-bound caller sees (the code, its description).
#pragma once

#include "FlexGrid.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"

#include <olectl.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace gridtest {

inline kvcom::unique_variant I4(long l) {
    return kvcom::unique_variant::from_i4(l);
}
inline kvcom::unique_variant I2(short s) {
    kvcom::unique_variant v;
    v.get()->vt = VT_I2;
    v.get()->iVal = s;
    return v;
}
inline kvcom::unique_variant Text(const wchar_t* t) {
    return kvcom::unique_variant::from_text(t);
}
// The variant gets a reference of its own, to be released with it; the caller's stays untouched. A
// null d gives an object variant that holds nothing.
inline kvcom::unique_variant Dispatch(IDispatch* d) {
    kvcom::unique_variant v;
    v.get()->vt = VT_DISPATCH;
    v.get()->pdispVal = d;
    if (d)
        d->AddRef();
    return v;
}

// What one late-bound call gave: its HRESULT, the failure code (the
// exception's scode when the dispatcher reports DISP_E_EXCEPTION) and the
// failure's description from the exception or the thread's error info.
struct CallResult {
    HRESULT hr = E_FAIL;
    HRESULT code = E_FAIL;
    std::wstring description;
    kvcom::unique_variant value;
};

// Makes one Invoke and gathers its failure from either place COM may leave it. It expects nothing
// of the result, so a failing call can be examined, unlike the get and put helpers below, which
// expect S_OK.
inline CallResult Call(IDispatch* d, DISPID id, WORD flags,
                       std::initializer_list<const kvcom::unique_variant*> args) {
    // DISPPARAMS wants the arguments last first: PutAt's index and value become value, index.
    // These are plain copies of the VARIANTs whose contents still belong to the caller, so they
    // must not be cleared here.
    std::vector<VARIANT> reversed;
    for (auto it = std::rbegin(args); it != std::rend(args); ++it)
        reversed.push_back(*(*it)->get());
    DISPPARAMS p{reversed.empty() ? nullptr : reversed.data(), nullptr,
                 static_cast<UINT>(reversed.size()), 0};
    // A put must name its value with DISPID_PROPERTYPUT, and named arguments come first in the
    // array; after the reversal the value is at index 0.
    DISPID named = DISPID_PROPERTYPUT;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        p.rgdispidNamedArgs = &named;
        p.cNamedArgs = 1;
    }
    CallResult r;
    // Strings the callee puts here are ours to free, which happens at the end. Zeroed at the
    // start, unused ones stay null, which SysFreeString accepts.
    EXCEPINFO ex{};
    UINT argErr = 0;
    ::SetErrorInfo(0, nullptr);
    r.hr = d->Invoke(id, IID_NULL, 0x409, flags, &p,
                     (flags & DISPATCH_PROPERTYGET) || (flags & DISPATCH_METHOD) ? r.value.put()
                                                                                 : nullptr,
                     &ex, &argErr);
    r.code = r.hr;
    if (r.hr == DISP_E_EXCEPTION) {
        r.code = ex.scode;
        if (ex.bstrDescription)
            r.description = ex.bstrDescription;
    } else if (FAILED(r.hr)) {
        // The thread's error info was cleared before the Invoke, so what is found here was set
        // during the call and is not left from an earlier one.
        kvcom::com_ptr<IErrorInfo> info;
        if (::GetErrorInfo(0, info.put()) == S_OK) {
            kvcom::unique_bstr text;
            if (SUCCEEDED(info->GetDescription(text.put())) && text.get())
                r.description = text.c_str();
        }
    }
    ::SysFreeString(ex.bstrSource);
    ::SysFreeString(ex.bstrDescription);
    ::SysFreeString(ex.bstrHelpFile);
    return r;
}

inline DISPID IdOf(IDispatch* d, const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    if (FAILED(d->GetIDsOfNames(IID_NULL, &n, 1, 0x409, &id)))
        return DISPID_UNKNOWN;
    return id;
}

// Late-bound by name, as a script does.
inline long GetLong(IDispatch* d, const wchar_t* name,
                    std::initializer_list<const kvcom::unique_variant*> args = {}) {
    CallResult r = Call(d, IdOf(d, name), DISPATCH_PROPERTYGET, args);
    EXPECT_EQ(S_OK, r.hr) << "get " << std::string(name, name + wcslen(name));
    kvcom::unique_variant l;
    // Shorts, booleans and numeric text are converted as well: VARIANT_TRUE gives -1 and an empty
    // result 0. Text that is no number gives the -99999 below.
    if (FAILED(::VariantChangeType(l.put(), r.value.get(), 0, VT_I4)))
        return -99999;
    return l.get()->lVal;
}
inline std::wstring GetText(IDispatch* d, const wchar_t* name = L"Text") {
    CallResult r = Call(d, IdOf(d, name), DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(S_OK, r.hr);
    // Anything but a string reads as empty text.
    return r.value.get()->vt == VT_BSTR && r.value.get()->bstrVal ? r.value.get()->bstrVal : L"";
}
inline void Put(IDispatch* d, const wchar_t* name, const kvcom::unique_variant& v) {
    CallResult r = Call(d, IdOf(d, name), DISPATCH_PROPERTYPUT, {&v});
    EXPECT_EQ(S_OK, r.hr) << "put " << std::string(name, name + wcslen(name));
}
inline void PutAt(IDispatch* d, const wchar_t* name, long index, const kvcom::unique_variant& v) {
    // Held in a variable because Call takes addresses; the index goes before the value.
    kvcom::unique_variant i = I4(index);
    CallResult r = Call(d, IdOf(d, name), DISPATCH_PROPERTYPUT, {&i, &v});
    EXPECT_EQ(S_OK, r.hr) << "put " << std::string(name, name + wcslen(name));
}

// A picture of a w x h bitmap in one colour (the picture owns the bitmap).
inline kvcom::com_ptr<IPictureDisp> SolidPicture(int w, int h, COLORREF colour) {
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with that would lose the colour.
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT rc{0, 0, w, h};
    ::FillRect(mem, &rc, brush);
    ::DeleteObject(brush);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    PICTDESC desc{sizeof desc, PICTYPE_BITMAP};
    desc.bmp.hbitmap = bmp;
    kvcom::com_ptr<IPictureDisp> picture;
    // TRUE hands the bitmap to the picture, so it is deleted here only when creation fails; the
    // caller then gets an empty pointer.
    if (FAILED(::OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE, picture.put_void())))
        ::DeleteObject(bmp);
    return picture;
}

} // namespace gridtest
