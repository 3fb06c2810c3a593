#include "ViewerControls.h"

#include "kvcom/ComPtr.h"

#include <vector>

namespace viewer {

HRESULT Invoke(IUnknown* control, const wchar_t* name, WORD flags, const VARIANT* args, UINT count,
               VARIANT* result) {
    if (!control || !name)
        return E_POINTER;
    kvcom::com_ptr<IDispatch> dispatch;
    HRESULT hr = control->QueryInterface(IID_IDispatch, dispatch.put_void());
    if (FAILED(hr))
        return hr;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    std::vector<VARIANT> reversed(args ? args : nullptr, args ? args + count : nullptr);
    for (size_t i = 0; i < reversed.size() / 2; ++i)
        std::swap(reversed[i], reversed[reversed.size() - 1 - i]);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, count, 0};
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO error{};
    UINT argError = 0;
    hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &error,
                          &argError);
    if (hr == DISP_E_EXCEPTION) {
        if (error.pfnDeferredFillIn)
            error.pfnDeferredFillIn(&error);
        hr = FAILED(error.scode) ? error.scode : E_FAIL;
        ::SysFreeString(error.bstrSource);
        ::SysFreeString(error.bstrDescription);
        ::SysFreeString(error.bstrHelpFile);
    }
    return hr;
}

HRESULT GetText(IUnknown* control, const wchar_t* name, BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    VARIANT value;
    ::VariantInit(&value);
    HRESULT hr = Invoke(control, name, DISPATCH_PROPERTYGET, nullptr, 0, &value);
    if (SUCCEEDED(hr))
        hr = ::VariantChangeType(&value, &value, 0, VT_BSTR);
    if (SUCCEEDED(hr)) {
        *text = value.bstrVal;
        value.vt = VT_EMPTY;
    }
    ::VariantClear(&value);
    return hr;
}

HRESULT PutText(IUnknown* control, const wchar_t* name, const wchar_t* text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocString(text ? text : L"");
    if (!value.bstrVal)
        return E_OUTOFMEMORY;
    HRESULT hr = Invoke(control, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
    ::VariantClear(&value);
    return hr;
}

HRESULT PutLong(IUnknown* control, const wchar_t* name, long number) {
    VARIANT value;
    value.vt = VT_I4;
    value.lVal = number;
    return Invoke(control, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

HRESULT Call(IUnknown* control, const wchar_t* name) {
    return Invoke(control, name, DISPATCH_METHOD, nullptr, 0, nullptr);
}

HRESULT CallWithText(IUnknown* control, const wchar_t* name, const wchar_t* text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocString(text ? text : L"");
    if (!value.bstrVal)
        return E_OUTOFMEMORY;
    HRESULT hr = Invoke(control, name, DISPATCH_METHOD, &value, 1, nullptr);
    ::VariantClear(&value);
    return hr;
}

} // namespace viewer
