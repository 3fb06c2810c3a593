#pragma once
// The controller's failures with their string-table texts, set as COM error
// information (description only).
#include "StringIds.h"

#include "kvcom/ErrorInfo.h"

#include <string>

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
// Not connected because the device refused the last connect: its own text
// follows ("... Connect failed: Vehicle cable unplugged").
inline HRESULT NotConnected(const std::wstring& device_text) noexcept {
    if (device_text.empty())
        return NotConnected();
    try {
        std::wstring text, failed;
        kvcom::loadString(IDS_NOT_CONNECTED, text);
        kvcom::loadString(IDS_CONNECT_FAILED, failed);
        const size_t at = failed.find(L"%s");
        if (at != std::wstring::npos)
            failed.replace(at, 2, device_text);
        else
            failed = device_text;
        return kvcom::setErrorDescription(kHrNotConnected, (text + L" " + failed).c_str());
    } catch (...) {
        return NotConnected();
    }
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
// An ECU's negative answer: nothing was retrieved from it, and the text says
// why. The same HRESULT, so that clients skip the ECU as for a lost answer.
inline HRESULT Refused() {
    return Fail(kHrNotRetrieved, IDS_ECU_REFUSED);
}
inline HRESULT NullPointer() {
    return Fail(E_POINTER, IDS_NULL_POINTER);
}
inline HRESULT InvalidArg() {
    return Fail(E_INVALIDARG, IDS_INVALID_PARAMETER);
}

} // namespace qm8800
