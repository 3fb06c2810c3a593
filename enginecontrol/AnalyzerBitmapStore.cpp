#include "AnalyzerBitmapStore.h"

#include "AnalyzerIds.h"

#include <cstring>

namespace kvanalyzer {

CAnalyzerBitmapStore::CAnalyzerBitmapStore() : m_mutex(kBitmapMutexName) {
    WriteScreenFileHeaders(m_file.data());
}

void CAnalyzerBitmapStore::resetRowsLocked() {
    m_lowRow = -1;
    m_highRow = -1;
}

bool CAnalyzerBitmapStore::LoadFullScreen(const std::uint8_t* bytes, std::size_t length) {
    MutexLock lock(m_mutex);
    const bool ok =
        bytes && DecodeScreenBitmap(bytes, length, m_scratchColours.data(), m_scratchPixels.data());
    if (ok) {
        std::memcpy(m_file.data() + kColourTableOffset, m_scratchColours.data(), kColourTableBytes);
        std::memcpy(m_file.data() + kBitsOffset, m_scratchPixels.data(), kPixelBytes);
    }
    m_valid = ok;
    m_full = ok;
    m_partial = false;
    resetRowsLocked();
    return ok;
}

bool CAnalyzerBitmapStore::ApplyLineUpdate(const std::uint8_t* bytes, std::size_t length) {
    if (!bytes || length < 2)
        return false;
    if (bytes[0] == 0 && bytes[1] == 0)
        return true;
    MutexLock lock(m_mutex);
    const bool wasPartial = m_partial;
    const LineUpdate r = ApplyScreenLines(bytes, length, m_depth, m_file.data() + kBitsOffset);
    m_valid = r.ok;
    m_partial = r.ok;
    m_full = false;
    if (!r.ok) {
        resetRowsLocked();
        return false;
    }
    if (!wasPartial || m_lowRow < 0) {
        m_lowRow = r.lowRow;
        m_highRow = r.highRow;
    } else {
        m_lowRow = r.lowRow < m_lowRow ? r.lowRow : m_lowRow;
        m_highRow = r.highRow > m_highRow ? r.highRow : m_highRow;
    }
    return true;
}

void CAnalyzerBitmapStore::Reset() {
    MutexLock lock(m_mutex);
    m_valid = false;
    m_full = false;
    m_partial = false;
    resetRowsLocked();
}

void CAnalyzerBitmapStore::SetDepth(int bitsPerPixel) {
    MutexLock lock(m_mutex);
    m_depth = bitsPerPixel == 4 ? 4 : 2;
    m_colour = m_depth == 4 ? 1 : 0;
}

bool CAnalyzerBitmapStore::GetImage(const std::uint8_t** file) const {
    if (file)
        *file = m_valid ? m_file.data() : nullptr;
    return m_valid;
}

bool CAnalyzerBitmapStore::GetChangedRows(int* first, int* last) {
    int f = -1, l = -1;
    bool changed = false;
    if (m_partial && m_lowRow >= 0) {
        f = kScreenHeight - 1 - m_highRow;
        l = kScreenHeight - 1 - m_lowRow;
        changed = true;
    } else if (m_full) {
        f = 0;
        l = kScreenHeight - 1;
        changed = true;
    }
    m_partial = false;
    m_full = false;
    resetRowsLocked();
    if (first)
        *first = f;
    if (last)
        *last = l;
    return changed;
}

} // namespace kvanalyzer
