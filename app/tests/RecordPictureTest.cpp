// Pictures of records: the checks of packed DIBs, files written through the
// imaging kit and opened again by Windows' own codecs, and the formats a
// record puts on the real clipboard.
#include "resource.h"
#include "shell/KelvarinSettings.h"
#include "pages/PackedDib.h"
#include "pages/RecordExport.h"

#include "../shell/tests/RegTestUtil.h"

#include "CapturedMessages.h"
#include "ClipboardWait.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::CaptureMessage;
// This is a reference to the shared list, so clearing it in SetUp empties the list itself and not
// a copy.
std::vector<std::string>& g_messages = kvtest::CapturedMessages();
constexpr auto Text = &kvtest::ResourceText;

// A packed DIB: header, masks after a 40-byte header for bit fields, colour
// table, pixels in a pattern.
std::vector<BYTE> MakeDib(LONG width, LONG height, WORD bits, DWORD clrUsed = 0,
                          DWORD compression = BI_RGB, DWORD headerSize = 40) {
    // Up to 8 bits a zero count means a full table, so 8 bits give 256 entries, while 4 bits with
    // clrUsed 3 give three. Deeper pictures get a table only when clrUsed asks for one.
    DWORD colours = bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) : clrUsed;
    // A 40-byte header has no room for masks, so three DWORDs follow it. Longer headers carry them
    // inside, and adding them here as well would shift the table and the pixels.
    DWORD masks = (compression == BI_BITFIELDS && headerSize == 40) ? 12 : 0;
    LONG rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of four bytes: 7 pixels of 24 bits are 168 bits, (168 + 31) /
    // 32 is 6, so the row takes 24 bytes.
    DWORD row = ((width * bits + 31) / 32) * 4;
    std::vector<BYTE> dib(headerSize + masks + colours * 4 + row * rows);
    // The V5 header begins with the same fields as the shorter ones, so one structure serves them
    // all and just the first headerSize bytes are copied out. A size above sizeof(BITMAPV5HEADER)
    // would read past it.
    BITMAPV5HEADER h{};
    h.bV5Size = headerSize;
    h.bV5Width = width;
    h.bV5Height = height;
    h.bV5Planes = 1;
    h.bV5BitCount = bits;
    h.bV5Compression = compression;
    h.bV5ClrUsed = clrUsed;
    // These are 5-6-5 masks for 16 bits. The 32-bit case below replaces them with one byte per
    // colour.
    DWORD maskValues[3] = {0xF800, 0x07E0, 0x001F};
    if (bits == 32) {
        maskValues[0] = 0xFF0000;
        maskValues[1] = 0xFF00;
        maskValues[2] = 0xFF;
    }
    if (compression == BI_BITFIELDS && headerSize > 40) {
        h.bV5RedMask = maskValues[0];
        h.bV5GreenMask = maskValues[1];
        h.bV5BlueMask = maskValues[2];
    }
    std::memcpy(dib.data(), &h, headerSize);
    if (masks)
        std::memcpy(dib.data() + 40, maskValues, 12);
    // Entries are stored blue, green, red, with the fourth byte left zero. MakeDibColour repeats
    // these formulas, so the two have to change together.
    BYTE* table = dib.data() + headerSize + masks;
    for (DWORD i = 0; i < colours; ++i) {
        table[i * 4] = BYTE(i * 37);
        table[i * 4 + 1] = BYTE(255 - i);
        table[i * 4 + 2] = BYTE(i * 11);
    }
    // The pattern depends on the offset from the start of the block, not from the first pixel, and
    // MetafileCases recomputes it that way. For palette depths the remainder keeps an 8-bit index
    // inside the table. Row padding is filled too.
    for (size_t i = headerSize + masks + colours * 4; i < dib.size(); ++i)
        dib[i] = BYTE(i * 13 % (bits <= 8 ? colours : 256));
    return dib;
}

// The pointer looks into the vector's own storage, so a change goes straight into the block. Fetch
// it again after anything that can reallocate the vector.
BITMAPINFOHEADER* Header(std::vector<BYTE>& dib) {
    return reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
}

// The name becomes part of the gtest test name, so it may hold just letters, digits and
// underscores.
struct LayoutCase {
    const char* name;
    std::function<std::vector<BYTE>()> make;
    DWORD bitsOffset; // in the BMP file
};

