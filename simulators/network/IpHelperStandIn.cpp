// Stands in for the IP helper library in the ad-hoc setup program's tests:
// GetAdaptersInfo lists the adapters of a script instead of the machine's.
// The script, named by KV_ADAPTERS_SCRIPT, holds one adapter a line:
//   <adapter name (GUID text)>|<description>
// Each call appends "GetAdaptersInfo <size given> -> <result> <size reported>"
// to the file KV_ADAPTERS_LOG names. As the system's does, a buffer too small
// for the list is answered with the size it needs; no adapters is no data.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Adapter {
    std::string name, description;
};

std::string Env(const char* name) {
    char value[MAX_PATH] = "";
    const DWORD n = ::GetEnvironmentVariableA(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(value, n) : std::string();
}

std::vector<Adapter> ReadScript() {
    std::vector<Adapter> adapters;
    const std::string path = Env("KV_ADAPTERS_SCRIPT");
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
        return adapters;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const size_t bar = text.find('|');
        if (bar == std::string::npos)
            continue;
        adapters.push_back({text.substr(0, bar), text.substr(bar + 1)});
    }
    std::fclose(f);
    return adapters;
}

void Log(ULONG given, DWORD result, ULONG reported) {
    const std::string path = Env("KV_ADAPTERS_LOG");
    if (path.empty())
        return;
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fprintf(f, "GetAdaptersInfo %lu -> %lu %lu\r\n", given, result, reported);
        std::fclose(f);
    }
}

} // namespace

extern "C" DWORD WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
    if (!size)
        return ERROR_INVALID_PARAMETER;
    const ULONG given = *size;
    const std::vector<Adapter> adapters = ReadScript();
    if (adapters.empty()) {
        Log(given, ERROR_NO_DATA, *size);
        return ERROR_NO_DATA;
    }
    const ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (!info || given < needed) {
        *size = needed;
        Log(given, ERROR_BUFFER_OVERFLOW, needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memset(info, 0, needed);
    for (size_t i = 0; i < adapters.size(); ++i) {
        IP_ADAPTER_INFO& a = info[i];
        a.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
        a.ComboIndex = a.Index = static_cast<DWORD>(i + 1);
        lstrcpynA(a.AdapterName, adapters[i].name.c_str(), sizeof a.AdapterName);
        lstrcpynA(a.Description, adapters[i].description.c_str(), sizeof a.Description);
        a.AddressLength = 6;
        a.Address[0] = 0x02;
        a.Address[5] = static_cast<BYTE>(i + 1);
        a.Type = MIB_IF_TYPE_ETHERNET;
    }
    Log(given, ERROR_SUCCESS, *size);
    return ERROR_SUCCESS;
}
