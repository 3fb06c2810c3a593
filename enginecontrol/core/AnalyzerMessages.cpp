/*
 * Chooses how a failure is presented: a text id from the HRESULT, the code appended to the text,
 * and an icon from caption and code. The HRESULT is split into severity, facility and code, and
 * Win32 codes go through a table of socket errors. Whatever is not recognised falls back to the
 * general communication failure text.
 */
#include "AnalyzerMessages.h"

#include <cwchar>
#include <iterator>

namespace kvanalyzer {

namespace {

constexpr unsigned kFacilityItf = 4;
constexpr unsigned kFacilityWin32 = 7;

int Win32TextId(unsigned code, bool connected) {
    switch (code) {
    case 10060: // WSAETIMEDOUT
        // The same time-out means silence before the link is up, but a lost link afterwards.
        return connected ? kTextLostConnection : kTextNoResponse;
    case 10061: // WSAECONNREFUSED
        return kTextRefused;
    case 10051: // WSAENETUNREACH
    case 10065: // WSAEHOSTUNREACH
    case 11001: // WSAHOST_NOT_FOUND
        return kTextUnreachable;
    case 10053: // WSAECONNABORTED
        return kTextAborted;
    case 10054: // WSAECONNRESET
        return kTextReset;
    case 10056: // WSAEISCONN
        return kTextAlreadyConnected;
    case 8:     // ERROR_NOT_ENOUGH_MEMORY
    case 10024: // WSAEMFILE
    case 10055: // WSAENOBUFS
    case 10067: // WSAEPROCLIM
        return kTextResources;
    case 10050: // WSAENETDOWN
        return kTextNetworkDown;
    case 10092: // WSAVERNOTSUPPORTED
        return kTextWinsockVersion;
    case 11004: // WSANO_DATA
        return kTextNoData;
    case 11002: // WSATRY_AGAIN
        return kTextTryAgain;
    case 10038: // WSAENOTSOCK
        return kTextNotSocket;
    case 10047: // WSAEAFNOSUPPORT
        return kTextAddressFamily;
    default:
        return kTextCommunicationFailure;
    }
}

} // namespace

int ConnectResultTextId(std::uint32_t result, bool connected) {
    // For example 0x8007274D gives facility 7 and code 0x274D = 10061, hence the refused text.
    const unsigned facility = (result >> 16) & 0x1FFF;
    const unsigned code = result & 0xFFFF;
    // Without the failure bit the code is not looked up, so a bare 10061 gets the general text.
    if (!(result & 0x80000000u))
        return kTextCommunicationFailure;
    if (facility == kFacilityItf) {
        if (code == 778 || code == 779) // retries exhausted, protocol time-out
            return kTextNoResponse;
        if (code == 805) // reply time-out
            return connected ? kTextLostConnection : kTextNoResponse;
        return kTextCommunicationFailure;
    }
    if (facility == kFacilityWin32)
        return Win32TextId(code, connected);
    return kTextCommunicationFailure;
}

std::wstring WithResultCode(const std::wstring& text, std::uint32_t code) {
    if (code == 0)
        return text;
    wchar_t suffix[16];
    // Codes are padded with blanks to eight places; with the blank, brackets and NUL that takes 12
    // of the 16 characters.
    std::swprintf(suffix, std::size(suffix), L" (%8X)", static_cast<unsigned>(code));
    return text + suffix;
}

MessageIcon MessageIconFor(int captionId, std::uint32_t code) {
    // A nonzero code outranks the caption: caption 160 with a code shows Error, not Information.
    if (code != 0 || captionId == 102 || captionId == 154 || captionId == 180)
        return MessageIcon::Error;
    if (captionId == 159)
        return MessageIcon::Warning;
    if (captionId == 160)
        return MessageIcon::Information;
    return MessageIcon::None;
}

} // namespace kvanalyzer
