/*
 * Reaches the registry and temporary files through plain Win32 calls, so tests can plant and check
 * state themselves. The registry helpers take a full key name, split it with RootOf and open a
 * handle of their own, so calls share no state. Readers answer a missing key with an empty result,
 * while writers throw, so a broken setup stops the test. KeySnapshot copies a tree into memory
 * when constructed; its destructor deletes whatever is there by then and writes the copy back.
 */
#include "RegTestUtil.h"

#include "kvcom/UniqueHandle.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kvtest {

// Copies at most four bytes: a five-byte value yields its first four, and a shorter one leaves the
// high bytes zero.
DWORD RawValue::AsDword() const {
    DWORD v = 0;
    std::memcpy(&v, data.data(), std::min<size_t>(data.size(), sizeof(v)));
    return v;
}

// Drops trailing terminators, so a REG_SZ "abc" held as four bytes comes back with length 3. Zeros
// between characters stay.
std::string RawValue::AsString() const {
    std::string s(data.begin(), data.end());
    while (!s.empty() && s.back() == '\0')
        s.pop_back();
    return s;
}

double RawValue::AsDouble() const {
    double v = 0;
    std::memcpy(&v, data.data(), std::min<size_t>(data.size(), sizeof(v)));
    return v;
}

// Splits at the first backslash: "HKEY_CURRENT_USER\Software\X" has it at index 17, which leaves
// "Software\X" in subKey. A bare root leaves subKey empty, and the registry calls then open the
// root itself. Root names must match exactly; other names throw.
HKEY RootOf(const std::string& fullName, std::string& subKey) {
    size_t slash = fullName.find('\\');
    std::string root = fullName.substr(0, slash);
    subKey = slash == std::string::npos ? std::string() : fullName.substr(slash + 1);
    if (root == "HKEY_CURRENT_USER")
        return HKEY_CURRENT_USER;
    if (root == "HKEY_LOCAL_MACHINE")
        return HKEY_LOCAL_MACHINE;
    if (root == "HKEY_CLASSES_ROOT")
        return HKEY_CLASSES_ROOT;
    throw std::invalid_argument("unknown root " + root);
}

// A key that exists but refuses read access counts as absent too.
bool KeyExists(const std::string& fullName) {
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    return RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
}

// The first query learns the size, the second fetches the bytes. present is set last, after both
// have succeeded, so callers can tell a missing value from one without data. An empty value name
// reads the key's default value.
RawValue ReadRaw(const std::string& fullName, const std::string& value) {
    RawValue result;
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS)
        return result;
    DWORD size = 0;
    if (RegQueryValueExA(k.get(), value.c_str(), nullptr, &result.type, nullptr, &size) !=
        ERROR_SUCCESS)
        return result;
    result.data.resize(size);
    if (RegQueryValueExA(k.get(), value.c_str(), nullptr, &result.type, result.data.data(),
                         &size) != ERROR_SUCCESS)
        return RawValue();
    result.data.resize(size);
    result.present = true;
    return result;
}

// Creates the key and its missing parents first, so a test can plant a value at any depth in one
// call. The bytes are not checked against type, which lets tests store values of the wrong shape.
void WriteRaw(const std::string& fullName, const std::string& value, DWORD type, const void* data,
              DWORD size) {
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + fullName);
    if (RegSetValueExA(k.get(), value.empty() ? nullptr : value.c_str(), 0, type,
                       static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write " + value);
}

void WriteDword(const std::string& fullName, const std::string& value, DWORD data) {
    WriteRaw(fullName, value, REG_DWORD, &data, sizeof(data));
}

// The size counts the terminator, as REG_SZ expects: "abc" is stored as 4 bytes.
void WriteString(const std::string& fullName, const std::string& value, const std::string& data) {
    WriteRaw(fullName, value, REG_SZ, data.c_str(), static_cast<DWORD>(data.size() + 1));
}

void DeleteRawValue(const std::string& fullName, const std::string& value) {
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_ALL_ACCESS, k.put()) == ERROR_SUCCESS)
        RegDeleteValueA(k.get(), value.c_str());
}

// Results are ignored, so a key that is already gone is no error. The second call removes the key
// itself in case it outlived its contents.
void DeleteTree(const std::string& fullName) {
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    RegDeleteTreeA(root, sub.c_str());
    RegDeleteKeyA(root, sub.c_str());
}

void CreateKey(const std::string& fullName) {
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + fullName);
}

void RemoveIfEmpty(const std::string& fullName) {
    if (SubKeyNames(fullName).empty() && ValueNames(fullName).empty()) {
        std::string sub;
        HKEY root = RootOf(fullName, sub);
        RegDeleteKeyA(root, sub.c_str());
    }
}

