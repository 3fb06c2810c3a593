#include "WicCodec.h"

#include "kvkits/ImagingKit.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"

#include <shlwapi.h>

#include <cwchar>
#include <new>

namespace kvkits {
namespace {

// A picture's pixels are sized from its header: beyond this many a header is
// taken for a corrupt one rather than allocated for.
constexpr unsigned long long kMaxPixels = 64ull << 20;

using kvcom::com_ptr;

com_ptr<IWICImagingFactory> factory() {
    com_ptr<IWICImagingFactory> f;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     f.put_void());
    return f;
}

long saveTypeForContainer(const GUID& container) {
    if (IsEqualGUID(container, GUID_ContainerFormatJpeg))
        return kSaveJpeg;
    if (IsEqualGUID(container, GUID_ContainerFormatPng))
        return kSavePng;
    if (IsEqualGUID(container, GUID_ContainerFormatTiff))
        return kSaveTiff;
    return kSaveBmp;
}

const GUID* containerForSaveType(long type) {
    switch (type) {
    case kSaveTiff:
        return &GUID_ContainerFormatTiff;
    case kSaveBmp:
        return &GUID_ContainerFormatBmp;
    case kSavePng:
    case kSaveRecord:
        return &GUID_ContainerFormatPng;
    case kSaveJpeg:
        return &GUID_ContainerFormatJpeg;
    default:
        return nullptr;
    }
}

// The frame's pixels as 24-bit BGR rows. Windows' converter does not take
// every format (palette pictures among them) straight to 24 bits: those go
// through 32-bit BGRA.
long copyAs24Bit(IWICImagingFactory* f, IWICBitmapFrameDecode* frame, Picture& result) {
    com_ptr<IWICFormatConverter> converter;
    if (FAILED(f->CreateFormatConverter(converter.put())))
        return kImagNotSupported;
    if (SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone,
                                        nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->CopyPixels(nullptr, result.stride(), UINT(result.bits.size()),
                                        result.bits.data())))
        return kImagOk;
    com_ptr<IWICFormatConverter> wide;
    if (FAILED(f->CreateFormatConverter(wide.put())))
        return kImagNotSupported;
    if (FAILED(wide->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom)))
        return kImagNotSupported;
    const UINT wideStride = result.width * 4;
    std::vector<BYTE> bgra(size_t(wideStride) * result.height);
    if (FAILED(wide->CopyPixels(nullptr, wideStride, UINT(bgra.size()), bgra.data())))
        return kImagReadError;
    for (UINT y = 0; y < result.height; ++y)
        for (UINT x = 0; x < result.width; ++x) {
            const BYTE* from = &bgra[size_t(y) * wideStride + x * 4];
            BYTE* to = &result.bits[size_t(y) * result.stride() + x * 3];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    return kImagOk;
}

long decodeWith(IWICImagingFactory* f, IWICBitmapDecoder* decoder, Picture& picture) {
    com_ptr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put())))
        return kImagInvalidFormat;
    UINT width = 0, height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > 32768 ||
        height > 32768 || static_cast<unsigned long long>(width) * height > kMaxPixels)
        return kImagInvalidFormat;
    Picture result;
    result.width = width;
    result.height = height;
    try {
        result.bits.resize(size_t(result.stride()) * height);
    } catch (const std::bad_alloc&) {
        return kImagReadError; // the earlier picture stays
    }
    long code = copyAs24Bit(f, frame.get(), result);
    if (code != kImagOk)
        return code;
    GUID container{};
    if (SUCCEEDED(decoder->GetContainerFormat(&container)))
        result.sourceSaveType = saveTypeForContainer(container);
    picture = std::move(result);
    return kImagOk;
}

long decodeStream(IStream* stream, Picture& picture) {
    auto f = factory();
    if (!f)
        return kImagNotSupported;
    com_ptr<IWICBitmapDecoder> decoder;
    HRESULT hr =
        f->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnLoad, decoder.put());
    if (hr == WINCODEC_ERR_COMPONENTNOTFOUND)
        return kImagUnknownFileType;
    if (FAILED(hr))
        return kImagInvalidFormat;
    return decodeWith(f.get(), decoder.get(), picture);
}

