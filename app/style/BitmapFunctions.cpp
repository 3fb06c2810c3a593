/*
 * Turns packed DIBs into screen-compatible bitmaps or checked copies, and bitmaps into complete
 * 8-bit run-length encoded BMP files in memory. Both ways in from a packed DIB first pass
 * GetPackedDibSize, which has ReadDibLayout work out the parts from the header and compares their
 * sum with the block's length before any colours or bits are touched. The way out reads a bitmap
 * pixel by pixel through a MemoryDC, gathers the colour table as it goes and fills in the headers
 * last. Failure, including lack of memory for the buffers, is reported by the return value.
 */
#include "BitmapFunctions.h"

#include "kvcom/UniqueHandle.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;
constexpr DWORD kColourTableBytes = 256 * 4;
constexpr DWORD kBitsOffset = kFileHeaderBytes + kInfoHeaderBytes + kColourTableBytes; // 1078
// Far beyond any picture the program handles; guards the size arithmetic.
constexpr unsigned long long kMaxDibBytes = 512ull * 1024 * 1024;

// Where the parts of a packed DIB lie, from its header alone.
struct DibLayout {
    DWORD headerBytes = 0;
    DWORD colours = 0;    // entries of the colour table
    DWORD tableBytes = 0; // colour table and, after a 40-byte header, bit-field masks
    DWORD bitsBytes = 0;
};

// The caller makes sure that 40 bytes can be read. After a false result the layout may be partly
// filled and must not be used.
bool ReadDibLayout(const BITMAPINFOHEADER* header, DibLayout& layout) {
    // Requiring 40 bytes rules out the older 12-byte header, whose fields are laid out
    // differently. A negative height passes, as it marks rows stored from the top down.
    if (!header || header->biSize < kInfoHeaderBytes || header->biWidth <= 0 ||
        header->biHeight == 0 || header->biPlanes != 1)
        return false;
    const WORD bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const DWORD compression = header->biCompression;
    if (compression != BI_RGB && compression != BI_RLE8 && compression != BI_RLE4 &&
        compression != BI_BITFIELDS)
        return false;
    if (header->biClrUsed > 256)
        return false;
    layout.headerBytes = header->biSize;
    // Up to 8 bits a full table unless fewer are said to be used; above 8
    // bits only the optional table the header announces.
    if (bits <= 8)
        layout.colours = header->biClrUsed ? header->biClrUsed : (1u << bits);
    else
        layout.colours = header->biClrUsed;
    layout.tableBytes = layout.colours * 4;
    // With a 40-byte header the three colour masks follow it, 12 bytes in all; longer headers hold
    // the masks themselves.
    if (compression == BI_BITFIELDS && header->biSize == kInfoHeaderBytes)
        layout.tableBytes += 3 * sizeof(DWORD);
    unsigned long long bitsBytes = 0;
    // The length of run-length data does not follow from width and height, so the header has to
    // state it; a zero is refused below.
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        bitsBytes = header->biSizeImage;
    } else {
        // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes. In 64 bits even the largest width and height do not overflow.
        const unsigned long long rowBytes =
            ((static_cast<unsigned long long>(header->biWidth) * bits + 31) / 32) * 4;
        bitsBytes = rowBytes * static_cast<unsigned long long>(std::llabs(header->biHeight));
    }
    if (bitsBytes == 0 || bitsBytes + layout.headerBytes + layout.tableBytes > kMaxDibBytes)
        return false;
    layout.bitsBytes = static_cast<DWORD>(bitsBytes);
    return true;
}

// Selects and realises a palette in a context, and puts the old one back.
class RealizedPalette {
public:
    // The context has to outlive this object, which selects the old palette back into it.
    // LOGPALETTE already contains one entry, so the block has one to spare.
    RealizedPalette(HDC dc, const BITMAPINFO* info, DWORD colours) : m_dc(dc) {
        std::vector<BYTE> block(sizeof(LOGPALETTE) + colours * sizeof(PALETTEENTRY));
        auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = static_cast<WORD>(colours);
        for (DWORD i = 0; i < colours; ++i) {
            palette->palPalEntry[i].peRed = info->bmiColors[i].rgbRed;
            palette->palPalEntry[i].peGreen = info->bmiColors[i].rgbGreen;
            palette->palPalEntry[i].peBlue = info->bmiColors[i].rgbBlue;
            palette->palPalEntry[i].peFlags = 0;
        }
        m_palette.reset(::CreatePalette(palette));
        if (m_palette) {
            m_old = ::SelectPalette(m_dc, m_palette.get(), FALSE);
            ::RealizePalette(m_dc);
        }
    }
    RealizedPalette(const RealizedPalette&) = delete;
    RealizedPalette& operator=(const RealizedPalette&) = delete;
    // The palette is put back out of the context here, before its holder
    // deletes it.
    ~RealizedPalette() {
        if (m_old)
            ::SelectPalette(m_dc, m_old, FALSE);
    }

private:
    HDC m_dc;
    kvcom::unique_hpalette m_palette;
    HPALETTE m_old = nullptr;
};

