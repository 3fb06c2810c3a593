// Files in memory: CMemFile over a heap buffer, CSharedFile over global
// memory that can be handed to the clipboard (Detach gives the HGLOBAL away).
#pragma once

#include "kvui/CFile.h"

class CMemFile : public CFile {
public:
    explicit CMemFile(UINT growBytes = 1024) : m_nGrowBytes(growBytes ? growBytes : 1024) {}
    CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* buffer, UINT size, UINT growBytes = 0);
    BYTE* Detach();

    BOOL Open(LPCTSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    void Close() override;
    void Abort() override { Close(); }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override; // throws CMemoryException when full
    LONG Seek(LONG offset, UINT from) override;
    DWORD GetPosition() const override { return m_nPosition; }
    DWORD GetLength() const override { return m_nFileSize; }
    void SetLength(DWORD newLength) override;
    void Flush() override {}

protected:
    // The buffer management a derived file replaces (global memory).
    virtual BYTE* Alloc(DWORD bytes);
    virtual BYTE* Realloc(BYTE* block, DWORD bytes);
    virtual void Free(BYTE* block);
    void GrowFile(DWORD newLength);

    UINT m_nGrowBytes;
    DWORD m_nPosition = 0;
    DWORD m_nBufferSize = 0;
    DWORD m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};

class CSharedFile : public CMemFile {
public:
    explicit CSharedFile(UINT allocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT growBytes = 4096)
        : CMemFile(growBytes), m_nAllocFlags(allocFlags) {}
    ~CSharedFile() override;

    // Gives the memory (the file's bytes, its size rounded up to the growth
    // step) to the caller; the file is empty afterwards.
    HGLOBAL Detach();
    // Takes memory over as the file's contents.
    void SetHandle(HGLOBAL memory, BOOL allowGrow = TRUE);

protected:
    BYTE* Alloc(DWORD bytes) override;
    BYTE* Realloc(BYTE* block, DWORD bytes) override;
    void Free(BYTE* block) override;

    UINT m_nAllocFlags;
    HGLOBAL m_hGlobalMemory = nullptr;
    BOOL m_bAllowGrow = TRUE;
};
