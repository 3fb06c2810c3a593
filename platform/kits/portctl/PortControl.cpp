/*
 * Carries out a COM client's calls on one serial port and turns port news into COM events. Setters
 * store a checked value in m_settings and push the whole set to the port; Open hands over the same
 * set. News travels as messages posted to the control's own window, where notifyProc passes them
 * to the handler that fires the sinks. A process-wide map from port number to window lets Debug on
 * a closed control reach the open one. FinalConstruct has to create the window before the port is
 * used.
 */
#include "PortControl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Module.h"
#include "kvcom/Result.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <map>
#include <mutex>
#include <vector>

namespace kvportctl {
namespace {

constexpr UINT kReceivedMessage = WM_APP + 1;
constexpr UINT kLineStatusMessage = WM_APP + 2;
constexpr UINT kDebugMessage = WM_APP + 3;
constexpr wchar_t kWindowClass[] = L"KvPortCtlNotify";

constexpr DISPID kIncomingBreak = 3, kCharactersAvailable = 8, kLineStatusError = 9;
constexpr long kBreakBit = 0x10;
// Debug: the line-error event only, as if the condition had gone again
// before anyone read the line status.
constexpr long kEventOnlyBit = 0x100;
// What the transmit side can take at once.
constexpr long kTransmitBuffer = 4096;
// 1,048,576 bytes. readInto allocates its buffer from the caller's count before it reads, so this
// bounds that allocation.
constexpr long kMaxRead = 1 << 20;

HRESULT notOpen() {
    return kvcom::setErrorDescription(HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE),
                                      L"The serial port is not open.");
}

HRESULT invalid(const wchar_t* text) {
    return kvcom::setErrorDescription(E_INVALIDARG, text);
}

// The open ports of this process by number, so that a test's own control of
// a port number can reach the one that has the port open.
std::mutex& openPortsLock() {
    static std::mutex lock;
    return lock;
}
// Hold openPortsLock() while touching the map. It stores window handles rather than PortControl
// pointers, so another thread's control is reached by posting a message and its members are
// touched on its own thread.
std::map<short, HWND>& openPorts() {
    static std::map<short, HWND> ports;
    return ports;
}

// The user data is null until FinalConstruct sets it and again once FinalRelease clears it;
// messages in those spans fall through to DefWindowProcW instead of reaching a control.
LRESULT CALLBACK notifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<PortControl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (control && message == kReceivedMessage) {
        control->onReceived();
        return 0;
    }
    if (control && message == kDebugMessage) {
        control->onDebug(static_cast<LONG>(lParam));
        return 0;
    }
    if (control && message == kLineStatusMessage) {
        control->onLineStatus(static_cast<LONG>(lParam));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The class is shared by all controls of this module, so finding it already registered counts as
// success, whether the lookup or RegisterClassExW reports it.
bool registerWindowClass() {
    WNDCLASSEXW existing{sizeof(existing)};
    if (::GetClassInfoExW(kvcom::Module::instance(), kWindowClass, &existing))
        return true;
    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = notifyProc;
    wc.hInstance = kvcom::Module::instance();
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

// The callback may run on another thread, so it touches only the atomic flag and posts. exchange
// returns the old value: of three arrivals before the message is handled, the first sees false and
// posts, the other two see true and do nothing.
PortControl::PortControl()
    : m_port([this] {
          // Once per burst: the window drains the queue's news in one event.
          if (!m_receivePosted.exchange(true))
              ::PostMessageW(m_window, kReceivedMessage, 0, 0);
      }) {}

HRESULT PortControl::FinalConstruct() {
    std::lock_guard<std::recursive_mutex> guard(kvcom::Module::windowCreationLock());
    if (!registerWindowClass())
        return HRESULT_FROM_WIN32(::GetLastError());
    // A message-only window belongs to the thread that creates it, so events arrive only while
    // that thread dispatches messages.
    m_window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 kvcom::Module::instance(), nullptr);
    if (!m_window)
        return HRESULT_FROM_WIN32(::GetLastError());
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return S_OK;
}

// Removes the entry only if it names this window, so a control that never opened the port cannot
// drop another's entry. m_settings.port is still the opened number, because put_PortNumber refuses
// to change it while open.
void PortControl::forgetOpenPort() {
    std::lock_guard<std::mutex> guard(openPortsLock());
    auto it = openPorts().find(m_settings.port);
    if (it != openPorts().end() && it->second == m_window)
        openPorts().erase(it);
}

void PortControl::FinalRelease() {
    // The order matters: the map entry is matched by m_window, and the port's callback posts to
    // that window, so both go before it does.
    forgetOpenPort();
    m_port.close();
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void PortControl::onReceived() {
    // Cleared before the event fires, so bytes arriving while a sink runs can post a fresh
    // message. Clearing it afterwards could lose their announcement.
    m_receivePosted = false;
    if (m_receiveNotification && m_port.isOpen() && m_port.receiveWaiting() > 0)
        point(0).fire(kCharactersAvailable);
}

// One message can raise two events. Bits 0x12 fire the break event for 0x10, then the line-status
// event with 0x02, each only if its own switch is on.
void PortControl::onLineStatus(LONG bits) {
    if (!m_port.isOpen())
        return;
    if ((bits & kBreakBit) && m_breakNotification)
        point(0).fire(kIncomingBreak);
    const LONG others = bits & ~kBreakBit;
    if (others && m_lineNotification) {
        VARIANT arg;
        arg.vt = VT_I4;
        arg.lVal = others;
        point(0).fire(kLineStatusError, &arg, 1);
    }
}

HRESULT PortControl::applySettings() {
    const HRESULT hr = m_port.apply(m_settings);
    if (FAILED(hr))
        return kvcom::setErrorDescription(hr, L"The serial port refused the line settings.");
    return S_OK;
}

// ---- settings ----

STDMETHODIMP PortControl::get_PortNumber(SHORT* port) {
    RETURN_HR_IF_NULL(E_POINTER, port);
    *port = m_settings.port;
    return S_OK;
}
STDMETHODIMP PortControl::put_PortNumber(SHORT port) {
    if (port < 1 || port > 256)
        return invalid(L"No such COM port.");
    // Setting the current number again is allowed while open. A different one would leave the
    // openPorts() entry under a key forgetOpenPort no longer looks up.
    if (m_port.isOpen() && port != m_settings.port)
        return kvcom::setErrorDescription(HRESULT_FROM_WIN32(ERROR_BUSY),
                                          L"Close the serial port before changing it.");
    m_settings.port = port;
    return S_OK;
}
STDMETHODIMP PortControl::get_BaudRate(LONG* baud) {
    RETURN_HR_IF_NULL(E_POINTER, baud);
    *baud = m_settings.baud;
    return S_OK;
}
STDMETHODIMP PortControl::put_BaudRate(LONG baud) {
    if (baud < 50 || baud > 921600)
        return invalid(L"The baud rate is out of range.");
    m_settings.baud = baud;
    return applySettings();
}
STDMETHODIMP PortControl::get_DataBits(SHORT* bits) {
    RETURN_HR_IF_NULL(E_POINTER, bits);
    *bits = m_settings.dataBits;
    return S_OK;
}
STDMETHODIMP PortControl::put_DataBits(SHORT bits) {
    if (bits < 5 || bits > 8)
        return invalid(L"Data bits are 5 to 8.");
    m_settings.dataBits = bits;
    return applySettings();
}
STDMETHODIMP PortControl::get_StopBits(SHORT* code) {
    RETURN_HR_IF_NULL(E_POINTER, code);
    *code = m_settings.stopBits;
    return S_OK;
}
// The codes follow the Win32 DCB constants, not a number of bits: 1 means one and a half.
STDMETHODIMP PortControl::put_StopBits(SHORT code) {
    if (code < 0 || code > 2)
        return invalid(L"Stop bits are 0 (one), 1 (one and a half) or 2 (two).");
    m_settings.stopBits = code;
    return applySettings();
}
STDMETHODIMP PortControl::get_Parity(SHORT* code) {
    RETURN_HR_IF_NULL(E_POINTER, code);
    *code = m_settings.parity;
    return S_OK;
}
STDMETHODIMP PortControl::put_Parity(SHORT code) {
    if (code < 0 || code > 4)
        return invalid(L"Parity is 0 (none) to 4 (space).");
    m_settings.parity = code;
    return applySettings();
}

// Any nonzero value switches a flag on, but it reads back as 1: storing -1 returns 1.
#define KV_PORT_FLAG(Name, field)                                                                  \
    STDMETHODIMP PortControl::get_##Name(SHORT* on) {                                              \
        RETURN_HR_IF_NULL(E_POINTER, on);                                                          \
        *on = m_settings.field ? 1 : 0;                                                            \
        return S_OK;                                                                               \
    }                                                                                              \
    STDMETHODIMP PortControl::put_##Name(SHORT on) {                                               \
        m_settings.field = on != 0;                                                                \
        return applySettings();                                                                    \
    }
KV_PORT_FLAG(RTS, rts)
KV_PORT_FLAG(DTR, dtr)
KV_PORT_FLAG(HardwareFlowControl, hardwareFlow)
KV_PORT_FLAG(SoftwareFlowControl, softwareFlow)
#undef KV_PORT_FLAG

// ---- open and close ----

STDMETHODIMP PortControl::Open(LONG* handle) {
    // A failed Open leaves -1 in the handle, whereas get_Handle reports a closed port as 0.
    RETURN_HR_IF_NULL(E_POINTER, handle);
    *handle = -1;
    const HRESULT hr = m_port.open(m_settings);
    if (FAILED(hr))
        return kvcom::setErrorDescription(hr,
                                          hr == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) ||
                                                  hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)
                                              ? L"The COM port is in use by another application."
                                              : L"The COM port could not be opened.");
    *handle = static_cast<LONG>(reinterpret_cast<INT_PTR>(m_port.handle()));
    {
        std::lock_guard<std::mutex> guard(openPortsLock());
        openPorts()[m_settings.port] = m_window;
    }
    return S_OK;
}

