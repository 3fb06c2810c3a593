#include "DeviceSetting.h"

namespace gui {

bool ServiceInstanceFromDevice(const std::wstring& value, std::wstring& instance) {
    const size_t first = value.find_first_not_of(L']');
    if (first == std::wstring::npos)
        return false;
    const std::wstring part = value.substr(first, value.find(L']', first) - first);
    const size_t open = part.find(L'[');
    if (open == std::wstring::npos)
        return false;
    const size_t start = part.find_first_not_of(L'[', open);
    if (start == std::wstring::npos)
        return false;
    instance = part.substr(start, part.find(L'[', start) - start);
    return true;
}

float ElapsedSeconds(unsigned long startTick, unsigned long endTick) {
    const unsigned long ms = static_cast<unsigned long>(endTick - startTick) & 0xFFFFFFFFul;
    return static_cast<float>(ms) / 1000.0f;
}

} // namespace gui
