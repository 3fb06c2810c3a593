/*
 * Holds one temporary file by its path and opens it anew for each read or write. Create comes
 * first, since the other methods work on the path it stores. Both transfers loop in pieces of at
 * most 1 MiB and count a call that moves no bytes as a failure, so they cannot spin for ever.
 */
#include "TempFile.h"

#include "kvcom/UniqueHandle.h"

#include <algorithm>

namespace kvviewer {

TempFile::~TempFile() {
    if (!m_path.empty())
        ::DeleteFileW(m_path.c_str());
}

bool TempFile::Create() {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH)
        return false;
    wchar_t name[MAX_PATH + 1] = {};
    // The 0 makes the system pick a unique name and create the file; m_path is set only after
    // that, so the destructor deletes nothing when this step failed.
    if (::GetTempFileNameW(folder, L"", 0, name) == 0)
        return false;
    m_path = name;
    return true;
}

bool TempFile::ReadAll(std::vector<std::uint8_t>& bytes, std::uint64_t maxBytes) const {
    kvcom::unique_handle file(::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<std::uint64_t>(size.QuadPart) > maxBytes)
        return false;
    // From here on a failure leaves bytes resized and perhaps partly filled; use it only after
    // true.
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!::ReadFile(file.get(), bytes.data() + done, ask, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

bool TempFile::WriteAll(const std::vector<std::uint8_t>& bytes) const {
    kvcom::unique_handle file(::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!::WriteFile(file.get(), bytes.data() + done, ask, &put, nullptr) || put == 0)
            return false;
        done += put;
    }
    return true;
}

} // namespace kvviewer
