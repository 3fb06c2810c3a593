/*
 * Runs the structure check over a file handle by giving the checker a reader that calls ReadFile
 * at explicit offsets. The path overload opens the file and passes its handle on.
 */
#include "CompoundFileOnDisk.h"

#include "CompoundFileCheck.h"

#include "kvcom/UniqueHandle.h"

#include <objbase.h>

HRESULT CheckCompoundFileOnDisk(HANDLE file) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return HRESULT_FROM_WIN32(::GetLastError());
    // Set only when ReadFile fails, so the end can tell a read error from damage. A read that
    // succeeds but comes up short leaves it S_OK and counts as damage.
    HRESULT readError = S_OK;
    const cfbcheck::ReadAt read = [&](std::uint64_t offset, void* out, std::size_t bytes) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        OVERLAPPED where{};
        where.Offset = at.LowPart;
        where.OffsetHigh = static_cast<DWORD>(at.HighPart);
        DWORD got = 0;
        if (!::ReadFile(file, out, static_cast<DWORD>(bytes), &got, &where)) {
            readError = HRESULT_FROM_WIN32(::GetLastError());
            return false;
        }
        return got == bytes;
    };
    if (cfbcheck::IsSoundCompoundFile(static_cast<std::uint64_t>(size.QuadPart), read))
        return S_OK;
    return FAILED(readError) ? readError : STG_E_DOCFILECORRUPT;
}

HRESULT CheckCompoundFileOnDisk(const wchar_t* path) {
    kvcom::unique_handle file(
        ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return S_OK;
    return CheckCompoundFileOnDisk(file.get());
}
