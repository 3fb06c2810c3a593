#include "ScreenControlHost.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Advise.h"

#include <ocidl.h>

#include <algorithm>
#include <chrono>
#include <future>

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

namespace {

BOOL CALLBACK CollectMenuWindow(HWND w, LPARAM l) {
    wchar_t name[16] = {};
    ::GetClassNameW(w, name, 16);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == ::GetCurrentProcessId() && std::wstring(name) == L"#32768" && ::IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(l) = w;
        return FALSE;
    }
    return TRUE;
}

// Waits for the context menu on the screen, reads its items and closes it.
MenuItems ReadOpenMenu() {
    MenuItems items;
    HWND window = nullptr;
    for (int waited = 0; waited < 10000 && !window; waited += 20) {
        ::EnumWindows(CollectMenuWindow, reinterpret_cast<LPARAM>(&window));
        if (!window)
            ::Sleep(20);
    }
    if (!window)
        return items;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.top.push_back(text);
        items.grayed.push_back(
            (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    return items;
}

} // namespace

MenuItems ContextMenuOf(const HostedScreen& screen, HWND target) {
    auto reader = std::async(std::launch::async, ReadOpenMenu);
    ::PostMessageW(target ? target : screen.ControlWindow(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (reader.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return reader.get();
}

bool Has(const MenuItems& m, const wchar_t* item) {
    return std::find(m.top.begin(), m.top.end(), item) != m.top.end();
}

bool Grayed(const MenuItems& m, const wchar_t* item) {
    const auto at = std::find(m.top.begin(), m.top.end(), item);
    return at != m.top.end() && m.grayed[static_cast<std::size_t>(at - m.top.begin())];
}

} // namespace wbitstest
