// Test pictures written and read with Windows' codecs directly, independent
// of the kit, so a kit fault cannot hide itself on both sides.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

namespace kitstest {

constexpr UINT kWidth = 37;
constexpr UINT kHeight = 23;

struct Rgb {
    int r, g, b;
};

// A smooth pattern, so that lossy formats stay close to it.
Rgb patternAt(UINT x, UINT y);

struct Decoded {
    HRESULT hr = E_FAIL;
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bgr; // 24-bit rows, stride width*3
    Rgb at(UINT x, UINT y) const;
};

// The pattern as a plain BMP file image, built byte by byte.
std::vector<BYTE> patternBmpBytes();
HRESULT writePattern(const std::wstring& path, const GUID& container);
Decoded decodeWithWic(const std::wstring& path);
Decoded decodeWithWic(const BYTE* data, size_t size);

std::wstring tempFolder();
bool writeBytes(const std::wstring& path, const std::vector<BYTE>& bytes);
std::vector<BYTE> readBytes(const std::wstring& path);

} // namespace kitstest
