#include "ScanText.h"

#include "kvatlwin/Module.h"

#include <oleauto.h>

namespace scan {

std::wstring LoadText(UINT id) {
    const wchar_t* text = nullptr;
    const int length =
        ::LoadStringW(kvatl::ModuleInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<std::size_t>(length))
                              : std::wstring();
}

DATE NowAsDate() {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

} // namespace scan
