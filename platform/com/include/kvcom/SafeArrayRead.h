// Copying the elements of a one-dimensional SAFEARRAY into a vector, with the
// checks every reader needs: one dimension, elements exactly as wide as T and
// of an accepted type, any lower bound, empty arrays allowed. Besides plain
// elements: BSTR elements (each copied), and arrays whose elements are
// integers of any width or VARIANTs (a data server's state and value arrays).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include "kvcom/Bstr.h"
#include "kvcom/Result.h"
#include "kvcom/Variant.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace kvcom {

namespace detail {

// Runs read(data) while the array's data is locked and unlocks it whatever
// happens; an exception becomes its HRESULT, and a failure leaves out empty.
template <class Out, class Read>
HRESULT ReadLockedData(SAFEARRAY* array, Out& out, Read read) noexcept {
    void* raw = nullptr;
    HRESULT hr = ::SafeArrayAccessData(array, &raw);
    if (FAILED(hr))
        return hr;
    try {
        hr = read(static_cast<const BYTE*>(raw));
    } catch (...) {
        hr = RESULT_FROM_CAUGHT_EXCEPTION();
    }
    ::SafeArrayUnaccessData(array);
    if (FAILED(hr))
        out.clear();
    return hr;
}

} // namespace detail

// S_OK with the elements from the lower to the upper bound (none for an empty
// array). E_INVALIDARG for no array, another count of dimensions, another
// element width, or an element type not in accepted; an array made without a
// type is taken by its width alone. A failed access gives its own HRESULT.
template <class T>
HRESULT ReadSafeArray(SAFEARRAY* array, std::initializer_list<VARTYPE> accepted,
                      std::vector<T>& out) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as they lie");
    out.clear();
    if (!array || ::SafeArrayGetDim(array) != 1 || ::SafeArrayGetElemsize(array) != sizeof(T))
        return E_INVALIDARG;
    VARTYPE vt = VT_EMPTY;
    if (SUCCEEDED(::SafeArrayGetVartype(array, &vt)) && vt != VT_EMPTY) {
        bool known = false;
        for (VARTYPE a : accepted)
            known = known || a == vt;
        if (!known)
            return E_INVALIDARG;
    }
    LONG lower = 0, upper = -1;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        return E_INVALIDARG;
    const LONGLONG count = static_cast<LONGLONG>(upper) - lower + 1;
    if (count <= 0)
        return S_OK;
    return detail::ReadLockedData(array, out, [&](const BYTE* data) -> HRESULT {
        const T* first = reinterpret_cast<const T*>(data);
        out.assign(first, first + count);
        return S_OK;
    });
}

// An element of an array of integers or of VARIANTs.
struct SafeArrayElement {
    // The element was a VARIANT: variant holds its copy and number is 0.
    bool isVariant = false;
    // An integer element, signed or unsigned as the array's type says (an
    // array without a type: one byte unsigned, two and four signed).
    std::int64_t number = 0;
    unique_variant variant;
};

namespace detail {

// The bounds of a one-dimensional array; false for anything else.
inline bool VectorBounds(SAFEARRAY* array, LONG& lower, LONGLONG& count) noexcept {
    LONG upper = -1;
    lower = 0;
    if (!array || ::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        return false;
    count = static_cast<LONGLONG>(upper) - lower + 1;
    if (count < 0)
        count = 0;
    return true;
}

// The width an element of type vt has, and whether it is signed; 0 for a
// type that is neither an integer nor a VARIANT.
inline UINT IntegerWidth(VARTYPE vt, bool& isSigned) noexcept {
    isSigned = true;
    switch (vt) {
    case VT_UI1:
        isSigned = false;
        [[fallthrough]];
    case VT_I1:
        return 1;
    case VT_UI2:
        isSigned = false;
        [[fallthrough]];
    case VT_I2:
    case VT_BOOL:
        return 2;
    case VT_UI4:
    case VT_UINT:
        isSigned = false;
        [[fallthrough]];
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        return 4;
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

} // namespace detail

// S_OK with the elements from the lower to the upper bound (none for an empty
// array). E_INVALIDARG for no array, another count of dimensions, an element
// type that is neither an integer (1, 2 or 4 bytes, VT_BOOL and VT_ERROR
// included) nor a VARIANT, or a width that does not fit the type; an array
// made without a type is taken by its width alone (1, 2 or 4 bytes). A failed
// access or copy gives its own HRESULT.
inline HRESULT ReadSafeArray(SAFEARRAY* array, std::vector<SafeArrayElement>& out) noexcept {
    out.clear();
    LONG lower = 0;
    LONGLONG count = 0;
    if (!detail::VectorBounds(array, lower, count))
        return E_INVALIDARG;
    const UINT width = ::SafeArrayGetElemsize(array);
    VARTYPE vt = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(array, &vt)))
        vt = VT_EMPTY;
    bool isSigned = true;
    if (vt == VT_EMPTY) {
        if (width != 1 && width != 2 && width != 4)
            return E_INVALIDARG;
        isSigned = width != 1;
    } else if (detail::IntegerWidth(vt, isSigned) != width) {
        return E_INVALIDARG;
    }
    if (count == 0)
        return S_OK;
    return detail::ReadLockedData(array, out, [&](const BYTE* at) -> HRESULT {
        out.resize(static_cast<std::size_t>(count));
        for (SafeArrayElement& e : out) {
            if (vt == VT_VARIANT) {
                e.isVariant = true;
                const HRESULT hr = ::VariantCopy(
                    e.variant.get(), const_cast<VARIANT*>(reinterpret_cast<const VARIANT*>(at)));
                if (FAILED(hr))
                    return hr;
            } else if (width == 1) {
                e.number = isSigned ? static_cast<std::int64_t>(static_cast<std::int8_t>(*at))
                                    : static_cast<std::int64_t>(*at);
            } else if (width == 2) {
                std::uint16_t v = 0;
                std::memcpy(&v, at, sizeof(v));
                e.number = isSigned ? static_cast<std::int64_t>(static_cast<std::int16_t>(v))
                                    : static_cast<std::int64_t>(v);
            } else {
                std::uint32_t v = 0;
                std::memcpy(&v, at, sizeof(v));
                e.number = isSigned ? static_cast<std::int64_t>(static_cast<std::int32_t>(v))
                                    : static_cast<std::int64_t>(v);
            }
            at += width;
        }
        return S_OK;
    });
}

// S_OK with a copy of each BSTR element (a null one stays null). E_INVALIDARG
// for no array, another count of dimensions, or elements that are not BSTRs.
inline HRESULT ReadSafeArray(SAFEARRAY* array, std::vector<unique_bstr>& out) noexcept {
    out.clear();
    LONG lower = 0;
    LONGLONG count = 0;
    if (!detail::VectorBounds(array, lower, count))
        return E_INVALIDARG;
    VARTYPE vt = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(array, &vt)) || vt != VT_BSTR ||
        ::SafeArrayGetElemsize(array) != sizeof(BSTR))
        return E_INVALIDARG;
    if (count == 0)
        return S_OK;
    return detail::ReadLockedData(array, out, [&](const BYTE* data) -> HRESULT {
        out.reserve(static_cast<std::size_t>(count));
        const BSTR* first = reinterpret_cast<const BSTR*>(data);
        for (LONGLONG i = 0; i < count; ++i) {
            const BSTR s = first[i];
            out.push_back(s ? unique_bstr::adopt(::SysAllocStringLen(s, ::SysStringLen(s)))
                            : unique_bstr());
            if (s && !out.back().get())
                return E_OUTOFMEMORY;
        }
        return S_OK;
    });
}

} // namespace kvcom
