// Failures with this component's error text (description only) as the
// thread's COM error information.
#pragma once

#include "VehilinkIds.h"

#include "obdshared/ComHelpers.h"

namespace vehilink {

inline HRESULT FailWith(HRESULT hr, unsigned int textId) noexcept {
    SetErrorFromResource(textId);
    return hr;
}
inline HRESULT NullPointer() noexcept {
    return FailWith(E_POINTER, IDS_ERR_NULL_POINTER);
}
inline HRESULT BadState() noexcept {
    return FailWith(kErrBadState, IDS_ERR_BAD_STATE);
}
inline HRESULT InvalidArg() noexcept {
    return FailWith(E_INVALIDARG, IDS_ERR_INVALID_ARG);
}

} // namespace vehilink
