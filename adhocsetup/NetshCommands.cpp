#include "NetshCommands.h"

namespace adhoc {

namespace {
bool Quotable(const std::wstring& value) {
    return value.find(L'"') == std::wstring::npos;
}
std::wstring Quoted(const std::wstring& value) {
    return L"\"" + value + L"\"";
}
} // namespace

bool BuildAddProfileCommand(const std::wstring& profilePath, const std::wstring& interfaceName,
                            std::wstring& command) {
    if (!Quotable(profilePath) || !Quotable(interfaceName))
        return false;
    command = L"netsh wlan add profile filename=" + Quoted(profilePath) + L" interface=" +
              Quoted(interfaceName);
    return true;
}

bool BuildConnectCommand(const std::wstring& serial, const std::wstring& interfaceName,
                         std::wstring& command) {
    if (!Quotable(serial) || !Quotable(interfaceName))
        return false;
    command = L"netsh wlan connect name=" + Quoted(serial) + L" ssid=" + Quoted(serial) +
              L"  interface=" + Quoted(interfaceName);
    return true;
}

} // namespace adhoc
