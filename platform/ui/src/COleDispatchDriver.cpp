#include "kvui/COleDispatchDriver.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

CString FromWide(const wchar_t* w) {
    return KvTextFromWide(w);
}

BSTR ToBstr(LPCTSTR t) {
    return ::SysAllocString(KvWideFromText(t));
}

BOOL CopyMessage(const CString& text, LPTSTR buffer, UINT maxChars) {
    if (!buffer || maxChars == 0)
        return FALSE;
    lstrcpyn(buffer, text, static_cast<int>(maxChars));
    return !text.IsEmpty();
}

} // namespace

BOOL COleException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT) const {
    CString text;
    text.Format(_T("OLE error 0x%08lX"), static_cast<unsigned long>(m_sc));
    return CopyMessage(text, buffer, maxChars);
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT) const {
    return CopyMessage(m_strDescription, buffer, maxChars);
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId, COleException* error) {
    CLSID clsid;
#ifdef UNICODE
    HRESULT hr = ::CLSIDFromProgID(progId, &clsid);
#else
    HRESULT hr = ::CLSIDFromProgID(KvWideFromAnsi(progId ? progId : ""), &clsid);
#endif
    if (FAILED(hr)) {
        if (error)
            error->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, error);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
    IDispatch* d = nullptr;
    HRESULT hr =
        ::CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d));
    if (FAILED(hr)) {
        if (error)
            error->m_sc = hr;
        return FALSE;
    }
    AttachDispatch(d, TRUE);
    return TRUE;
}

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, BOOL autoRelease) {
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
    IDispatch* d = m_lpDispatch;
    m_lpDispatch = nullptr;
    return d;
}

void COleDispatchDriver::ReleaseDispatch() {
    IDispatch* d = DetachDispatch();
    if (d && m_bAutoRelease)
        d->Release();
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result,
                                      const char* params, ...) {
    va_list args;
    va_start(args, params);
    try {
        InvokeV(id, flags, vtRet, result, params, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID id, VARTYPE vt, void* value) const {
    va_list none{};
    InvokeV(id, DISPATCH_PROPERTYGET, vt, value, nullptr, none);
}

void COleDispatchDriver::SetProperty(DISPID id, VARTYPE vt, ...) {
    char param[2] = {static_cast<char>(vt), 0};
    va_list args;
    va_start(args, vt);
    WORD flags =
        (vt == VT_DISPATCH || vt == VT_UNKNOWN) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    try {
        InvokeV(id, flags, VT_EMPTY, nullptr, param, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeV(DISPID id, WORD flags, VARTYPE vtRet, void* result,
                                 const char* params, va_list args) const {
    if (!m_lpDispatch)
        throw COleException(E_POINTER);
    size_t count = params ? std::strlen(params) : 0;
    // The arguments in call order, then reversed for DISPPARAMS.
    std::vector<VARIANT> in(count);
    for (size_t i = 0; i < count; ++i) {
        VARIANT& v = in[count - 1 - i];
        ::VariantInit(&v);
        VARTYPE vt = static_cast<BYTE>(params[i]);
        v.vt = vt;
        switch (vt) {
        case VT_I2:
            v.iVal = static_cast<SHORT>(va_arg(args, int));
            break;
        case VT_I4:
            v.lVal = va_arg(args, long);
            break;
        case VT_R4:
            v.fltVal = static_cast<float>(va_arg(args, double));
            break;
        case VT_R8:
            v.dblVal = va_arg(args, double);
            break;
        case VT_BSTR:
            v.bstrVal = ToBstr(va_arg(args, LPCTSTR));
            break;
        case VT_DISPATCH:
            v.pdispVal = va_arg(args, IDispatch*);
            break;
        case VT_UNKNOWN:
            v.punkVal = va_arg(args, IUnknown*);
            break;
        case VT_BOOL:
            v.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case VT_VARIANT:
            v.vt = VT_BYREF | VT_VARIANT;
            v.pvarVal = const_cast<VARIANT*>(va_arg(args, const VARIANT*));
            break;
        default:
            if (vt & 0x40) { // by reference: a pointer to the element type
                v.vt = static_cast<VARTYPE>(VT_BYREF | (vt & ~0x40));
                v.byref = va_arg(args, void*);
                break;
            }
            for (VARIANT& done : in)
                if (done.vt == VT_BSTR)
                    ::VariantClear(&done);
            throw COleException(E_INVALIDARG);
        }
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{in.empty() ? nullptr : in.data(), nullptr, static_cast<UINT>(count), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    VARIANT ret;
    ::VariantInit(&ret);
    EXCEPINFO ex{};
    UINT argErr = 0;
    HRESULT hr = m_lpDispatch->Invoke(id, IID_NULL, 0x400, flags, &dp,
                                      vtRet == VT_EMPTY ? nullptr : &ret, &ex, &argErr);
    for (VARIANT& v : in)
        if (v.vt == VT_BSTR)
            ::VariantClear(&v);
    if (hr == DISP_E_EXCEPTION) {
        if (ex.pfnDeferredFillIn)
            ex.pfnDeferredFillIn(&ex);
        COleDispatchException e(ex.scode ? ex.scode : hr, FromWide(ex.bstrDescription), ex.wCode);
        e.m_strSource = FromWide(ex.bstrSource);
        ::SysFreeString(ex.bstrDescription);
        ::SysFreeString(ex.bstrSource);
        ::SysFreeString(ex.bstrHelpFile);
        throw e;
    }
    if (FAILED(hr))
        throw COleException(hr);
    if (vtRet == VT_EMPTY || !result)
        return;
    if (vtRet == VT_VARIANT) {
        *static_cast<VARIANT*>(result) = ret; // the caller clears it
        return;
    }
    VARIANT c;
    ::VariantInit(&c);
    hr = ::VariantChangeType(&c, &ret, 0, vtRet);
    ::VariantClear(&ret);
    if (FAILED(hr))
        throw COleException(hr);
    switch (vtRet) {
    case VT_I2:
        *static_cast<short*>(result) = c.iVal;
        break;
    case VT_I4:
        *static_cast<long*>(result) = c.lVal;
        break;
    case VT_R4:
        *static_cast<float*>(result) = c.fltVal;
        break;
    case VT_R8:
        *static_cast<double*>(result) = c.dblVal;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(result) = c.boolVal != VARIANT_FALSE;
        break;
    case VT_BSTR:
        *static_cast<CString*>(result) = FromWide(c.bstrVal);
        break;
    case VT_DISPATCH:
        *static_cast<IDispatch**>(result) = c.pdispVal; // the caller's reference
        c.vt = VT_EMPTY;
        break;
    case VT_UNKNOWN:
        *static_cast<IUnknown**>(result) = c.punkVal;
        c.vt = VT_EMPTY;
        break;
    default:
        break;
    }
    ::VariantClear(&c);
}
