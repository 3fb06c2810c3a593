// The copy rules of plain property holders: a text goes in and out as a
// copy, so a client's free never reaches what the object holds.
#pragma once

#include "kvcom/Bstr.h"

#include <oleauto.h>

namespace kvcom {

inline HRESULT storeText(unique_bstr& field, BSTR value) noexcept {
    if (!value) {
        field.reset();
        return S_OK;
    }
    BSTR copy = SysAllocStringLen(value, SysStringLen(value));
    if (!copy)
        return E_OUTOFMEMORY;
    field.attach(copy);
    return S_OK;
}

template <class T> HRESULT readValue(const T& field, T* out) noexcept {
    if (!out)
        return E_POINTER;
    *out = field;
    return S_OK;
}

} // namespace kvcom
