#include "SettingsServices.h"

#include "RegistryKey.h"
#include "SettingsNames.h"
#include "kvcom/UniqueHandle.h"

#include <mbstring.h>
#include <shlobj.h>

namespace {

using SHGetFolderPathAFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);

// Removes every sub-key below the open key, deepest first. Stops when a
// sub-key cannot be removed, so a protected key cannot make it loop.
void DeleteSubKeys(CRegistryKey& key) {
    for (DWORD remaining = key.GetSubKeyCount(); remaining > 0;) {
        CString name, className;
        if (!key.EnumerateKey(0, name, className))
            return;
        {
            CRegistryKey child;
            if (child.Open(key.GetRootName() + "\\" + key.GetKeyPath() + "\\" + name, nullptr,
                           KEY_ALL_ACCESS))
                DeleteSubKeys(child);
        }
        key.DeleteKey(name);
        DWORD now = key.GetSubKeyCount();
        if (now >= remaining)
            return;
        remaining = now;
    }
}

void ReadMakerString(LPCSTR keyName, LPCSTR valueName, CString& value) {
    value.Empty();
    CRegistryKey key;
    CString text;
    if (key.Open(keyName, nullptr, KEY_READ) && key.QueryString(valueName, text))
        value = text;
}

} // namespace

void AppendBackslash(CString& text) {
    int length = text.GetLength();
    if (length > 0 && text[length - 1] != '\\')
        text += "\\";
}

void GetPersonalFolder(CString& folder) {
    folder.Empty();
    kvcom::unique_hmodule shell(::LoadLibraryA("shell32.dll"));
    if (shell) {
        auto fn = reinterpret_cast<SHGetFolderPathAFn>(
            reinterpret_cast<void*>(::GetProcAddress(shell.get(), "SHGetFolderPathA")));
        char path[MAX_PATH + 1] = {};
        if (fn && SUCCEEDED(fn(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path)))
            folder = path;
    }
    if (folder.IsEmpty())
        folder = "c:";
    int length = folder.GetLength();
    if (folder[length - 1] != '\\' && folder[length - 1] != '/')
        folder += "\\";
}

int CompareNoCaseCollate(CString a, CString b) {
    return _mbsicoll(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(a)),
                     reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(b)));
}

void DeleteKeyTree(LPCSTR fullKeyName) {
    CString name(fullKeyName ? fullKeyName : "");
    int last = name.ReverseFind('\\');
    if (last <= 0)
        return;
    CString parentName = name.Left(last);
    CString leaf = name.Mid(last + 1);
    {
        CRegistryKey key;
        if (!key.Open(name, nullptr, KEY_ALL_ACCESS))
            return;
        DeleteSubKeys(key);
    }
    CRegistryKey parent;
    if (parent.Open(parentName, nullptr, KEY_ALL_ACCESS))
        parent.DeleteKey(leaf);
}

CString GetPartnerKeyPrefix(int databaseSelected) {
    switch (databaseSelected) {
    case 0:
        return CString("AG_");
    case 1:
        return CString("CORVEL_");
    default:
        return CString();
    }
}

int GetMaxSplashPages() {
    return 10;
}

void GetVCIMDIManager(CString& path) {
    ReadMakerString(kvreg::kVciKey, kvreg::kMDIManager, path);
}

void GetFVCIResolverDllLocation(CString& path) {
    ReadMakerString(kvreg::kMakerSuiteKey, kvreg::kFVCIResolverDll, path);
}

void GetFVCISelectorPath(CString& path) {
    ReadMakerString(kvreg::kMakerSuiteKey, kvreg::kFVCISelector, path);
}

BOOL GetVCIAppsVersion(DWORD& version) {
    version = 0;
    CRegistryKey key;
    DWORD value = 0;
    if (!key.Open(kvreg::kVciAppsKey, nullptr, KEY_READ) ||
        !key.QueryDWORD(kvreg::kVciAppsVersion, value))
        return FALSE;
    version = value;
    return TRUE;
}

void NormalizeMakeName(CString make, CString& normalized) {
    make.TrimLeft();
    make.TrimRight();
    make.Remove(' ');
    normalized = make;
}

CString LoadShellString(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}
