// Raw registry access for the tests, independent of the code under test, and
// a snapshot that puts a key tree back as it was.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    DWORD AsDword() const;
    std::string AsString() const;
    double AsDouble() const;
};

// Full names like "HKEY_CURRENT_USER\Software\...".
HKEY RootOf(const std::string& fullName, std::string& subKey);
bool KeyExists(const std::string& fullName);
RawValue ReadRaw(const std::string& fullName, const std::string& value);
void WriteRaw(const std::string& fullName, const std::string& value, DWORD type, const void* data,
              DWORD size);
void WriteDword(const std::string& fullName, const std::string& value, DWORD data);
void WriteString(const std::string& fullName, const std::string& value, const std::string& data);
void DeleteRawValue(const std::string& fullName, const std::string& value);
void DeleteTree(const std::string& fullName);
void CreateKey(const std::string& fullName);
// Deletes a key that holds neither values nor sub-keys.
void RemoveIfEmpty(const std::string& fullName);
std::vector<std::string> SubKeyNames(const std::string& fullName);
std::vector<std::string> ValueNames(const std::string& fullName);

// Everything below a key, captured at construction and restored at
// destruction (a key that did not exist is removed again, and so are the
// parents that did not exist when they are left empty).
class KeySnapshot {
public:
    explicit KeySnapshot(std::string fullName);
    ~KeySnapshot();
    KeySnapshot(const KeySnapshot&) = delete;
    KeySnapshot& operator=(const KeySnapshot&) = delete;

private:
    struct Node {
        std::vector<std::pair<std::string, RawValue>> values;
        std::vector<std::pair<std::string, std::unique_ptr<Node>>> children;
    };
    static std::unique_ptr<Node> Capture(HKEY key);
    static void Restore(HKEY key, const Node& node);

    std::string m_name;
    std::unique_ptr<Node> m_root;              // null when the key did not exist
    std::vector<std::string> m_missingParents; // deepest first
};

// "Z:\..." for a Unix path handed in by CMake.
std::string WindowsPath(const std::string& unixPath);
// A fresh empty folder below the system's temporary folder.
std::string MakeTempFolder(const std::string& stem);
void RemoveFolderTree(const std::string& folder);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

} // namespace kvtest
