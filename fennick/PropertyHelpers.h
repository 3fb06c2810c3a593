// The copy rules every data object follows: texts and arrays go in and out
// as copies, so a client's free never reaches what the object holds.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/PropertyStore.h"
#include "kvcom/SafeArray.h"

#include <oleauto.h>

namespace fennick {

using kvcom::readValue;
using kvcom::storeText;

// A copy of the held array in a VARIANT of VT_ARRAY | its own element type
// (VT_EMPTY when none is held).
inline HRESULT arrayToVariant(const kvcom::unique_safearray& array, VARIANT* out) noexcept {
    if (!out)
        return E_POINTER;
    VariantInit(out);
    if (!array)
        return S_OK;
    SAFEARRAY* copy = nullptr;
    const HRESULT hr = array.copy_to(&copy);
    if (FAILED(hr))
        return hr;
    out->vt = static_cast<VARTYPE>(VT_ARRAY | array.vt());
    out->parray = copy;
    return S_OK;
}

// The array of a VARIANT (by value or reference) whose elements are `vt`;
// null when the VARIANT holds no such array.
inline SAFEARRAY* arrayOf(const VARIANT& v, VARTYPE vt) noexcept {
    if (v.vt == (VT_ARRAY | vt))
        return v.parray;
    if (v.vt == (VT_ARRAY | VT_BYREF | vt) && v.pparray)
        return *v.pparray;
    return nullptr;
}

inline HRESULT copyArray(SAFEARRAY* source, kvcom::unique_safearray& field) noexcept {
    SAFEARRAY* copy = nullptr;
    const HRESULT hr = source ? SafeArrayCopy(source, &copy) : S_OK;
    if (FAILED(hr))
        return hr;
    field.attach(copy);
    return S_OK;
}

} // namespace fennick
