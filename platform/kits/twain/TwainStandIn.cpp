// Our stand-in for the TWAIN kit: no real TWAIN source manager is on this
// machine, so the sources are the names in the environment variable
// KV_TWAIN_SOURCES ("|" between names, an empty one a source without a name;
// unset or empty: none). KV_TWAIN_FAIL
// names one method ("PrepareSourceList", "get_SourceCount", "GetSourceName",
// "SelectSource", "Acquire") that fails with KV_TWAIN_FAIL_HR (hex; default
// the kit's own error, low word 1000, with the last error code 24 and its
// text). An acquisition delivers KV_TWAIN_PICTURES pictures (a count, at most
// 100; unset: 1), each a 32 x 24 picture in a colour of its own; with
// KV_TWAIN_CANCEL_AFTER = k it is cancelled after k pictures (0x800403EC);
// with KV_TWAIN_FAIL = "Acquire" and KV_TWAIN_FAIL_AFTER = k it fails after k.
#include "kvkits/TwainKit.h"

#include "kvcom/UniqueHandle.h"

#include <oleauto.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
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

constexpr long kPictureWidth = 32;
constexpr long kPictureHeight = 24;
constexpr long kMaxPictures = 100;

long EnvCount(const wchar_t* name, long fallback) {
    const std::wstring text = Env(name);
    if (text.empty())
        return fallback;
    wchar_t* end = nullptr;
    const long value = wcstol(text.c_str(), &end, 10);
    return end && *end == 0 && value >= 0 ? (value > kMaxPictures ? kMaxPictures : value)
                                          : fallback;
}

constexpr unsigned long kMaxHoldMs = 60000;

