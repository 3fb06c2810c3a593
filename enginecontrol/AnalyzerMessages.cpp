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
        return connected ? IDS_LOST_CONNECTION : IDS_NO_RESPONSE;
    case 10061: // WSAECONNREFUSED
        return IDS_CONNECTION_REFUSED;
    case 10051: // WSAENETUNREACH
    case 10065: // WSAEHOSTUNREACH
    case 11001: // WSAHOST_NOT_FOUND
        return IDS_NOT_REACHABLE;
    case 10053: // WSAECONNABORTED
        return IDS_CONNECTION_ABORTED;
    case 10054: // WSAECONNRESET
        return IDS_CONNECTION_RESET;
    case 10056: // WSAEISCONN
        return IDS_ALREADY_CONNECTED;
    case 8:     // ERROR_NOT_ENOUGH_MEMORY
    case 10024: // WSAEMFILE
    case 10055: // WSAENOBUFS
    case 10067: // WSAEPROCLIM
        return IDS_RESOURCES_EXCEEDED;
    case 10050: // WSAENETDOWN
        return IDS_NETWORK_DOWN;
    case 10092: // WSAVERNOTSUPPORTED
        return IDS_WINSOCK_VERSION;
    case 11004: // WSANO_DATA
        return IDS_NO_DATA;
    case 11002: // WSATRY_AGAIN
        return IDS_TRY_AGAIN;
    case 10038: // WSAENOTSOCK
        return IDS_NOT_SOCKET;
    case 10047: // WSAEAFNOSUPPORT
        return IDS_ADDRESS_FAMILY;
    default:
        return IDS_COMMUNICATION_FAILURE;
    }
}

} // namespace

int ConnectResultTextId(std::uint32_t result, bool connected) {
    const unsigned facility = (result >> 16) & 0x1FFF;
    const unsigned code = result & 0xFFFF;
    if (!(result & 0x80000000u))
        return IDS_COMMUNICATION_FAILURE;
    if (facility == kFacilityItf) {
        if (code == 778 || code == 779) // retries exhausted, protocol time-out
            return IDS_NO_RESPONSE;
        if (code == 805) // reply time-out
            return connected ? IDS_LOST_CONNECTION : IDS_NO_RESPONSE;
        return IDS_COMMUNICATION_FAILURE;
    }
    if (facility == kFacilityWin32)
        return Win32TextId(code, connected);
    return IDS_COMMUNICATION_FAILURE;
}

std::wstring WithResultCode(const std::wstring& text, std::uint32_t code) {
    if (code == 0)
        return text;
    wchar_t suffix[16];
    std::swprintf(suffix, std::size(suffix), L" (%8X)", static_cast<unsigned>(code));
    return text + suffix;
}

MessageIcon MessageIconFor(int captionId, std::uint32_t code) {
    if (code != 0 || captionId == IDS_ERROR_CAPTION || captionId == IDS_RESPONSE_CAPTION ||
        captionId == IDS_UPLOAD_ERROR)
        return MessageIcon::Error;
    if (captionId == 159)
        return MessageIcon::Warning;
    if (captionId == 160)
        return MessageIcon::Information;
    return MessageIcon::None;
}

} // namespace kvanalyzer
