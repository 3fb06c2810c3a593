/*
 * Runs file reads, writes and seeks against one block of memory. Write and SetLength enlarge it
 * through GrowFile, which gets memory from Alloc or Realloc, and Close returns it through Free.
 * CSharedFile replaces those three with a global memory handle that stays locked while the file
 * uses it, so the same file logic works on both.
 */
#include "kvui/CSharedFile.h"

#include <cstdlib>
#include <cstring>

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(growBytes) {
    Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile() {
    Close();
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes) {
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = size;
    // A fixed buffer counts as existing content, a growable one as empty room: 100 bytes with
    // growBytes 0 can be read at once, with growBytes 16 the length starts at 0.
    m_nFileSize = growBytes == 0 ? size : 0;
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    // A caller's buffer stays the caller's.
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    BYTE* b = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return b;
}

void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    // Blocks that GrowFile allocates from here on belong to the file.
    m_bAutoDelete = TRUE;
}

BYTE* CMemFile::Alloc(DWORD bytes) {
    return static_cast<BYTE*>(std::malloc(bytes));
}
BYTE* CMemFile::Realloc(BYTE* block, DWORD bytes) {
    return static_cast<BYTE*>(std::realloc(block, bytes));
}
void CMemFile::Free(BYTE* block) {
    std::free(block);
}

void CMemFile::GrowFile(DWORD newLength) {
    if (newLength <= m_nBufferSize)
        return;
    if (m_nGrowBytes == 0)
        throw CMemoryException();
    DWORD size = m_nBufferSize;
    // Rounds up in whole steps: from 0 with a step of 1024, a request for 2500 gives 3072.
    while (size < newLength)
        size += m_nGrowBytes;
    BYTE* fresh = m_lpBuffer ? Realloc(m_lpBuffer, size) : Alloc(size);
    if (!fresh)
        throw CMemoryException();
    // Members change after the allocation succeeds, so a throw leaves the old block in use.
    m_lpBuffer = fresh;
    m_nBufferSize = size;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // Seek may have put the position past the end; returning here keeps the unsigned subtraction
    // below from wrapping.
    if (m_nPosition >= m_nFileSize || count == 0)
        return 0;
    UINT n = static_cast<UINT>(m_nFileSize - m_nPosition);
    if (n > count)
        n = count;
    std::memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    DWORD end = m_nPosition + count;
    if (end > m_nBufferSize)
        GrowFile(end);
    std::memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition = end;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

LONG CMemFile::Seek(LONG offset, UINT from) {
    LONG base = from == begin     ? 0
                : from == current ? static_cast<LONG>(m_nPosition)
                                  : static_cast<LONG>(m_nFileSize);
    LONG pos = base + offset;
    if (pos < 0)
        throw CFileException(CFileException::badSeek);
    m_nPosition = static_cast<DWORD>(pos);
    return pos;
}

void CMemFile::SetLength(DWORD newLength) {
    if (newLength > m_nBufferSize)
        GrowFile(newLength);
    if (newLength < m_nPosition)
        m_nPosition = newLength;
    m_nFileSize = newLength;
}

CSharedFile::~CSharedFile() {
    // Close must run while the object is still a CSharedFile, so that its own Free releases the
    // handle.
    Close();
}

BYTE* CSharedFile::Alloc(DWORD bytes) {
    m_hGlobalMemory = ::GlobalAlloc(m_nAllocFlags, bytes);
    return m_hGlobalMemory ? static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory)) : nullptr;
}

BYTE* CSharedFile::Realloc(BYTE*, DWORD bytes) {
    if (!m_bAllowGrow)
        return nullptr;
    ::GlobalUnlock(m_hGlobalMemory);
    // The block was unlocked first because a locked block cannot be moved; on failure it is locked
    // again and GrowFile throws.
    HGLOBAL fresh = ::GlobalReAlloc(m_hGlobalMemory, bytes, m_nAllocFlags);
    if (!fresh) {
        ::GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = fresh;
    return static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE*) {
    if (!m_hGlobalMemory)
        return;
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

// The caller takes over the unlocked handle.
HGLOBAL CSharedFile::Detach() {
    HGLOBAL h = m_hGlobalMemory;
    if (h)
        ::GlobalUnlock(h);
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL memory, BOOL allowGrow) {
    Close();
    if (!memory)
        return;
    m_hGlobalMemory = memory;
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(memory));
    // GlobalSize may report more than was first requested, and all of it counts as content.
    m_nBufferSize = m_nFileSize = static_cast<DWORD>(::GlobalSize(memory));
    m_nPosition = 0;
    m_bAllowGrow = allowGrow;
    m_bAutoDelete = TRUE;
}
