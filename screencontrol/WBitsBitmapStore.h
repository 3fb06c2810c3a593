// The screen image store: the reception thread adds each finished image and
// gets its identifier, which travels in a posted message; the control's
// window thread copies the bytes out by that identifier and later attaches
// the composed display bitmap, which the store then owns. One lock guards
// every operation, copies included. In-process memory only, despite the name.
#pragma once

#include "kvcom/CriticalSection.h"
#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

namespace dnvwbits {

class CDnvWBitsBitmapSharedMemory {
public:
    static constexpr long kMaxEntries = 50;

    CDnvWBitsBitmapSharedMemory() = default;
    ~CDnvWBitsBitmapSharedMemory();
    CDnvWBitsBitmapSharedMemory(const CDnvWBitsBitmapSharedMemory&) = delete;
    CDnvWBitsBitmapSharedMemory& operator=(const CDnvWBitsBitmapSharedMemory&) = delete;

    // A copy of the bytes under the next identifier (never reused), or -1.
    // Past the maximum, the oldest go until the keep count remains.
    long AddNew(const std::vector<std::uint8_t>& bytes) noexcept;
    // Attaches bitmap to the entry; FALSE (the handle stays the caller's)
    // for a null handle or an identifier not held.
    BOOL Add(long id, HBITMAP bitmap) noexcept;
    // Copies the entry's bytes into out; FALSE, out untouched, when not held.
    BOOL GetImageData(long id, std::vector<std::uint8_t>& out) const noexcept;
    // Deletes the oldest entries (bytes and bitmap) while more than n remain.
    void DeleteBuffer(std::size_t n) noexcept;
    void Trim() noexcept;
    void DeleteAll() noexcept { DeleteBuffer(0); }
    void SetKeepCount(long count) noexcept;

    std::size_t Count() const noexcept;
    std::vector<long> Ids() const;

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        kvcom::unique_hbitmap bitmap;
    };
    void DeleteBufferLocked(std::size_t n) noexcept;

    mutable kvcom::CriticalSection m_lock;
    std::map<long, Entry> m_entries;
    long m_nextId = 0;
    long m_keepCount = 1;
};

} // namespace dnvwbits