// A memory context with a bitmap selected, deselected and deleted on exit.
class MemoryDC {
public:
    explicit MemoryDC(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr)) {
        if (m_dc)
            m_old = ::SelectObject(m_dc.get(), bitmap);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        if (m_old)
            ::SelectObject(m_dc.get(), m_old);
    }
    bool IsReady() const { return m_dc && m_old; }
    HDC get() const { return m_dc.get(); }

private:
    kvcom::unique_hdc m_dc;
    HGDIOBJ m_old = nullptr;
};

// Copies bytes because the headers put DWORDs at offsets such as 2 and 14, which are not aligned.
// The buffer must already reach past offset + sizeof(value).
template <typename T> void Put(std::vector<BYTE>& buffer, size_t offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof(value));
}

// The runs of one row of colour indexes, then the end-of-line pair.
void EncodeRow(const std::vector<BYTE>& row, std::vector<BYTE>& out) {
    // Writes pairs of count and index: 7 7 7 2 becomes 3 7 1 2 and then 0 0. A count is one byte,
    // so 300 equal pixels become runs of 255 and 45. It is at least 1, because a 0 in its place
    // starts an escape code.
    size_t x = 0;
    while (x < row.size()) {
        const BYTE index = row[x];
        size_t run = 1;
        while (x + run < row.size() && row[x + run] == index && run < 255)
            ++run;
        out.push_back(static_cast<BYTE>(run));
        out.push_back(index);
        x += run;
    }
    out.push_back(0);
    out.push_back(0);
}

// The number of bytes of a packed DIB as its header describes it, 0 for a
// header this program does not read or a DIB longer than its block.
size_t GetPackedDibSize(const void* packedDib, SIZE_T bytes, DibLayout& layout) {
    // The length is checked before the header is read, and the header's own size before anything
    // behind it is used.
    if (!packedDib || bytes < kInfoHeaderBytes)
        return 0;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(packedDib);
    if (header->biSize > bytes || !ReadDibLayout(header, layout))
        return 0;
    const unsigned long long total =
        static_cast<unsigned long long>(layout.headerBytes) + layout.tableBytes + layout.bitsBytes;
    // Bytes after the picture are allowed and not counted, so a block may be longer than its DIB.
    return total <= bytes ? static_cast<size_t>(total) : 0;
}

} // namespace

// The CBitmap must be empty on entry, and it stays empty on failure.
bool CreateBitmapFromDib(const void* packedDib, SIZE_T bytes, CBitmap& bitmap) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(packedDib);
    DibLayout layout;
    if (bitmap.m_hObject || GetPackedDibSize(packedDib, bytes, layout) == 0)
        return false;
    const auto* info = static_cast<const BITMAPINFO*>(packedDib);
    const BYTE* bits = static_cast<const BYTE*>(packedDib) + layout.headerBytes + layout.tableBytes;
    kvcom::unique_screen_dc screen(::GetDC(nullptr));
    if (!screen)
        return false;
    kvcom::unique_hbitmap made;
    try {
        // The palette has to be realised while the bitmap is made, and matters just for a display
        // that works with one. It ends with the try block, before the screen context is released.
        std::unique_ptr<RealizedPalette> palette;
        if (layout.colours > 0 && layout.colours <= 256 &&
            (::GetDeviceCaps(screen.get(), RASTERCAPS) & RC_PALETTE))
            palette = std::make_unique<RealizedPalette>(screen.get(), info, layout.colours);
        made.reset(::CreateDIBitmap(screen.get(), header, CBM_INIT, bits, info, DIB_RGB_COLORS));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!made)
        return false;
    // Ownership is given up after Attach has succeeded; until then made still deletes the bitmap.
    if (!bitmap.Attach(made.get()))
        return false;
    // The CBitmap owns it now.
    (void)made.release();
    return true;
}

