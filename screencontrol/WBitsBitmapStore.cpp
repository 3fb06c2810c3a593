#include "WBitsBitmapStore.h"

namespace dnvwbits {

using kvcom::CriticalSectionLock;

CDnvWBitsBitmapSharedMemory::~CDnvWBitsBitmapSharedMemory() {
    DeleteAll();
}

long CDnvWBitsBitmapSharedMemory::AddNew(const std::vector<std::uint8_t>& bytes) noexcept {
    CriticalSectionLock guard(m_lock);
    try {
        const long id = m_nextId;
        m_entries.emplace(id, Entry{bytes, {}});
        ++m_nextId;
        if (m_entries.size() > static_cast<std::size_t>(kMaxEntries))
            DeleteBufferLocked(static_cast<std::size_t>(m_keepCount));
        return id;
    } catch (...) {
        return -1;
    }
}

BOOL CDnvWBitsBitmapSharedMemory::Add(long id, HBITMAP bitmap) noexcept {
    if (!bitmap)
        return FALSE;
    CriticalSectionLock guard(m_lock);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return FALSE;
    if (it->second.bitmap.get() != bitmap)
        it->second.bitmap.reset(bitmap);
    return TRUE;
}

BOOL CDnvWBitsBitmapSharedMemory::GetImageData(long id,
                                               std::vector<std::uint8_t>& out) const noexcept {
    CriticalSectionLock guard(m_lock);
    try {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return FALSE;
        out = it->second.bytes;
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

void CDnvWBitsBitmapSharedMemory::DeleteBuffer(std::size_t n) noexcept {
    CriticalSectionLock guard(m_lock);
    DeleteBufferLocked(n);
}

void CDnvWBitsBitmapSharedMemory::DeleteBufferLocked(std::size_t n) noexcept {
    while (m_entries.size() > n)
        m_entries.erase(m_entries.begin());
}

void CDnvWBitsBitmapSharedMemory::Trim() noexcept {
    CriticalSectionLock guard(m_lock);
    DeleteBufferLocked(static_cast<std::size_t>(m_keepCount));
}

void CDnvWBitsBitmapSharedMemory::SetKeepCount(long count) noexcept {
    CriticalSectionLock guard(m_lock);
    m_keepCount = count < 0 ? 0 : count;
}

std::size_t CDnvWBitsBitmapSharedMemory::Count() const noexcept {
    CriticalSectionLock guard(m_lock);
    return m_entries.size();
}

std::vector<long> CDnvWBitsBitmapSharedMemory::Ids() const {
    CriticalSectionLock guard(m_lock);
    std::vector<long> ids;
    for (const auto& [id, entry] : m_entries)
        ids.push_back(id);
    return ids;
}

} // namespace dnvwbits
