// What the COM tests of every component share: HRESULTs printed in hex in
// assertions, and the description of the thread's error information.
#pragma once

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace kvtest {

struct Hr {
    HRESULT hr;
    bool operator==(const Hr& o) const { return hr == o.hr; }
};
inline std::ostream& operator<<(std::ostream& os, const Hr& h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(h.hr));
    return os << text;
}

// The description of the thread's error information, or "" when none.
inline std::wstring ErrorDescription() {
    kvcom::com_ptr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"";
    kvcom::unique_bstr text;
    info->GetDescription(text.put());
    return text.c_str();
}

} // namespace kvtest
