/*
 * Keeps the tester's screen as a complete 8-bit BMP file in memory, next to the lamps, the beep
 * and the last error text. Cells are drawn straight into the pixel area by writeCell, which also
 * widens a range of changed lines; takeChangedLines hands that range out and resets it. The first
 * cell after a clear starts a new white screen, and until then image() gives nothing. Lamps, beep
 * and error text are set under m_lock, which is recursive, so a thread already holding it can
 * still call those methods.
 */
#include "scancontrol/VciScreenStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace scan {
namespace {

// Writes byte by byte, low byte first, because BMP fields are little-endian.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kWhite = 1;

} // namespace

// Header fields not written here keep the 0 of the initial fill, compression among them. The two
// headers take 14 + 40 = 54 bytes and a palette entry takes 4, so 54 + 4 is where entry 1 begins;
// its three colour bytes become 255 and its reserved byte stays 0.
CVciScreenStore::CVciScreenStore() : m_image(kImageSize, 0) {
    // File header.
    m_image[0] = 'B';
    m_image[1] = 'M';
    put32(m_image, 2, static_cast<std::uint32_t>(kImageSize));
    put32(m_image, 10, static_cast<std::uint32_t>(kPixelOffset));
    // Bitmap header: bottom-up, 8 bits, uncompressed, 256 colours.
    put32(m_image, 14, 40);
    put32(m_image, 18, kWidth);
    put32(m_image, 22, kHeight);
    put16(m_image, 26, 1);
    put16(m_image, 28, 8);
    put32(m_image, 46, 256);
    put32(m_image, 50, 256);
    // Palette: entry 0 black, entry 1 white, the rest zero.
    std::memset(&m_image[54 + 4], 0xFF, 3);
}

void CVciScreenStore::clear() {
    std::fill(m_image.begin() + kPixelOffset, m_image.end(), kWhite);
    // The whole screen counts as changed, so the next takeChangedLines reports every line.
    m_firstChanged = 0;
    m_lastChanged = kHeight - 1;
    m_started = false;
    m_beep = 0;
    m_lamps = 0;
}

// Draws eight pixels side by side and returns true only when this cell began a new screen. A
// position outside the screen changes nothing and returns false.
bool CVciScreenStore::writeCell(int line, int column, std::uint8_t pixels) {
    if (line < 0 || line >= kHeight || column < 0 || column >= kColumns)
        return false;
    bool newScreen = false;
    if (!m_started) {
        std::fill(m_image.begin() + kPixelOffset, m_image.end(), kWhite);
        m_firstChanged = 0;
        m_lastChanged = kHeight - 1;
        m_started = true;
        newScreen = true;
    }
    // Rows are stored bottom-up.
    std::uint8_t* row =
        &m_image[kPixelOffset + static_cast<std::size_t>(kHeight - 1 - line) * kWidth];
    // The top bit is the leftmost pixel: 0x81 in column 2 blackens pixels 16 and 23 and whitens
    // the six between.
    for (int bit = 0; bit < 8; ++bit)
        row[column * 8 + bit] = (pixels & (0x80 >> bit)) ? kBlack : kWhite;
    if (m_firstChanged < 0 || m_lastChanged < 0) {
        m_firstChanged = m_lastChanged = line;
    } else {
        m_firstChanged = std::min(m_firstChanged, line);
        m_lastChanged = std::max(m_lastChanged, line);
    }
    return newScreen;
}

// Taking the range empties it to -1, so a second call without a new cell returns false.
bool CVciScreenStore::takeChangedLines(int& first, int& last) {
    first = m_firstChanged;
    last = m_lastChanged;
    m_firstChanged = m_lastChanged = -1;
    return first >= 0 && last >= 0;
}

std::span<const std::uint8_t> CVciScreenStore::image() const {
    if (!m_started)
        return {};
    // The span looks into the live buffer, not a copy, so later cells show through it.
    return m_image;
}

void CVciScreenStore::setLamps(std::uint8_t lamps) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_lamps = lamps;
}

// Returns true only when no beep was pending: 500 and then 800 give true and then false, and 800
// is kept. Zero is ignored and does not end a pending beep.
bool CVciScreenStore::setBeep(std::uint16_t value) {
    if (value == 0)
        return false;
    std::lock_guard<std::recursive_mutex> g(m_lock);
    const bool none = m_beep == 0;
    m_beep = value;
    return none;
}

void CVciScreenStore::setErrorText(std::int32_t code, const char* s1, const char* s2,
                                   const char* s3) {
    char head[32];
    // The cast to 32 bits keeps the hex part at eight digits for negative codes: -2147467259 gives
    // "-2147467259 ($80004005)".
    std::snprintf(head, sizeof head, "%ld ($%lX)\n", static_cast<long>(code),
                  static_cast<unsigned long>(static_cast<std::uint32_t>(code)));
    // The VCI's strings are text only: appended as they are, never a format.
    std::string text = head;
    for (const char* s : {s1, s2}) {
        if (!s)
            continue;
        const std::size_t n = std::strlen(s);
        if (text.size() + n + 1 <= kMaxErrorText - 1) {
            text.append(s, n);
            text += '\n';
        }
    }
    if (s3) {
        const std::size_t n = std::strlen(s3);
        if (text.size() + n <= kMaxErrorText)
            text.append(s3, n);
    }
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_errorText = std::move(text);
}

std::string CVciScreenStore::errorText(std::size_t size) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (size == 0)
        return {};
    // size counts the caller's terminating zero, so 10 gives at most 9 characters.
    return m_errorText.substr(0, size - 1);
}

} // namespace scan
