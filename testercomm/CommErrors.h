// The server's own failure codes (0x80040000 + CommError) and the string ids
// of their descriptions; declared once for every class of the server.
#pragma once

#include "kvcom/ErrorInfo.h"

namespace dnv {

enum : WORD {
    kErrLinkFrameSize = 768,
    kErrLinkNotOpen = 769,
    kErrLinkWrite = 770,
    kErrLinkTxBufferFull = 771,
    kErrLinkSerialPort = 772,
    kErrLinkNoResponse = 773,
    kErrLinkPortOpenFailed = 774,
    kErrProtocolMaxPacket = 775,
    kErrProtocolTimeout = 779,
    kErrProtocolCancel = 781,
    kErrProtocolInvalidHost = 783,
    kErrProtocolInvalidCLSID = 784,
    kErrProtocolSocket = 785,
    kErrProtocolQuit = 786,
    kErrMMUnknownDevice = 788,
    kErrMMAlreadyOpen = 789,
    kErrMMNotSupported = 790,
    kErrMMTimeout = 791,
    kErrMMInvalidArg = 792,
    kErrMMChecksum = 793,
    kErrMMFlash = 794,
    kErrMMFlashErase = 795,
    kErrMMFlashWrite = 796,
    kErrMMRamTest = 797,
    kErrMMRam = 798,
    kErrMMDownload = 799,
    kErrMMUnknown = 800,
    kErrMMMacInit = 801,
    kErrMMMacErase = 802,
    kErrMMMacWrite = 803,
    kErrMMMacVpp = 804,
    kErrAppMsgTimeout = 805,
    kErrAppMsgCancel = 806,
};

constexpr HRESULT hrOf(WORD code) noexcept {
    return kvcom::itfError(code);
}

// Windows and Windows Sockets error codes as the server returns them.
constexpr HRESULT hrFromWin32(DWORD code) noexcept {
    return static_cast<HRESULT>(0x80070000u | (code & 0xFFFFu));
}

} // namespace dnv
