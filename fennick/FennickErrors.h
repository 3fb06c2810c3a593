// The server's result codes as HRESULTs and the error information each
// failure sets (description from the string table, the failing interface, the
// class as the source).
#pragma once

#include "DnvFennick.h"
#include "msg/FennickMessages.h"

#include <windows.h>

namespace fennick {

// 0x80040000 + code.
constexpr HRESULT failure(ErrDnvTesterMaint code) noexcept {
    return static_cast<HRESULT>(0x80040000u | static_cast<unsigned>(code));
}
// 0x00040000 + code: the three results of protocol detection.
constexpr HRESULT success(ErrDnvTesterMaint code) noexcept {
    return static_cast<HRESULT>(0x00040000u | static_cast<unsigned>(code));
}

HRESULT reportError(HRESULT hr, UINT stringId, REFIID iid, const wchar_t* source) noexcept;
HRESULT reportError(HRESULT hr, const wchar_t* text, REFIID iid, const wchar_t* source) noexcept;

// The tester's status word s of a reply as 864 + s with its text.
HRESULT appMessageStatus(unsigned status, REFIID iid, const wchar_t* source) noexcept;
// A reply the decoders refused: WrongResponse → 864, Truncated → 872.
HRESULT decodeFailure(msg::Decode why, REFIID iid, const wchar_t* source) noexcept;

} // namespace fennick
