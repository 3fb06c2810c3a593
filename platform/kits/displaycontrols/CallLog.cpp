#include "CallLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kvkit {

namespace {

std::wstring ArgumentText(const VARIANT& v) {
    VARIANT text;
    ::VariantInit(&text);
    std::wstring out;
    wchar_t type[16];
    std::swprintf(type, 16, L"%u:", static_cast<unsigned>(v.vt));
    out = type;
    if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN || (v.vt & VT_ARRAY) != 0) {
        out += L"-";
    } else if (SUCCEEDED(::VariantChangeTypeEx(&text, const_cast<VARIANT*>(&v), 0x409,
                                               VARIANT_ALPHABOOL, VT_BSTR)) &&
               text.bstrVal) {
        out += text.bstrVal;
    }
    ::VariantClear(&text);
    return out;
}

} // namespace

void LogInvoke(const wchar_t* object, DISPID id, WORD flags, const DISPPARAMS* params) {
    static std::mutex lock;
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    std::wstring line = object;
    wchar_t head[48];
    std::swprintf(head, 48, L" %ld %u", static_cast<long>(id), static_cast<unsigned>(flags));
    line += head;
    if (params)
        for (UINT i = params->cArgs; i > 0; --i)
            line += L" " + ArgumentText(params->rgvarg[i - 1]);
    line += L"\n";
    std::lock_guard<std::mutex> guard(lock);
    if (FILE* f = ::_wfopen(path, L"ab")) {
        const int bytes =
            ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
        std::fwrite(utf8.data(), 1, utf8.size() - 1, f);
        std::fclose(f);
    }
}

} // namespace kvkit