class BmpFileImage : public ::testing::TestWithParam<LayoutCase> {};

// The image must be a 14-byte file header followed by the packed block unchanged. The size is
// asserted first because the copies and comparisons below read that many bytes.
TEST_P(BmpFileImage, FileHeaderPointsAtThePixels) {
    std::vector<BYTE> dib = GetParam().make();
    std::vector<BYTE> file;
    ASSERT_TRUE(BuildBmpFileImage(dib.data(), dib.size(), file));
    ASSERT_EQ(file.size(), dib.size() + 14);
    BITMAPFILEHEADER head;
    std::memcpy(&head, file.data(), 14);
    // The bytes 'B' and 'M' read as a little-endian WORD.
    EXPECT_EQ(head.bfType, 0x4D42);
    EXPECT_EQ(head.bfSize, file.size());
    EXPECT_EQ(head.bfOffBits, GetParam().bitsOffset);
    EXPECT_EQ(std::memcmp(file.data() + 14, dib.data(), dib.size()), 0);
}

// The expected offset is 14 + header + masks + table. palette8 is 14 + 40 + 256 * 4 = 1078,
// palette4of3 is 14 + 40 + 3 * 4 = 66, and fields32 is 14 + 40 + 12 = 66. fields16v3 is 14 + 56 =
// 70, as its masks lie inside the header. A negative height does not move the pixels.
INSTANTIATE_TEST_SUITE_P(
    Dibs, BmpFileImage,
    ::testing::Values(LayoutCase{"rgb24", [] { return MakeDib(7, 5, 24); }, 54},
                      LayoutCase{"palette8", [] { return MakeDib(9, 4, 8); }, 1078},
                      LayoutCase{"palette4of3", [] { return MakeDib(5, 2, 4, 3); }, 66},
                      LayoutCase{"rgb32", [] { return MakeDib(3, 3, 32); }, 54},
                      LayoutCase{"fields32", [] { return MakeDib(3, 3, 32, 0, BI_BITFIELDS); }, 66},
                      LayoutCase{"fields16v3",
                                 [] { return MakeDib(4, 2, 16, 0, BI_BITFIELDS, 56); }, 70},
                      LayoutCase{"topDown24", [] { return MakeDib(6, -3, 24); }, 54}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case changes a freshly made block in place, so that one spoiled property is what the reader
// has to notice.
struct RefusedCase {
    const char* name;
    std::function<void(std::vector<BYTE>&)> spoil;
};

class RefusedDib : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDib, NothingIsBuiltFromIt) {
    // The starting block is 40 bytes of header, 16 * 4 of table and 4 rows of 8, which makes 136
    // bytes. The cases are measured against these numbers: 256 colours would need a table of 1024
    // bytes, and dropping one byte leaves the last row short.
    std::vector<BYTE> dib = MakeDib(8, 4, 8, 16);
    GetParam().spoil(dib);
    std::vector<BYTE> file;
    PackedDibLayout layout;
    EXPECT_FALSE(ReadPackedDibLayout(dib.data(), dib.size(), layout));
    EXPECT_FALSE(BuildBmpFileImage(dib.data(), dib.size(), file));
    EXPECT_TRUE(file.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Headers, RefusedDib,
    ::testing::Values(
        RefusedCase{"coreHeader", [](auto& d) { Header(d)->biSize = 12; }},
        RefusedCase{"oddHeaderSize", [](auto& d) { Header(d)->biSize = 44; }},
        RefusedCase{"headerPastTheBlock",
                    [](auto& d) {
                        // The cut is what makes this case bite: a 124-byte header would still fit
                        // in the original 136 bytes, but not in 100.
                        d.resize(100);
                        Header(d)->biSize = 124;
                    }},
        RefusedCase{"shorterThanAHeader", [](auto& d) { d.resize(39); }},
        RefusedCase{"zeroWidth", [](auto& d) { Header(d)->biWidth = 0; }},
        RefusedCase{"negativeWidth", [](auto& d) { Header(d)->biWidth = -8; }},
        RefusedCase{"zeroHeight", [](auto& d) { Header(d)->biHeight = 0; }},
        RefusedCase{"lowestHeight", [](auto& d) { Header(d)->biHeight = LONG_MIN; }},
        RefusedCase{"hugeHeight", [](auto& d) { Header(d)->biHeight = 0x7fffffff; }},
        RefusedCase{"twoPlanes", [](auto& d) { Header(d)->biPlanes = 2; }},
        RefusedCase{"sevenBits", [](auto& d) { Header(d)->biBitCount = 7; }},
        RefusedCase{"moreColoursThanBits", [](auto& d) { Header(d)->biClrUsed = 257; }},
        RefusedCase{"tableBeyondTheBlock", [](auto& d) { Header(d)->biClrUsed = 256; }},
        RefusedCase{"pixelsCutShort", [](auto& d) { d.pop_back(); }},
        RefusedCase{"fieldsOn8Bits", [](auto& d) { Header(d)->biCompression = BI_BITFIELDS; }},
        RefusedCase{"unknownCompression", [](auto& d) { Header(d)->biCompression = 9; }},
        RefusedCase{"rleTopDown",
                    [](auto& d) {
                        Header(d)->biCompression = BI_RLE8;
                        // Eight bytes fit easily in the 32 after the table, so the size is no
                        // reason to refuse and the negative height is left as the cause.
                        Header(d)->biSizeImage = 8;
                        Header(d)->biHeight = -4;
                    }},
        RefusedCase{"rleLongerThanTheBlock",
                    [](auto& d) {
                        Header(d)->biCompression = BI_RLE8;
                        // Only 32 bytes follow the table, so the stated run data would end far
                        // outside the block.
                        Header(d)->biSizeImage = 4096;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
    const char* name;
    DWORD red, green, blue;
};

class RefusedMasks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(RefusedMasks, BitFieldsMustBeSeparateRuns) {
    std::vector<BYTE> dib = MakeDib(4, 2, 16, 0, BI_BITFIELDS);
    DWORD masks[3] = {GetParam().red, GetParam().green, GetParam().blue};
    // With a 40-byte header the masks start right behind it, so this replaces the usable 5-6-5 set
    // and leaves the rest of the block as it was.
    std::memcpy(dib.data() + 40, masks, 12);
    PackedDibLayout layout;
    EXPECT_FALSE(ReadPackedDibLayout(dib.data(), dib.size(), layout));
}

// 0x0FE0 shares bit 11 with the red mask 0xF800. 0x05E0 covers bits 5 to 8 and bit 10 but misses
// bit 9, so it is not one run. 0xF8000 reaches up to bit 19 of a 16-bit pixel.
INSTANTIATE_TEST_SUITE_P(Masks, RefusedMasks,
                         ::testing::Values(MaskCase{"zero", 0xF800, 0, 0x1F},
                                           MaskCase{"overlap", 0xF800, 0x0FE0, 0x1F},
                                           MaskCase{"gap", 0xF800, 0x05E0, 0x1F},
                                           MaskCase{"beyondSixteenBits", 0xF8000, 0x7E0, 0x1F}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- saved through the kit, opened by WIC

struct WicPicture {
    // Becomes true only when the size of the first frame was read, so width and height mean
    // something only then.
    bool opened = false;
    UINT width = 0, height = 0;
    GUID container{};
};

// COM must already be initialised on the calling thread. A failure at any stage returns a picture
// with opened still false, and whatever was obtained until then is released on the way out.
WicPicture OpenWithWic(const std::string& path) {
    WicPicture picture;
    IWICImagingFactory* factory = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return picture;
    IWICBitmapDecoder* decoder = nullptr;
    CStringW wide = KvWideFromAnsi(path.c_str());
    if (SUCCEEDED(factory->CreateDecoderFromFilename(wide, nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder))) {
        IWICBitmapFrameDecode* frame = nullptr;
        decoder->GetContainerFormat(&picture.container);
        if (SUCCEEDED(decoder->GetFrame(0, &frame))) {
            picture.opened = SUCCEEDED(frame->GetSize(&picture.width, &picture.height));
            frame->Release();
        }
        decoder->Release();
    }
    factory->Release();
    return picture;
}

class SavedPictures : public ::testing::Test {
protected:
    // The handler is set on the shared settings object, and the list is emptied so that a test
    // sees just its own messages.
    void SetUp() override {
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        m_folder = kvtest::MakeTempFolder("kv-export");
    }
    void TearDown() override {
        // The settings object outlives the fixture, so the handler would otherwise stay in place
        // for tests that follow.
        GetAppSettings()->SetMessageHandler(nullptr);
        kvtest::RemoveFolderTree(m_folder);
    }
    // Tests append file names to this directly, so it is expected to end in a path separator.
    std::string m_folder;
};

TEST_F(SavedPictures, OpenAgainInWindowsCodecsWithTheirSize) {
    struct Format {
        const char* extension;
        GUID container;
    };
    struct Picture {
        const char* name;
        std::vector<BYTE> dib;
        UINT width, height;
    };
    // The last two numbers are what the decoder should report. The top-down picture has height -3
    // in its header but must read back as 3.
    const Picture pictures[] = {{"rgb", MakeDib(7, 5, 24), 7, 5},
                                {"palette", MakeDib(9, 4, 8), 9, 4},
                                {"topdown", MakeDib(6, -3, 24), 6, 3},
                                {"fields", MakeDib(5, 2, 32, 0, BI_BITFIELDS), 5, 2}};
    // Four formats times four pictures give sixteen files, with the extension alone telling the
    // export which format to write. Comparing the container proves that the content really
    // changed, not just the file's name.
    for (Format f :
         {Format{"bmp", GUID_ContainerFormatBmp}, Format{"png", GUID_ContainerFormatPng},
          Format{"jpg", GUID_ContainerFormatJpeg}, Format{"tif", GUID_ContainerFormatTiff}})
        for (const Picture& p : pictures) {
            std::string path = m_folder + p.name + "." + f.extension;
            ASSERT_TRUE(SaveDIBWithImagingKit(p.dib.data(), p.dib.size(), path.c_str(), nullptr))
                << path << ": " << (g_messages.empty() ? "" : g_messages.back());
            WicPicture read = OpenWithWic(path);
            ASSERT_TRUE(read.opened) << path;
            EXPECT_EQ(read.width, p.width) << path;
            EXPECT_EQ(read.height, p.height) << path;
            EXPECT_TRUE(IsEqualGUID(read.container, f.container)) << path;
        }
    // A successful save has to be silent, so one message from any of the sixteen saves fails the
    // test.
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(SavedPictures, AControlWindowOfThePicturesSizeIsMadeInTheGivenWindow) {
    CWnd parent;
    // The window is never made visible, but it has a real handle that can be the parent of a
    // control.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "export", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    std::vector<BYTE> dib = MakeDib(7, 5, 24);
    std::string path = m_folder + "shown.png";
    EXPECT_TRUE(SaveDIBWithImagingKit(dib.data(), dib.size(), path.c_str(), &parent));
    EXPECT_TRUE(OpenWithWic(path).opened);
    // The kit's window went with its object.
    EXPECT_EQ(::GetWindow(parent.m_hWnd, GW_CHILD), nullptr);
    parent.DestroyWindow();
}

TEST_F(SavedPictures, FailuresAreToldAndWriteNothing) {
    std::vector<BYTE> bad = MakeDib(7, 5, 24);
    // Seven is not a bit depth a DIB can have, so this save fails on the picture before the path
    // matters.
    Header(bad)->biBitCount = 7;
    std::string path = m_folder + "bad.png";
    EXPECT_FALSE(SaveDIBWithImagingKit(bad.data(), bad.size(), path.c_str(), nullptr));
    EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    std::vector<BYTE> good = MakeDib(7, 5, 24);
    // The picture is good here and the folder does not exist, so the failure comes from writing.
    // The check below also shows that the folder was not created for it.
    std::string nowhere = m_folder + "missing-folder\\x.png";
    EXPECT_FALSE(SaveDIBWithImagingKit(good.data(), good.size(), nowhere.c_str(), nullptr));
    EXPECT_EQ(::GetFileAttributesA(nowhere.c_str()), INVALID_FILE_ATTRIBUTES);
    // The cast gives the null the type HGLOBAL and so picks the overload that takes a memory
    // handle and no size.
    EXPECT_FALSE(SaveDIBWithImagingKit(static_cast<HGLOBAL>(nullptr), path.c_str(), nullptr));
    // The whole list is compared, so each of the three failures must give exactly one message, in
    // the order of the calls. A null handle is reported like an unreadable picture.
    EXPECT_EQ(g_messages, (std::vector<std::string>{Text(IDS_EXPORT_BITMAP_LOAD_ERROR),
                                                    Text(IDS_EXPORT_WRITE_ERROR),
                                                    Text(IDS_EXPORT_BITMAP_LOAD_ERROR)}));
}

TEST_F(SavedPictures, WithoutTheKitTheUserIsToldAndNothingIsWritten) {
    const std::string key = "HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{4BD5A3A1-7FFE-11D4-"
                            "A13A-004005FA6275}\\InprocServer32";
    // The snapshot has to come before the deletion below, while the registration is still
    // complete.
    kvtest::KeySnapshot registration(key);
    kvtest::DeleteRawValue(key, "");
    // The picture and the path are both usable, so the missing registration is the one thing left
    // that can stop the save.
    std::vector<BYTE> dib = MakeDib(7, 5, 24);
    std::string path = m_folder + "nokit.png";
    EXPECT_FALSE(SaveDIBWithImagingKit(dib.data(), dib.size(), path.c_str(), nullptr));
    EXPECT_EQ(g_messages, std::vector<std::string>{Text(IDS_IMAGING_KIT_UNAVAILABLE)});
    EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// --- the real clipboard

std::string ClipboardText(UINT format) {
    // The clipboard must be open when this is called. The handle stays the clipboard's property,
    // so it is unlocked after copying but not freed.
    HANDLE h = ::GetClipboardData(format);
    const char* text = h ? static_cast<const char*>(::GlobalLock(h)) : nullptr;
    // The marker tells a format that is absent from one that holds an empty string.
    std::string s = text ? text : "<none>";
    if (text)
        ::GlobalUnlock(h);
    return s;
}

// The last argument carries a pointer to a SIZE. If several stretch records occur, the last one
// wins.
int CALLBACK FindStretch(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found) {
    if (record->iType == EMR_STRETCHDIBITS) {
        auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        *reinterpret_cast<SIZE*>(found) = SIZE{r->cxDest, r->cyDest};
    }
    // A non-zero result lets the enumeration go on to the next record.
    return 1;
}

TEST(RecordClipboard, TablesTextAndPicturesAreReadBackFromTheClipboard) {
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 200, 120), nullptr, 0));
    std::vector<BYTE> dib = MakeDib(7, 5, 24);
    // The source is made with new because a successful SetClipboard hands it over to the
    // clipboard, and the test must not delete it afterwards.
    auto* source = new COleDataSource;
    // The comma inside 1,200 needs quotes in comma-separated text, while the tab-separated row
    // needs none.
    EXPECT_TRUE(AddCsvToDataSource(source, "Time,RPM\r\n0.5,\"1,200\"\r\n"));
    EXPECT_TRUE(AddTsvToDataSource(source, "Time\tRPM\r\n0.5\t1200\r\n"));
    EXPECT_TRUE(AddTextToDataSource(source, "Freeze frame 12"));
    EXPECT_TRUE(AddBitmapToDataSource(source, dib.data(), dib.size()));
    EXPECT_TRUE(AddMetafileToDataSource(source, dib.data(), dib.size(), &view));
    // SetClipboard fails while another program has the clipboard open, hence the wait.
    ASSERT_TRUE(kvtest::WaitForFreeClipboard());
    ASSERT_TRUE(source->SetClipboard());

    // Reading through the plain Win32 calls makes OLE deliver the formats as any other program
    // would receive them.
    ASSERT_TRUE(kvtest::OpenClipboardWithin(view.m_hWnd));
    EXPECT_EQ(ClipboardText(::RegisterClipboardFormatA("Csv")), "Time,RPM\r\n0.5,\"1,200\"\r\n");
    EXPECT_EQ(ClipboardText(::RegisterClipboardFormatA("Tsv")), "Time\tRPM\r\n0.5\t1200\r\n");
    EXPECT_EQ(ClipboardText(CF_TEXT), "Freeze frame 12");
    // The bitmap and the metafile fetched below belong to the clipboard, so neither is deleted
    // here.
    HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_TRUE(::GetObject(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 5);
    HENHMETAFILE meta = static_cast<HENHMETAFILE>(::GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(meta, nullptr);
    char description[64] = {};
    UINT n = ::GetEnhMetaFileDescriptionA(meta, sizeof description, description);
    // The description is two strings, each with its zero, and one more zero at the end. The
    // literal's own terminator is that last one: 12 + 1 + 17 + 1 + 1 = 32 characters. A string
    // comparison would stop after the first part, so memcmp is used.
    const char expected[] = "Plenmoor Pro\0Diagnostic Result\0";
    ASSERT_EQ(n, sizeof expected);
    EXPECT_EQ(std::memcmp(description, expected, sizeof expected), 0);
    ENHMETAHEADER header{};
    ::GetEnhMetaFileHeader(meta, sizeof header, &header);
    HDC screen = ::GetDC(view.m_hWnd);
    // This is hundredths of a millimetre per pixel, rounded down. A screen 508 mm and 1920 pixels
    // wide gives 50800 / 1920 = 26, so 200 pixels are 5200 units, and the tolerance below is one
    // pixel plus one unit.
    int xScale = ::GetDeviceCaps(screen, HORZSIZE) * 100 / ::GetDeviceCaps(screen, HORZRES);
    ::ReleaseDC(view.m_hWnd, screen);
    // The frame is the view's client area in hundredths of a millimetre.
    EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, 200 * xScale, xScale + 1);
    // It stays at zero if the metafile has no stretch record, so the checks below fail then as
    // well. The picture is drawn at its own size, not stretched to the view.
    SIZE drawn{};
    ::EnumEnhMetaFile(nullptr, meta, FindStretch, &drawn, nullptr);
    EXPECT_EQ(drawn.cx, 7);
    EXPECT_EQ(drawn.cy, 5);
    ::CloseClipboard();
    ::OleSetClipboard(nullptr);
    // The window goes last because the clipboard was opened in its name.
    view.DestroyWindow();
}

// A packed DIB put together by hand: 40-byte header, colour table, pixels.
std::vector<BYTE> Packed(LONG width, LONG height, WORD bits, DWORD compression,
                         const std::vector<DWORD>& table, const std::vector<BYTE>& pixels) {
    // Pixels are appended as given, so the caller supplies any row padding. Table entries are
    // DWORDs of the form 0x00RRGGBB, which little-endian memory stores as blue, green, red, zero,
    // the order a DIB colour table uses.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    // The length of run-length data cannot be worked out from width and height, so it has to be
    // stated. Uncompressed pictures may leave it zero.
    h.biSizeImage = compression == BI_RLE8 || compression == BI_RLE4 ? pixels.size() : 0;
    h.biClrUsed = static_cast<DWORD>(table.size());
    std::vector<BYTE> dib(sizeof h + table.size() * 4);
    std::memcpy(dib.data(), &h, sizeof h);
    if (!table.empty())
        std::memcpy(dib.data() + sizeof h, table.data(), table.size() * 4);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// Width and height are those expected in the metafile, so the height is positive even for a
// top-down source. The name is used just for tracing and may contain spaces.
struct MetafileCase {
    const char* name;
    std::function<std::vector<BYTE>()> make;
    LONG width, height;
    std::function<COLORREF(LONG x, LONG y)> pixel; // y counted from the top
};

// These are colour table values, with red in the high byte. COLORREF keeps red in the low byte, so
// the expected colours are written with RGB() instead.
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The colour of entry i of the table MakeDib writes.
COLORREF MakeDibColour(DWORD i) {
    // Entry 1, for example, has red 11, green 254 and blue 37. The BYTE casts wrap just as they do
    // when the table is written.
    return RGB(BYTE(i * 11), BYTE(255 - i), BYTE(i * 37));
}

std::vector<MetafileCase> MetafileCases() {
    return {
        {"8 bits 16x16", [] { return MakeDib(16, 16, 8); }, 16, 16,
         [](LONG x, LONG y) {
             // Pixels start at 40 + 1024 = 1064 and the bottom row comes first. At x 0, y 15 the
             // offset is 1064, and 1064 * 13 % 256 is 8, so entry 8 is expected there.
             const DWORD offset = 40 + 256 * 4 + (15 - y) * 16 + x;
             return MakeDibColour(offset * 13 % 256);
         }},
        {"8-bit runs 1x1",
         [] {
             // One pixel of index 1, then the pair 0, 1 that ends the picture.
             return Packed(1, 1, 8, BI_RLE8, {0, kGreen}, {1, 1, 0, 1});
         },
         1, 1, [](LONG, LONG) { return RGB(0, 255, 0); }},
        // An absolute run of three indexes, its pad and the end of the
        // picture left out: nine bytes of runs.
        {"8-bit runs of odd size",
         [] {
             // 3, 1 paints the bottom row green and 0, 0 ends it. 0, 3 announces three literal
             // indexes, 2, 0 and 1, which make the top row blue, red, green.
             return Packed(3, 2, 8, BI_RLE8, {kRed, kGreen, kBlue}, {3, 1, 0, 0, 0, 3, 2, 0, 1});
         },
         3, 2,
         [](LONG x, LONG y) {
             static const COLORREF top[] = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)};
             return y == 0 ? top[x] : RGB(0, 255, 0);
         }},
        {"4-bit runs",
         [] {
             // A 4-bit run alternates the two halves of its byte, so three pixels of 0x12 are
             // indexes 1, 2, 1.
             return Packed(3, 1, 4, BI_RLE4, {0, kRed, kBlue}, {3, 0x12, 0, 1});
         },
         3, 1, [](LONG x, LONG) { return x == 1 ? RGB(0, 0, 255) : RGB(255, 0, 0); }},
        {"1 bit",
         [] {
             // The first four bytes are the bottom row: 0xA0 starts with the bits 101, and 0x40 in
             // the top row starts with 010.
             return Packed(3, 2, 1, BI_RGB, {0, kWhite}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0});
         },
         3, 2,
         [](LONG x, LONG y) {
             return (y == 0 ? x == 1 : x != 1) ? RGB(255, 255, 255) : RGB(0, 0, 0);
         }},
        {"4 bits",
         [] {
             // The high half of a byte is the left pixel, so 0x12, 0x00 reads as indexes 1, 2, 0.
             return Packed(3, 1, 4, BI_RGB, {0, kRed, kGreen}, {0x12, 0x00, 0, 0});
         },
         3, 1,
         [](LONG x, LONG) {
             static const COLORREF row[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 0)};
             return row[x];
         }},
        {"16 bits",
         [] {
             // Without masks 16-bit pixels are 5-5-5, so 0x7C00 is pure red here, unlike in the
             // 5-6-5 case below.
             return Packed(2, 1, 16, BI_RGB, {}, {0x00, 0x7C, 0x1F, 0x00});
         },
         2, 1, [](LONG x, LONG) { return x == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); }},
        {"16-bit fields", [] { return MakeDib(4, 2, 16, 0, BI_BITFIELDS); }, 4, 2,
         [](LONG x, LONG y) {
             // Pixels start after 40 bytes of header and 12 of masks. At x 0, y 1 the bytes are
             // 0xA4 and 0xB1, so v is 0xB1A4 with parts 22, 13 and 4. Scaled to 255 and rounded
             // down they give 180, 52 and 32, and the metafile must round the same way to match.
             const DWORD offset = 52 + (1 - y) * 8 + x * 2;
             const WORD v = WORD(BYTE(offset * 13 % 256) | (BYTE((offset + 1) * 13 % 256) << 8));
             return RGB((v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
         }},
        {"32 bits",
         [] {
             return Packed(1, 1, 32, BI_RGB, {}, {0x10, 0x20, 0x30, 0});
         },
         1, 1, [](LONG, LONG) { return RGB(0x30, 0x20, 0x10); }},
        {"32 bits top-down",
         [] {
             // With a negative height the first four bytes are the top row, so red comes before
             // blue.
             return Packed(1, -2, 32, BI_RGB, {}, {0, 0, 0xFF, 0, 0xFF, 0, 0, 0});
         },
         1, 2, [](LONG, LONG y) { return y == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255); }},
    };
}

// The record is valid just during the callback, so all of its bytes are copied, including the
// header and pixels that its offsets point to.
int CALLBACK CopyStretch(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) {
    if (record->iType == EMR_STRETCHDIBITS) {
        auto* bytes = reinterpret_cast<const BYTE*>(record);
        *reinterpret_cast<std::vector<BYTE>*>(out) =
            std::vector<BYTE>(bytes, bytes + record->nSize);
    }
    return 1;
}

// Palette and run-length pictures used to reach Wine's metafile recording as
// they were and corrupt its heap; the metafile now always holds the picture's
// own colours as plain 32-bit pixels.
TEST(RecordClipboard, EveryKindOfPictureGoesOnTheClipboardAsAPlain32BitMetafile) {
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, CRect(0, 0, 200, 120), nullptr, 0));
    for (const MetafileCase& c : MetafileCases()) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> dib = c.make();
        auto* source = new COleDataSource;
        ASSERT_TRUE(AddMetafileToDataSource(source, dib.data(), dib.size(), &view));
        ASSERT_TRUE(kvtest::WaitForFreeClipboard());
        ASSERT_TRUE(source->SetClipboard());
        ASSERT_TRUE(kvtest::OpenClipboardWithin(view.m_hWnd));
        HENHMETAFILE meta = static_cast<HENHMETAFILE>(::GetClipboardData(CF_ENHMETAFILE));
        std::vector<BYTE> record;
        if (meta)
            ::EnumEnhMetaFile(nullptr, meta, CopyStretch, &record, nullptr);
        ::CloseClipboard();
        ::OleSetClipboard(nullptr);
        // This is asserted after the clipboard has been closed and emptied, so a missing metafile
        // or stretch record does not leave it open for later tests.
        ASSERT_FALSE(record.empty());
        EMRSTRETCHDIBITS stretch;
        std::memcpy(&stretch, record.data(), sizeof stretch);
        EXPECT_EQ(stretch.cxDest, c.width);
        EXPECT_EQ(stretch.cyDest, c.height);
        // The recorded size is checked before the header is copied from its offset. The offsets in
        // the record count from its first byte.
        ASSERT_GE(stretch.cbBmiSrc, sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER info;
        std::memcpy(&info, record.data() + stretch.offBmiSrc, sizeof info);
        EXPECT_EQ(info.biBitCount, 32);
        EXPECT_EQ(info.biCompression, DWORD(BI_RGB));
        EXPECT_EQ(info.biWidth, c.width);
        EXPECT_EQ(info.biHeight, c.height); // bottom-up
        ASSERT_GE(stretch.cbBitsSrc, DWORD(c.width * c.height * 4));
        const BYTE* bits = record.data() + stretch.offBitsSrc;
        for (LONG y = 0; y < c.height; ++y)
            for (LONG x = 0; x < c.width; ++x) {
                // The rows are stored bottom-up, so in a picture of height 2 the top row is stored
                // row 1. Four-byte pixels need no row padding. The bytes are blue, green, red,
                // which is why RGB takes them in reverse.
                const BYTE* p = bits + ((c.height - 1 - y) * c.width + x) * 4;
                EXPECT_EQ(RGB(p[2], p[1], p[0]), c.pixel(x, y)) << x << "," << y;
            }
    }
    view.DestroyWindow();
}

TEST(RecordClipboard, NothingIsAddedForEmptyTextOrABadPicture) {
    COleDataSource* source = new COleDataSource;
    EXPECT_FALSE(StringToGlobalMemory(source, ""));
    EXPECT_FALSE(AddCsvToDataSource(source, ""));
    EXPECT_FALSE(AddTextToDataSource(source, nullptr));
    std::vector<BYTE> dib = MakeDib(7, 5, 24);
    // The lowest LONG has no positive counterpart, so it cannot be turned into a row count.
    Header(dib)->biHeight = LONG_MIN;
    EXPECT_FALSE(AddBitmapToDataSource(source, dib.data(), dib.size()));
    EXPECT_FALSE(AddMetafileToDataSource(source, dib.data(), dib.size(), nullptr));
    std::vector<BYTE> good = MakeDib(7, 5, 24);
    // The vector does hold 160 bytes, but the stated length covers just the header, and it is the
    // stated length that must decide.
    EXPECT_FALSE(AddBitmapToDataSource(source, good.data(), 40)); // the pixels are not there
    // None of the refused calls may leave a half-added format behind in the source.
    EXPECT_TRUE(source->IsEmpty());
    EXPECT_FALSE(AddTextToDataSource(nullptr, "text"));
    // This source never reached the clipboard, so the test still holds it and has to let it go
    // itself.
    source->Release();
}

} // namespace
