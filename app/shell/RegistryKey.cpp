#include "RegistryKey.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Result code kept when a memory failure interrupts an operation.
constexpr LONG kMemoryFailure = 1064;

struct RootName {
    const char* name;
    HKEY handle;
};

const RootName kRoots[] = {
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

CString TextBefore(const CString& text, int pos) {
    return pos < 0 ? text : text.Left(pos);
}

} // namespace

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey() {
    Close();
}

BOOL CRegistryKey::ParseKeyName(LPCSTR keyName) {
    if (!keyName || std::strlen(keyName) > static_cast<size_t>(kMaxKeyName))
        return Store(ERROR_INVALID_PARAMETER);
    CString name(keyName);
    if (std::strncmp(keyName, "HKEY_", 5) == 0) {
        int slash = name.Find('\\');
        CString root = TextBefore(name, slash);
        m_rootName = root;
        HKEY handle = nullptr;
        for (const RootName& r : kRoots) {
            if (root == r.name) {
                handle = r.handle;
                break;
            }
        }
        if (!handle)
            return Store(ERROR_INVALID_PARAMETER);
        m_root = handle;
        m_keyPath = slash < 0 ? CString() : name.Mid(slash + 1);
        return TRUE;
    }
    // "..\" climbs one component of the current path per occurrence.
    while (name.GetLength() >= 3 && name.Left(3) == "..\\") {
        int last = m_keyPath.ReverseFind('\\');
        m_keyPath = last < 0 ? CString() : m_keyPath.Left(last);
        name = name.Mid(3);
    }
    if (!m_keyPath.IsEmpty() && !name.IsEmpty())
        m_keyPath += "\\";
    m_keyPath += name;
    return TRUE;
}

BOOL CRegistryKey::Open(LPCSTR keyName, LPCSTR machine, REGSAM access) {
    try {
        BOOL parsed = ParseKeyName(keyName);
        LONG parseError = m_lastError;
        Close();
        if (!parsed)
            return Store(parseError);
        if (machine) {
            HKEY remote = nullptr;
            m_lastError = ::RegConnectRegistryA(machine, m_root, &remote);
            if (m_lastError == ERROR_SUCCESS && remote) {
                m_remoteRoot.reset(remote);
                m_root = remote;
            }
        }
        HKEY opened = nullptr;
        if (!Store(::RegOpenKeyExA(m_root, m_keyPath, 0, access, &opened)))
            return FALSE;
        m_key.reset(opened);
        LONG openResult = m_lastError;
        QueryInfo();
        m_lastError = openResult;
        return TRUE;
    } catch (const std::bad_alloc&) {
        m_lastError = kMemoryFailure;
        return FALSE;
    }
}

BOOL CRegistryKey::Create(LPCSTR keyName, DWORD* disposition, LPCSTR className, DWORD options,
                          REGSAM access, LPSECURITY_ATTRIBUTES security) {
    try {
        Close();
        if (!ParseKeyName(keyName))
            return FALSE;
        DWORD ignored = 0;
        char emptyClass[] = "";
        HKEY created = nullptr;
        LONG rc = ::RegCreateKeyExA(
            m_root, m_keyPath, 0, className ? const_cast<LPSTR>(className) : emptyClass, options,
            access, security, &created, disposition ? disposition : &ignored);
        if (!Store(rc))
            return FALSE;
        m_key.reset(created);
        return TRUE;
    } catch (const std::bad_alloc&) {
        m_lastError = kMemoryFailure;
        return FALSE;
    }
}

BOOL CRegistryKey::Close() {
    if (!m_key)
        return TRUE;
    // Closed here rather than by the holder so the caller learns the result;
    // a key that would not close stays held.
    if (!Store(::RegCloseKey(m_key.get())))
        return FALSE;
    (void)m_key.release();
    return TRUE;
}

BOOL CRegistryKey::DeleteKey(LPCSTR name) {
    CString path(name);
    int last = path.ReverseFind('\\');
    if (last < 0)
        return Store(::RegDeleteKeyA(m_key.get(), name));
    HKEY opened = nullptr;
    if (!Store(::RegOpenKeyExA(m_key.get(), path.Left(last), 0, KEY_ALL_ACCESS, &opened)))
        return FALSE;
    kvcom::unique_hkey parent(opened);
    return Store(::RegDeleteKeyA(parent.get(), path.Mid(last + 1)));
}

BOOL CRegistryKey::DeleteValue(LPCSTR name) {
    return Store(::RegDeleteValueA(m_key.get(), name));
}

BOOL CRegistryKey::EnumerateKey(DWORD index, CString& name, CString& className) {
    char nameBuf[512] = {};
    char classBuf[512] = {};
    DWORD nameLen = sizeof(nameBuf);
    DWORD classLen = sizeof(classBuf);
    if (!Store(::RegEnumKeyExA(m_key.get(), index, nameBuf, &nameLen, nullptr, classBuf, &classLen,
                               &m_lastWrite)))
        return FALSE;
    name = nameBuf;
    className = classBuf;
    return TRUE;
}

BOOL CRegistryKey::EnumerateValue(DWORD index, CString& name, DWORD* type, LPBYTE data,
                                  DWORD* size) {
    try {
        char nameBuf[512] = {};
        DWORD nameLen = sizeof(nameBuf);
        if (!Store(
                ::RegEnumValueA(m_key.get(), index, nameBuf, &nameLen, nullptr, type, data, size)))
            return FALSE;
        name = nameBuf;
        return TRUE;
    } catch (const std::bad_alloc&) {
        m_lastError = kMemoryFailure;
        return FALSE;
    }
}

LONG CRegistryKey::GetErrorCode() const {
    return m_lastError;
}

