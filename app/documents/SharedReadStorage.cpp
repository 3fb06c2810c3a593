/*
 * Opens a compound file for reading while others may have it open. The file handle is wrapped in a
 * byte array object that refuses writes and serves reads from one cached chunk, and the system's
 * storage is then opened on that object. Before that, the size, a trial read and a structure check
 * sort out files that are empty, locked or damaged.
 */
#include "SharedReadStorage.h"

#include "CompoundFileOnDisk.h"

#include "kvcom/ComObject.h"
#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool IsInUseError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The compound file reads the file in place through this handle; every
// write and lock is refused, so nothing can reach the file.
class FileLockBytes : public kvcom::ComObject<FileLockBytes, ILockBytes> {
public:
    static constexpr bool kHoldsModule = false;
    // Takes over the handle, which is closed together with this object; the caller must not close
    // it afterwards.
    void Attach(HANDLE file, ULONGLONG size) {
        m_file.reset(file);
        m_size = size;
    }

    // Served from 64 KB chunks read whole: the compound file asks for many
    // small pieces, each a call into the system otherwise.
    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) override {
        // Reading past the end is no error: the call succeeds and the count read tells how much
        // there was. A read of 10 bytes at 65530 takes 6 from the chunk at 0 and 4 from the chunk
        // at 65536.
        if (read)
            *read = 0;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        ULONGLONG at = offset.QuadPart;
        ULONG done = 0;
        auto* out = static_cast<char*>(buffer);
        while (done < count && at < m_size) {
            const ULONGLONG chunk = at / kChunk * kChunk;
            // The byte count is tested too, because before the first load, and after a failed one,
            // m_chunkStart may name a chunk that holds no data.
            if (chunk != m_chunkStart || m_chunkBytes == 0) {
                const HRESULT hr = LoadChunk(chunk);
                if (FAILED(hr))
                    return hr;
            }
            const ULONGLONG inChunk = at - m_chunkStart;
            // The file may have become shorter than the size noted at opening; without this exit
            // the loop would never advance.
            if (inChunk >= m_chunkBytes)
                break;
            const ULONG take =
                static_cast<ULONG>(std::min<ULONGLONG>(count - done, m_chunkBytes - inChunk));
            std::memcpy(out + done, m_chunk.data() + inChunk, take);
            done += take;
            at += take;
        }
        if (read)
            *read = done;
        return S_OK;
    }
    STDMETHODIMP WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG* written) override {
        if (written)
            *written = 0;
        return STG_E_ACCESSDENIED;
    }
    STDMETHODIMP Flush() override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    STDMETHODIMP Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_LOCKBYTES;
        stat->cbSize.QuadPart = m_size;
        stat->grfMode = STGM_READ | STGM_SHARE_DENY_NONE;
        return S_OK;
    }

private:
    static constexpr ULONG kChunk = 64 * 1024;

    HRESULT LoadChunk(ULONGLONG start) {
        m_chunk.resize(kChunk);
        // Cleared before the read, so a failure leaves the chunk marked as empty and not as valid
        // old data.
        m_chunkBytes = 0;
        m_chunkStart = start;
        // On a handle opened for synchronous use this structure simply carries the read position,
        // split into two 32-bit halves, so no separate seek is needed.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(start);
        at.OffsetHigh = static_cast<DWORD>(start >> 32);
        DWORD got = 0;
        if (!::ReadFile(m_file.get(), m_chunk.data(), kChunk, &got, &at)) {
            const DWORD error = ::GetLastError();
            // A positioned read at the end of the file reports this error; it counts as a
            // successful load of zero bytes.
            if (error != ERROR_HANDLE_EOF)
                return IsInUseError(error) ? STG_E_LOCKVIOLATION : STG_E_READFAULT;
        }
        m_chunkBytes = got;
        return S_OK;
    }

    std::vector<char> m_chunk;
    ULONGLONG m_chunkStart = 0;
    ULONG m_chunkBytes = 0;
    kvcom::unique_handle m_file;
    ULONGLONG m_size = 0;
};

} // namespace

// The result is cleared first, so after any outcome but Opened the caller holds no storage left
// from earlier.
SharedReadResult OpenSharedReadStorage(LPCSTR path, kvcom::com_ptr<IStorage>& storage) {
    storage.reset();
    HANDLE file =
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return IsInUseError(::GetLastError()) ? SharedReadResult::InUse
                                              : SharedReadResult::Unreadable;
    kvcom::com_ptr<FileLockBytes> lockBytes;
    if (FAILED(FileLockBytes::Create(lockBytes))) {
        ::CloseHandle(file);
        return SharedReadResult::Unreadable;
    }
    LARGE_INTEGER size{};
    const BOOL sized = ::GetFileSizeEx(file, &size);
    // Attached even when the size is unknown, so that the early returns below release the handle
    // along with lockBytes.
    lockBytes->Attach(file, sized ? static_cast<ULONGLONG>(size.QuadPart) : 0);
    if (!sized || size.QuadPart <= 0)
        return SharedReadResult::Unreadable;
    // A holder's byte-range locks show up as a read refused.
    char probe = 0;
    // Asking for one byte loads the whole first chunk, so a lock anywhere in the first 64 KB is
    // noticed. Other read errors are left to the checks that follow.
    ULONG got = 0;
    ULARGE_INTEGER start{};
    if (lockBytes->ReadAt(start, &probe, 1, &got) == STG_E_LOCKVIOLATION)
        return SharedReadResult::InUse;
    // A damaged file is refused before the system's storage reads it.
    if (FAILED(CheckCompoundFileOnDisk(file)))
        return SharedReadResult::Unreadable;
    if (FAILED(::StgOpenStorageOnILockBytes(
            lockBytes.get(), nullptr, STGM_READ | STGM_SHARE_DENY_NONE, nullptr, 0, storage.put())))
        return SharedReadResult::Unreadable;
    return SharedReadResult::Opened;
}
