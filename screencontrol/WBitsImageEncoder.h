// The image block of a capture record: the shown bitmap, as a bitmap file,
// encoded by the imaging kit in the record image format.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dnvwbits {

// Where the kit's library is: the full path registered as the in-process
// server of its class id, else the file beside this control's own module;
// never a bare name (the search would begin in the current folder). Empty
// when neither is there.
std::wstring FindImagingKit(HMODULE own);

// Encodes the bitmap file for the record; out gets exactly the bytes the kit
// saved. E_FAIL when the kit is missing or fails.
HRESULT EncodeRecordImage(HWND window, const std::vector<std::uint8_t>& bitmapFile, long width,
                          long height, std::vector<std::uint8_t>& out) noexcept;

} // namespace dnvwbits
