// The byte array of every DnvComm interface: a VARIANT of VT_ARRAY|VT_UI1
// holding a zero-based one-dimensional SAFEARRAY of bytes.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <span>
#include <vector>

namespace dnv {

// Copies the bytes of a byte array (also one passed by reference); E_INVALIDARG
// for anything else.
HRESULT readByteArray(const VARIANT& v, std::vector<std::uint8_t>& out) noexcept;
// Makes a new byte array holding bytes; the caller owns the VARIANT.
HRESULT makeByteArray(std::span<const std::uint8_t> bytes, VARIANT* out) noexcept;

} // namespace dnv