long encodeToStream(const Picture& picture, long saveType, IStream* stream) {
    if (picture.empty())
        return kImagNoImage;
    const GUID* container = containerForSaveType(saveType);
    if (!container)
        return kImagNotSupported;
    auto f = factory();
    if (!f)
        return kImagNotSupported;
    com_ptr<IWICBitmapEncoder> encoder;
    if (FAILED(f->CreateEncoder(*container, nullptr, encoder.put())))
        return kImagNotSupported;
    if (FAILED(encoder->Initialize(stream, WICBitmapEncoderNoCache)))
        return kImagWriteError;
    com_ptr<IWICBitmapFrameEncode> frame;
    com_ptr<IPropertyBag2> options;
    if (FAILED(encoder->CreateNewFrame(frame.put(), options.put())))
        return kImagWriteError;
    if (FAILED(frame->Initialize(options.get())))
        return kImagWriteError;
    if (FAILED(frame->SetSize(picture.width, picture.height)))
        return kImagWriteError;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (FAILED(frame->SetPixelFormat(&format)))
        return kImagWriteError;
    HRESULT hr;
    if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        hr = frame->WritePixels(picture.height, picture.stride(), UINT(picture.bits.size()),
                                const_cast<BYTE*>(picture.bits.data()));
    } else {
        // The encoder wants another layout: let the codecs convert.
        com_ptr<IWICBitmap> source;
        hr = f->CreateBitmapFromMemory(picture.width, picture.height, GUID_WICPixelFormat24bppBGR,
                                       picture.stride(), UINT(picture.bits.size()),
                                       const_cast<BYTE*>(picture.bits.data()), source.put());
        com_ptr<IWICBitmapSource> converted;
        if (SUCCEEDED(hr))
            hr = WICConvertBitmapSource(format, source.get(), converted.put());
        if (SUCCEEDED(hr))
            hr = frame->WriteSource(converted.get(), nullptr);
    }
    if (FAILED(hr))
        return kImagWriteError;
    if (FAILED(frame->Commit()) || FAILED(encoder->Commit()))
        return kImagWriteError;
    return kImagOk;
}

} // namespace

long saveTypeForPath(const wchar_t* path) {
    const wchar_t* ext = PathFindExtensionW(path);
    if (!ext || !*ext)
        return 0;
    static const struct {
        const wchar_t* ext;
        long type;
    } table[] = {{L".bmp", kSaveBmp},   {L".dib", kSaveBmp},  {L".jpg", kSaveJpeg},
                 {L".jpeg", kSaveJpeg}, {L".jpe", kSaveJpeg}, {L".png", kSavePng},
                 {L".tif", kSaveTiff},  {L".tiff", kSaveTiff}};
    for (const auto& row : table)
        if (_wcsicmp(ext, row.ext) == 0)
            return row.type;
    return 0;
}

long decodeFile(const wchar_t* path, Picture& picture) {
    if (!path || !*path)
        return kImagInvalidFileName;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return kImagCannotOpenFile;
    com_ptr<IStream> stream;
    if (FAILED(SHCreateStreamOnFileW(path, STGM_READ | STGM_SHARE_DENY_WRITE, stream.put())))
        return kImagCannotOpenFile;
    return decodeStream(stream.get(), picture);
}

long decodeMemory(const BYTE* data, DWORD size, Picture& picture) {
    if (!data || size == 0)
        return kImagReadError;
    com_ptr<IStream> stream;
    stream.attach(SHCreateMemStream(data, size));
    if (!stream)
        return kImagReadError;
    return decodeStream(stream.get(), picture);
}

long encodeToFile(const Picture& picture, long saveType, const wchar_t* path) {
    if (!path || !*path)
        return kImagInvalidFileName;
    if (picture.empty())
        return kImagNoImage;
    long type = saveTypeForPath(path);
    if (type == 0)
        type = saveType;
    if (!containerForSaveType(type))
        return kImagNotSupported;
    // Encode into memory first so a failing encoder leaves no half-written file.
    kvcom::unique_hglobal buffer;
    long code = encodeToMemory(picture, type, buffer.put());
    if (code != kImagOk)
        return code;
    SIZE_T size = GlobalSize(buffer.get());
    const void* bytes = GlobalLock(buffer.get());
    if (!bytes)
        return kImagWriteError;
    kvcom::unique_handle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        code = kImagCannotOpenFile;
    } else {
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes, DWORD(size), &written, nullptr) || written != size)
            code = kImagWriteError;
        file.reset();
        if (code != kImagOk)
            DeleteFileW(path);
    }
    GlobalUnlock(buffer.get());
    return code;
}

long encodeToMemory(const Picture& picture, long saveType, HGLOBAL* buffer, SIZE_T* bytes) {
    *buffer = nullptr;
    if (bytes)
        *bytes = 0;
    com_ptr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return kImagWriteError;
    long code = encodeToStream(picture, saveType, stream.get());
    if (code != kImagOk)
        return code;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return kImagWriteError;
    HGLOBAL source = nullptr;
    if (FAILED(GetHGlobalFromStream(stream.get(), &source)))
        return kImagWriteError;
    // Copy out at the exact size: the stream's block may be larger.
    SIZE_T size = SIZE_T(stat.cbSize.QuadPart);
    kvcom::unique_hglobal copy(GlobalAlloc(GMEM_MOVEABLE, size ? size : 1));
    if (!copy)
        return kImagWriteError;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy.get());
    if (from && to)
        memcpy(to, from, size);
    GlobalUnlock(copy.get());
    GlobalUnlock(source);
    if (!from || !to)
        return kImagWriteError;
    *buffer = copy.release();
    if (bytes)
        *bytes = size;
    return kImagOk;
}

} // namespace kvkits
