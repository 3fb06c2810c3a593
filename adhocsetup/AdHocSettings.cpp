#include "AdHocSettings.h"

#include "SerialNumber.h"
#include "TraceLine.h"

#include "kvcom/UniqueHandle.h"

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>

namespace adhoc {

namespace {

constexpr wchar_t kIniName[] = L"FVCIAdHocSetup.ini";
constexpr wchar_t kProfileName[] = L"FVCIAdHocSetup_profile.xml";
constexpr wchar_t kProfileFolder[] = L"FVCIAdHocSetup";
constexpr wchar_t kSectionDevice[] = L"F-VCI";
constexpr wchar_t kKeyLastDevice[] = L"LastDevice";
constexpr wchar_t kSectionHistory[] = L"History";

// Owned by the administrators; they and the system have full control, users
// read only; nothing inherited from above.
constexpr wchar_t kAdminsOnly[] = L"O:BAD:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;GRGX;;;BU)";

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring ShellFolder(int csidl) {
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return WithBackslash(folder);
}

class LocalFreeHolder {
public:
    explicit LocalFreeHolder(void* p) : m_p(p) {}
    ~LocalFreeHolder() { ::LocalFree(m_p); }
    LocalFreeHolder(const LocalFreeHolder&) = delete;
    LocalFreeHolder& operator=(const LocalFreeHolder&) = delete;

private:
    void* m_p;
};

} // namespace

std::wstring ProtectedProfileFolder() {
    const std::wstring common = ShellFolder(CSIDL_COMMON_APPDATA);
    if (common.empty())
        return {};
    const std::wstring folder = common + kProfileFolder;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdminsOnly, SDDL_REVISION_1, &sd,
                                                                nullptr))
        return {};
    LocalFreeHolder hold(sd);
    SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
    if (!::CreateDirectoryW(folder.c_str(), &sa)) {
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
        // Made earlier, maybe by a user who could create it: a real folder
        // (no link to elsewhere) whose owner and access become ours, or none.
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return {};
        if (!::SetFileSecurityW(folder.c_str(),
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, sd))
            return {};
    }
    return WithBackslash(folder);
}

void CAdHocSettings::InitFilePaths() {
    const std::wstring user = ShellFolder(CSIDL_APPDATA);
    m_iniPath = user.empty() ? std::wstring() : user + kIniName;
    const std::wstring profileFolder = ProtectedProfileFolder();
    m_profilePath = profileFolder.empty() ? std::wstring() : profileFolder + kProfileName;
    TraceLine(kTraceDebug, L"F-VCI Ad Hoc Wireless Setup: iniFilePath = '%ls'", m_iniPath.c_str());
    TraceLine(kTraceDebug, L"F-VCI Ad Hoc Wireless Setup: xmlFilePath = '%ls'",
              m_profilePath.c_str());
}

void CAdHocSettings::SetFilePaths(std::wstring iniPath, std::wstring profilePath) {
    m_iniPath = std::move(iniPath);
    m_profilePath = std::move(profilePath);
}

std::wstring CAdHocSettings::ReadValue(const wchar_t* section, const wchar_t* key) const {
    wchar_t value[64] = L"";
    if (m_iniPath.empty())
        return {};
    ::GetPrivateProfileStringW(section, key, L"", value, 64, m_iniPath.c_str());
    return value;
}

void CAdHocSettings::ReadHistory() {
    for (int i = 0; i < kStoredHistory; ++i) {
        wchar_t key[16];
        std::swprintf(key, 16, L"Device%d", i);
        const std::wstring value = ReadValue(kSectionHistory, key);
        if (IsValidSerial(value))
            AddToHistory(value, true);
    }
}

void CAdHocSettings::ReadLastDevice() {
    const std::wstring value = ReadValue(kSectionDevice, kKeyLastDevice);
    // The file is the user's to write; only a serial goes on.
    if (!IsValidSerial(value))
        return;
    TraceLine(kTraceDebug, L"F-VCI Ad Hoc Wireless Setup: last S/N = '%ls'", value.c_str());
    m_serial = value;
    AddToHistory(value, false);
}

void CAdHocSettings::AddToHistory(const std::wstring& serial, bool atTail) {
    if (std::find(m_history.begin(), m_history.end(), serial) != m_history.end())
        return;
    if (atTail)
        m_history.push_back(serial);
    else
        m_history.insert(m_history.begin(), serial);
}

void CAdHocSettings::WriteLastDevice() const {
    if (!m_iniPath.empty())
        ::WritePrivateProfileStringW(kSectionDevice, kKeyLastDevice, m_serial.c_str(),
                                     m_iniPath.c_str());
}

void CAdHocSettings::WriteHistory() const {
    if (m_iniPath.empty())
        return;
    for (size_t i = 0; i < m_history.size() && i < kStoredHistory; ++i) {
        wchar_t key[16];
        std::swprintf(key, 16, L"Device%d", static_cast<int>(i));
        ::WritePrivateProfileStringW(kSectionHistory, key, m_history[i].c_str(), m_iniPath.c_str());
    }
}

} // namespace adhoc
