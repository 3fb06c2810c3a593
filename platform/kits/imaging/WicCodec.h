// Decoding and encoding of pictures through Windows' imaging codecs.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <vector>

namespace kvkits {

// A picture kept as 24-bit BGR rows, top row first, rows padded to 4 bytes.
struct Picture {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bits;
    long sourceSaveType = 0; // the save type matching the format it was read from

    UINT stride() const { return (width * 3 + 3) & ~3u; }
    bool empty() const { return width == 0 || height == 0; }
};

// Each returns an ImagingKitError code (0 on success).
long decodeFile(const wchar_t* path, Picture& picture);
long decodeMemory(const BYTE* data, DWORD size, Picture& picture);
// Encodes into a new stream on global memory; saveType is an ImagingKitSaveType.
long encodeToFile(const Picture& picture, long saveType, const wchar_t* path);
long encodeToMemory(const Picture& picture, long saveType, HGLOBAL* buffer,
                    SIZE_T* bytes = nullptr);
// The save type an extension names ("bmp", "jpg", ...), 0 for none.
long saveTypeForPath(const wchar_t* path);

} // namespace kvkits
