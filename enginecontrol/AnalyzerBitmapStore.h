// The analyzer's current screen as a complete 8-bit bitmap file in memory,
// and the band of rows changed since the screen window last took it. The
// reply handler writes it, the window thread reads it; both under the named
// mutex.
#pragma once

#include "NamedMutex.h"
#include "core/AnalyzerScreenCodec.h"

#include <array>
#include <cstdint>

namespace kvanalyzer {

class CAnalyzerBitmapStore {
public:
    CAnalyzerBitmapStore();

    // Whole screen or uploaded snapshot: a bitmap file. A file that does not
    // decode leaves the picture as it was.
    bool LoadFullScreen(const std::uint8_t* bytes, std::size_t length);
    // Changed lines at the current line-update depth; a reply that fails
    // changes no row.
    bool ApplyLineUpdate(const std::uint8_t* bytes, std::size_t length);
    void Reset();

    // The depth of the line updates (2 or 4) as the whole-screen reply tells.
    void SetDepth(int bitsPerPixel);
    int Depth() const { return m_depth; }
    bool IsColour() const { return m_colour != 0; }

    // The caller holds the lock for these two.
    // The bitmap file (colours at offset 54, pixels at 1078) when valid.
    // Reading the picture changes nothing.
    bool GetImage(const std::uint8_t** file) const;
    // Takes the band of rows changed since the last call, in top-down screen
    // rows, and resets it: an update landing after the call is reported by
    // the next one, never lost.
    bool GetChangedRows(int* first, int* last);

    void Lock() const { m_mutex.Lock(); }
    void Unlock() const { m_mutex.Unlock(); }
    const NamedMutex& Mutex() const { return m_mutex; }
    std::size_t FileSize() const { return m_fileSize; }

private:
    void resetRowsLocked();

    NamedMutex m_mutex;
    std::int32_t m_colour = 0;
    std::int32_t m_depth = 2;
    std::array<std::uint8_t, kBitmapFileSize> m_file{};
    std::size_t m_fileSize = kBitmapFileSize;
    bool m_valid = false;
    bool m_full = false;
    bool m_partial = false;
    std::int32_t m_lowRow = -1;
    std::int32_t m_highRow = -1;
    // Whole screens decode here first, so a bad one leaves the picture.
    std::array<std::uint8_t, kColourTableBytes> m_scratchColours{};
    std::array<std::uint8_t, kPixelBytes> m_scratchPixels{};
};

} // namespace kvanalyzer
