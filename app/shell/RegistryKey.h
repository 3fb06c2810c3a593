// One open registry key with the value operations the program needs: strings,
// DWORDs, binary blocks, doubles and string lists. Every operation keeps the
// system result code so a caller can ask why something failed.
#pragma once

#include "kvcom/UniqueHandle.h"
#include "kvui/kvui.h"

#include <windows.h>

class CRegistryKey {
public:
    // Largest string or binary value the typed reads take, in bytes.
    static constexpr DWORD kMaxValueBytes = 512;
    // Longest full key name ParseKeyName accepts, in characters.
    static constexpr int kMaxKeyName = 1023;

    CRegistryKey();
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    virtual BOOL DeleteKey(LPCSTR name);
    virtual BOOL DeleteValue(LPCSTR name);
    virtual BOOL EnumerateKey(DWORD index, CString& name, CString& className);
    virtual BOOL EnumerateValue(DWORD index, CString& name, DWORD* type, LPBYTE data, DWORD* size);
    virtual LONG GetErrorCode() const;
    virtual BOOL GetKeySecurity(SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor,
                                DWORD* size);
    // Copies the value's bytes (at most kMaxValueBytes) to dest, which holds
    // destBytes; *returned gets the number of bytes copied. A value longer
    // than destBytes fails with ERROR_MORE_DATA and copies nothing.
    virtual BOOL QueryBinary(LPCSTR name, LPBYTE dest, DWORD destBytes, DWORD* returned = nullptr);
    virtual BOOL QueryString(LPCSTR name, CString& value);
    virtual BOOL QueryDWORD(LPCSTR name, DWORD& value);
    virtual BOOL QueryDWORD(LPCSTR name, LONG& value);
    virtual BOOL NotifyChange(HANDLE event, DWORD filter, BOOL watchSubtree, BOOL wait);
    virtual BOOL QueryInfo();
    virtual BOOL SetKeySecurity(SECURITY_INFORMATION* info, PSECURITY_DESCRIPTOR descriptor);
    virtual BOOL SetValue(LPCSTR name, DWORD type, const BYTE* data, DWORD size);
    virtual BOOL SetString(LPCSTR name, LPCSTR value);
    virtual BOOL SetDWORD(LPCSTR name, DWORD value);
    virtual BOOL SetBinaryDWORD(LPCSTR name, DWORD value);
    virtual BOOL QueryValue(LPCSTR name, DWORD* type, LPBYTE data, DWORD* size);

    BOOL Open(LPCSTR keyName, LPCSTR machine = nullptr, REGSAM access = KEY_READ);
    BOOL Create(LPCSTR keyName, DWORD* disposition = nullptr, LPCSTR className = nullptr,
                DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_ALL_ACCESS,
                LPSECURITY_ATTRIBUTES security = nullptr);
    BOOL Close();
    DWORD GetSubKeyCount();
    DWORD GetValueCount();
    BOOL QueryDouble(LPCSTR name, double& value);
    BOOL SetDouble(LPCSTR name, double value);
    BOOL QueryStringList(LPCSTR name, CStringArray& list);
    BOOL SetStringList(LPCSTR name, const CStringArray& list);
    BOOL ParseKeyName(LPCSTR keyName);

    HKEY GetHandle() const { return m_key.get(); }
    HKEY GetRootHandle() const { return m_root; }
    const CString& GetKeyPath() const { return m_keyPath; }
    const CString& GetRootName() const { return m_rootName; }
    const CString& GetClassName() const { return m_className; }
    DWORD GetLongestValueData() const { return m_maxValueData; }
    FILETIME GetLastWriteTime() const { return m_lastWrite; }

private:
    BOOL Store(LONG result) {
        m_lastError = result;
        return result == ERROR_SUCCESS;
    }

    CString m_keyPath;
    CString m_rootName;
    kvcom::unique_hkey m_key;
    // One of the predefined roots or m_remoteRoot's key; never closed itself.
    HKEY m_root = nullptr;
    LONG m_lastError = 0;
    CString m_className;
    DWORD m_subKeys = 0;
    DWORD m_values = 0;
    DWORD m_maxSubKeyName = 0;
    DWORD m_maxClassName = 0;
    DWORD m_maxValueName = 0;
    DWORD m_maxValueData = 0;
    DWORD m_securityBytes = 0;
    FILETIME m_lastWrite = {};
    // The key a remote connection handed us; closed with the object, after
    // the key opened below it.
    kvcom::unique_hkey m_remoteRoot;
};
