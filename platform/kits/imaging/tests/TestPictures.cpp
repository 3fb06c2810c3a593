/*
 * Computes one fixed test picture from a formula, encodes it either byte by byte as a BMP or
 * through a Windows Imaging Component encoder, and decodes pictures back to 24-bit BGR rows for
 * comparison. Both writers take their pixels from the same row builder, and both decode overloads
 * end in the same stream decoder, so they differ only in where the bytes come from. Failures
 * travel in the returned HRESULT, bool or empty vector. The WIC factory is made anew for each
 * call, so COM must be initialised on the calling thread first.
 */
#include "TestPictures.h"

#include "kvcom/ComPtr.h"

#include <shlwapi.h>

#include <cstring>

namespace kitstest {

using kvcom::com_ptr;

namespace {

com_ptr<IWICImagingFactory> factory() {
    com_ptr<IWICImagingFactory> f;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     f.put_void());
    return f;
}

// Rows run top-down here; a BMP writer has to turn them over. Bytes past kWidth * 3 in a row stay
// zero as padding.
std::vector<BYTE> patternRows(UINT stride) {
    std::vector<BYTE> bits(size_t(stride) * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
        for (UINT x = 0; x < kWidth; ++x) {
            Rgb c = patternAt(x, y);
            BYTE* p = &bits[size_t(y) * stride + x * 3];
            p[0] = BYTE(c.b);
            p[1] = BYTE(c.g);
            p[2] = BYTE(c.r);
        }
    return bits;
}

Decoded decodeStream(IStream* stream) {
    Decoded out;
    auto f = factory();
    // Without a factory the result keeps its initial E_FAIL, so callers see a failure and not an
    // empty success.
    if (!f)
        return out;
    com_ptr<IWICBitmapDecoder> decoder;
    out.hr =
        f->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnLoad, decoder.put());
    if (FAILED(out.hr))
        return out;
    com_ptr<IWICBitmapFrameDecode> frame;
    if (FAILED(out.hr = decoder->GetFrame(0, frame.put())))
        return out;
    if (FAILED(out.hr = frame->GetSize(&out.width, &out.height)))
        return out;
    com_ptr<IWICBitmapSource> converted;
    // Converting first lets one comparison serve every source format, since a codec may hand out
    // its frame in another pixel layout.
    if (FAILED(out.hr = WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.get(),
                                               converted.put())))
        return out;
    out.bgr.resize(size_t(out.width) * 3 * out.height);
    out.hr = converted->CopyPixels(nullptr, out.width * 3, UINT(out.bgr.size()), out.bgr.data());
    return out;
}

} // namespace

// The largest values are 216, 242 and 214 at the far corner (36, 22), so every channel fits a byte
// without wrapping.
Rgb patternAt(UINT x, UINT y) {
    return {int(x * 6), int(y * 11), int(40 + (x + y) * 3)};
}

// Does no range check: x and y must lie inside a picture whose decoding succeeded.
Rgb Decoded::at(UINT x, UINT y) const {
    const BYTE* p = &bgr[(size_t(y) * width + x) * 3];
    return {p[2], p[1], p[0]};
}

std::vector<BYTE> patternBmpBytes() {
    // BMP rows are padded to 4 bytes: 37 * 3 = 111 becomes 112, which makes the file 54 + 112 * 23
    // = 2630 bytes.
    const UINT stride = (kWidth * 3 + 3) & ~3u;
    std::vector<BYTE> rows = patternRows(stride);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = kWidth;
    info.biHeight = kHeight; // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = DWORD(file.bfOffBits + rows.size());
    std::vector<BYTE> out(file.bfSize);
    memcpy(out.data(), &file, sizeof(file));
    memcpy(out.data() + sizeof(file), &info, sizeof(info));
    // A positive biHeight means the bottom row comes first, so picture row 0 lands in the last
    // slot, 22.
    for (UINT y = 0; y < kHeight; ++y)
        memcpy(out.data() + file.bfOffBits + size_t(kHeight - 1 - y) * stride,
               rows.data() + size_t(y) * stride, stride);
    return out;
}

HRESULT writePattern(const std::wstring& path, const GUID& container) {
    auto f = factory();
    if (!f)
        return E_FAIL;
    com_ptr<IStream> stream;
    HRESULT hr = SHCreateStreamOnFileW(path.c_str(), STGM_CREATE | STGM_WRITE, stream.put());
    com_ptr<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr))
        hr = f->CreateEncoder(container, nullptr, encoder.put());
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    com_ptr<IWICBitmapFrameEncode> frame;
    com_ptr<IPropertyBag2> options;
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(frame.put(), options.put());
    if (SUCCEEDED(hr))
        hr = frame->Initialize(options.get());
    if (SUCCEEDED(hr))
        hr = frame->SetSize(kWidth, kHeight);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    // SetPixelFormat may replace the requested format with the nearest one the encoder supports;
    // writing BGR rows under another format would garble the picture.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
        hr = E_UNEXPECTED;
    const UINT stride = kWidth * 3;
    std::vector<BYTE> rows = patternRows(stride);
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(kHeight, stride, UINT(rows.size()), rows.data());
    // The frame has to be committed before the encoder, which then finishes the file.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    return hr;
}

Decoded decodeWithWic(const std::wstring& path) {
    com_ptr<IStream> stream;
    Decoded out;
    out.hr = SHCreateStreamOnFileW(path.c_str(), STGM_READ, stream.put());
    if (FAILED(out.hr))
        return out;
    return decodeStream(stream.get());
}

Decoded decodeWithWic(const BYTE* data, size_t size) {
    com_ptr<IStream> stream;
    // SHCreateMemStream returns a reference the caller already owns, so it is attached without
    // another AddRef.
    stream.attach(SHCreateMemStream(data, UINT(size)));
    if (!stream)
        return {};
    return decodeStream(stream.get());
}

std::wstring tempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::wstring folder = std::wstring(base) + L"kvkits-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

bool writeBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::vector<BYTE> readBytes(const std::wstring& path) {
    std::vector<BYTE> out;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return out;
    out.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, out.data(), DWORD(out.size()), &read, nullptr);
    // Trims the vector to what was really read. A file that cannot be opened gives an empty
    // vector, just as an empty file does.
    out.resize(read);
    CloseHandle(file);
    return out;
}

} // namespace kitstest
