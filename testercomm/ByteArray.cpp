#include "ByteArray.h"

#include "kvcom/SafeArray.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArrayData.h"
#include "kvcom/SafeArrayRead.h"

#include <cstring>

namespace dnv {

HRESULT readByteArray(const VARIANT& v, std::vector<std::uint8_t>& out) noexcept {
    SAFEARRAY* a = nullptr;
    if (V_VT(&v) == (VT_ARRAY | VT_UI1))
        a = V_ARRAY(&v);
    else if (V_VT(&v) == (VT_ARRAY | VT_UI1 | VT_BYREF) && V_ARRAYREF(&v))
        a = *V_ARRAYREF(&v);
    if (!a)
        return E_INVALIDARG;
    return kvcom::ReadSafeArray(a, {VT_UI1}, out);
}

HRESULT makeByteArray(std::span<const std::uint8_t> bytes, VARIANT* out) noexcept {
    if (!out)
        return E_POINTER;
    VariantInit(out);
    auto a = kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(bytes.size()));
    if (!a)
        return E_OUTOFMEMORY;
    if (!bytes.empty()) {
        kvcom::SafeArrayData<std::uint8_t> data(a.get());
        if (FAILED(data.status()))
            return data.status();
        std::memcpy(data.data(), bytes.data(), bytes.size());
    }
    HRESULT hr = a.copy_to(&V_ARRAY(out));
    if (FAILED(hr))
        return hr;
    V_VT(out) = VT_ARRAY | VT_UI1;
    return S_OK;
}

} // namespace dnv