// KV_TWAIN_HOLD_MS: an acquisition holds this long before its first picture,
// handling the caller's messages as a source's own dialog would, so that a
// program shows what it shows while a camera is busy; setting the named event
// of KV_TWAIN_HOLD_EVENT ends the hold early.
void HoldAcquisition() {
    const std::wstring text = Env(L"KV_TWAIN_HOLD_MS");
    if (text.empty())
        return;
    wchar_t* end = nullptr;
    unsigned long ms = wcstoul(text.c_str(), &end, 10);
    if (!end || *end != 0 || ms == 0)
        return;
    if (ms > kMaxHoldMs)
        ms = kMaxHoldMs;
    const std::wstring name = Env(L"KV_TWAIN_HOLD_EVENT");
    kvcom::unique_handle release(name.empty() ? nullptr
                                              : OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return;
        HANDLE handle = release.get();
        const DWORD count = handle ? 1 : 0;
        const DWORD woke = MsgWaitForMultipleObjects(count, count ? &handle : nullptr, FALSE,
                                                     ms - elapsed, QS_ALLINPUT);
        if (count && woke == WAIT_OBJECT_0)
            return;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The colour of the n-th picture of an acquisition (from 1), 0x00BBGGRR.
COLORREF PictureColour(long n) {
    return RGB((n * 40) & 0xFF, (255 - n * 30) & 0xFF, (n * 90) & 0xFF);
}

// A packed 24-bit bottom-up DIB filled with the picture's colour.
HGLOBAL MakePicture(long n) {
    const DWORD stride = (kPictureWidth * 3 + 3) & ~3u;
    const SIZE_T bits = SIZE_T(stride) * kPictureHeight;
    kvcom::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + bits));
    if (!block)
        return nullptr;
    auto* out = static_cast<BYTE*>(GlobalLock(block.get()));
    if (!out)
        return nullptr;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = kPictureWidth;
    info.biHeight = kPictureHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = DWORD(bits);
    memcpy(out, &info, sizeof(info));
    const COLORREF colour = PictureColour(n);
    BYTE* row = out + sizeof(info);
    for (long y = 0; y < kPictureHeight; ++y, row += stride) {
        memset(row, 0, stride);
        for (long x = 0; x < kPictureWidth; ++x) {
            row[3 * x] = GetBValue(colour);
            row[3 * x + 1] = GetGValue(colour);
            row[3 * x + 2] = GetRValue(colour);
        }
    }
    GlobalUnlock(block.get());
    return block.release();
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
            // An empty name between two bars is a source without a name.
            m_sources.push_back(all.substr(start, bar - start));
            start = bar + 1;
        }
        m_prepared = true;
        m_selected = -1;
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
        if (m_sources[index].empty())
            return S_OK; // a source without a name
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

    HRESULT STDMETHODCALLTYPE SelectSource(long index) override {
        if (HRESULT hr = Failing(L"SelectSource"); FAILED(hr))
            return hr;
        if (!m_prepared || index < 0 || static_cast<size_t>(index) >= m_sources.size())
            return E_INVALIDARG;
        m_selected = index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Acquire() override {
        const bool scriptedFailure = Env(L"KV_TWAIN_FAIL") == L"Acquire";
        const long failAfter = scriptedFailure ? EnvCount(L"KV_TWAIN_FAIL_AFTER", 0) : -1;
        if (failAfter == 0)
            return Failing(L"Acquire");
        if (m_selected < 0)
            return E_UNEXPECTED;
        const long count = EnvCount(L"KV_TWAIN_PICTURES", 1);
        const long cancelAfter = EnvCount(L"KV_TWAIN_CANCEL_AFTER", -1);
        HoldAcquisition();
        for (long n = 1; n <= count; ++n) {
            if (n - 1 == cancelAfter)
                return kvkits::kTwainCancelled;
            if (n - 1 == failAfter)
                return Failing(L"Acquire");
            m_acquired.reset(MakePicture(n));
            if (!m_acquired)
                return E_OUTOFMEMORY;
            Announce(n);
        }
        m_acquired.reset();
        if (count == cancelAfter)
            return kvkits::kTwainCancelled;
        if (count == failAfter)
            return Failing(L"Acquire");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAcquiredDIB(HGLOBAL* dib) override {
        if (!dib)
            return E_POINTER;
        *dib = nullptr;
        if (!m_acquired)
            return E_UNEXPECTED;
        const SIZE_T size = GlobalSize(m_acquired.get());
        kvcom::unique_hglobal copy(GlobalAlloc(GMEM_MOVEABLE, size));
        if (!copy)
            return E_OUTOFMEMORY;
        const void* from = GlobalLock(m_acquired.get());
        void* to = GlobalLock(copy.get());
        if (from && to)
            memcpy(to, from, size);
        GlobalUnlock(copy.get());
        GlobalUnlock(m_acquired.get());
        if (!from || !to)
            return E_FAIL;
        *dib = copy.release();
        return S_OK;
    }

    DWORD Connect(IUnknown* sink) {
        IDispatch* events = nullptr;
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
        IDispatch* sink = m_sink;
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

    // Event 2 with the picture's number as a 16-bit value; the sink reads
    // the picture before this returns.
    void Announce(long n) {
        if (!m_sink)
            return;
        IDispatch* sink = m_sink;
        sink->AddRef();
        VARIANTARG arg;
        VariantInit(&arg);
        arg.vt = VT_I2;
        arg.iVal = static_cast<SHORT>(n);
        DISPPARAMS params{&arg, nullptr, 1, 0};
        sink->Invoke(kvkits::kTwainDispidImageAcquired, IID_NULL, LOCALE_USER_DEFAULT,
                     DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        sink->Release();
    }

    unsigned m_magic = kMagic;
    std::atomic<ULONG> m_refs{1};
    HWND m_owner = nullptr;
    std::vector<std::wstring> m_sources;
    bool m_prepared = false;
    long m_lastError = 0;
    long m_selected = -1;
    kvcom::unique_hglobal m_acquired;
    IDispatch* m_sink = nullptr;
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
