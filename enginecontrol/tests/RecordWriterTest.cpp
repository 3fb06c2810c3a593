// The saved record: its header, then the screen picture encoded by the
// imaging kit, which the kit reads back as the same picture.
#include "AnalyzerRecordWriter.h"

#include "kvcom/ComPtr.h"
#include "kvkits/ImagingKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kvanalyzer;

namespace {

struct BitmapFree {
    void operator()(HBITMAP b) const { ::DeleteObject(b); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, BitmapFree>;

// 64 x 40, 24 bits, each pixel telling its place.
Bitmap Picture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = 40;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    Bitmap b(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (b) {
        auto* p = static_cast<BYTE*>(bits);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x) {
                BYTE* px = p + y * 192 + x * 3;
                px[0] = static_cast<BYTE>(x * 4);
                px[1] = static_cast<BYTE>(y * 6);
                px[2] = static_cast<BYTE>(x ^ y);
            }
    }
    return b;
}

std::vector<std::uint8_t> StreamBytes(IStream* stream) {
    HGLOBAL memory = nullptr;
    EXPECT_EQ(S_OK, ::GetHGlobalFromStream(stream, &memory));
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    const auto* p = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    std::vector<std::uint8_t> out(p, p + stat.cbSize.QuadPart);
    ::GlobalUnlock(memory);
    return out;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, &b[at], 4);
    return v;
}

std::wstring KitPath() {
    std::string path = KV_IMAGING_KIT_DLL;
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& ch : path)
        if (ch == '/')
            ch = '\\';
    return std::wstring(path.begin(), path.end());
}

// The kit as the build registers it, whatever a test before left.
void RegisterKit() {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, 0,
                                               nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const std::wstring path = KitPath();
    ::RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                     static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(key);
}

// The control's thread is a single-threaded apartment; the kit's codecs need one.
struct Apartment {
    Apartment() { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Apartment() { ::CoUninitialize(); }
};

TEST(RecordWriter, TheStreamCarriesTheHeaderAndAPictureTheKitReadsBack) {
    Apartment apartment;
    RegisterKit();
    Bitmap picture = Picture();
    ASSERT_TRUE(picture);
    std::vector<std::uint8_t> image;
    ASSERT_EQ(S_OK, EncodeRecordImage(picture.get(), nullptr, image));
    ASSERT_FALSE(image.empty());

    AnalyzerRecordHeader header;
    header.recordType = L"Live Screen Capture";
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    ASSERT_EQ(S_OK, WriteAnalyzerRecord(stream.get(), header, image));
    const std::vector<std::uint8_t> bytes = StreamBytes(stream.get());
    const std::vector<std::uint8_t> head = RecordHead(header);
    ASSERT_EQ(head.size() + 4 + image.size() + 4, bytes.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_EQ(image.size(), U32(bytes, head.size()));
    EXPECT_EQ(0u, U32(bytes, bytes.size() - 4));

    // The kit reads the stored picture back as the screen it was made from.
    HMODULE kit = ::LoadLibraryW(KitPath().c_str());
    ASSERT_NE(nullptr, kit);
    auto connect = reinterpret_cast<kvkits::IX_ConnectEventsProc>(
        reinterpret_cast<void*>(::GetProcAddress(kit, "IX_ConnectEvents")));
    ASSERT_NE(nullptr, connect);
    {
        kvcom::com_ptr<kvkits::IImagingKit> object;
        DWORD cookie = 0;
        ASSERT_EQ(S_OK, connect(object.put(), &cookie, nullptr, nullptr));
        ASSERT_EQ(S_OK,
                  object->LoadFromMemory(&bytes[head.size() + 4], static_cast<long>(image.size())));
        long error = -1, width = 0, height = 0;
        object->get_ImagError(&error);
        object->GetImageWidth(&width);
        object->GetImageHeight(&height);
        EXPECT_EQ(0, error);
        EXPECT_EQ(64, width);
        EXPECT_EQ(40, height);
        HGLOBAL dib = nullptr;
        ASSERT_EQ(S_OK, object->CopyDIB(&dib));
        const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
        const BYTE* px = reinterpret_cast<const BYTE*>(info) + info->biSize;
        // Bottom-up 24-bit rows of 192 bytes: row 7, column 9.
        const BYTE* at = px + 7 * 192 + 9 * 3;
        EXPECT_EQ(36, at[0]);
        EXPECT_EQ(42, at[1]);
        EXPECT_EQ(9 ^ 7, at[2]);
        ::GlobalUnlock(dib);
        ::GlobalFree(dib);
    }
    ::FreeLibrary(kit);
}

TEST(RecordWriter, NoPictureOrNoStreamWritesNothing) {
    std::vector<std::uint8_t> image{1, 2};
    EXPECT_EQ(E_FAIL, EncodeRecordImage(nullptr, nullptr, image));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(E_POINTER, WriteAnalyzerRecord(nullptr, AnalyzerRecordHeader{}, image));
}

} // namespace
