// The port control's failures: each an HRESULT of the type library's codes
// and, where the caller is told why, the text of the string table.
#pragma once

#include "DnvPax1Comm.h"

#include <windows.h>

namespace pax1 {

constexpr HRESULT hrOf(long code) {
    return static_cast<HRESULT>(0x80040000ul + static_cast<unsigned long>(code));
}

constexpr HRESULT kByteTimeout = hrOf(DNVPORT_BYTETIMEOUT);
constexpr HRESULT kBadLength = hrOf(DNVPORT_BADLENGTH);
constexpr HRESULT kBadChecksum = hrOf(DNVPORT_BADCHECKSUM);
constexpr HRESULT kPortOutOfMemory = hrOf(DNVPORT_OUTOFMEMORY);
constexpr HRESULT kPortInvalid = hrOf(DNVPORT_PORTINVALID);
constexpr HRESULT kConnectTimeout = hrOf(DNVERR_DNVMSGTIMEOUT);
constexpr HRESULT kInvalidHost = hrOf(DNVERR_INVALIDHOST);
constexpr HRESULT kSocketError = hrOf(DNVERR_SOCKETERROR);

// A system error code as an HRESULT; a code of 0 still reads as a failure.
inline HRESULT systemError(DWORD code) {
    return code ? HRESULT_FROM_WIN32(code) : E_FAIL;
}

} // namespace pax1
