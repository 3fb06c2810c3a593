/*
 * Turns data server results, negative response codes and HRESULTs into the control's resource
 * texts. ObdError leaves a text as the thread's error information, and ErrorText later takes it
 * back for display, falling back to a text made from the HRESULT when there is none or it belongs
 * to another failure. Codes without a text of their own get a general one.
 */
#include "ObdTexts.h"

#include "ObdControlIds.h"

#include "kvcom/ErrorInfo.h"
#include "obdshared/ComHelpers.h"
#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

HRESULT ObdError(UINT stringId, HRESULT hr) {
    return kvcom::setErrorDescription(hr, stringId);
}

CWString FormatResultText(std::uint32_t code) {
    code = NormalizeDataResult(code);
    if (code == J1979_OK)
        return CWString();
    UINT id = IDS_RESULT_UNKNOWN;
    // The string ids for this range must run in the same order as the codes, since the offset
    // picks the text: a code two above J1979_NO_RESPONSE yields IDS_RESULT_FIRST + 2.
    if (code >= J1979_NO_RESPONSE && code <= J1979_DLL_EXCEPTION)
        id = IDS_RESULT_FIRST + (code - J1979_NO_RESPONSE);
    else if (code == J1979_CONDITIONS_NOT_CORRECT)
        id = IDS_RESULT_CONDITIONS;
    else if (code == J1979_NOT_SUPPORTED)
        id = IDS_RESULT_NOT_SUPPORTED;
    else if (code == J1979_DEVICE_NOT_OPENED)
        id = IDS_RESULT_NO_DEVICE;
    return CWString(id);
}

CWString FormatNegativeResponseText(std::uint8_t code) {
    UINT id = IDS_NRC_OTHER;
    switch (code) {
    case 0x10:
    case 0x33:
    case 0x35:
    case 0x36:
    case 0x40:
    case 0x50:
    case 0x51:
    case 0x52:
    case 0x72:
    case 0x74:
    case 0x75:
        id = IDS_NRC_REJECTED;
        break;
    case 0x11:
        id = IDS_NRC_NOT_SUPPORTED;
        break;
    case 0x12:
    case 0x31:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x53:
    case 0x76:
    case 0x79:
        id = IDS_NRC_FORMAT;
        break;
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x37:
        id = IDS_NRC_CONDITIONS;
        break;
    default:
        break;
    }
    // Many codes share one text, so the code goes in as a format argument and a text with a
    // placeholder can still show which one came.
    CWString text;
    text.FormatResource(id, static_cast<unsigned int>(code));
    return text;
}

namespace {
// Each of the control's own error texts goes with one HRESULT: held for
// another failure, it is left over from an earlier one.
bool IsOwnTextOfAnotherResult(const CWString& text, HRESULT hr) {
    static const struct {
        UINT id;
        HRESULT hr;
    } own[] = {{IDS_ERR_NULL_POINTER, E_POINTER},
               {IDS_ERR_GENERAL, E_FAIL},
               {IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE},
               {IDS_ERR_BUSY, OBD_E_IN_PROGRESS},
               {IDS_ERR_INVALID_ARG, E_INVALIDARG}};
    // A text that matches no entry is kept. The busy text is rejected when hr is E_FAIL, but stays
    // when hr is OBD_E_IN_PROGRESS.
    for (const auto& entry : own)
        if (text == CWString(entry.id))
            return entry.hr != hr;
    return false;
}
} // namespace

CWString ErrorText(HRESULT hr) {
    CWString text;
    if (GetErrorInfoText(text) && !text.empty() && !IsOwnTextOfAnotherResult(text, hr))
        return text;
    // The error information is taken either way: no later failure shows it.
    return FormatHresultText(hr);
}

bool LocalNow(DATE& date) {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return ::SystemTimeToVariantTime(&now, &date) != FALSE;
}

} // namespace obdcontrol
