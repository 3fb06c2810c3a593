// Late-bound calls on an IDispatch by dispid: property get/put/putref and
// methods with up to three arguments. The HRESULT forms never throw; the
// raising forms (Get, Put, PutRef, Call) throw _com_error with the failing
// code and the callee's error information, as client code expects.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <comdef.h>

#include <initializer_list>

namespace kvatl {

class DispatchDriver {
public:
    explicit DispatchDriver(IDispatch* target = nullptr) : m_target(target) {
        if (m_target)
            m_target->AddRef();
    }
    ~DispatchDriver() {
        if (m_target)
            m_target->Release();
    }
    DispatchDriver(DispatchDriver&& other) noexcept : m_target(other.m_target) {
        other.m_target = nullptr;
    }
    DispatchDriver(const DispatchDriver&) = delete;
    DispatchDriver& operator=(const DispatchDriver&) = delete;
    DispatchDriver& operator=(DispatchDriver&&) = delete;

    IDispatch* get() const { return m_target; }

    HRESULT GetIDOfName(const wchar_t* name, DISPID* id) const;
    HRESULT GetProperty(DISPID id, VARIANT* value) const;
    HRESULT PutProperty(DISPID id, const VARIANT& value) const;
    HRESULT PutRefProperty(DISPID id, const VARIANT& value) const;
    // Arguments in natural order (at most three); result may be null.
    HRESULT Invoke(DISPID id, std::initializer_list<VARIANT> args, VARIANT* result) const;
    HRESULT Invoke0(DISPID id, VARIANT* result = nullptr) const { return Invoke(id, {}, result); }
    HRESULT Invoke1(DISPID id, const VARIANT& a, VARIANT* result = nullptr) const {
        return Invoke(id, {a}, result);
    }
    HRESULT Invoke2(DISPID id, const VARIANT& a, const VARIANT& b,
                    VARIANT* result = nullptr) const {
        return Invoke(id, {a, b}, result);
    }
    HRESULT Invoke3(DISPID id, const VARIANT& a, const VARIANT& b, const VARIANT& c,
                    VARIANT* result = nullptr) const {
        return Invoke(id, {a, b, c}, result);
    }

    // Raising forms.
    _variant_t Get(DISPID id) const;
    void Put(DISPID id, const _variant_t& value) const;
    void PutRef(DISPID id, const _variant_t& value) const;
    _variant_t Call(DISPID id) const;
    _variant_t Call(DISPID id, const _variant_t& a) const;
    _variant_t Call(DISPID id, const _variant_t& a, const _variant_t& b) const;
    _variant_t Call(DISPID id, const _variant_t& a, const _variant_t& b, const _variant_t& c) const;

    // Static forms on a borrowed pointer.
    static HRESULT GetProperty(IDispatch* target, DISPID id, VARIANT* value);
    static HRESULT PutProperty(IDispatch* target, DISPID id, const VARIANT& value);

private:
    HRESULT Raw(DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT* result,
                EXCEPINFO* excep) const;
    _variant_t Raising(DISPID id, WORD flags, std::initializer_list<VARIANT> args) const;

    IDispatch* m_target;
};

} // namespace kvatl