STDMETHODIMP PortControl::Close(LONG* result) {
    // Forgotten before closing, so Debug on another control stops finding this window first. A
    // message already posted is dropped by the isOpen check in onDebug.
    forgetOpenPort();
    m_port.close();
    if (result)
        *result = 0;
    return S_OK;
}

STDMETHODIMP PortControl::get_Handle(LONG* handle) {
    RETURN_HR_IF_NULL(E_POINTER, handle);
    *handle = m_port.isOpen() ? static_cast<LONG>(reinterpret_cast<INT_PTR>(m_port.handle())) : 0;
    return S_OK;
}

// ---- bytes ----

STDMETHODIMP PortControl::WriteByte(SHORT value, LONG* written) {
    // A failed write is reported as -1 in written with S_OK; Write returns an error with a
    // description instead.
    RETURN_HR_IF_NULL(E_POINTER, written);
    if (value < 0 || value > 255)
        return invalid(L"A byte is 0 to 255.");
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    *written = m_port.write(&byte, 1) == 1 ? 1 : -1;
    return S_OK;
}

STDMETHODIMP PortControl::ReadByte(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_port.readByte();
    return S_OK;
}

// count may be smaller than the array: with 10 bytes and a count of 4, the first 4 are offered to
// the port.
STDMETHODIMP PortControl::Write(SAFEARRAY* buffer, LONG count, LONG* written) {
    RETURN_HR_IF_NULL(E_POINTER, written);
    *written = 0;
    if (!m_port.isOpen())
        return notOpen();
    kvcom::SafeArrayData<std::uint8_t> bytes(buffer);
    if (FAILED(bytes.status()))
        return invalid(L"The buffer is not an array of bytes.");
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size())
        return invalid(L"The count is larger than the buffer.");
    const long sent = m_port.write(bytes.data(), count);
    if (sent < 0)
        return kvcom::setErrorDescription(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT),
                                          L"The serial port refused the bytes.");
    *written = sent;
    return S_OK;
}