BOOL CRegistryKey::GetKeySecurity(SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor,
                                  DWORD* size) {
    return Store(::RegGetKeySecurity(m_key.get(), info, descriptor, size));
}

BOOL CRegistryKey::QueryValue(LPCSTR name, DWORD* type, LPBYTE data, DWORD* size) {
    return Store(::RegQueryValueExA(m_key.get(), name, nullptr, type, data, size));
}

BOOL CRegistryKey::QueryBinary(LPCSTR name, LPBYTE dest, DWORD destBytes, DWORD* returned) {
    BYTE buffer[kMaxValueBytes];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    if (returned)
        *returned = 0;
    if (!dest)
        return Store(ERROR_INVALID_PARAMETER);
    if (!QueryValue(name, &type, buffer, &size))
        return FALSE;
    if (size > destBytes)
        return Store(ERROR_MORE_DATA);
    std::memcpy(dest, buffer, size);
    if (returned)
        *returned = size;
    return TRUE;
}

BOOL CRegistryKey::QueryString(LPCSTR name, CString& value) {
    // One byte more than the read may fill, so a value that uses the whole
    // buffer without its own terminator still ends here.
    char buffer[kMaxValueBytes + 1] = {};
    DWORD size = kMaxValueBytes;
    DWORD type = 0;
    if (!QueryValue(name, &type, reinterpret_cast<LPBYTE>(buffer), &size))
        return FALSE;
    value = buffer;
    return TRUE;
}

BOOL CRegistryKey::QueryDWORD(LPCSTR name, DWORD& value) {
    DWORD data = 0;
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (!QueryValue(name, &type, reinterpret_cast<LPBYTE>(&data), &size))
        return FALSE;
    value = data;
    return TRUE;
}

BOOL CRegistryKey::QueryDWORD(LPCSTR name, LONG& value) {
    DWORD data = 0;
    if (!QueryDWORD(name, data))
        return FALSE;
    value = static_cast<LONG>(data);
    return TRUE;
}

BOOL CRegistryKey::QueryDouble(LPCSTR name, double& value) {
    BYTE data[sizeof(double)] = {};
    DWORD size = sizeof(data);
    DWORD type = 0;
    if (!QueryValue(name, &type, data, &size))
        return FALSE;
    std::memcpy(&value, data, sizeof(double));
    return TRUE;
}

BOOL CRegistryKey::NotifyChange(HANDLE event, DWORD filter, BOOL watchSubtree, BOOL wait) {
    if (!wait && !event)
        return Store(ERROR_INVALID_PARAMETER);
    return Store(::RegNotifyChangeKeyValue(m_key.get(), watchSubtree, filter, event, !wait));
}

BOOL CRegistryKey::QueryInfo() {
    char classBuf[512] = {};
    DWORD classLen = sizeof(classBuf);
    if (!Store(::RegQueryInfoKeyA(m_key.get(), classBuf, &classLen, nullptr, &m_subKeys,
                                  &m_maxSubKeyName, &m_maxClassName, &m_values, &m_maxValueName,
                                  &m_maxValueData, &m_securityBytes, &m_lastWrite)))
        return FALSE;
    m_className = classBuf;
    return TRUE;
}

BOOL CRegistryKey::SetKeySecurity(SECURITY_INFORMATION* info, PSECURITY_DESCRIPTOR descriptor) {
    if (!info)
        return Store(ERROR_INVALID_PARAMETER);
    return Store(::RegSetKeySecurity(m_key.get(), *info, descriptor));
}

BOOL CRegistryKey::SetValue(LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
    return Store(::RegSetValueExA(m_key.get(), name, 0, type, data, size));
}

BOOL CRegistryKey::SetString(LPCSTR name, LPCSTR value) {
    const char* text = value ? value : "";
    return SetValue(name, REG_SZ, reinterpret_cast<const BYTE*>(text),
                    static_cast<DWORD>(std::strlen(text) + 1));
}

BOOL CRegistryKey::SetDWORD(LPCSTR name, DWORD value) {
    return SetValue(name, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

BOOL CRegistryKey::SetBinaryDWORD(LPCSTR name, DWORD value) {
    return SetValue(name, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

BOOL CRegistryKey::SetDouble(LPCSTR name, double value) {
    return SetValue(name, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

DWORD CRegistryKey::GetSubKeyCount() {
    return QueryInfo() ? m_subKeys : 0;
}

DWORD CRegistryKey::GetValueCount() {
    return QueryInfo() ? m_values : 0;
}

BOOL CRegistryKey::QueryStringList(LPCSTR name, CStringArray& list) {
    try {
        if (!QueryInfo())
            return FALSE;
        // Two spare zero bytes end the last string and the list even when
        // the stored data carries no terminators of its own.
        std::vector<char> buffer(m_maxValueData + 2, '\0');
        DWORD size = m_maxValueData;
        DWORD type = 0;
        if (!QueryValue(name, &type, reinterpret_cast<LPBYTE>(buffer.data()), &size))
            return FALSE;
        const char* end = buffer.data() + size;
        for (const char* p = buffer.data(); p < end && *p; p += std::strlen(p) + 1)
            list.Add(CString(p));
        return TRUE;
    } catch (const std::bad_alloc&) {
        m_lastError = kMemoryFailure;
        return FALSE;
    }
}

BOOL CRegistryKey::SetStringList(LPCSTR name, const CStringArray& list) {
    try {
        std::vector<char> data;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            LPCSTR text = list.GetAt(i);
            data.insert(data.end(), text, text + std::strlen(text) + 1);
        }
        data.push_back('\0');
        return SetValue(name, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size()));
    } catch (const std::bad_alloc&) {
        m_lastError = kMemoryFailure;
        return FALSE;
    }
}
