// A program text handed to a control as a BSTR.
#pragma once

#include "kvcom/Bstr.h"
#include "kvui/CString.h"

inline kvcom::unique_bstr BstrFromText(const CString& text) {
    CStringW wide = KvWideFromAnsi(text);
    return kvcom::unique_bstr(static_cast<const wchar_t*>(wide));
}