// Returns an array trimmed to what arrived: asking for 100 when 12 bytes are there gives 12
// elements and a read of 12. A timeoutMs of 0 selects the read without a wait.
HRESULT PortControl::readInto(LONG count, DWORD timeoutMs, SAFEARRAY** buffer, LONG* read) {
    RETURN_HR_IF_NULL(E_POINTER, buffer);
    RETURN_HR_IF_NULL(E_POINTER, read);
    *buffer = nullptr;
    *read = 0;
    if (count < 0 || count > kMaxRead)
        return invalid(L"The count is out of range.");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    const long got = timeoutMs ? m_port.readWaiting(bytes.data(), count, timeoutMs)
                               : m_port.read(bytes.data(), count);
    kvcom::unique_safearray out = kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(got));
    if (!out)
        return E_OUTOFMEMORY;
    {
        // The block ends this accessor before the array is released to the caller. If access
        // fails, out still owns the array and the caller's buffer stays null.
        kvcom::SafeArrayData<std::uint8_t> data(out.get());
        RETURN_IF_FAILED(data.status());
        std::copy(bytes.begin(), bytes.begin() + got, data.begin());
    }
    *buffer = out.release();
    *read = got;
    return S_OK;
}

STDMETHODIMP PortControl::Read(LONG count, SAFEARRAY** buffer, LONG* read) {
    return readInto(count, 0, buffer, read);
}

