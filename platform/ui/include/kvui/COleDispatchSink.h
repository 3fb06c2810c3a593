// Automation event sinks by dispatch map: an IDispatch that a source's
// connection point calls, each dispid going to a member of the owner. The
// sink answers QueryInterface for IUnknown, IDispatch and the source's event
// interface; its owner keeps it alive (GetIDispatch(FALSE) hands out a
// pointer without a reference). Handler parameters: BOOL (VARIANT_TRUE
// arrives as 1), long, short, double, LPCTSTR (texts converted to the
// system code page), BSTR, IDispatch*, VARIANT*. Unknown dispids are
// accepted and ignored; the result is always VT_EMPTY.
#pragma once

#include "kvui/CString.h"

#include <ocidl.h>

#include <functional>
#include <map>
#include <tuple>
#include <type_traits>

namespace kvui {

template <class T> struct SinkArg;
// A number argument converted to the handler's type.
template <class T, VARTYPE Vt> struct SinkNumberArg {
    static bool Get(VARIANT& v, T& out, CString&) {
        VARIANT c;
        ::VariantInit(&c);
        if (FAILED(::VariantChangeType(&c, &v, 0, Vt)))
            return false;
        if constexpr (Vt == VT_I2)
            out = c.iVal;
        else if constexpr (Vt == VT_R8)
            out = c.dblVal;
        else
            out = c.lVal;
        return true;
    }
};
template <> struct SinkArg<long> : SinkNumberArg<long, VT_I4> {};
template <> struct SinkArg<short> : SinkNumberArg<short, VT_I2> {};
template <> struct SinkArg<double> : SinkNumberArg<double, VT_R8> {};
template <> struct SinkArg<int> { // BOOL
    static bool Get(VARIANT& v, int& out, CString& keep) {
        if (v.vt == VT_BOOL) {
            out = v.boolVal != VARIANT_FALSE ? 1 : 0;
            return true;
        }
        long number = 0;
        if (!SinkArg<long>::Get(v, number, keep))
            return false;
        out = number;
        return true;
    }
};
template <> struct SinkArg<LPCTSTR> {
    static bool Get(VARIANT& v, LPCTSTR& out, CString& keep) {
        VARIANT c;
        ::VariantInit(&c);
        if (FAILED(::VariantChangeType(&c, &v, 0, VT_BSTR)))
            return false;
#ifdef UNICODE
        keep = c.bstrVal ? c.bstrVal : L"";
#else
        keep = KvAnsiFromWide(c.bstrVal ? c.bstrVal : L"");
#endif
        ::VariantClear(&c);
        out = keep;
        return true;
    }
};
template <> struct SinkArg<BSTR> {
    static bool Get(VARIANT& v, BSTR& out, CString&) {
        if (v.vt != VT_BSTR)
            return false;
        out = v.bstrVal;
        return true;
    }
};
template <> struct SinkArg<IDispatch*> {
    static bool Get(VARIANT& v, IDispatch*& out, CString&) {
        if (v.vt != VT_DISPATCH)
            return false;
        out = v.pdispVal;
        return true;
    }
};
template <> struct SinkArg<VARIANT*> {
    static bool Get(VARIANT& v, VARIANT*& out, CString&) {
        out = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? v.pvarVal : &v;
        return true;
    }
};

} // namespace kvui

class COleDispatchSink : public IDispatch {
public:
    explicit COleDispatchSink(const IID& sourceIid) : m_source(sourceIid) {}
    virtual ~COleDispatchSink() = default;
    COleDispatchSink(const COleDispatchSink&) = delete;
    COleDispatchSink& operator=(const COleDispatchSink&) = delete;

    template <class T, class... A> void MapDispatch(DISPID id, T* target, void (T::*fn)(A...)) {
        m_entries[id] = [target, fn](VARIANT* args, UINT count) -> HRESULT {
            if (count != sizeof...(A))
                return DISP_E_BADPARAMCOUNT;
            return Call<T, A...>(target, fn, args, std::index_sequence_for<A...>{});
        };
    }

    // The sink as IDispatch; addRef FALSE gives it without a reference.
    IDispatch* GetIDispatch(BOOL addRef) {
        if (addRef)
            AddRef();
        return this;
    }
    const IID& SourceIid() const { return m_source; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ::InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override { return ::InterlockedDecrement(&m_refs); }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

private:
    template <class T, class... A, size_t... I>
    static HRESULT Call(T* target, void (T::*fn)(A...), VARIANT* args, std::index_sequence<I...>) {
        constexpr size_t n = sizeof...(A);
        std::tuple<std::decay_t<A>...> values{};
        CString keep[n + 1];
        // Arguments arrive last first.
        bool ok =
            (kvui::SinkArg<std::decay_t<A>>::Get(args[n - 1 - I], std::get<I>(values), keep[I]) &&
             ...);
        if (!ok)
            return DISP_E_TYPEMISMATCH;
        (target->*fn)(std::get<I>(values)...);
        return S_OK;
    }

    IID m_source;
    LONG m_refs = 1;
    std::map<DISPID, std::function<HRESULT(VARIANT*, UINT)>> m_entries;
};

// Connects sink to source's connection point for iid; the cookie is 0 on
// failure. refCount FALSE: the connection's reference on sink is given back,
// so the sink's owner alone decides its life.
BOOL AfxConnectionAdvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount,
                         DWORD* cookie);
// Disconnects; failures (a source already gone) are swallowed.
BOOL AfxConnectionUnadvise(IUnknown* source, REFIID iid, IUnknown* sink, BOOL refCount,
                           DWORD cookie);
