// Copying the elements of a one-dimensional SAFEARRAY into a vector, with the
// checks every reader needs: one dimension, elements exactly as wide as T and
// of an accepted type, any lower bound, empty arrays allowed.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <initializer_list>
#include <new>
#include <type_traits>
#include <vector>

namespace kvcom {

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
    void* raw = nullptr;
    HRESULT hr = ::SafeArrayAccessData(array, &raw);
    if (FAILED(hr))
        return hr;
    const T* first = static_cast<const T*>(raw);
    try {
        out.assign(first, first + count);
        hr = S_OK;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    ::SafeArrayUnaccessData(array);
    return hr;
}

} // namespace kvcom
