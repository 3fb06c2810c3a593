// Dispatch event sinks: an IDispatch that a source's connection point calls,
// turning each (dispid, arguments) into a typed handler call. The sink lives
// inside its owner (not reference counted) and is advised and unadvised with
// a cookie. Two kinds share this base:
//   DispEventSink   - argument types from the source's type library (FUNCDESC)
//   SimpleEventSink - argument types carried by each entry
// A handler is any callable; its parameter types say what it receives
// (short, long, double, bool, BSTR, enums, IDispatch*, const VARIANT*, and
// pointers for by-reference arguments, written back to the source).
#pragma once

#include "kvatlwin/EventArgs.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kvatl {

class EventSinkBase : public IDispatch {
public:
    static constexpr DWORD kNoCookie = 0xFEFEFEFE;

    EventSinkBase(UINT sinkId, const IID& eventIid) : m_sinkId(sinkId), m_eventIid(eventIid) {}
    virtual ~EventSinkBase() = default;
    EventSinkBase(const EventSinkBase&) = delete;
    EventSinkBase& operator=(const EventSinkBase&) = delete;

    // Finds the source's connection point for the event interface and
    // advises this sink there.
    HRESULT Advise(IUnknown* source);
    // Unadvises; events the source fires meanwhile are dropped.
    HRESULT Unadvise(IUnknown* source);
    DWORD Cookie() const { return m_cookie; }
    bool IsAdvised() const { return m_cookie != kNoCookie; }
    UINT SinkId() const { return m_sinkId; }
    const IID& EventIid() const { return m_eventIid; }

    // IUnknown: the owner keeps the sink alive, so counting is a no-op.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                               DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

protected:
    using Call = std::function<HRESULT(VARIANT* const* args)>;
    struct Handler {
        std::vector<VARTYPE> fixed;   // simple sinks: the entry's own type list
        std::vector<VARTYPE> natural; // what the handler's parameters take
        Call call;
    };

    template <class F> void AddHandler(DISPID id, F handler, std::vector<VARTYPE> fixed) {
        using T = HandlerTraits<F>;
        Handler h;
        h.fixed = std::move(fixed);
        h.natural = NaturalTypes<typename T::Args>(std::make_index_sequence<T::arity>{});
        h.call = [f = std::move(handler)](VARIANT* const* args) mutable -> HRESULT {
            return CallWith<typename T::Result, typename T::Args>(
                f, args, std::make_index_sequence<T::arity>{});
        };
        m_handlers[id] = std::move(h);
    }
    // The declared type of each parameter, in declaration order.
    virtual HRESULT DeclaredTypes(DISPID id, const Handler& h, std::vector<VARTYPE>& types) = 0;
    virtual ITypeInfo* TypeInfo() { return nullptr; }

private:
    template <class Tuple, size_t... I>
    static std::vector<VARTYPE> NaturalTypes(std::index_sequence<I...>) {
        return {EventArg<std::tuple_element_t<I, Tuple>>::vt...};
    }
    template <class R, class Tuple, class F, size_t... I>
    static HRESULT CallWith(F& f, VARIANT* const* args, std::index_sequence<I...>) {
        Tuple values{};
        VARIANT scratch[sizeof...(I) + 1];
        for (VARIANT& s : scratch)
            ::VariantInit(&s);
        bool ok = (EventArg<std::tuple_element_t<I, Tuple>>::Get(*args[I], scratch[I],
                                                                 std::get<I>(values)) &&
                   ...);
        HRESULT hr = DISP_E_TYPEMISMATCH;
        if (ok) {
            if constexpr (std::is_void_v<R>) {
                f(std::get<I>(values)...);
                hr = S_OK;
            } else {
                hr = static_cast<HRESULT>(f(std::get<I>(values)...));
            }
        }
        for (VARIANT& s : scratch)
            ::VariantClear(&s);
        return hr;
    }

    // Idle: never advised by us (a host may have advised us), events taken;
    // Closed: unadvised, events dropped, also late ones from a snapshot.
    enum class State { Idle, Advising, Advised, Unadvising, Closed };

    UINT m_sinkId;
    IID m_eventIid;
    DWORD m_cookie = kNoCookie;
    std::atomic<State> m_state{State::Idle};
    std::map<DISPID, Handler> m_handlers;
};

class DispEventSink : public EventSinkBase {
public:
    // Types from the registered type library that declares the event interface.
    DispEventSink(UINT sinkId, const IID& eventIid, const GUID& libid, WORD major, WORD minor)
        : EventSinkBase(sinkId, eventIid), m_libid(libid), m_major(major), m_minor(minor) {}
    // Types from a type library already loaded (from a file, say).
    DispEventSink(UINT sinkId, const IID& eventIid, ITypeLib* library);
    ~DispEventSink() override;

    template <class F> DispEventSink& On(DISPID id, F handler) {
        AddHandler(id, std::move(handler), {});
        return *this;
    }
    template <class C, class R, class... A> DispEventSink& On(DISPID id, C* obj, R (C::*m)(A...)) {
        return On(id, [obj, m](A... a) -> R { return (obj->*m)(a...); });
    }

    // Loads the event interface's type information (Advise does it too).
    HRESULT LoadTypeInfo();

protected:
    HRESULT DeclaredTypes(DISPID id, const Handler& h, std::vector<VARTYPE>& types) override;
    ITypeInfo* TypeInfo() override;

private:
    GUID m_libid{};
    WORD m_major = 0;
    WORD m_minor = 0;
    ITypeLib* m_library = nullptr; // owned reference
    ITypeInfo* m_info = nullptr;   // owned reference
    std::mutex m_lock;
    std::map<DISPID, std::vector<VARTYPE>> m_declared;
};

class SimpleEventSink : public EventSinkBase {
public:
    using EventSinkBase::EventSinkBase;

    // Argument types taken from the handler's own parameters.
    template <class F> SimpleEventSink& On(DISPID id, F handler) {
        AddHandler(id, std::move(handler), {});
        return *this;
    }
    // Argument types given explicitly (what the source sends is coerced to them).
    template <class F> SimpleEventSink& On(DISPID id, std::vector<VARTYPE> types, F handler) {
        AddHandler(id, std::move(handler), std::move(types));
        return *this;
    }
    template <class C, class R, class... A>
    SimpleEventSink& On(DISPID id, C* obj, R (C::*m)(A...)) {
        return On(id, [obj, m](A... a) -> R { return (obj->*m)(a...); });
    }
    template <class C, class R, class... A>
    SimpleEventSink& On(DISPID id, std::vector<VARTYPE> types, C* obj, R (C::*m)(A...)) {
        return On(id, std::move(types), [obj, m](A... a) -> R { return (obj->*m)(a...); });
    }

protected:
    HRESULT DeclaredTypes(DISPID id, const Handler& h, std::vector<VARTYPE>& types) override;
};

} // namespace kvatl
