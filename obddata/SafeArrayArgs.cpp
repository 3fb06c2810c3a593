/*
 * Wraps kvcom::ReadSafeArray in two typed readers that accept the signed and unsigned element
 * types of one width and turn a successful but empty read into E_INVALIDARG.
 */
#include "SafeArrayArgs.h"

#include "kvcom/SafeArrayRead.h"

namespace vehilink {

namespace {

// The servers' arrays always hold at least one element.
template <class T>
HRESULT readNonEmpty(SAFEARRAY* array, std::initializer_list<VARTYPE> accepted,
                     std::vector<T>& out) {
    const HRESULT hr = kvcom::ReadSafeArray(array, accepted, out);
    // The read's own failure code goes back unchanged.
    if (FAILED(hr))
        return hr;
    return out.empty() ? E_INVALIDARG : S_OK;
}

} // namespace

HRESULT ReadLongArray(SAFEARRAY* array, std::vector<LONG>& out) {
    return readNonEmpty(array, {VT_I4, VT_UI4, VT_INT, VT_UINT}, out);
}

HRESULT ReadByteArray(SAFEARRAY* array, std::vector<BYTE>& out) {
    return readNonEmpty(array, {VT_UI1, VT_I1}, out);
}

} // namespace vehilink