// The returned pointer leads into buffer and holds until the buffer is changed. On failure the
// result is null and size 0, while width and height keep their old values.
const BYTE* BuildDibFromBitmap(HBITMAP bitmap, std::vector<BYTE>& buffer, DWORD& size, int& width,
                               int& height) {
    buffer.clear();
    size = 0;
    BITMAP description{};
    if (!bitmap || !::GetObject(bitmap, sizeof(description), &description) ||
        description.bmWidth <= 0 || description.bmHeight <= 0)
        return nullptr;
    const int w = description.bmWidth;
    const int h = description.bmHeight;
    // Worst case per row: a run for every pixel and the end of the line;
    // then the end of the picture. Narrow pictures need more than a byte
    // per pixel.
    const unsigned long long worst =
        kBitsOffset + static_cast<unsigned long long>(h) * (2ull * w + 2) + 2;
    if (worst > kMaxDibBytes)
        return nullptr;
    MemoryDC memory(bitmap);
    if (!memory.IsReady())
        return nullptr;
    try {
        buffer.reserve(static_cast<size_t>(worst));
        // Headers and the full table of 256 entries are reserved as zeros and written in place
        // later; the runs are appended behind them.
        buffer.resize(kBitsOffset, 0);
        std::unordered_map<COLORREF, BYTE> indexes;
        DWORD used = 0;
        std::vector<BYTE> row(static_cast<size_t>(w));
        // The bottom row comes first, as a positive height in the header requires.
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                const COLORREF colour = ::GetPixel(memory.get(), x, y) & 0x00FFFFFF;
                auto found = indexes.find(colour);
                BYTE index = 0;
                if (found != indexes.end()) {
                    index = found->second;
                } else if (used < 256) {
                    index = static_cast<BYTE>(used);
                    indexes.emplace(colour, index);
                    // Entries are stored as blue, green, red and a zero byte: the one with index 3
                    // starts at 54 + 12 = 66.
                    const size_t entry = kFileHeaderBytes + kInfoHeaderBytes + used * 4;
                    buffer[entry] = GetBValue(colour);
                    buffer[entry + 1] = GetGValue(colour);
                    buffer[entry + 2] = GetRValue(colour);
                    ++used;
                }
                row[static_cast<size_t>(x)] = index;
            }
            EncodeRow(row, buffer);
        }
        // The pair 0 1 ends the picture, after the 0 0 of the last row.
        buffer.push_back(0);
        buffer.push_back(1);
        // Shrinking may move the buffer, so it comes before its address is returned.
        buffer.shrink_to_fit();

        const DWORD encoded = static_cast<DWORD>(buffer.size()) - kBitsOffset;
        const DWORD fileBytes = static_cast<DWORD>(buffer.size());
        buffer[0] = 'B';
        buffer[1] = 'M';
        Put<DWORD>(buffer, 2, fileBytes);
        Put<DWORD>(buffer, 6, 0);
        Put<DWORD>(buffer, 10, kBitsOffset);
        BITMAPINFOHEADER info{};
        info.biSize = kInfoHeaderBytes;
        info.biWidth = w;
        info.biHeight = h;
        info.biPlanes = 1;
        info.biBitCount = 8;
        info.biCompression = BI_RLE8;
        info.biSizeImage = encoded;
        info.biClrUsed = used;
        info.biClrImportant = used;
        Put(buffer, kFileHeaderBytes, info);
        size = fileBytes;
        width = w;
        height = h;
        return buffer.data();
    } catch (const std::bad_alloc&) {
        buffer.clear();
        buffer.shrink_to_fit();
        size = 0;
        return nullptr;
    }
}

// The destination must be empty. It receives the DIB without any bytes that follow it in the
// block, and is empty again when the copy runs out of memory.
bool CreatePackedDib(const void* source, SIZE_T bytes, std::vector<BYTE>& destination) {
    if (!source || !destination.empty())
        return false;
    DibLayout layout;
    const size_t size = GetPackedDibSize(source, bytes, layout);
    if (size == 0)
        return false;
    try {
        const BYTE* first = static_cast<const BYTE*>(source);
        destination.assign(first, first + size);
    } catch (const std::bad_alloc&) {
        destination.clear();
        return false;
    }
    return true;
}
