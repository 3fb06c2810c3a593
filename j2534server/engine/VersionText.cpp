#include "VersionText.h"

#include "ModuleText.h"
#include "StringIds.h"

#include "obdshared/CWString.h"

#include <windows.h>

namespace qm8800 {

std::wstring AnsiToWideText(const char* text) {
    const int length = static_cast<int>(strnlen(text, 4096));
    if (length == 0)
        return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, length, out.data(), n);
    return out;
}

std::wstring VersionFromBuffer(const char* buffer, size_t size) {
    size_t length = 0;
    const size_t limit = size < 80 ? size : 80;
    while (length < limit && buffer[length] != '\0')
        ++length;
    while (length > 0) {
        const unsigned char c = static_cast<unsigned char>(buffer[length - 1]);
        if (c > 32 && c != 127)
            break;
        --length;
    }
    CWString text(AnsiToWideText(std::string(buffer, length).c_str()));
    text.TrimLeft();
    text.TrimRight();
    return text;
}

std::wstring BuildVersionText(unsigned long device_id, const std::wstring& dll,
                              const std::wstring& api, const std::wstring& firmware) {
    const std::wstring dll_label = LoadText(IDS_VERSION_DLL);
    if (device_id == 0)
        return dll_label + L" " + LoadText(IDS_VERSION_UNKNOWN);
    auto part = [](const std::wstring& value) { return value.empty() ? L" ?" : L" " + value; };
    return dll_label + part(dll) + L", " + LoadText(IDS_VERSION_API) + part(api) + L", " +
           LoadText(IDS_VERSION_FIRMWARE) + part(firmware);
}

} // namespace qm8800
