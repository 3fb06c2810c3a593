#include "SafeArrayArgs.h"
#include "kvcom/Result.h"

#include "kvcom/SafeArrayData.h"

namespace vehilink {

namespace {

bool isWidth(SAFEARRAY* array, const VARTYPE* accepted, std::size_t count, UINT size) {
    if (SafeArrayGetElemsize(array) != size)
        return false;
    VARTYPE vt = VT_EMPTY;
    // Arrays made without a type (FADF_HAVEVARTYPE clear) are taken by width.
    if (FAILED(SafeArrayGetVartype(array, &vt)) || vt == VT_EMPTY)
        return true;
    for (std::size_t i = 0; i < count; ++i)
        if (accepted[i] == vt)
            return true;
    return false;
}

template <class T>
HRESULT readArray(SAFEARRAY* array, const VARTYPE* accepted, std::size_t count,
                  std::vector<T>& out) {
    out.clear();
    if (!array || SafeArrayGetDim(array) != 1)
        return E_INVALIDARG;
    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &lo)) || FAILED(SafeArrayGetUBound(array, 1, &hi)) ||
        hi < lo)
        return E_INVALIDARG;
    if (!isWidth(array, accepted, count, sizeof(T)))
        return E_INVALIDARG;
    kvcom::SafeArrayData<T> data(array);
    if (FAILED(data.status()))
        return E_INVALIDARG;
    try {
        out.assign(data.begin(), data.end());
    }
    CATCH_RETURN()
    return S_OK;
}

} // namespace

HRESULT ReadLongArray(SAFEARRAY* array, std::vector<LONG>& out) {
    static const VARTYPE accepted[] = {VT_I4, VT_UI4, VT_INT, VT_UINT};
    return readArray(array, accepted, 4, out);
}

HRESULT ReadByteArray(SAFEARRAY* array, std::vector<BYTE>& out) {
    static const VARTYPE accepted[] = {VT_UI1, VT_I1};
    return readArray(array, accepted, 2, out);
}

} // namespace vehilink
