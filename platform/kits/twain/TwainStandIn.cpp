// Our stand-in for the TWAIN kit: no real TWAIN source manager is on this
// machine, so the sources are the names in the environment variable
// KV_TWAIN_SOURCES ("|" between names; unset or empty: none). KV_TWAIN_FAIL
// names one method ("PrepareSourceList", "get_SourceCount", "GetSourceName")
// that fails with KV_TWAIN_FAIL_HR (hex; default the kit's own error, low word
// 1000, with the last error code 24 and its text).
#include "kvkits/TwainKit.h"

#include <oleauto.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

using kvkits::ITwainKit;

namespace {

constexpr long kLastErrorCode = 24;
constexpr wchar_t kLastErrorText[] = L"The source manager could not open the data source.";
constexpr wchar_t kFailureDescription[] = L"The TWAIN kit failed.\r\nTry again.";

std::wstring Env(const wchar_t* name) {
    wchar_t buffer[2048] = {};
    DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
    return n > 0 && n < 2048 ? std::wstring(buffer, n) : std::wstring();
}

HRESULT SetDescription(HRESULT hr) {
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetGUID(kvkits::IID_ITwainKit);
        create->SetDescription(const_cast<LPOLESTR>(kFailureDescription));
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return hr;
}

class TwainObject final : public ITwainKit {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, kvkits::IID_ITwainKit))
            return E_NOINTERFACE;
        *out = static_cast<ITwainKit*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --m_refs;
        if (left == 0) {
            Disconnect();
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE put_OwnerWindow(HWND owner) override {
        if (owner && !IsWindow(owner))
            return E_INVALIDARG;
        m_owner = owner;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PrepareSourceList() override {
        if (HRESULT hr = Failing(L"PrepareSourceList"); FAILED(hr))
            return hr;
        m_sources.clear();
        const std::wstring all = Env(L"KV_TWAIN_SOURCES");
        size_t start = 0;
        while (start < all.size()) {
            size_t bar = all.find(L'|', start);
            if (bar == std::wstring::npos)
                bar = all.size();
            if (bar > start)
                m_sources.push_back(all.substr(start, bar - start));
            start = bar + 1;
        }
        m_prepared = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_SourceCount(long* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        if (HRESULT hr = Failing(L"get_SourceCount"); FAILED(hr))
            return hr;
        if (!m_prepared)
            return E_UNEXPECTED;
        *count = static_cast<long>(m_sources.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSourceName(long index, BSTR* name) override {
        if (!name)
            return E_POINTER;
        *name = nullptr;
        if (HRESULT hr = Failing(L"GetSourceName"); FAILED(hr))
            return hr;
        if (index < 0 || static_cast<size_t>(index) >= m_sources.size())
            return E_INVALIDARG;
        *name = SysAllocString(m_sources[index].c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_LastErrorCode(long* code) override {
        if (!code)
            return E_POINTER;
        *code = m_lastError;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LastErrorText(BSTR* text) override {
        if (!text)
            return E_POINTER;
        *text = SysAllocString(m_lastError ? kLastErrorText : L"");
        return *text ? S_OK : E_OUTOFMEMORY;
    }

    DWORD Connect(IUnknown* sink) {
        IUnknown* events = nullptr;
        if (FAILED(sink->QueryInterface(kvkits::DIID_TwainKitEvents,
                                        reinterpret_cast<void**>(&events))) ||
            !events)
            return 0;
        Disconnect();
        m_sink = events;
        return m_cookie = 1;
    }
    bool Disconnect(DWORD cookie = 0) {
        if (!m_sink || (cookie && cookie != m_cookie))
            return false;
        IUnknown* sink = m_sink;
        m_sink = nullptr;
        m_cookie = 0;
        sink->Release();
        return true;
    }
    bool IsOurs() const { return m_magic == kMagic; }

private:
    static constexpr unsigned kMagic = 0x7701A1D3u;

    HRESULT Failing(const wchar_t* method) {
        if (Env(L"KV_TWAIN_FAIL") != method)
            return S_OK;
        const std::wstring code = Env(L"KV_TWAIN_FAIL_HR");
        HRESULT hr = code.empty()
                         ? MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, kvkits::kTwainKitErrorCode)
                         : static_cast<HRESULT>(wcstoul(code.c_str(), nullptr, 16));
        if (LOWORD(hr) == kvkits::kTwainKitErrorCode)
            m_lastError = kLastErrorCode;
        return SetDescription(hr);
    }

    unsigned m_magic = kMagic;
    std::atomic<ULONG> m_refs{1};
    HWND m_owner = nullptr;
    std::vector<std::wstring> m_sources;
    bool m_prepared = false;
    long m_lastError = 0;
    IUnknown* m_sink = nullptr;
    DWORD m_cookie = 0;
};

} // namespace

// Exported under their plain names (the DLL links with --kill-at).
extern "C" __declspec(dllexport) HRESULT WINAPI
    TP_ConnectEvents(ITwainKit** twain, DWORD* cookie, IUnknown* sink, LONG* sinkRefCount);
extern "C" __declspec(dllexport) HRESULT WINAPI TP_DisConnectEvents(ITwainKit* twain, DWORD cookie);

extern "C" HRESULT WINAPI TP_ConnectEvents(ITwainKit** twain, DWORD* cookie, IUnknown* sink,
                                           LONG* sinkRefCount) {
    if (!twain)
        return E_POINTER;
    *twain = nullptr;
    if (cookie)
        *cookie = 0;
    auto* object = new (std::nothrow) TwainObject;
    if (!object)
        return E_OUTOFMEMORY;
    DWORD connection = 0;
    if (sink) {
        connection = object->Connect(sink);
        if (connection == 0) {
            object->Release();
            return E_NOINTERFACE;
        }
        if (sinkRefCount) {
            sink->AddRef();
            *sinkRefCount = static_cast<LONG>(sink->Release());
        }
    }
    if (cookie)
        *cookie = connection;
    *twain = object;
    return S_OK;
}

extern "C" HRESULT WINAPI TP_DisConnectEvents(ITwainKit* twain, DWORD cookie) {
    if (!twain)
        return E_POINTER;
    if (cookie == 0)
        return S_FALSE;
    // Only objects of this library carry connections.
    auto* object = static_cast<TwainObject*>(twain);
    if (!object->IsOurs())
        return E_INVALIDARG;
    return object->Disconnect(cookie) ? S_OK : S_FALSE;
}
