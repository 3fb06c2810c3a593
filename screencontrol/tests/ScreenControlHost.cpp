#include "ScreenControlHost.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Advise.h"

#include <ocidl.h>

namespace wbitstest {

std::wstring WindowsPath(const char* unixPath) {
    std::string p = unixPath;
    for (char& c : p)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(p.begin(), p.end());
}

std::wstring DllPath() {
    return WindowsPath(DNVWBITS_DLL);
}

ClassRegistration::ClassRegistration() {
    m_module = ::LoadLibraryW(DllPath().c_str());
    if (!m_module)
        return;
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(::GetProcAddress(m_module, "DllGetClassObject"));
    kvcom::com_ptr<IClassFactory> factory;
    if (!get || FAILED(get(CLSID_DnvWBitsCtrl, IID_IClassFactory, factory.put_void())))
        return;
    if (FAILED(::CoRegisterClassObject(CLSID_DnvWBitsCtrl, factory.get(), CLSCTX_INPROC_SERVER,
                                       REGCLS_MULTIPLEUSE, &m_cookie)))
        m_cookie = 0;
}

ClassRegistration::~ClassRegistration() {
    if (m_cookie)
        ::CoRevokeClassObject(m_cookie);
    // The module stays loaded: a thread it abandoned may still run in it.
}

STDMETHODIMP EventLog::QueryInterface(REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, m_source)) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP EventLog::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
    Event e{id, VT_EMPTY, 0};
    if (params && params->cArgs > 0) {
        const VARIANT& a = params->rgvarg[0];
        e.vt = a.vt;
        e.value = a.vt == VT_BOOL ? a.boolVal : a.vt == VT_I2 ? a.iVal : a.lVal;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(e);
    return S_OK;
}

std::vector<Event> EventLog::Events() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

int EventLog::Count(DISPID id) const {
    int n = 0;
    for (const Event& e : Events())
        n += e.id == id;
    return n;
}

int EventLog::Count(DISPID id, long value) const {
    int n = 0;
    for (const Event& e : Events())
        n += e.id == id && e.value == value;
    return n;
}

void EventLog::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

HostedScreen::HostedScreen() {
    if (!registration.ok() || !kvatl::AxWinInit())
        return;
    frame = ::CreateWindowExW(0, L"STATIC", L"Screen control host",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 760, 620,
                              nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return;
    wchar_t clsid[64] = {};
    ::StringFromGUID2(CLSID_DnvWBitsCtrl, clsid, 64);
    host = ::CreateWindowExW(0, L"KvAxWin", clsid, WS_CHILD | WS_VISIBLE, 0, 0, 720, 560, frame,
                             nullptr, nullptr, nullptr);
    if (!host)
        return;
    kvcom::com_ptr<IUnknown> unknown;
    if (FAILED(kvatl::AxGetControl(host, unknown.put())) || !unknown)
        return;
    kvcom::com_ptr<IDnvWBitsCtrl2> screen;
    if (FAILED(unknown->QueryInterface(IID_IDnvWBitsCtrl2, screen.put_void())))
        return;
    if (FAILED(kvcom::advise(unknown.get(), DIID__IDnvWBitsCtrlEvents, &events, &m_eventsCookie)) ||
        FAILED(
            kvcom::advise(unknown.get(), DIID_IVerticalToolbarEvents, &toolbar, &m_toolbarCookie)))
        return;
    control = std::move(screen);
}

HostedScreen::~HostedScreen() {
    Close();
}

void HostedScreen::Close() {
    if (control) {
        if (m_eventsCookie)
            kvcom::unadvise(control.get(), DIID__IDnvWBitsCtrlEvents, &m_eventsCookie);
        if (m_toolbarCookie)
            kvcom::unadvise(control.get(), DIID_IVerticalToolbarEvents, &m_toolbarCookie);
        control.reset();
    }
    if (frame)
        ::DestroyWindow(frame);
    frame = host = nullptr;
}

HWND HostedScreen::ControlWindow() const {
    kvcom::com_ptr<IOleWindow> window;
    HWND hwnd = nullptr;
    if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void())))
        window->GetWindow(&hwnd);
    return hwnd;
}

std::vector<long> HostedScreen::Statuses() const {
    std::vector<long> statuses;
    for (const Event& e : events.Events())
        if (e.id == kStatusEvent)
            statuses.push_back(e.value);
    return statuses;
}

int HostedScreen::PixelAt(int x, int y) const {
    kvcom::com_ptr<IViewObject> view;
    if (!control || FAILED(control->QueryInterface(IID_IViewObject, view.put_void())))
        return -1;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 400, 300);
    HGDIOBJ old = ::SelectObject(memory, canvas);
    RECTL bounds{0, 0, 400, 300};
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr,
               0);
    const COLORREF c = ::GetPixel(memory, x, y);
    ::SelectObject(memory, old);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return (c & 0xFFFFFF) == 0 ? 0 : (c & 0xFFFFFF) == 0xFFFFFF ? 1 : 2;
}

} // namespace wbitstest
