// Our host window class and the host API.
#include "AxHostImpl.h"

#include "kvatlwin/Module.h"
#include "kvatlwin/SystemAtl.h"
#include "kvatlwin/Units.h"

#include <mutex>
#include <string>
#include <vector>

namespace kvatl {

namespace {

std::wstring TextOf(HWND hwnd) {
    int len = ::GetWindowTextLengthW(hwnd);
    std::vector<wchar_t> buf(static_cast<size_t>(len) + 2);
    int got = ::GetWindowTextW(hwnd, buf.data(), static_cast<int>(buf.size()));
    return std::wstring(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

// The class procedure: binds a host object at WM_CREATE and creates the
// control its text names; everything else is the host object's.
LRESULT CALLBACK HostClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        CAxHost* host = nullptr;
        if (FAILED(CAxHost::Host(hwnd, &host)))
            return -1;
        std::wstring text = TextOf(hwnd);
        if (!text.empty() && FAILED(host->CreateFromText(text.c_str(), nullptr)))
            return -1; // a name that is no control: the window is not made
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

UINT WmAtlGetHost() {
    static const UINT msg = ::RegisterWindowMessageA("WM_ATLGETHOST");
    return msg;
}

UINT WmAtlGetControl() {
    static const UINT msg = ::RegisterWindowMessageA("WM_ATLGETCONTROL");
    return msg;
}

BOOL AxWinInit() {
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    WmAtlGetHost();
    WmAtlGetControl();
    WNDCLASSEXA existing{sizeof(existing)};
    if (::GetClassInfoExA(ModuleInstance(), kAxHostClassName, &existing))
        return TRUE;
    WNDCLASSEXA wc{sizeof(wc)};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &HostClassProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kAxHostClassName;
    return ::RegisterClassExA(&wc) != 0;
}

HRESULT AxGetHost(HWND host, IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = reinterpret_cast<IUnknown*>(::SendMessageA(host, WmAtlGetHost(), 0, 0));
    if (*out)
        return S_OK;
    return SystemAtl::Available() ? SystemAtl::AxGetHost(host, out) : E_FAIL;
}

HRESULT AxGetControl(HWND host, IUnknown** out) {
    if (!out)
        return E_POINTER;
    *out = reinterpret_cast<IUnknown*>(::SendMessageA(host, WmAtlGetControl(), 0, 0));
    if (*out)
        return S_OK;
    // atl.dll's host does not answer the message under every system.
    char cls[32] = {};
    ::GetClassNameA(host, cls, sizeof(cls));
    if (lstrcmpiA(cls, kSystemAxHostClassName) == 0 && SystemAtl::Available())
        return SystemAtl::AxGetControl(host, out);
    return E_FAIL;
}

HRESULT AxAttachControl(IUnknown* control, HWND host) {
    if (!control)
        return E_POINTER;
    if (!::IsWindow(host))
        return E_INVALIDARG;
    kvcom::com_ptr<IUnknown> existing;
    kvcom::com_ptr<IAxWinHostWindow> hostWindow;
    if (SUCCEEDED(AxGetHost(host, existing.put())) && existing &&
        SUCCEEDED(existing->QueryInterface(__uuidof(IAxWinHostWindow), hostWindow.put_void())))
        return hostWindow->AttachControl(control, host);
    char cls[32] = {};
    ::GetClassNameA(host, cls, sizeof(cls));
    if (lstrcmpiA(cls, kSystemAxHostClassName) == 0 && SystemAtl::Available())
        return SystemAtl::AxAttachControl(control, host, nullptr);
    // Any other window gets our host.
    CAxHost* ours = nullptr;
    HRESULT hr = CAxHost::Host(host, &ours);
    if (FAILED(hr))
        return hr;
    return ours->Activate(control, nullptr);
}

HRESULT AxCreateControl(const wchar_t* name, HWND host, IStream* state, IUnknown** control) {
    if (!name)
        return E_POINTER;
    if (control)
        *control = nullptr;
    kvcom::com_ptr<IUnknown> existing;
    kvcom::com_ptr<IAxWinHostWindow> hostWindow;
    if (SUCCEEDED(AxGetHost(host, existing.put())) && existing &&
        SUCCEEDED(existing->QueryInterface(__uuidof(IAxWinHostWindow), hostWindow.put_void())))
        return hostWindow->CreateControlEx(name, host, state, control, IID_NULL, nullptr);
    CAxHost* ours = nullptr;
    HRESULT hr = CAxHost::Host(host, &ours);
    if (FAILED(hr))
        return hr;
    hr = ours->CreateFromText(name, state);
    if (SUCCEEDED(hr) && control)
        hr = ours->QueryControl(IID_IUnknown, reinterpret_cast<void**>(control));
    return hr;
}

HRESULT CAxHost::Host(HWND hwnd, CAxHost** host) {
    *host = nullptr;
    kvcom::com_ptr<CAxHost> made;
    HRESULT hr = Create(made);
    if (FAILED(hr))
        return hr;
    if (!made->SubclassWindow(hwnd))
        return HRESULT_FROM_WIN32(::GetLastError());
    *host = made.release(); // the window's reference, given back at the end
    return S_OK;
}

void CAxHost::OnFinalMessage(HWND) {
    ReleaseControl();
    Release();
}

HRESULT CAxHost::CreateFromText(const wchar_t* text, IStream* state) {
    CLSID clsid{};
    HRESULT hr = text[0] == L'{' ? ::CLSIDFromString(const_cast<LPOLESTR>(text), &clsid)
                                 : ::CLSIDFromProgID(text, &clsid);
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IUnknown> control;
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, control.put_void());
    if (FAILED(hr))
        return hr;
    return Activate(control.get(), state);
}

HRESULT CAxHost::Activate(IUnknown* control, IStream* state) {
    if (!control)
        return E_POINTER;
    ReleaseControl();
    m_control = kvcom::com_ptr<IUnknown>(control);
    control->QueryInterface(IID_IOleObject, m_oleObject.put_void());
    DWORD misc = 0;
    if (m_oleObject)
        m_oleObject->GetMiscStatus(DVASPECT_CONTENT, &misc);
    auto* site = static_cast<IOleClientSite*>(this);
    if (m_oleObject && (misc & OLEMISC_SETCLIENTSITEFIRST))
        m_oleObject->SetClientSite(site);
    kvcom::com_ptr<IPersistStreamInit> persist;
    if (SUCCEEDED(control->QueryInterface(IID_IPersistStreamInit, persist.put_void()))) {
        HRESULT hr = state ? persist->Load(state) : persist->InitNew();
        if (FAILED(hr)) {
            ReleaseControl();
            return hr;
        }
    }
    if (!m_oleObject)
        return S_OK; // not an OLE object: held, never activated
    if (!(misc & OLEMISC_SETCLIENTSITEFIRST))
        m_oleObject->SetClientSite(site);
    m_oleObject->SetHostNames(L"KvAxWin", nullptr);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    if (rc.right > rc.left && rc.bottom > rc.top) {
        SIZEL extent = PixelsToHimetric(SIZE{rc.right - rc.left, rc.bottom - rc.top});
        m_oleObject->SetExtent(DVASPECT_CONTENT, &extent);
    }
    HRESULT hr = m_oleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, m_hWnd, &rc);
    if (FAILED(hr)) {
        ReleaseControl();
        return hr;
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return S_OK;
}

void CAxHost::Unadvise() {
    if (m_advisedPoint) {
        m_advisedPoint->Unadvise(m_adviseCookie);
        m_advisedPoint.reset();
        m_adviseCookie = 0;
    }
}

void CAxHost::ReleaseControl() {
    Unadvise();
    if (m_oleObject) {
        m_oleObject->Close(OLECLOSE_NOSAVE);
        m_oleObject->SetClientSite(nullptr);
    }
    m_inPlace.reset();
    m_oleObject.reset();
    m_control.reset();
    if (m_frame)
        m_frame->active.reset();
}

} // namespace kvatl
