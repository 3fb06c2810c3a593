// Conversion of one event argument (a VARIANT already brought to its declared
// type) to the C++ parameter type of a handler. Values are coerced; pointer
// parameters take by-reference arguments, so a handler's writes reach the
// source.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <tuple>
#include <type_traits>

namespace kvatl {

namespace detail {

// Coerces v in place of scratch when it is not already of type vt.
inline VARIANT* Coerced(VARIANT& v, VARIANT& scratch, VARTYPE vt) {
    VARIANT* src = &v;
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal)
        src = v.pvarVal;
    if (src->vt == vt)
        return src;
    if (FAILED(::VariantChangeType(&scratch, src, 0, vt)))
        return nullptr;
    return &scratch;
}

// The by-reference target of v for element type vt (also through
// VT_BYREF|VT_VARIANT holding a value of that type).
inline void* ByRef(VARIANT& v, VARTYPE vt) {
    if (v.vt == (VT_BYREF | vt))
        return v.byref;
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal && v.pvarVal->vt == vt)
        return &v.pvarVal->lVal; // the union's start
    return nullptr;
}

} // namespace detail

template <class T, class Enable = void> struct EventArg; // unsupported parameter type

template <class Type, VARTYPE Vt> struct ValueArg {
    static constexpr VARTYPE vt = Vt;
    static bool Get(VARIANT& v, VARIANT& scratch, Type& out) {
        VARIANT* c = detail::Coerced(v, scratch, Vt);
        if (!c)
            return false;
        if constexpr (Vt == VT_I2)
            out = static_cast<Type>(c->iVal);
        else if constexpr (Vt == VT_UI2)
            out = static_cast<Type>(c->uiVal);
        else if constexpr (Vt == VT_I4)
            out = static_cast<Type>(c->lVal);
        else if constexpr (Vt == VT_UI4)
            out = static_cast<Type>(c->ulVal);
        else if constexpr (Vt == VT_UI1)
            out = static_cast<Type>(c->bVal);
        else if constexpr (Vt == VT_R4)
            out = static_cast<Type>(c->fltVal);
        else
            out = static_cast<Type>(c->dblVal);
        return true;
    }
};
template <> struct EventArg<short> : ValueArg<short, VT_I2> {};
template <> struct EventArg<unsigned short> : ValueArg<unsigned short, VT_UI2> {};
template <> struct EventArg<long> : ValueArg<long, VT_I4> {};
template <> struct EventArg<int> : ValueArg<int, VT_I4> {};
template <> struct EventArg<unsigned long> : ValueArg<unsigned long, VT_UI4> {};
template <> struct EventArg<unsigned int> : ValueArg<unsigned int, VT_UI4> {};
template <> struct EventArg<unsigned char> : ValueArg<unsigned char, VT_UI1> {};
template <> struct EventArg<float> : ValueArg<float, VT_R4> {};
template <> struct EventArg<double> : ValueArg<double, VT_R8> {};

// A boolean by value: any non-zero VT_BOOL (sources send 1 as well as -1).
template <> struct EventArg<bool> {
    static constexpr VARTYPE vt = VT_BOOL;
    static bool Get(VARIANT& v, VARIANT& scratch, bool& out) {
        VARIANT* c = detail::Coerced(v, scratch, VT_BOOL);
        if (!c)
            return false;
        out = c->boolVal != 0;
        return true;
    }
};

// Enumerations travel as 32-bit integers.
template <class E> struct EventArg<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr VARTYPE vt = VT_I4;
    static bool Get(VARIANT& v, VARIANT& scratch, E& out) {
        VARIANT* c = detail::Coerced(v, scratch, VT_I4);
        if (!c)
            return false;
        out = static_cast<E>(c->lVal);
        return true;
    }
};

// BSTR by value: borrowed for the call, never freed by the handler.
template <> struct EventArg<BSTR> {
    static constexpr VARTYPE vt = VT_BSTR;
    static bool Get(VARIANT& v, VARIANT& scratch, BSTR& out) {
        VARIANT* c = detail::Coerced(v, scratch, VT_BSTR);
        if (!c)
            return false;
        out = c->bstrVal;
        return true;
    }
};

template <> struct EventArg<IDispatch*> {
    static constexpr VARTYPE vt = VT_DISPATCH;
    static bool Get(VARIANT& v, VARIANT& scratch, IDispatch*& out) {
        VARIANT* c = detail::Coerced(v, scratch, VT_DISPATCH);
        if (!c)
            return false;
        out = c->pdispVal;
        return true;
    }
};

template <> struct EventArg<IUnknown*> {
    static constexpr VARTYPE vt = VT_UNKNOWN;
    static bool Get(VARIANT& v, VARIANT& scratch, IUnknown*& out) {
        VARIANT* c = detail::Coerced(v, scratch, VT_UNKNOWN);
        if (!c)
            return false;
        out = c->punkVal;
        return true;
    }
};

// A VARIANT argument as the source sent it (by-reference variants unwrapped).
template <> struct EventArg<const VARIANT*> {
    static constexpr VARTYPE vt = VT_VARIANT;
    static bool Get(VARIANT& v, VARIANT&, const VARIANT*& out) {
        out = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? v.pvarVal : &v;
        return true;
    }
};

// VARIANT*: the source's VARIANT when passed by reference, so writes go back.
template <> struct EventArg<VARIANT*> {
    static constexpr VARTYPE vt = VT_BYREF | VT_VARIANT;
    static bool Get(VARIANT& v, VARIANT&, VARIANT*& out) {
        out = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? v.pvarVal : &v;
        return true;
    }
};

// Other pointers: by-reference arguments of that element type. short* also
// takes VARIANT_BOOL* (the same C type).
template <class T> struct PointerVt;
template <> struct PointerVt<short> { static constexpr VARTYPE vt = VT_I2; };
template <> struct PointerVt<long> { static constexpr VARTYPE vt = VT_I4; };
template <> struct PointerVt<int> { static constexpr VARTYPE vt = VT_I4; };
template <> struct PointerVt<unsigned long> { static constexpr VARTYPE vt = VT_UI4; };
template <> struct PointerVt<unsigned char> { static constexpr VARTYPE vt = VT_UI1; };
template <> struct PointerVt<float> { static constexpr VARTYPE vt = VT_R4; };
template <> struct PointerVt<double> { static constexpr VARTYPE vt = VT_R8; };
template <> struct PointerVt<BSTR> { static constexpr VARTYPE vt = VT_BSTR; };
template <> struct PointerVt<IDispatch*> { static constexpr VARTYPE vt = VT_DISPATCH; };
template <> struct PointerVt<IUnknown*> { static constexpr VARTYPE vt = VT_UNKNOWN; };

template <class T>
struct EventArg<T*, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, VARIANT>>> {
    static constexpr VARTYPE vt = VT_BYREF | PointerVt<T>::vt;
    static bool Get(VARIANT& v, VARIANT&, T*& out) {
        void* p = detail::ByRef(v, PointerVt<T>::vt);
        if (!p && PointerVt<T>::vt == VT_I2)
            p = detail::ByRef(v, VT_BOOL);
        if (!p)
            return false;
        out = static_cast<T*>(p);
        return true;
    }
};

// What a handler's signature says about its parameters.
template <class F> struct HandlerTraits : HandlerTraits<decltype(&F::operator())> {};
template <class C, class R, class... A> struct HandlerTraits<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct HandlerTraits<R (C::*)(A...)> : HandlerTraits<R (C::*)(A...) const> {};
template <class R, class... A> struct HandlerTraits<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr size_t arity = sizeof...(A);
};

} // namespace kvatl
