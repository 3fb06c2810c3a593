// A component's class object registered in the test's own process: the class
// the DLL at a build path hands out for a class id is what CoCreateInstance
// makes of that id here, whatever the prefix registers for it. So a test can
// put a double in a real control's place (or the other way round) without
// touching the prefix other tests share.
#pragma once

#include <objbase.h>
#include <windows.h>

#include <string>

namespace kvtest {

// The Windows form of a build path ("/a/b.dll" -> "Z:\a\b.dll").
inline std::wstring WindowsPathOf(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* c = unixPath; c && *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

class ClassObjectRegistration {
public:
    // dllPath: the build's path of the DLL (Unix form); clsid: the class the
    // DLL's DllGetClassObject is asked for and that is registered.
    ClassObjectRegistration(const char* dllPath, REFCLSID clsid) {
        m_module = ::LoadLibraryW(WindowsPathOf(dllPath).c_str());
        if (!m_module) {
            m_hr = HRESULT_FROM_WIN32(::GetLastError());
            return;
        }
        using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(::GetProcAddress(m_module, "DllGetClassObject")));
        if (!get) {
            m_hr = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
            return;
        }
        IUnknown* factory = nullptr;
        m_hr = get(clsid, IID_IUnknown, reinterpret_cast<void**>(&factory));
        if (FAILED(m_hr))
            return;
        m_hr = ::CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                       &m_cookie);
        factory->Release();
        if (FAILED(m_hr))
            m_cookie = 0;
    }
    ~ClassObjectRegistration() {
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
        // The module stays loaded: objects or threads it made may outlive us.
    }
    ClassObjectRegistration(const ClassObjectRegistration&) = delete;
    ClassObjectRegistration& operator=(const ClassObjectRegistration&) = delete;

    HRESULT status() const { return m_hr; }
    bool registered() const { return m_cookie != 0; }

private:
    HMODULE m_module = nullptr;
    DWORD m_cookie = 0;
    HRESULT m_hr = E_FAIL;
};

} // namespace kvtest
