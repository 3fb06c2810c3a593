// What the Pax1 data objects share: a text property reads back as an empty
// text when none is stored.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/PropertyStore.h"

namespace pax1 {

inline HRESULT textOut(const kvcom::unique_bstr& field, BSTR* out) noexcept {
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(field.get() ? field.get() : L"", field.length());
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace pax1
