#include "ScanControlDouble.h"

#include "ScanControlScript.h"
#include "kvcom/UniqueHandle.h"

#include <cwchar>
#include <cwctype>

namespace kvscancontrolsim {
namespace {

constexpr UINT kConnectStep = WM_APP + 1;
constexpr UINT kDisconnectStep = WM_APP + 2;
constexpr wchar_t kWindowClass[] = L"KvScanControlDouble";

HRESULT CopyOut(const std::wstring& text, BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = ::SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

std::wstring Text(BSTR text) {
    return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
}

// "ID|description" as the script lists an application.
void SplitApplication(const std::wstring& item, std::wstring& id, std::wstring& description) {
    const size_t bar = item.find(L'|');
    id = item.substr(0, bar);
    description = bar == std::wstring::npos ? std::wstring() : item.substr(bar + 1);
}

HMODULE ThisModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

HRESULT ScanControlDouble::FinalConstruct() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &ScanControlDouble::WindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassW(&windowClass); // fails harmlessly when it exists
    m_window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 ThisModule(), nullptr);
    if (!m_window)
        return E_FAIL;
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    LogCall(L"Created");
    return S_OK;
}

void ScanControlDouble::FinalRelease() {
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
    m_window = nullptr;
    LogCall(L"Released");
}

LRESULT CALLBACK ScanControlDouble::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    auto* self = reinterpret_cast<ScanControlDouble*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kConnectStep) {
        kvcom::com_ptr<ScanControlDouble> hold(self); // a sink may release the host
        self->Connected();
        return 0;
    }
    if (self && message == kDisconnectStep) {
        kvcom::com_ptr<ScanControlDouble> hold(self);
        self->Disconnected();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void ScanControlDouble::Connected() {
    if (m_state != KarstS2_STATE_CONNECTING)
        return;
    m_state = KarstS2_STATE_CONNECTED;
    VARIANT version;
    version.vt = VT_I4;
    version.lVal = static_cast<LONG>(ReadScriptNumber(L"Version", 0));
    point(0).fire(1, &version, 1);
    for (const std::wstring& step : ReadScriptList(L"AfterConnect"))
        FireScripted(step);
}

void ScanControlDouble::Disconnected() {
    if (m_state == KarstS2_STATE_NOT_CONNECTED)
        return;
    m_state = KarstS2_STATE_NOT_CONNECTED;
    point(0).fire(2);
}

void ScanControlDouble::FireScripted(const std::wstring& step) {
    wchar_t* rest = nullptr;
    const long dispid = std::wcstol(step.c_str(), &rest, 10);
    while (rest && *rest == L' ')
        ++rest;
    const std::wstring argument = rest ? rest : L"";
    LogCall(L"Fire " + step);
    if (dispid == 6 || dispid == 9) {
        VARIANT text;
        text.vt = VT_BSTR;
        text.bstrVal = ::SysAllocString(argument.c_str());
        point(0).fire(dispid, &text, 1);
        ::VariantClear(&text);
    } else if (dispid == 7 || dispid == 1) {
        VARIANT number;
        number.vt = VT_I4;
        number.lVal = std::wcstol(argument.c_str(), nullptr, 10);
        point(0).fire(dispid, &number, 1);
    } else if (dispid == 2) {
        m_state = KarstS2_STATE_NOT_CONNECTED;
        point(0).fire(2);
    } else {
        point(0).fire(dispid);
    }
}

STDMETHODIMP ScanControlDouble::get_ConnectionState(KarstS2ConnectionState* state) {
    if (!state)
        return E_POINTER;
    *state = m_state;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::get_ValidImage(LONG* valid) {
    if (!valid)
        return E_POINTER;
    *valid = m_state == KarstS2_STATE_CONNECTED ? 1 : 0;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::get_DIB(LONG* bitmap) {
    if (!bitmap)
        return E_POINTER;
    *bitmap = 0;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::get_TesterIPAddress(BSTR* address) {
    if (!address)
        return E_POINTER;
    if (!m_addressSet) {
        *address = nullptr;
        return S_OK;
    }
    return CopyOut(m_address, address);
}

STDMETHODIMP ScanControlDouble::put_TesterIPAddress(BSTR address) {
    LogCall(L"TesterIPAddress " + Text(address));
    if (m_state != KarstS2_STATE_NOT_CONNECTED)
        return E_FAIL;
    m_address = Text(address);
    m_addressSet = true;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::get_KeypadOption(KarstS2KeypadOption* option) {
    if (!option)
        return E_POINTER;
    *option = m_keypad;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::put_KeypadOption(KarstS2KeypadOption option) {
    LogCall(L"KeypadOption " + std::to_wstring(static_cast<int>(option)));
    m_keypad = option;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::Activate() {
    LogCall(L"Activate");
    if (m_activated)
        return E_FAIL;
    m_activated = true;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::CloseConnection() {
    LogCall(L"CloseConnection");
    if (m_state != KarstS2_STATE_NOT_CONNECTED)
        ::PostMessageW(m_window, kDisconnectStep, 0, 0);
    return S_OK;
}

STDMETHODIMP ScanControlDouble::OpenConnection() {
    LogCall(L"OpenConnection");
    // The address as the control checks it: 15 characters, dots at 3, 7, 11.
    const bool valid = m_address.size() == 15 && m_address[3] == L'.' && m_address[7] == L'.' &&
                       m_address[11] == L'.';
    if (!valid)
        return E_INVALIDARG;
    if (m_state != KarstS2_STATE_NOT_CONNECTED)
        return S_OK;
    m_state = KarstS2_STATE_CONNECTING;
    const DWORD mode = ReadScriptNumber(L"Connect", 0);
    if (mode == 0)
        ::PostMessageW(m_window, kConnectStep, 0, 0);
    else if (mode == 2)
        ::PostMessageW(m_window, kDisconnectStep, 0, 0);
    return S_OK;
}

STDMETHODIMP ScanControlDouble::SuspendLiveUpdates() {
    LogCall(L"SuspendLiveUpdates");
    return m_state == KarstS2_STATE_CONNECTED ? S_OK : E_FAIL;
}

STDMETHODIMP ScanControlDouble::ResumeLiveUpdates() {
    LogCall(L"ResumeLiveUpdates");
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GetApplicationCount(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    if (m_state != KarstS2_STATE_CONNECTED)
        return E_FAIL;
    *count = static_cast<LONG>(ReadScriptList(L"Applications").size());
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GetApplicationInfo(INT index, BSTR* id, BSTR* description) {
    if (!id || !description)
        return E_POINTER;
    *id = *description = nullptr;
    const std::vector<std::wstring> applications = ReadScriptList(L"Applications");
    if (m_state != KarstS2_STATE_CONNECTED || index < 0 ||
        index >= static_cast<INT>(applications.size()))
        return E_FAIL;
    std::wstring idText, descriptionText;
    SplitApplication(applications[static_cast<size_t>(index)], idText, descriptionText);
    if (FAILED(CopyOut(idText, id)))
        return E_OUTOFMEMORY;
    if (FAILED(CopyOut(descriptionText, description))) {
        ::SysFreeString(*id);
        *id = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GetVCIInfo(BSTR* unitId, BSTR* unitType, BSTR* emulatorVersion,
                                           BSTR* bootVersion) {
    BSTR* outs[] = {unitId, unitType, emulatorVersion, bootVersion};
    for (BSTR* out : outs)
        if (!out)
            return E_POINTER;
    for (BSTR* out : outs)
        *out = nullptr;
    const std::vector<std::wstring> info = ReadScriptList(L"VCIInfo");
    if (m_state != KarstS2_STATE_CONNECTED || info.size() < 4)
        return E_FAIL;
    for (size_t i = 0; i < 4; ++i)
        if (FAILED(CopyOut(info[i], outs[i]))) {
            for (BSTR* out : outs) {
                ::SysFreeString(*out);
                *out = nullptr;
            }
            return E_OUTOFMEMORY;
        }
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GetSubApplicationInfo(LONG* id, KarstS2RS232Option* option) {
    if (!id || !option)
        return E_POINTER;
    *id = 0;
    *option = static_cast<KarstS2RS232Option>(ReadScriptNumber(L"SubApplication", 0));
    return S_OK;
}

STDMETHODIMP ScanControlDouble::SetSubApplicationInfoPath(BSTR path) {
    LogCall(L"SetSubApplicationInfoPath " + Text(path));
    // Valid as far as the double looks: a file whose first text is markup.
    const kvcom::unique_handle file(::CreateFileW(Text(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                                  nullptr));
    if (!file)
        return E_FAIL;
    char start[64] = {};
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file.get(), start, sizeof(start) - 1, &read, nullptr);
    const char* p = start;
    while (*p == ' ' || *p == '\r' || *p == '\n' || *p == '\t')
        ++p;
    return ok && *p == '<' ? S_OK : E_FAIL;
}

STDMETHODIMP ScanControlDouble::EnableApplicationButtons(LONG enable) {
    LogCall(L"EnableApplicationButtons " + std::to_wstring((enable & 0xFFFF) != 0 ? 1 : 0));
    return S_OK;
}

STDMETHODIMP ScanControlDouble::LaunchApplication(BSTR description) {
    LogCall(L"LaunchApplication " + Text(description));
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GedAdaze(BSTR* note) {
    return CopyOut(m_note, note);
}

STDMETHODIMP ScanControlDouble::SedAdaze(BSTR note) {
    m_note = Text(note);
    return S_OK;
}

STDMETHODIMP ScanControlDouble::GetRecordDataType(LONG* type) {
    if (!type)
        return E_POINTER;
    *type = 8;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::SetRecordDataType(LONG type) {
    return type == 8 ? S_OK : E_INVALIDARG;
}

STDMETHODIMP ScanControlDouble::GetState(LONG* state) {
    if (!state)
        return E_POINTER;
    *state = m_toolbarState;
    return S_OK;
}

STDMETHODIMP ScanControlDouble::SetState(LONG state) {
    LogCall(L"SetState " + std::to_wstring(state));
    if (state < 0 || state > 2)
        return E_INVALIDARG;
    m_toolbarState = state;
    return S_OK;
}

} // namespace kvscancontrolsim
