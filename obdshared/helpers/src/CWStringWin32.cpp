// The string class's ties to Windows: string-table entries of the resource
// module, the Microsoft runtime's formatter and BSTR copies.
#include "obdshared/CWString.h"

#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <cwchar>

namespace {

std::atomic<HMODULE> g_resourceModule{nullptr};

using VsnwprintfFn = int(__cdecl*)(wchar_t*, size_t, const wchar_t*, va_list);

// libstdc++ forces mingw's own stdio, whose wide %s is narrow and which does
// not report overflow as -1; the texts of these components are written for
// the Microsoft runtime, so its function is called by address.
VsnwprintfFn ResolveMsvcVsnwprintf() {
    HMODULE crt = GetModuleHandleW(L"msvcrt.dll");
    if (!crt) {
        crt = LoadLibraryW(L"msvcrt.dll");
    }
    return crt ? reinterpret_cast<VsnwprintfFn>(GetProcAddress(crt, "_vsnwprintf")) : nullptr;
}

} // namespace

int MsvcVsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args) {
    static const VsnwprintfFn fn = ResolveMsvcVsnwprintf();
    if (!fn || !format) {
        return -1;
    }
    return fn(buffer, count, format, args);
}

void CWString::SetResourceModule(void* module) {
    g_resourceModule.store(static_cast<HMODULE>(module));
}

void* CWString::GetResourceModule() {
    HMODULE module = g_resourceModule.load();
    if (!module) {
        module = GetModuleHandleW(nullptr);
        HMODULE expected = nullptr;
        g_resourceModule.compare_exchange_strong(expected, module);
        module = g_resourceModule.load();
    }
    return module;
}

int CWString::LoadEntry(unsigned int id) {
    HMODULE module = static_cast<HMODULE>(GetResourceModule());
    const unsigned int block = ((id >> 4) & 0xFFF) + 1;
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(block), MAKEINTRESOURCEW(6));
    if (!res) {
        return FALSE;
    }
    const DWORD bytes = SizeofResource(module, res);
    if (bytes <= 1) {
        return FALSE;
    }
    // Half the block's bytes is never less than its longest entry.
    const int capacity = static_cast<int>(bytes / 2);
    resize(static_cast<size_type>(capacity));
    const int n = ::LoadStringW(module, id & 0xFFFF, data(), capacity);
    if (n <= 0) {
        clear();
        return FALSE;
    }
    resize(wcsnlen(data(), size()));
    return TRUE;
}

wchar_t* CWString::ToBstr(wchar_t** bstr) const {
    if (!bstr) {
        return nullptr;
    }
    SysFreeString(*bstr);
    *bstr = SysAllocStringLen(data(), static_cast<UINT>(size()));
    return *bstr;
}
