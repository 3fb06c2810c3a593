#include "SharedReadStorage.h"

namespace {

struct FileHandle {
    explicit FileHandle(HANDLE h) : h(h) {}
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE h;
};

struct GlobalMemory {
    explicit GlobalMemory(HGLOBAL h) : h(h) {}
    ~GlobalMemory() {
        if (h)
            ::GlobalFree(h);
    }
    GlobalMemory(const GlobalMemory&) = delete;
    GlobalMemory& operator=(const GlobalMemory&) = delete;
    HGLOBAL release() {
        HGLOBAL r = h;
        h = nullptr;
        return r;
    }
    HGLOBAL h;
};

bool IsInUseError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

} // namespace

SharedReadResult OpenSharedReadStorage(LPCSTR path, kvcom::com_ptr<IStorage>& storage) {
    storage.reset();
    FileHandle file(::CreateFileA(path, GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.h == INVALID_HANDLE_VALUE)
        return IsInUseError(::GetLastError()) ? SharedReadResult::InUse
                                              : SharedReadResult::Unreadable;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.h, &size) || size.QuadPart <= 0 || size.QuadPart > kSharedReadLimit)
        return SharedReadResult::Unreadable;
    const DWORD bytes = static_cast<DWORD>(size.QuadPart);
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory.h)
        return SharedReadResult::Unreadable;
    {
        void* data = ::GlobalLock(memory.h);
        if (!data)
            return SharedReadResult::Unreadable;
        DWORD read = 0;
        const BOOL ok = ::ReadFile(file.h, data, bytes, &read, nullptr);
        const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
        ::GlobalUnlock(memory.h);
        if (!ok)
            return IsInUseError(error) ? SharedReadResult::InUse : SharedReadResult::Unreadable;
        if (read != bytes)
            return SharedReadResult::Unreadable;
    }
    kvcom::com_ptr<ILockBytes> lockBytes;
    if (FAILED(::CreateILockBytesOnHGlobal(memory.h, TRUE, lockBytes.put())))
        return SharedReadResult::Unreadable;
    memory.release(); // the lock bytes free it
    if (FAILED(::StgOpenStorageOnILockBytes(
            lockBytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, storage.put())))
        return SharedReadResult::Unreadable;
    return SharedReadResult::Opened;
}
