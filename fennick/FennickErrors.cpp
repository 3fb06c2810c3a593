#include "FennickErrors.h"

#include "StringIds.h"

#include "kvcom/ErrorInfo.h"

namespace fennick {

HRESULT reportError(HRESULT hr, UINT stringId, REFIID iid, const wchar_t* source) noexcept {
    return kvcom::setClassError(hr, stringId, iid, source);
}

HRESULT reportError(HRESULT hr, const wchar_t* text, REFIID iid, const wchar_t* source) noexcept {
    return kvcom::setClassError(hr, text, iid, source);
}

namespace {

UINT statusText(unsigned status) noexcept {
    switch (status) {
    case 1:
        return IDS_APP_WRONG_MODE;
    case 2:
        return IDS_APP_INVALID_SET;
    case 3:
        return IDS_APP_NO_VEHICLE;
    case 4:
        return IDS_APP_WRONG_SET;
    case 5:
        return IDS_APP_INVALID_PARAMETER;
    case 7:
        return IDS_APP_NO_VEHICLE_DATA;
    case 11:
        return IDS_APP_CHECKSUM;
    default:
        return IDS_APP_PROTOCOL_ERROR;
    }
}

} // namespace

HRESULT appMessageStatus(unsigned status, REFIID iid, const wchar_t* source) noexcept {
    if (status == 0)
        return S_OK;
    const HRESULT hr = static_cast<HRESULT>(0x80040000u | ((864u + status) & 0xFFFFu));
    return reportError(hr, statusText(status), iid, source);
}

HRESULT decodeFailure(msg::Decode why, REFIID iid, const wchar_t* source) noexcept {
    if (why == msg::Decode::WrongResponse)
        return reportError(failure(ErrAppMsgWrongResponse), IDS_APP_PROTOCOL_ERROR, iid, source);
    return reportError(failure(ErrAppMsgInvalidStruct), IDS_APP_BAD_REPLY, iid, source);
}

} // namespace fennick
