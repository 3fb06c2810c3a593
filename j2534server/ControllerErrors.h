#pragma once
// The controller's failures with their string-table texts, set as COM error
// information (description only).
#include "ObdResults.h"
#include "StringIds.h"

#include "kvcom/ErrorInfo.h"

#include <string>

namespace qm8800 {

inline constexpr HRESULT kHrNotConnected = OBD_E_NOT_CONNECTED;
inline constexpr HRESULT kHrAbnormalState = OBD_E_ABNORMAL_STATE;
inline constexpr HRESULT kHrInProgress = OBD_E_IN_PROGRESS;
inline constexpr HRESULT kHrNotRetrieved = OBD_E_NOT_RETRIEVED;
inline constexpr HRESULT kHrNoDevice = OBD_E_NO_DEVICE;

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
