// What the live-data control's tests share: the real DLL's class object
// registered in the calling apartment (the prefix's registry still names the
// contract double for this class id), and the DLL's path.
#pragma once

#include "KvLinkController.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <windows.h>

#include <string>

namespace linktest {

using kvtest::Hr;

constexpr wchar_t kProgId[] = L"KvLinkController.KelvarinLinkController";

inline std::wstring DllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_LINKCONTROLLER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

inline HMODULE Dll() {
    static HMODULE module = ::LoadLibraryW(DllPath().c_str());
    return module;
}

// Registers the DLL's class object in this apartment for as long as it lives.
class RealClassObject {
public:
    RealClassObject() {
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(::GetProcAddress(Dll(), "DllGetClassObject")));
        if (!get)
            return;
        m_hr = get(CLSID_KelvarinLinkController, IID_IClassFactory, m_factory.put_void());
        if (SUCCEEDED(m_hr))
            m_hr = ::CoRegisterClassObject(CLSID_KelvarinLinkController, m_factory.get(),
                                           CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~RealClassObject() {
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
    }
    RealClassObject(const RealClassObject&) = delete;
    RealClassObject& operator=(const RealClassObject&) = delete;
    HRESULT Result() const { return m_hr; }
    IClassFactory* Factory() const { return m_factory.get(); }

private:
    HRESULT m_hr = E_FAIL;
    kvcom::com_ptr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
};

// A new control by ProgID (the real one once RealClassObject is alive).
inline HRESULT CreateByProgId(kvcom::com_ptr<IKelvarinLinkController2>& out) {
    CLSID clsid{};
    HRESULT hr = ::CLSIDFromProgID(kProgId, &clsid);
    if (FAILED(hr))
        return hr;
    return ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IKelvarinLinkController2,
                              out.put_void());
}

// The error information of the last refusal: description, source and GUID.
struct ErrorParts {
    std::wstring description, source;
    GUID guid{};
};
inline ErrorParts LastError() {
    ErrorParts parts;
    kvcom::com_ptr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.put()) != S_OK || !info)
        return parts;
    BSTR text = nullptr;
    if (SUCCEEDED(info->GetDescription(&text)) && text)
        parts.description = text;
    ::SysFreeString(text);
    text = nullptr;
    if (SUCCEEDED(info->GetSource(&text)) && text)
        parts.source = text;
    ::SysFreeString(text);
    info->GetGUID(&parts.guid);
    return parts;
}

} // namespace linktest
