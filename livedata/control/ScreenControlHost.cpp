/*
 * Hosts the screen control in an AtlAxWin child window and forwards calls to the interfaces
 * obtained from it. Create makes the window and then runs Connect, which queries the interfaces
 * one after another and only then builds and advises the two event sinks; Destroy takes it all
 * down again. Each forwarding method tests its interface pointer first, so before Create, after
 * Destroy or with an incomplete control it gives a fallback value or does nothing. Events leave
 * through the owner reference, so the owner must outlive the host.
 */
#include "ScreenControlHost.h"

#include "kvatlwin/Module.h"
#include "kvatlwin/SystemAtl.h"

namespace kvlink {

namespace {

constexpr wchar_t kScreenControlClsid[] = L"{510D3D5F-EE83-11D5-8294-00C04F09A4E0}";

// The caller owns the new string and frees it with SysFreeString. A null result therefore means
// that memory ran out, not that the text is empty.
HRESULT EmptyText(BSTR* value) {
    if (!value)
        return E_POINTER;
    *value = ::SysAllocString(L"");
    return *value ? S_OK : E_OUTOFMEMORY;
}

// Narrows the control's answer to two codes: every failure becomes E_FAIL, and success codes such
// as S_FALSE become S_OK.
HRESULT OkOrFail(HRESULT hr) {
    return FAILED(hr) ? E_FAIL : S_OK;
}

} // namespace

CScreenControlHost::CScreenControlHost(IScreenHostOwner& owner) : m_owner(owner) {}

CScreenControlHost::~CScreenControlHost() {
    Destroy();
}

// No input is rejected: any live type other than 2, unknown ones included, takes the second
// branch.
long CScreenControlHost::ScreenTesterType(long liveType) {
    return liveType == 2 ? DNV_WBITS_TESTER_TYPE_GASANALYZER : DNV_WBITS_TESTER_TYPE_FENNICK;
}

// Only the two line faults and the general error are renumbered. A status outside the listed cases
// gives 0.
long CScreenControlHost::LiveStatus(long screenStatus) {
    switch (screenStatus) {
    case DNV_WBITS_COMMUNICATION_STATUS_ERROR:
        return 5; // comm error
    case DNV_WBITS_COMMUNICATION_STATUS_READY:
    case DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE:
    case DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE:
        return screenStatus; // ready, receiving, invalid data: the same numbers
    case DNV_WBITS_COMMUNICATION_STATUS_FRAMING_ERROR:
        return 6;
    case DNV_WBITS_COMMUNICATION_STATUS_COM_PORT_ERROR:
        return 7;
    default:
        return 0;
    }
}

// Can be called again while a window is up, since the old one is destroyed first. The area is in
// the parent's client coordinates: a RECT of 10, 20, 110, 70 gives a window at 10, 20 that is 100
// wide and 50 high.
HRESULT CScreenControlHost::Create(HWND parent, const RECT& area) {
    Destroy();
    if (!kvatl::SystemAtl::Available())
        return E_FAIL;
    // AtlAxWin reads the window text as the control to create, so the class id is passed where a
    // title would normally stand.
    m_window = ::CreateWindowExW(
        0, L"AtlAxWin", kScreenControlClsid, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area.left,
        area.top, area.right - area.left, area.bottom - area.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChildId)), kvatl::ModuleInstance(), nullptr);
    if (!m_window)
        return E_FAIL;
    // A control that lacks one of the interfaces is still shown, with no
    // events connected; the operations it cannot serve answer E_FAIL.
    Connect();
    // Success means only that the window exists. HasControl tells whether at least the main
    // interface was obtained.
    return S_OK;
}

