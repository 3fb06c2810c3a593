// A temporary file of the system's temporary folder with a unique name
// (GetTempFileName), deleted when the holder goes, on every path.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kvviewer {

class TempFile {
public:
    TempFile() = default;
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Makes the (empty) file; false when the folder refuses.
    bool Create();
    const std::wstring& Path() const { return m_path; }

    // The whole file, at most maxBytes; false when it cannot be read or is larger.
    bool ReadAll(std::vector<std::uint8_t>& bytes, std::uint64_t maxBytes) const;
    // Replaces the file's content.
    bool WriteAll(const std::vector<std::uint8_t>& bytes) const;

private:
    std::wstring m_path;
};

} // namespace kvviewer