STDMETHODIMP PortControl::ReadWithTimeout(LONG count, LONG timeoutMs, SAFEARRAY** buffer,
                                          LONG* read) {
    if (timeoutMs < 0)
        return invalid(L"The time-out is negative.");
    // Zero becomes 1 ms, since readInto takes 0 to mean the plain read.
    return readInto(count, static_cast<DWORD>(timeoutMs ? timeoutMs : 1), buffer, read);
}

STDMETHODIMP PortControl::PurgeTransmit() {
    return m_port.purgeTransmit();
}

STDMETHODIMP PortControl::PurgeReceive() {
    return m_port.purgeReceive();
}

STDMETHODIMP PortControl::get_ReceiveWaiting(LONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = m_port.receiveWaiting();
    return S_OK;
}

STDMETHODIMP PortControl::get_TransmitWaiting(LONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = m_port.transmitWaiting();
    return S_OK;
}

// With 96 bytes still waiting, the result is 4096 - 96 = 4000.
STDMETHODIMP PortControl::get_TransmitFree(LONG* count) {
    RETURN_HR_IF_NULL(E_POINTER, count);
    *count = kTransmitBuffer - m_port.transmitWaiting();
    return S_OK;
}

// ---- events ----

STDMETHODIMP PortControl::get_ReceiveNotification(SHORT* on) {
    RETURN_HR_IF_NULL(E_POINTER, on);
    *on = m_receiveNotification ? 1 : 0;
    return S_OK;
}
// While the switch is off, onReceived clears the flag without firing, so bytes already queued
// would go unannounced until more came. Sharing m_receivePosted with the port's callback avoids a
// second message when one is pending.
STDMETHODIMP PortControl::put_ReceiveNotification(SHORT on) {
    m_receiveNotification = on != 0;
    // Bytes that came before the switch are announced too.
    if (m_receiveNotification && m_port.receiveWaiting() > 0 && !m_receivePosted.exchange(true))
        ::PostMessageW(m_window, kReceivedMessage, 0, 0);
    return S_OK;
}
STDMETHODIMP PortControl::get_LineStatusNotification(SHORT* on) {
    RETURN_HR_IF_NULL(E_POINTER, on);
    *on = m_lineNotification ? 1 : 0;
    return S_OK;
}
STDMETHODIMP PortControl::put_LineStatusNotification(SHORT on) {
    m_lineNotification = on != 0;
    return S_OK;
}
STDMETHODIMP PortControl::get_BreakNotification(SHORT* on) {
    RETURN_HR_IF_NULL(E_POINTER, on);
    *on = m_breakNotification ? 1 : 0;
    return S_OK;
}
STDMETHODIMP PortControl::put_BreakNotification(SHORT on) {
    m_breakNotification = on != 0;
    return S_OK;
}

STDMETHODIMP PortControl::get_LineStatus(LONG* bits) {
    RETURN_HR_IF_NULL(E_POINTER, bits);
    *bits = m_port.lineStatus();
    return S_OK;
}

STDMETHODIMP PortControl::AcknowledgeLineError() {
    m_port.acknowledge();
    return S_OK;
}

STDMETHODIMP PortControl::Debug(LONG bits) {
    if (m_port.isOpen()) {
        onDebug(bits);
        return S_OK;
    }
    // Closed here: the control of this process that has the port open takes
    // it, on its own thread.
    HWND owner = nullptr;
    {
        // The lock covers the lookup only. If the window is gone by the time of the post,
        // PostMessageW fails and the caller gets the not-open error.
        std::lock_guard<std::mutex> guard(openPortsLock());
        const auto it = openPorts().find(m_settings.port);
        if (it != openPorts().end())
            owner = it->second;
    }
    if (!owner || !::PostMessageW(owner, kDebugMessage, 0, bits))
        return notOpen();
    return S_OK;
}

// Checks isOpen again because a forwarded request may arrive after a close. Bits 0x10 are injected
// into the line status and also posted; bits 0x110 post the same 0x10 but leave the line status
// alone. Posting makes the event fire after this call, not inside it.
void PortControl::onDebug(LONG bits) {
    if (!m_port.isOpen())
        return;
    const LONG line = bits & ~kEventOnlyBit;
    if (!(bits & kEventOnlyBit))
        m_port.injectLineStatus(line);
    ::PostMessageW(m_window, kLineStatusMessage, 0, line);
}

} // namespace kvportctl
