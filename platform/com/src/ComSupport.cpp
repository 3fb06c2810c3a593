// The compiler COM support functions that mingw-w64's comdef.h and comutil.h
// declare but its libraries do not define.
#include <windows.h>
#include <comdef.h>

#include <new>

void WINAPI _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid) {
    IErrorInfo* info = nullptr;
    if (object) {
        ISupportErrorInfo* support = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo,
                                             reinterpret_cast<void**>(&support)))) {
            if (support->InterfaceSupportsErrorInfo(iid) == S_OK && GetErrorInfo(0, &info) != S_OK)
                info = nullptr;
            support->Release();
        }
    }
    // The handler's _com_error takes over the reference on info.
    __mingw_com_error_handler(hr, info);
}

namespace _com_util {

BSTR WINAPI ConvertStringToBSTR(const char* text) {
    if (!text)
        return nullptr;
    const int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (chars <= 0) {
        _com_issue_error(HRESULT_FROM_WIN32(GetLastError()));
        return nullptr;
    }
    BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(chars - 1));
    if (!out) {
        _com_issue_error(E_OUTOFMEMORY);
        return nullptr;
    }
    MultiByteToWideChar(CP_ACP, 0, text, -1, out, chars);
    return out;
}

char* WINAPI ConvertBSTRToString(BSTR text) {
    if (!text)
        return nullptr;
    const int length = static_cast<int>(SysStringLen(text));
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    char* out = new (std::nothrow) char[bytes + 1];
    if (!out) {
        _com_issue_error(E_OUTOFMEMORY);
        return nullptr;
    }
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, out, bytes, nullptr, nullptr);
    out[bytes] = '\0';
    return out;
}

} // namespace _com_util