// Whatever was obtained before a failure stays in place. If the fourth query fails, the screen,
// result and info calls work, while print, export and toolbar calls answer E_FAIL and neither sink
// exists.
HRESULT CScreenControlHost::Connect() {
    HRESULT hr = kvatl::SystemAtl::AxGetControl(m_window, m_control.put());
    if (FAILED(hr))
        return hr;
    // Success with a null pointer counts as failure too, because the queries below go through it.
    if (!m_control)
        return E_FAIL;
    // In this order; the first the control lacks ends the set-up.
    if (FAILED(hr = m_control.query(m_screen)) || FAILED(hr = m_control.query(m_result)) ||
        FAILED(hr = m_control.query(m_info)) || FAILED(hr = m_control.query(m_print)) ||
        FAILED(hr = m_control.query(m_export)) || FAILED(hr = m_control.query(m_toolbar)))
        return hr;
    // If the second allocation fails, the first sink stays behind without being advised; Destroy
    // allows for that by asking IsAdvised.
    try {
        m_screenEvents =
            std::make_unique<kvatl::SimpleEventSink>(kChildId, DIID__IDnvWBitsCtrlEvents);
        m_toolbarEvents =
            std::make_unique<kvatl::SimpleEventSink>(kChildId, DIID_IVerticalToolbarEvents);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Enumerations arrive as 32-bit integers; the status event's own value
    // is not trusted: the status is read back.
    m_screenEvents->On(WBITSEV_ConnectionStateChanged, {VT_I4}, [this](long) { OnStatusEvent(); })
        .On(WBITSEV_DataValid, {VT_BOOL}, [this](bool valid) { m_owner.ScreenDataValid(valid); })
        .On(WBITSEV_PrintReady, {VT_BOOL}, [this](bool ready) { m_owner.ScreenPrintReady(ready); })
        .On(WBITSEV_OnReturn, {}, [this]() { m_owner.ScreenReturned(); });
    m_toolbarEvents->On(VTBEV_OnVerticalToolbarStateChanged, {VT_I4},
                        [this](long state) { m_owner.ScreenToolbarStateChanged(state); });
    // The handlers are registered before this point because the control may fire as soon as the
    // connection stands.
    if (FAILED(hr = m_screenEvents->Advise(m_control.get())))
        return hr;
    // A failure here leaves the first sink connected, which is why Destroy checks the two
    // separately.
    return m_toolbarEvents->Advise(m_control.get());
}

// GetConnectionStatus returns the screen control's own number, so it must pass through LiveStatus
// before the owner sees it.
void CScreenControlHost::OnStatusEvent() {
    m_owner.ScreenStatusChanged(LiveStatus(GetConnectionStatus()));
}

// Can be called repeatedly and after a Create that stopped halfway, because each step tests its
// pointer or resets one that may already be null. The sinks are unadvised while m_control is still
// held, since it is the event source they must be disconnected from.
void CScreenControlHost::Destroy() {
    m_screen.reset();
    m_result.reset();
    m_info.reset();
    m_print.reset();
    m_export.reset();
    m_toolbar.reset();
    if (m_control) {
        if (m_screenEvents && m_screenEvents->IsAdvised())
            m_screenEvents->Unadvise(m_control.get());
        if (m_toolbarEvents && m_toolbarEvents->IsAdvised())
            m_toolbarEvents->Unadvise(m_control.get());
        m_control.reset();
    }
    // The sinks own the handlers, which capture this host. Calling Destroy from inside an event
    // would free the handler that is still running, so after ScreenReturned the closing has to
    // wait for a posted message.
    m_screenEvents.reset();
    m_toolbarEvents.reset();
    if (m_window) {
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

// The control's own result code is passed on unchanged here, unlike in the setters below, which go
// through OkOrFail.
HRESULT CScreenControlHost::Activate() {
    return m_screen ? m_screen->Activate() : E_FAIL;
}

HRESULT CScreenControlHost::FreezeDisplay(bool freeze) {
    return m_screen ? OkOrFail(m_screen->FreezeDisplay(freeze ? 1 : 0)) : E_FAIL;
}

HRESULT CScreenControlHost::SetComPort(short port) {
    return m_screen ? OkOrFail(m_screen->put_COMPort(port)) : E_FAIL;
}

HRESULT CScreenControlHost::SetBaudRate(long rate) {
    return m_screen ? OkOrFail(m_screen->put_BaudRate(rate)) : E_FAIL;
}

HRESULT CScreenControlHost::SetTesterType(long liveType) {
    return m_screen ? OkOrFail(m_screen->put_TesterType(
                          static_cast<DNV_WBITS_TESTER_TYPE>(ScreenTesterType(liveType))))
                    : E_FAIL;
}

// Two fallbacks are kept apart: 1 when there is no screen interface, 0 when the control fails to
// answer. Neither is reported as an error.
long CScreenControlHost::GetConnectionStatus() {
    if (!m_screen)
        return 1;
    DNV_WBITS_COMMUNICATION_STATUS status = DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED;
    if (FAILED(m_screen->get_ConnectionStatus(&status)))
        return 0;
    return status;
}

// The pointer is tested first because GetConnectionStatus would answer with a number even without
// a control.
bool CScreenControlHost::IsConnected() {
    if (!m_screen)
        return false;
    const long status = GetConnectionStatus();
    return status == DNV_WBITS_COMMUNICATION_STATUS_READY ||
           status == DNV_WBITS_COMMUNICATION_STATUS_RECV_IMAGE ||
           status == DNV_WBITS_COMMUNICATION_STATUS_INVALID_IMAGE;
}

// Without the result interface this and the other text getters succeed with an empty string, so
// S_OK does not prove that a control is present.
HRESULT CScreenControlHost::GetDescription(BSTR* value) {
    return m_result ? m_result->GetDescription(value) : EmptyText(value);
}

HRESULT CScreenControlHost::GetTimeStamp(DATE* value) {
    if (m_result)
        return m_result->GetTimeStamp(value);
    // A zero DATE is midnight on 30 December 1899, so callers can tell it from a real record time.
    if (!value)
        return E_POINTER;
    *value = 0.0;
    return S_OK;
}

HRESULT CScreenControlHost::GetRecordType(BSTR* value) {
    return m_result ? m_result->GetRecordType(value) : EmptyText(value);
}

HRESULT CScreenControlHost::GetEquipmentID(BSTR* value) {
    return m_result ? m_result->GetEquipmentID(value) : EmptyText(value);
}

HRESULT CScreenControlHost::GetEquipmentMfg(BSTR* value) {
    return m_result ? m_result->GetEquipmentMfg(value) : EmptyText(value);
}

HRESULT CScreenControlHost::GetAuxiliaryInfo(BSTR* value) {
    return m_result ? m_result->GetAuxiliaryInfo(value) : EmptyText(value);
}

// A missing interface and a failed call both give 8, whatever the control may have written to the
// variable.
long CScreenControlHost::GetRecordDataType() {
    long type = 8;
    if (!m_info || FAILED(m_info->GetRecordDataType(&type)))
        return 8;
    return type;
}

void CScreenControlHost::SedAdaze(BSTR text) {
    if (m_info)
        m_info->SedAdaze(text);
}

// When the print interface is missing, morePages and bottomReached are not written, so the caller
// must not read them after a failure.
HRESULT CScreenControlHost::PrintPage(OLE_HANDLE dc, long page, long fullPage, long left, long top,
                                      long right, long bottom, short* morePages,
                                      long* bottomReached) {
    return m_print ? m_print->PrintPage(dc, page, fullPage, left, top, right, bottom, morePages,
                                        bottomReached)
                   : E_FAIL;
}

HRESULT CScreenControlHost::BeginPrint() {
    return m_print ? m_print->BeginPrint() : E_FAIL;
}

HRESULT CScreenControlHost::EndPrint() {
    return m_print ? m_print->EndPrint() : E_FAIL;
}

// The same holds for the export calls: without the interface, the VARIANT is left as the caller
// passed it.
HRESULT CScreenControlHost::GetExportFormats(VARIANT* formats) {
    return m_export ? m_export->GetExportFormats(formats) : E_FAIL;
}

HRESULT CScreenControlHost::Export(long format, VARIANT* data) {
    return m_export ? m_export->Export(format, data) : E_FAIL;
}

HRESULT CScreenControlHost::BeginExport() {
    return m_export ? m_export->BeginExport() : E_FAIL;
}

HRESULT CScreenControlHost::EndExport() {
    return m_export ? m_export->EndExport() : E_FAIL;
}

HRESULT CScreenControlHost::SetToolbarState(long state) {
    return m_toolbar ? m_toolbar->SetState(state) : E_FAIL;
}

HRESULT CScreenControlHost::GetToolbarState(long* state) {
    return m_toolbar ? m_toolbar->GetState(state) : E_FAIL;
}

// Persistence is queried from m_control on each call and released on return, so saving can work
// even if Connect stopped at a missing interface. A control without IPersistStreamInit gives
// E_FAIL; the result of the save itself is passed on unchanged.
HRESULT CScreenControlHost::Save(IStream* stream, BOOL clearDirty) {
    if (!m_control)
        return E_FAIL;
    kvcom::com_ptr<IPersistStreamInit> persist;
    const HRESULT hr = m_control.query(persist);
    return FAILED(hr) ? E_FAIL : persist->Save(stream, clearDirty);
}

} // namespace kvlink
