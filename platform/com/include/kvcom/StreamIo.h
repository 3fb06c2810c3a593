// Whole-buffer reads and writes on a stream: a short read is a failure
// (STG_E_READFAULT), never a silently partial value.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <string>

namespace kvcom {

HRESULT readExact(IStream* stream, void* data, ULONG size) noexcept;
HRESULT writeExact(IStream* stream, const void* data, ULONG size) noexcept;

template <class T> HRESULT readValue(IStream* stream, T& value) noexcept {
    return readExact(stream, &value, sizeof value);
}
template <class T> HRESULT writeValue(IStream* stream, const T& value) noexcept {
    return writeExact(stream, &value, sizeof value);
}

// A wide string as a 32-bit character count and its UTF-16 characters;
// counts above maxChars are refused as corrupt (STG_E_DOCFILECORRUPT).
HRESULT readString(IStream* stream, std::wstring& text, ULONG maxChars = 1u << 20) noexcept;
HRESULT writeString(IStream* stream, const wchar_t* text, ULONG chars) noexcept;

} // namespace kvcom
