#include "kvatlwin/DispatchDriver.h"

#include <vector>

namespace kvatl {

namespace {

constexpr LCID kLocale = LOCALE_USER_DEFAULT; // 0x400

// Error information for a failed call: from EXCEPINFO when the callee filled
// it, else what the callee set on the thread.
IErrorInfo* ErrorInfoFor(EXCEPINFO& excep) {
    if (excep.pfnDeferredFillIn)
        excep.pfnDeferredFillIn(&excep);
    if (excep.bstrDescription || excep.bstrSource) {
        ICreateErrorInfo* create = nullptr;
        if (SUCCEEDED(::CreateErrorInfo(&create))) {
            create->SetDescription(excep.bstrDescription);
            create->SetSource(excep.bstrSource);
            create->SetHelpFile(excep.bstrHelpFile);
            create->SetHelpContext(excep.dwHelpContext);
            IErrorInfo* info = nullptr;
            create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
            create->Release();
            return info;
        }
    }
    IErrorInfo* info = nullptr;
    if (::GetErrorInfo(0, &info) != S_OK)
        info = nullptr;
    return info;
}

void ClearExcep(EXCEPINFO& excep) {
    ::SysFreeString(excep.bstrSource);
    ::SysFreeString(excep.bstrDescription);
    ::SysFreeString(excep.bstrHelpFile);
}

} // namespace

HRESULT DispatchDriver::Raw(DISPID id, WORD flags, std::initializer_list<VARIANT> args,
                            VARIANT* result, EXCEPINFO* excep) const {
    if (!m_target)
        return E_POINTER;
    if (args.size() > 3)
        return E_INVALIDARG;
    // Arguments go last first; copies keep the callers' values intact.
    std::vector<VARIANT> reversed(args.size());
    size_t i = args.size();
    for (const VARIANT& a : args)
        reversed[--i] = a;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr,
                  static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &named;
        dp.cNamedArgs = 1;
    }
    if (result)
        ::VariantInit(result);
    UINT argErr = 0;
    return m_target->Invoke(id, IID_NULL, kLocale, flags, &dp, result, excep, &argErr);
}

HRESULT DispatchDriver::GetIDOfName(const wchar_t* name, DISPID* id) const {
    if (!m_target || !id)
        return E_POINTER;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return m_target->GetIDsOfNames(IID_NULL, names, 1, kLocale, id);
}

HRESULT DispatchDriver::GetProperty(DISPID id, VARIANT* value) const {
    if (!value)
        return E_POINTER;
    return Raw(id, DISPATCH_PROPERTYGET, {}, value, nullptr);
}

HRESULT DispatchDriver::PutProperty(DISPID id, const VARIANT& value) const {
    return Raw(id, DISPATCH_PROPERTYPUT, {value}, nullptr, nullptr);
}

HRESULT DispatchDriver::PutRefProperty(DISPID id, const VARIANT& value) const {
    return Raw(id, DISPATCH_PROPERTYPUTREF, {value}, nullptr, nullptr);
}

HRESULT DispatchDriver::Invoke(DISPID id, std::initializer_list<VARIANT> args,
                               VARIANT* result) const {
    return Raw(id, DISPATCH_METHOD, args, result, nullptr);
}

HRESULT DispatchDriver::GetProperty(IDispatch* target, DISPID id, VARIANT* value) {
    return DispatchDriver(target).GetProperty(id, value);
}

HRESULT DispatchDriver::PutProperty(IDispatch* target, DISPID id, const VARIANT& value) {
    return DispatchDriver(target).PutProperty(id, value);
}

_variant_t DispatchDriver::Raising(DISPID id, WORD flags,
                                   std::initializer_list<VARIANT> args) const {
    if (!m_target)
        _com_issue_error(E_POINTER);
    EXCEPINFO excep{};
    _variant_t result;
    bool wantsResult = !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF));
    HRESULT hr =
        Raw(id, flags, args, wantsResult ? static_cast<VARIANT*>(&result) : nullptr, &excep);
    if (FAILED(hr)) {
        IErrorInfo* info = nullptr;
        if (hr == DISP_E_EXCEPTION) {
            info = ErrorInfoFor(excep);
            if (excep.scode)
                hr = excep.scode;
            else if (excep.wCode)
                hr = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, excep.wCode);
        }
        ClearExcep(excep);
        _com_raise_error(hr, info); // the _com_error takes over info
    }
    ClearExcep(excep);
    return result;
}

_variant_t DispatchDriver::Get(DISPID id) const {
    return Raising(id, DISPATCH_PROPERTYGET, {});
}
void DispatchDriver::Put(DISPID id, const _variant_t& value) const {
    Raising(id, DISPATCH_PROPERTYPUT, {value});
}
void DispatchDriver::PutRef(DISPID id, const _variant_t& value) const {
    Raising(id, DISPATCH_PROPERTYPUTREF, {value});
}
_variant_t DispatchDriver::Call(DISPID id) const {
    return Raising(id, DISPATCH_METHOD, {});
}
_variant_t DispatchDriver::Call(DISPID id, const _variant_t& a) const {
    return Raising(id, DISPATCH_METHOD, {a});
}
_variant_t DispatchDriver::Call(DISPID id, const _variant_t& a, const _variant_t& b) const {
    return Raising(id, DISPATCH_METHOD, {a, b});
}
_variant_t DispatchDriver::Call(DISPID id, const _variant_t& a, const _variant_t& b,
                                const _variant_t& c) const {
    return Raising(id, DISPATCH_METHOD, {a, b, c});
}

} // namespace kvatl
