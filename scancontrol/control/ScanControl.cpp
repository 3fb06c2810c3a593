// The control object: creation, IZuzeZudi and the window messages that the
// host and the I/O thread send it.
#include "ScanControl.h"

#include "ScanText.h"
#include "TesterAddress.h"
#include "VciApplications.h"

#include "scancontrol/ScanMessages.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/TextConversion.h"

#include <cstdio>
#include <ctime>
#include <mmsystem.h>

namespace scan {

namespace {

HRESULT copyText(const std::wstring& text, BSTR* out) {
    *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A version text with " - %d %b %Y" of its date when that date is valid.
std::wstring versionText(const std::string& version, const VciDate& date) {
    std::wstring text = version.size() > 1023 ? std::wstring() : kvcom::toWide(version);
    if (!date.valid)
        return text;
    std::tm t{};
    t.tm_year = date.year - 1900;
    t.tm_mon = date.month - 1;
    t.tm_mday = date.day;
    char day[40] = {};
    std::strftime(day, sizeof day, " - %d %b %Y", &t);
    return text + kvcom::toWide(day);
}

} // namespace

CScanControl::CScanControl() = default;
CScanControl::~CScanControl() {
    subapp::ClearApplications(subapp::Applications());
}

HRESULT CScanControl::FinalConstruct() {
    m_captureTime = NowAsDate();
    return S_OK;
}

void CScanControl::FinalRelease() {
    OnBeforeClose();
}

void CScanControl::OnBeforeClose() {
    if (Connected() || m_thread)
        Disconnect();
    if (m_thread)
        CloseLink();
    if (m_view)
        m_view->Destroy();
    m_view.reset();
    m_pane.reset();
    m_splitter.reset();
    m_export.reset();
}

HRESULT CScanControl::Fire(DISPID id, const VARIANT* args, UINT count) {
    return point(1).fire(id, args, count);
}

HRESULT CScanControl::FireText(DISPID id, const std::string& text) {
    kvcom::unique_bstr value(kvcom::toWide(text));
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = value.get();
    return Fire(id, &arg, 1);
}

// ---- IZuzeZudi -----------------------------------------------------------------

STDMETHODIMP CScanControl::get_ConnectionState(KarstS2ConnectionState* state) {
    if (!state)
        return E_POINTER;
    *state = m_state;
    return S_OK;
}

STDMETHODIMP CScanControl::get_ValidImage(LONG* valid) {
    if (!valid)
        return E_POINTER;
    *valid = m_view && Connected() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CScanControl::get_DIB(LONG* bitmap) {
    if (!bitmap)
        return E_POINTER;
    *bitmap = 0;
    if (m_view && Connected())
        *bitmap = static_cast<LONG>(reinterpret_cast<INT_PTR>(m_view->CaptureScreen()));
    return S_OK;
}

STDMETHODIMP CScanControl::get_TesterIPAddress(BSTR* address) {
    if (!address)
        return E_POINTER;
    *address = m_address.get()
                   ? ::SysAllocStringLen(m_address.get(), ::SysStringLen(m_address.get()))
                   : nullptr;
    return S_OK;
}

STDMETHODIMP CScanControl::put_TesterIPAddress(BSTR address) {
    if (m_state != KarstS2_STATE_NOT_CONNECTED)
        return E_FAIL;
    m_addressValid = false;
    m_address.reset();
    if (address) {
        m_address = kvcom::unique_bstr(std::wstring_view(address, ::SysStringLen(address)));
        if (const auto value = ParseTesterAddress({address, ::SysStringLen(address)})) {
            m_addressValue = *value;
            m_addressValid = true;
        }
    }
    if (m_view)
        m_view->SetConnected(false);
    return S_OK;
}

STDMETHODIMP CScanControl::get_KeypadOption(KarstS2KeypadOption* option) {
    if (!option)
        return E_POINTER;
    *option = m_keypad;
    return S_OK;
}

STDMETHODIMP CScanControl::put_KeypadOption(KarstS2KeypadOption option) {
    m_keypad = option;
    if (m_view)
        m_view->OnKeypadOptionChanged();
    return S_OK;
}

STDMETHODIMP CScanControl::Activate() {
    if (m_activated || !m_hWnd)
        return E_FAIL;
    try {
        m_view = std::make_unique<CVciKeypadView>(static_cast<KeypadOwner&>(*this), m_shared);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (!m_view->Create(m_hWnd, client, IDC_KEYPAD_VIEW) || !m_view->Initialize()) {
        m_view.reset();
        return S_OK;
    }
    m_activated = true;
    try {
        if (!m_pane)
            m_pane = std::make_unique<CHotKeyPane>(subapp::Applications());
        if (!m_splitter)
            m_splitter = std::make_unique<CPaneSplitter>();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_pane->Create(m_hWnd);
    m_splitter->Create(m_hWnd);
    CreateToolbar();
    Layout();
    UpdateToolbar();
    ::PostMessageW(m_hWnd, WM_SETFOCUS, 0, 0);
    return S_OK;
}

STDMETHODIMP CScanControl::CloseConnection() {
    CloseLink();
    return S_OK;
}

STDMETHODIMP CScanControl::OpenConnection() {
    if (!m_addressValid)
        return E_INVALIDARG;
    if (m_state == KarstS2_STATE_NOT_CONNECTED)
        Connect();
    return S_OK;
}

STDMETHODIMP CScanControl::SuspendLiveUpdates() {
    if (!Connected())
        return E_FAIL;
    m_suspended = true;
    m_captureTime = NowAsDate();
    return S_OK;
}

STDMETHODIMP CScanControl::ResumeLiveUpdates() {
    if (Connected()) {
        m_suspended = false;
        Refresh();
        m_captureTime = 0;
    }
    return S_OK;
}

STDMETHODIMP CScanControl::GetApplicationCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    if (!Connected())
        return E_FAIL;
    std::lock_guard<CVciTesterInfo> guard(m_shared->info);
    *count = m_shared->info.count();
    return S_OK;
}

STDMETHODIMP CScanControl::GetApplicationInfo(INT index, BSTR* id, BSTR* description) {
    if (!id || !description)
        return E_POINTER;
    *id = nullptr;
    *description = nullptr;
    if (!Connected())
        return E_FAIL;
    VciApplication app;
    {
        std::lock_guard<CVciTesterInfo> guard(m_shared->info);
        if (!m_shared->info.nthPresent(index, app))
            return E_FAIL;
    }
    HRESULT hr = copyText(kvcom::toWide(app.id), id);
    if (SUCCEEDED(hr))
        hr = copyText(kvcom::toWide(app.description), description);
    return hr;
}

STDMETHODIMP CScanControl::GetVCIInfo(BSTR* unitId, BSTR* unitType, BSTR* emulatorVersion,
                                      BSTR* bootVersion) {
    if (!unitId || !unitType || !emulatorVersion || !bootVersion)
        return E_POINTER;
    *unitId = *unitType = *emulatorVersion = *bootVersion = nullptr;
    std::lock_guard<CVciTesterInfo> guard(m_shared->info);
    const CVciTesterInfo& info = m_shared->info;
    if (!Connected() || !info.informationValid())
        return E_FAIL;
    HRESULT hr = copyText(kvcom::toWide(info.unitId()), unitId);
    if (SUCCEEDED(hr))
        hr = copyText(kvcom::toWide(info.unitType()), unitType);
    if (SUCCEEDED(hr))
        hr = copyText(versionText(info.emulatorVersion(), info.emulatorDate()), emulatorVersion);
    if (SUCCEEDED(hr))
        hr = copyText(versionText(info.bootVersion(), info.bootDate()), bootVersion);
    return hr;
}

STDMETHODIMP CScanControl::GetSubApplicationInfo(LONG* id, KarstS2RS232Option* option) {
    if (!id || !option)
        return E_POINTER;
    *id = m_subApplication;
    *option = m_rs232;
    return S_OK;
}

STDMETHODIMP CScanControl::SetSubApplicationInfoPath(BSTR path) {
    return subapp::LoadApplicationsXml(path ? path : L"", subapp::Applications()) ? S_OK : E_FAIL;
}

STDMETHODIMP CScanControl::EnableApplicationButtons(LONG enable) {
    m_applicationButtons = (enable & 0xFFFF) != 0;
    for (UINT id = ID_LAUNCH_FIRST; id < ID_LAUNCH_FIRST + 4; ++id)
        EnableToolbarButton(id, m_applicationButtons);
    return S_OK;
}

STDMETHODIMP CScanControl::LaunchApplication(BSTR description) {
    const std::string text = description ? kvcom::toAnsi(description) : std::string();
    {
        std::lock_guard<CVciTesterInfo> guard(m_shared->info);
        m_pendingLaunch = m_shared->info.numberByDescription(text.c_str());
    }
    SendLaunch();
    return S_OK;
}

// ---- Window messages -------------------------------------------------------------

BOOL CScanControl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD mapId) {
    // The toolbar hands its buttons' commands to the owner's map 1.
    if (mapId == 1) {
        if (msg == WM_COMMAND && OnCommand(LOWORD(wParam))) {
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (mapId == 0) {
        lResult = 0;
        switch (msg) {
        case WM_RBUTTONUP: {
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ::ClientToScreen(m_hWnd, &at);
            ShowContextMenu(at);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_MOUSELEAVE:
            OnSplitterMouse(msg, wParam, lParam);
            return FALSE;
        case kMsgConnectResult:
            OnConnectResult(static_cast<HRESULT>(lParam));
            return TRUE;
        case kMsgNewScreen:
            Refresh();
            return TRUE;
        case kMsgApplicationsComplete:
            OnApplicationsComplete();
            return TRUE;
        case kMsgLinkClosed:
            OnLinkClosed();
            return TRUE;
        case kMsgVciInformation:
            OnVciInformation();
            return TRUE;
        case kMsgVciError:
            OnVciError();
            return TRUE;
        case kMsgSubApplication:
            OnSubApplication(static_cast<long>(wParam));
            return TRUE;
        case kMsgLamps:
            OnLamps();
            return TRUE;
        case kMsgBeep:
            OnBeep();
            return TRUE;
        case kMsgApplicationStarted:
            OnApplicationStarted();
            return TRUE;
        case kMsgVciBusy:
            OnVciBusy(static_cast<int>(lParam));
            return TRUE;
        case WM_TIMER:
            if (wParam == kWatchTimer) {
                OnWatchTimer();
                return TRUE;
            }
            break;
        case WM_COMMAND:
            if (OnCommand(LOWORD(wParam)))
                return TRUE;
            break;
        case WM_SIZE:
            Layout();
            return TRUE;
        case WM_SETFOCUS:
            if (m_view && m_view->Window())
                ::SetFocus(m_view->Window());
            return TRUE;
        case WM_ERASEBKGND:
            lResult = 1;
            return TRUE;
        default:
            break;
        }
    }
    return CComCompositeControl::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

// Ctrl with a letter on its release runs the control's shortcut; every other
// key message is the keypad's.
HRESULT CScanControl::OnTranslateAccelerator(MSG* msg) {
    if (!msg || !m_view)
        return S_FALSE;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    if (msg->message == WM_KEYUP && ctrl && !shift) {
        switch (msg->wParam) {
        case 'I':
        case 'J':
        case 'K':
        case 'L':
            if (!m_busy && m_applicationButtons)
                Launch(static_cast<int>(msg->wParam - 'I') + 1);
            return S_OK;
        case 'G':
            Fire(ZZEV_OnGraphicalViews);
            return S_OK;
        case 'Q':
            ToggleHotKeys();
            return S_OK;
        default:
            return S_FALSE;
        }
    }
    return RouteKey(*msg) ? S_OK : S_FALSE;
}

bool CScanControl::RouteKey(const MSG& msg) {
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // F10 comes as a system key; the keypad takes it as its own code.
    constexpr int kF10 = -121;
    switch (msg.message) {
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (msg.wParam != VK_F10 || ctrl || shift)
            return false;
        return msg.message == WM_SYSKEYDOWN ? m_view->OnKeyboardDown(kF10)
                                            : m_view->OnKeyboardUp(kF10);
    case WM_KEYDOWN:
        return m_view->OnKeyboardDown(static_cast<int>(msg.wParam));
    case WM_KEYUP:
        return m_view->OnKeyboardUp(static_cast<int>(msg.wParam));
    default:
        return false;
    }
}

// ---- The live screen view's owner -------------------------------------------------

SYSTEMTIME CScanControl::RecordTime() const {
    SYSTEMTIME time{};
    if (m_captureTime == 0 || !::VariantTimeToSystemTime(m_captureTime, &time))
        ::GetLocalTime(&time);
    return time;
}

void CScanControl::KeyDown(int key) {
    if (!Connected() || m_busy || m_suspended || !m_thread)
        return;
    ::PostMessageW(m_thread->LinkWindow(), kMsgKeyDown, 0, key);
    // The VCI takes a key's press apart from its release.
    ::Sleep(10);
}

void CScanControl::KeyUp(int key) {
    if (!Connected() || m_busy || m_suspended || !m_thread)
        return;
    ::PostMessageW(m_thread->LinkWindow(), kMsgKeyUp, 0, key);
}

void CScanControl::ViewContextMenu(POINT screen) {
    ShowContextMenu(screen);
}

// ---- Notifications of the I/O thread ----------------------------------------------

void CScanControl::OnConnectResult(HRESULT hr) {
    if (m_busy)
        return;
    if (HWND dialog = m_connectingDialog->load())
        ::PostMessageW(dialog, kMsgConnectResult, 0, hr);
    m_connectResult = hr;
    m_connectResultArrived = true;
}

void CScanControl::OnApplicationsComplete() {
    if (m_busy || m_applicationsComplete)
        return;
    m_applicationsComplete = true;
    // The host's sink takes the interface's version argument.
    VARIANT version;
    ::VariantInit(&version);
    version.vt = VT_I4;
    version.lVal = 0;
    Fire(ZZEV_OnConnected, &version, 1);
    if (m_pendingLaunch)
        SendLaunch();
    CheckReadiness();
}

void CScanControl::OnLinkClosed() {
    m_linkClosed = true;
    m_state = KarstS2_STATE_NOT_CONNECTED;
    {
        std::lock_guard<CVciScreenStore> guard(m_shared->screen);
        m_shared->screen.clear();
        m_shared->screen.emptyErrorText();
    }
    m_shared->info.clearVciInformation();
    UpdateToolbar();
}

void CScanControl::OnVciInformation() {
    if (m_busy)
        return;
    m_vciInfo = true;
    CheckReadiness();
}

void CScanControl::OnVciError() {
    if (m_busy)
        return;
    const std::string text = m_shared->screen.errorText();
    Disconnect();
    ShowMessageDialog(IDD_VCI_ERROR, kvcom::toWide(text));
}

void CScanControl::OnSubApplication(long id) {
    if (m_busy)
        return;
    if (!m_liveShown) {
        m_subApplicationWaiting = true;
        m_subApplicationId = id;
        return;
    }
    m_subApplication = id;
    m_rs232 = KarstS2_RS232_OPTION_NONE;
    if (m_pane) {
        if (id != 0)
            m_pane->ShowHotKeys(id);
        else
            m_pane->ClearList();
    }
    if (id != 0) {
        long matched = id;
        if (const subapp::VciApplication* app =
                subapp::FindApplication(id, subapp::Applications(), matched)) {
            m_subApplication = matched;
            m_rs232 = app->rs232;
        }
    }
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_INT;
    arg.intVal = static_cast<INT>(id);
    Fire(ZZEV_OnSubApplication, &arg, 1);
}

void CScanControl::OnLamps() {
    if (!m_view || m_busy)
        return;
    std::lock_guard<CVciScreenStore> guard(m_shared->screen);
    m_view->SetLamps(m_shared->screen.lamps());
}

void CScanControl::OnBeep() {
    if (!m_view || m_busy)
        return;
    std::lock_guard<CVciScreenStore> guard(m_shared->screen);
    if (m_shared->screen.beep() != 0)
        ::PlaySoundW(L"DingEvent", nullptr, SND_ALIAS | SND_ASYNC | SND_NOWAIT | SND_NOSTOP);
    m_shared->screen.clearBeep();
}

void CScanControl::OnApplicationStarted() {
    m_applicationStarted = true;
    m_pendingLaunch = 0;
    CheckReadiness();
}

void CScanControl::OnVciBusy(int number) {
    m_pendingLaunch = 0;
    m_launchAccepted = false;
    if (m_view)
        m_view->ShowLiveLayout(false);
    ReleaseApplicationButtons();
    VciApplication app;
    {
        std::lock_guard<CVciTesterInfo> guard(m_shared->info);
        m_shared->info.entry(number, app);
    }
    FireText(ZZEV_OnVCIBusy, app.description);
}

} // namespace scan
