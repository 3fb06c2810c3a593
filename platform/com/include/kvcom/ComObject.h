// Reference counting and QueryInterface for a COM class from its list of
// interface entries, in declared order:
//
//   class Thing : public kvcom::ComObject<Thing, IThing, ISupportErrorInfo> { ... };
//
// An entry is an interface, or an implementation mixin that names the interface
// it answers as `using Interface = I;` (or answers several through a static
// `kvcomCast(Mixin*, REFIID)`). IUnknown is the first entry (COM identity);
// IDispatch is the first IDispatch-derived entry unless the class names its
// `using MainDispatch = I;`. Hooks the class may define (public):
// `HRESULT FinalConstruct()`, `void FinalRelease()`,
// `HRESULT QueryExtraInterface(REFIID, void**)` (tear-offs; must AddRef), and
// `static constexpr bool kHoldsModule = false;` for helper objects that must
// not keep the DLL loaded.
#pragma once

#include "kvcom/ComPtr.h"
#include "kvcom/Module.h"

#include <new>
#include <type_traits>

namespace kvcom {

namespace detail {

template <class E> struct EntryInterface { using type = E; };
template <class E>
requires requires {
    typename E::Interface;
}
struct EntryInterface<E> {
    using type = typename E::Interface;
};

template <class... Es> struct FirstDispatch { using type = void; };
template <class E, class... Es> struct FirstDispatch<E, Es...> {
    using I = typename EntryInterface<E>::type;
    using type =
        std::conditional_t<std::is_base_of_v<IDispatch, I>, I, typename FirstDispatch<Es...>::type>;
};

template <class E> void* entryCast(E* entry, REFIID iid) noexcept {
    if constexpr (requires { E::kvcomCast(entry, iid); }) {
        return E::kvcomCast(entry, iid);
    } else {
        using I = typename EntryInterface<E>::type;
        return IsEqualIID(iid, __uuidof(I)) ? static_cast<I*>(entry) : nullptr;
    }
}

template <class E, class... Es> struct FirstOf { using type = E; };

} // namespace detail

template <class Derived, class... Entries> class ComObject : public Entries... {
    static_assert(sizeof...(Entries) > 0, "a COM class answers at least one interface");
    using First = typename detail::FirstOf<Entries...>::type;
    using FirstInterface = typename detail::EntryInterface<First>::type;

public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        Derived* self = static_cast<Derived*>(this);
        if (IsEqualIID(iid, IID_IUnknown)) {
            *out = identity();
        } else {
            ((*out = detail::entryCast<Entries>(static_cast<Entries*>(self), iid)) || ...);
        }
        if (!*out && IsEqualIID(iid, IID_IDispatch))
            *out = mainDispatch(self);
        if (*out) {
            static_cast<IUnknown*>(*out)->AddRef();
            return S_OK;
        }
        if constexpr (requires { self->QueryExtraInterface(iid, out); })
            return self->QueryExtraInterface(iid, out);
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&m_refs));
    }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&m_refs);
        if (left == 0) {
            // A stray AddRef/Release pair inside FinalRelease must not delete twice.
            m_refs = 1;
            Derived* self = static_cast<Derived*>(this);
            if constexpr (requires { self->FinalRelease(); })
                self->FinalRelease();
            delete self;
        }
        return static_cast<ULONG>(left);
    }

    IUnknown* identity() noexcept {
        return static_cast<IUnknown*>(static_cast<FirstInterface*>(static_cast<Derived*>(this)));
    }

    // The creator of the class table: allocate, hold one reference through
    // FinalConstruct, query, destroy on failure.
    static HRESULT CreateInstance(REFIID iid, void** out) noexcept {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        com_ptr<Derived> object;
        HRESULT hr = Create(object);
        if (FAILED(hr))
            return hr;
        return object->QueryInterface(iid, out);
    }
    // For objects made inside the module (sinks, enumerators, sub-objects).
    static HRESULT Create(com_ptr<Derived>& out) noexcept {
        out.reset();
        Derived* raw = new (std::nothrow) Derived();
        if (!raw)
            return E_OUTOFMEMORY;
        com_ptr<Derived> object(raw);
        if constexpr (requires { raw->FinalConstruct(); }) {
            HRESULT hr = raw->FinalConstruct();
            if (FAILED(hr))
                return hr;
        }
        out = std::move(object);
        return S_OK;
    }

protected:
    ComObject() noexcept {
        if constexpr (holdsModule())
            Module::lock();
    }
    virtual ~ComObject() {
        if constexpr (holdsModule())
            Module::unlock();
    }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    static constexpr bool holdsModule() {
        if constexpr (requires { Derived::kHoldsModule; })
            return Derived::kHoldsModule;
        else
            return true;
    }
    static void* mainDispatch(Derived* self) noexcept {
        if constexpr (requires { typename Derived::MainDispatch; }) {
            return static_cast<IDispatch*>(static_cast<typename Derived::MainDispatch*>(self));
        } else {
            using D = typename detail::FirstDispatch<Entries...>::type;
            if constexpr (std::is_void_v<D>)
                return nullptr;
            else
                return static_cast<IDispatch*>(static_cast<D*>(self));
        }
    }

    volatile LONG m_refs = 0;
};

} // namespace kvcom
