// CVciScreenStore: the VCI's 160 by 160 monochrome screen as a complete
// 8-bit bitmap file image, with the indicator lamps, the pending beep and the
// last VCI error text. The I/O thread writes it, the window thread reads it;
// operations noted "locks itself" take the store's lock, the others are
// called between lock() and unlock(). The lock belongs to this store alone:
// no other store, control or process can hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace scan {

class CVciScreenStore {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 160;
    static constexpr int kColumns = kWidth / 8;
    static constexpr std::size_t kPixelOffset = 1078;
    static constexpr std::size_t kImageSize = kPixelOffset + kWidth * kHeight;
    static constexpr std::size_t kMaxErrorText = 2000;

    CVciScreenStore();

    void lock() { m_lock.lock(); }
    void unlock() { m_lock.unlock(); }

    // White pixels, the whole screen changed, no screen started, no beep or lamps.
    void clear();
    // Line 0 to 159, byte column 0 to 19 (others are ignored, false); the
    // most significant bit is the leftmost pixel, a set bit black. True
    // when this cell started a new screen.
    bool writeCell(int line, int column, std::uint8_t pixels);
    // The lines written since the last take; false (and -1, -1) when none.
    bool takeChangedLines(int& first, int& last);
    // The image once a screen has started, else empty.
    std::span<const std::uint8_t> image() const;
    // The image whatever has been written.
    std::span<const std::uint8_t> bytes() const { return m_image; }
    bool screenStarted() const { return m_started; }

    void setLamps(std::uint8_t lamps); // locks itself
    std::uint8_t lamps() const { return m_lamps; }
    // 0 changes nothing (false); otherwise stored, true when none was pending.
    bool setBeep(std::uint16_t value); // locks itself
    std::uint16_t beep() const { return m_beep; }
    void clearBeep() { m_beep = 0; }

    // "code ($CODE)\n", then each string that fits whole (nullptr: missing);
    // the first two with a line feed. Locks itself.
    void setErrorText(std::int32_t code, const char* s1, const char* s2, const char* s3);
    // At most size - 1 characters. Locks itself.
    std::string errorText(std::size_t size = kMaxErrorText + 1);
    void emptyErrorText() { m_errorText.clear(); }

private:
    std::recursive_mutex m_lock;
    std::vector<std::uint8_t> m_image;
    bool m_started = false;
    int m_firstChanged = -1;
    int m_lastChanged = -1;
    std::uint8_t m_lamps = 0;
    std::uint16_t m_beep = 0;
    std::string m_errorText;
};

} // namespace scan