std::vector<std::string> SubKeyNames(const std::string& fullName) {
    std::vector<std::string> names;
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS)
        return names;
    char name[512];
    for (DWORD i = 0;; ++i) {
        // len goes in as the buffer size and comes back as the length of the name, so it is set
        // again for each index.
        DWORD len = sizeof(name);
        if (RegEnumKeyExA(k.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ValueNames(const std::string& fullName) {
    std::vector<std::string> names;
    std::string sub;
    HKEY root = RootOf(fullName, sub);
    kvcom::unique_hkey k;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS)
        return names;
    char name[512];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(name);
        if (RegEnumValueA(k.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    return names;
}

KeySnapshot::KeySnapshot(std::string fullName) : m_name(std::move(fullName)) {
    std::string sub;
    HKEY root = RootOf(m_name, sub);
    kvcom::unique_hkey k;
    if (RegOpenKeyExA(root, sub.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS)
        m_root = Capture(k.get());
    // Walks upwards and notes each parent that does not exist, stopping at the first that does or
    // at the bare root. For "HKEY_CURRENT_USER\A\B\C" with just A present, that leaves
    // "HKEY_CURRENT_USER\A\B".
    for (size_t slash = m_name.rfind('\\'); slash != std::string::npos && slash > 0;
         slash = m_name.rfind('\\', slash - 1)) {
        std::string parent = m_name.substr(0, slash);
        if (parent.find('\\') == std::string::npos || KeyExists(parent))
            break;
        m_missingParents.push_back(parent);
    }
}

KeySnapshot::~KeySnapshot() {
    // Deleting first also drops values and sub-keys added since the capture, which writing back
    // alone would leave behind.
    DeleteTree(m_name);
    if (!m_root) {
        // The order matters: a parent becomes empty only after its missing child has been removed.
        for (const std::string& parent : m_missingParents)
            RemoveIfEmpty(parent);
        return;
    }
    std::string sub;
    HKEY root = RootOf(m_name, sub);
    kvcom::unique_hkey k;
    if (RegCreateKeyExA(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                        nullptr) == ERROR_SUCCESS)
        Restore(k.get(), *m_root);
}

// Copies the values, then recurses into the sub-keys. Each level has its own name buffer, so name
// still holds the child's name when the inner Capture returns.
std::unique_ptr<KeySnapshot::Node> KeySnapshot::Capture(HKEY key) {
    auto node = std::make_unique<Node>();
    char name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(name);
        DWORD type = 0, size = 0;
        if (RegEnumValueA(key, i, name, &len, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        RawValue v;
        v.present = true;
        v.type = type;
        v.data.resize(size);
        // The sizing call overwrote len with the length of the name, so the full buffer size is
        // put back before the second read.
        len = sizeof(name);
        if (RegEnumValueA(key, i, name, &len, nullptr, &v.type, v.data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        v.data.resize(size);
        node->values.emplace_back(name, std::move(v));
    }
    for (DWORD i = 0;; ++i) {
        DWORD len = sizeof(name);
        if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        kvcom::unique_hkey child;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, child.put()) == ERROR_SUCCESS)
            node->children.emplace_back(name, Capture(child.get()));
    }
    return node;
}

void KeySnapshot::Restore(HKEY key, const Node& node) {
    for (const auto& [name, value] : node.values)
        RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, value.type, value.data.data(),
                       static_cast<DWORD>(value.data.size()));
    for (const auto& [name, child] : node.children) {
        kvcom::unique_hkey k;
        if (RegCreateKeyExA(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(),
                            nullptr) == ERROR_SUCCESS)
            Restore(k.get(), *child);
    }
}

std::string WindowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// GetTempPathA returns a path ending in a backslash, so the stem follows directly. Stem "kv" in
// process 120 at tick 5000 gives "kv-120-5000"; the trailing backslash lets callers append file
// names.
std::string MakeTempFolder(const std::string& stem) {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof(temp), temp);
    std::string folder = std::string(temp) + stem + "-" + std::to_string(GetCurrentProcessId()) +
                         "-" + std::to_string(GetTickCount());
    RemoveFolderTree(folder);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

void RemoveFolderTree(const std::string& folder) {
    std::string base = folder;
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    WIN32_FIND_DATAA data;
    const kvcom::unique_hfind find(FindFirstFileA((base + "\\*").c_str(), &data));
    if (find) {
        do {
            std::string name = data.cFileName;
            // These entries name the folder itself and its parent; following them would recurse
            // without end or leave the tree.
            if (name == "." || name == "..")
                continue;
            std::string full = base + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(full);
            else {
                // DeleteFileA refuses read-only files, so the attributes are cleared first.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find.get(), &data));
    }
    RemoveDirectoryA(base.c_str());
}

// "<missing>" stands for a file that cannot be opened, which keeps it apart from an empty file,
// read as "". 5000 bytes arrive as 4096 and then 904.
std::string ReadFileBytes(const std::string& path) {
    const kvcom::unique_handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::string("<missing>");
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    const kvcom::unique_handle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file)
        throw std::runtime_error("cannot write " + path);
    DWORD put = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) ||
        put != bytes.size())
        throw std::runtime_error("cannot write " + path);
}

} // namespace kvtest
