#include "AdapterInfo.h"

#include "TraceLine.h"

#include <iphlpapi.h>

#include <vector>

namespace adhoc {

namespace {

constexpr ULONG kFirstBufferBytes = 648; // one adapter record
constexpr wchar_t kNetworkClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\";

using GetAdaptersInfoFn = DWORD(WINAPI*)(PIP_ADAPTER_INFO, PULONG);

std::wstring FromAnsi(const char* text, int maxChars) {
    std::vector<wchar_t> wide(static_cast<size_t>(maxChars), L'\0');
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), maxChars) == 0)
        wide[static_cast<size_t>(maxChars) - 1] = L'\0';
    wide.back() = L'\0';
    return wide.data();
}

} // namespace

CAdapterInfo::CAdapterInfo() {
    wchar_t system[MAX_PATH] = L"";
    const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH - 16)
        return;
    // From the system folder only: this program runs elevated.
    const std::wstring path = std::wstring(system, n) + L"\\iphlpapi.dll";
    m_library.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

bool CAdapterInfo::GetNetworkInterfaces(std::vector<AdapterEntry>& adapters) const {
    if (!m_library)
        return false;
    auto getAdaptersInfo = reinterpret_cast<GetAdaptersInfoFn>(
        reinterpret_cast<void*>(::GetProcAddress(m_library.get(), "GetAdaptersInfo")));
    if (!getAdaptersInfo)
        return false;
    adapters.clear();
    ULONG size = kFirstBufferBytes;
    std::vector<unsigned char> buffer(size);
    if (getAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size) !=
        ERROR_SUCCESS) {
        if (size < sizeof(IP_ADAPTER_INFO))
            return false;
        buffer.assign(size, 0);
        if (getAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()), &size) !=
            ERROR_SUCCESS)
            return false;
    }
    TraceLine(kTraceDebug, L"GetNetworkInterfaces(): Network Adapters:");
    for (auto* a = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data()); a; a = a->Next) {
        a->Description[sizeof a->Description - 1] = '\0';
        a->AdapterName[sizeof a->AdapterName - 1] = '\0';
        adapters.push_back({FromAnsi(a->Description, 200), getConnectionID(a->AdapterName)});
    }
    return true;
}

std::wstring CAdapterInfo::getConnectionID(const char* adapterName) const {
    if (!adapterName || !*adapterName)
        return {};
    const std::wstring name = FromAnsi(adapterName, 400);
    std::wstring path = kNetworkClassKey + name + L"\\Connection";
    if (path.size() > 512)
        path.resize(512);
    kvcom::unique_hkey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS) {
        TraceLine(kTraceDebug, L"getConnectionID(): registry path not found");
        return {};
    }
    // A string value only, and terminated whatever the stored bytes hold.
    wchar_t value[512] = L"";
    DWORD bytes = sizeof value;
    if (::RegGetValueW(key.get(), nullptr, L"Name", RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS) {
        TraceLine(kTraceError, L"getConnectionID(): 'Name' setting not found");
        return {};
    }
    value[511] = L'\0';
    TraceLine(kTraceDebug, L"getConnectionID(): '%ls' ==> '%ls'", name.c_str(), value);
    return value;
}

bool isDongle(const AdapterEntry& entry) {
    std::wstring lowered = entry.description;
    for (wchar_t& c : lowered)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    auto has = [&](const wchar_t* word) { return lowered.find(word) != std::wstring::npos; };
    const bool accepted = (has(L"realtek") && has(L"wireless")) ||
                          (has(L"usb") && has(L"wireless")) || (has(L"usb") && has(L"wifi"));
    if (accepted)
        TraceLine(kTraceDebug, L"isDongle(): Using '%ls'", entry.description.c_str());
    return accepted;
}

bool FindWirelessInterface(std::wstring& interfaceName) {
    TraceLine(kTraceDebug, L"CFVCIAdHocSetupDlg::FindWirelessInterface()");
    CAdapterInfo info;
    std::vector<AdapterEntry> adapters;
    if (!info.GetNetworkInterfaces(adapters)) {
        TraceLine(kTraceError, L"CAdapterInfo::getInterfaces() failed.");
        return false;
    }
    for (const AdapterEntry& entry : adapters) {
        if (!isDongle(entry))
            continue;
        if (entry.connectionName.find(L'"') != std::wstring::npos) {
            TraceLine(kTraceError,
                      L"FindWirelessInterface(): connection name '%ls' cannot be quoted",
                      entry.connectionName.c_str());
            continue;
        }
        interfaceName = entry.connectionName;
        return true;
    }
    return false;
}

} // namespace adhoc
