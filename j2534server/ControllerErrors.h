#pragma once
// The controller's failures with their string-table texts, set as COM error
// information (description only).
#include "StringIds.h"

#include "kvcom/ErrorInfo.h"

namespace qm8800 {

inline constexpr HRESULT kHrNotConnected = static_cast<HRESULT>(0x80040506);
inline constexpr HRESULT kHrAbnormalState = static_cast<HRESULT>(0x80040507);
inline constexpr HRESULT kHrInProgress = static_cast<HRESULT>(0x8004050E);
inline constexpr HRESULT kHrNotRetrieved = static_cast<HRESULT>(0x8004050F);
inline constexpr HRESULT kHrNoDevice = static_cast<HRESULT>(0x80040510);

inline HRESULT Fail(HRESULT hr, UINT text_id) {
    return kvcom::setErrorDescription(hr, text_id);
}
inline HRESULT NotConnected() {
    return Fail(kHrNotConnected, IDS_NOT_CONNECTED);
}
inline HRESULT AbnormalState() {
    return Fail(kHrAbnormalState, IDS_ABNORMAL_STATE);
}
inline HRESULT InProgress() {
    return Fail(kHrInProgress, IDS_REQUEST_IN_PROGRESS);
}
inline HRESULT NotRetrieved() {
    return Fail(kHrNotRetrieved, IDS_DATA_NOT_RETRIEVED);
}
inline HRESULT NullPointer() {
    return Fail(E_POINTER, IDS_NULL_POINTER);
}
inline HRESULT InvalidArg() {
    return Fail(E_INVALIDARG, IDS_INVALID_PARAMETER);
}

} // namespace qm8800
