// Reading a client's or the server's one-dimensional SAFEARRAY into a vector:
// one dimension, upper bound not below the lower bound, elements of the
// expected width, data accessible.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <vector>

namespace vehilink {

// S_OK with the elements from the lower to the upper bound; E_INVALIDARG when
// the array is empty, malformed or its elements are not 32-bit integers (a
// failed access gives its own code).
HRESULT ReadLongArray(SAFEARRAY* array, std::vector<LONG>& out);
// The same for byte elements.
HRESULT ReadByteArray(SAFEARRAY* array, std::vector<BYTE>& out);

} // namespace vehilink
