#include "MonitorMode.h"

#include "ByteArray.h"
#include "CommErrors.h"
#include "MessageWindowClass.h"
#include "StringIds.h"
#include "kvcom/Advise.h"
#include "kvcom/Result.h"
#include "kvcom/Module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

namespace dnv {
namespace {

constexpr wchar_t kProgId[] = L"DnvComm.MonitorMode.1";
constexpr wchar_t kWindowClass[] = L"KvDnvCommMonitorWindow";
constexpr wchar_t kLinkProgId[] = L"DnvComm.SerialLink";
constexpr std::size_t kBufferStep = 512;

// The device's error answers, in the order they are looked for; ERASE and
// WRITE answers carry the block between their two parts.
struct ErrorPhrase {
    const char* first;
    const char* second;
    UINT notice;
};
constexpr ErrorPhrase kPhrases[] = {
    {"* ILLEGAL COMMAND *", nullptr, WM_MM_ILLEGAL_COMMAND},
    {"* PARAMETER ERROR *", nullptr, WM_MM_PARAMETER_ERROR},
    {"* CHECKSUM ERROR *", nullptr, WM_MM_CHECKSUM_ERROR},
    {"* TYPE(00400000:0000) ERROR *", nullptr, WM_MM_TYPE_ERROR},
    {"* CLEAR ERROR *", nullptr, WM_MM_CLEAR_ERROR},
    {"* ERASE", "ERROR *", WM_MM_ERASE_ERROR},
    {"* WRITE", "ERROR *", WM_MM_WRITE_ERROR},
    {"* RAMTEST ERROR *", nullptr, WM_MM_RAMTEST_ERROR},
    {"* RAM ERROR *", nullptr, WM_MM_RAM_ERROR},
    {"* UPLOAD ERROR *", nullptr, WM_MM_UPLOAD_ERROR},
    {"* UNKNOWN ERROR *", nullptr, WM_MM_UNKNOWN_ERROR},
};

struct NoticeError {
    UINT notice;
    WORD code;
    UINT text;
};
constexpr NoticeError kNoticeErrors[] = {
    {WM_MM_ILLEGAL_COMMAND, kErrMMNotSupported, IDS_MM_NOT_SUPPORTED},
    {WM_MM_PARAMETER_ERROR, kErrMMInvalidArg, IDS_MM_INVALID_ARG},
    {WM_MM_CHECKSUM_ERROR, kErrMMChecksum, IDS_MM_CHECKSUM},
    {WM_MM_TYPE_ERROR, kErrMMFlash, IDS_MM_FLASH},
    {WM_MM_CLEAR_ERROR, kErrMMFlashErase, IDS_MM_FLASH_ERASE},
    {WM_MM_ERASE_ERROR, kErrMMFlashErase, IDS_MM_FLASH_ERASE},
    {WM_MM_WRITE_ERROR, kErrMMFlashWrite, IDS_MM_FLASH_WRITE},
    {WM_MM_RAMTEST_ERROR, kErrMMRamTest, IDS_MM_RAM_TEST},
    {WM_MM_RAM_ERROR, kErrMMRam, IDS_MM_RAM},
    {WM_MM_UPLOAD_ERROR, kErrMMDownload, IDS_MM_DOWNLOAD},
    {WM_MM_UNKNOWN_ERROR, kErrMMUnknown, IDS_MM_UNKNOWN},
};

bool isNotice(UINT m) noexcept {
    return m >= WM_MM_PROMPT && m <= WM_MM_OUT_OF_MEMORY;
}

} // namespace

HRESULT CMonitorMode::FinalConstruct() {
    try {
        m_buffer.reserve(kBufferStep);
    }
    CATCH_RETURN()
    HRESULT hr = EnsureMessageWindowClass(kWindowClass);
    if (FAILED(hr))
        return hr;
    m_hwnd = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             kvcom::Module::instance(), nullptr);
    if (!m_hwnd)
        return hrFromWin32(GetLastError());
    return S_OK;
}

void CMonitorMode::FinalRelease() {
    Close();
    if (m_hwnd) {
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
}

HRESULT CMonitorMode::fail(HRESULT hr, const wchar_t* text) const noexcept {
    return kvcom::setClassError(hr, text, IID_IMonitorMode, kProgId);
}

HRESULT CMonitorMode::fail(HRESULT hr, UINT stringId) const noexcept {
    return kvcom::setClassError(hr, stringId, IID_IMonitorMode, kProgId);
}

// --- the link ------------------------------------------------------------

STDMETHODIMP CMonitorMode::SetDataLinkCLSID(GUID* clsid) {
    if (!clsid)
        return E_POINTER;
    if (m_open)
        return fail(hrOf(kErrMMAlreadyOpen), IDS_MM_ALREADY_OPEN);
    // A link of another class made before (never opened by Open) is not the one asked for.
    if (m_link && !IsEqualCLSID(*clsid, m_linkClsid)) {
        Close();
    }
    m_linkClsid = *clsid;
    return S_OK;
}

HRESULT CMonitorMode::createLink(bool withDefaults) {
    if (m_link)
        return S_OK;
    if (IsEqualCLSID(m_linkClsid, GUID_NULL)) {
        CLSID clsid;
        const HRESULT hr = CLSIDFromProgID(kLinkProgId, &clsid);
        if (FAILED(hr))
            return fail(hr, L"The data link class is not registered.");
        m_linkClsid = clsid;
    }
    kvcom::com_ptr<IUnknown> object;
    HRESULT hr = CoCreateInstance(m_linkClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  object.put_void());
    if (FAILED(hr))
        return fail(hr, L"Failed to create IDataLink object");
    kvcom::com_ptr<IDataLink> link;
    hr = object.query(link);
    if (FAILED(hr))
        return fail(hr, L"Failed to create IDataLink object");
    if (withDefaults) {
        kvcom::com_ptr<ISerialConfig2> line;
        hr = link.query(line);
        if (FAILED(hr))
            return fail(hr, L"Failed to obtain ISerialConfig2 interface");
        const HRESULT results[] = {line->put_PortNumber(1), line->put_BaudRate(9600),
                                   line->put_Parity(0),     line->put_DataBits(8),
                                   line->put_StopBits(0),   line->put_FrameMode(0)};
        for (HRESULT r : results)
            if (FAILED(r))
                return fail(r, L"Failed to obtain ISerialConfig2 interface");
    }
    m_link = std::move(link);
    return S_OK;
}

HRESULT CMonitorMode::config(kvcom::com_ptr<ISerialConfig2>& out) const noexcept {
    if (!m_link)
        return E_UNEXPECTED;
    return m_link.query(out);
}

STDMETHODIMP CMonitorMode::GetDataLinkConfigInterface(IUnknown** pUnknown) {
    if (!pUnknown)
        return E_POINTER;
    *pUnknown = nullptr;
    HRESULT hr = createLink(false);
    if (FAILED(hr))
        return hr;
    hr = m_link->QueryInterface(IID_ISerialConfig2, reinterpret_cast<void**>(pUnknown));
    if (FAILED(hr))
        return fail(hr, L"Could not obtain the IID_ISerialConfig2 interface");
    return S_OK;
}

// --- open and close ------------------------------------------------------

STDMETHODIMP CMonitorMode::Open() {
    if (m_open)
        return S_OK;
    if (m_waiting)
        return fail(E_UNEXPECTED, L"The monitor is waiting for the device.");
    HRESULT hr = createLink(true);
    if (FAILED(hr))
        return hr;
    hr = m_link->Open();
    if (FAILED(hr))
        return fail(hr, L"Failed to open DataLink.");
    if (!m_cookie) {
        hr = kvcom::advise(m_link.get(), IID_IDataLinkEvents, static_cast<IDataLinkEvents*>(this),
                           &m_cookie);
        if (FAILED(hr)) {
            abandonOpen();
            return fail(hr, L"Failed to connect to IID_IDataLinkEvents interface.");
        }
    }
    hr = runOpen();
    if (FAILED(hr)) {
        // The error information of the failure is set before the line is let go.
        kvcom::com_ptr<IErrorInfo> info;
        GetErrorInfo(0, info.put());
        abandonOpen();
        SetErrorInfo(0, info.get());
        return hr;
    }
    m_open = true;
    return S_OK;
}

HRESULT CMonitorMode::runOpen() noexcept {
    HRESULT hr = commandTwice("V\r", 2000, '>');
    if (FAILED(hr))
        return fail(hr, L"No response from device");
    hr = command("I\r", 2000, '>');
    if (hr == hrOf(kErrMMNotSupported)) {
        m_kind = DeviceKind::FennickTester;
    } else if (FAILED(hr)) {
        return fail(hr, L"MonitorMode error.");
    } else if (received("5GWD")) {
        m_kind = DeviceKind::GasAnalyzer;
    } else {
        m_kind = DeviceKind::None;
        return fail(hrOf(kErrMMUnknownDevice), IDS_MM_UNKNOWN_DEVICE);
    }
    kvcom::com_ptr<ISerialConfig2> line;
    hr = config(line);
    if (FAILED(hr))
        return fail(hr, L"Unable to obtain ISerialConfig2 interface.");
    command("BR 115200\r", 100, '>');
    hr = switchBaud(line.get(), 115200);
    if (FAILED(hr))
        return fail(hr, L"Unable to obtain ISerialConfig2 interface.");
    hr = commandTwice("V\r", 2000, '>');
    if (FAILED(hr))
        return fail(hr, L"No response from device after changing baudrate");
    hr = uploadFlashMonitor();
    if (FAILED(hr))
        return fail(hr, L"Unable to upload flash monitor");
    return S_OK;
}

void CMonitorMode::abandonOpen() noexcept {
    if (m_link && m_cookie)
        kvcom::unadvise(m_link.get(), IID_IDataLinkEvents, &m_cookie);
    m_cookie = 0;
    if (m_link)
        m_link->Close();
}

STDMETHODIMP CMonitorMode::Close() {
    HRESULT result = S_OK;
    if (m_link && m_cookie)
        result = kvcom::unadvise(m_link.get(), IID_IDataLinkEvents, &m_cookie);
    m_cookie = 0;
    if (m_link) {
        m_link->Close();
        m_link.reset();
    }
    m_open = false;
    if (FAILED(result))
        return fail(result, L"Failed to disconnect from IID_IDataLinkEvents interface.");
    return S_OK;
}

HRESULT CMonitorMode::switchBaud(ISerialConfig2* line, long rate) noexcept {
    // The device changes its speed only after it has answered.
    Sleep(50);
    return line->put_BaudRate(rate);
}

HRESULT CMonitorMode::uploadFlashMonitor() noexcept {
    if (SUCCEEDED(command("FV\r", 2000, '>')))
        return S_OK;
    FlashMonitorImage image;
    HRESULT hr = flashMonitorImage(m_kind, image);
    if (hr == E_INVALIDARG)
        return fail(hrOf(kErrMMUnknownDevice), IDS_MM_UNKNOWN_DEVICE);
    if (FAILED(hr))
        return fail(hr, L"The flash monitor image is missing or not whole blocks.");
    char text[48];
    std::snprintf(text, sizeof text, "LB %lx %lx\r", static_cast<unsigned long>(image.loadAddress),
                  static_cast<unsigned long>(image.bytes.size()));
    hr = command(text, 2000, '!');
    if (FAILED(hr))
        return fail(hr, L"No response after LOAD BINARY command.");
    const std::size_t blocks = image.bytes.size() / kMonitorBlock;
    std::uint8_t block[kMonitorBlock + 2];
    for (std::size_t i = 0; i < blocks; ++i) {
        const auto data = image.bytes.subspan(i * kMonitorBlock, kMonitorBlock);
        std::memcpy(block, data.data(), kMonitorBlock);
        const auto check = blockCheckBytes(data);
        block[kMonitorBlock] = check[0];
        block[kMonitorBlock + 1] = check[1];
        hr = writeWaitFor(block, 1000, i + 1 < blocks ? '!' : '>');
        if (FAILED(hr))
            return fail(hr, L"Failed during upload of flash monitor.");
    }
    kvcom::com_ptr<ISerialConfig2> line;
    hr = config(line);
    if (FAILED(hr))
        return fail(hr, L"Unable to obtain ISerialConfig2 interface.");
    std::snprintf(text, sizeof text, "C %lx NOT_USED\r",
                  static_cast<unsigned long>(image.loadAddress));
    command(text, 50, '>');
    // The started program greets at the device's first speed.
    hr = line->put_BaudRate(9600);
    if (FAILED(hr))
        return hr;
    if (FAILED(writeWaitFor({}, 3000, '>'))) {
        hr = command("FV\r", 2000, '>');
        if (FAILED(hr))
            return hr;
    }
    command("BR 115200\r", 100, '>');
    hr = switchBaud(line.get(), 115200);
    if (FAILED(hr))
        return hr;
    if (SUCCEEDED(writeWaitFor({}, 1000, '>')))
        return S_OK;
    return command("FV\r", 2000, '>');
}

// --- commands and the wait -----------------------------------------------

HRESULT CMonitorMode::command(const char* text, long timeout, char prompt) noexcept {
    return writeWaitFor(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text),
                                                      std::strlen(text)),
                        timeout, prompt);
}

HRESULT CMonitorMode::commandTwice(const char* text, long timeout, char prompt) noexcept {
    const HRESULT hr = command(text, timeout, prompt);
    return SUCCEEDED(hr) ? hr : command(text, timeout, prompt);
}

STDMETHODIMP CMonitorMode::Write(VARIANT sArray, long lTimeout, short nPrompt, VARIANT* outArray) {
    if (!m_link)
        return fail(E_UNEXPECTED, L"The monitor has no data link.");
    if (m_waiting)
        return fail(E_UNEXPECTED, L"The monitor is waiting for the device.");
    std::vector<std::uint8_t> bytes;
    if (V_VT(&sArray) != VT_EMPTY) {
        const HRESULT hr = readByteArray(sArray, bytes);
        if (FAILED(hr))
            return fail(hr, L"The command is not a byte array.");
    }
    std::optional<char> prompt;
    if (nPrompt != 0)
        prompt = static_cast<char>(nPrompt & 0xFF);
    const HRESULT hr = writeWaitFor(bytes, lTimeout, prompt);
    if (FAILED(hr))
        return hr;
    if (outArray) {
        VariantInit(outArray);
        if (FAILED(makeByteArray(m_buffer, outArray)))
            return fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreate");
    }
    return S_OK;
}

STDMETHODIMP CMonitorMode::FlushReadBuffer() {
    m_buffer.clear();
    return S_OK;
}

HRESULT CMonitorMode::writeWaitFor(std::span<const std::uint8_t> bytes, long timeout,
                                   std::optional<char> prompt) noexcept {
    if (!m_link)
        return E_UNEXPECTED;
    if (prompt)
        m_prompt = *prompt;
    m_buffer.clear();
    // Notices of bytes cleared with the buffer belong to an earlier answer.
    MSG stale;
    while (PeekMessageW(&stale, m_hwnd, WM_MM_PROMPT, WM_MM_OUT_OF_MEMORY, PM_REMOVE)) {
    }
    if (!bytes.empty()) {
        VARIANT v;
        HRESULT hr = makeByteArray(bytes, &v);
        if (FAILED(hr))
            return fail(E_OUTOFMEMORY, L"Memory allocation error on SafeArrayCreate");
        hr = m_link->Write(v);
        VariantClear(&v);
        if (FAILED(hr))
            return hr;
    }
    // Without a time-out nothing is awaited, prompt or not: a silent device
    // would otherwise hold the thread for ever.
    if (timeout <= 0)
        return S_OK;
    if (!SetTimer(m_hwnd, MONITOR_WAIT_TIMER, static_cast<UINT>(timeout), nullptr))
        return fail(hrFromWin32(GetLastError()), IDS_WIN32_ERROR);
    m_timerRunning = true;
    m_waiting = true;
    HRESULT result = S_OK;
    for (bool done = false; !done;) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            result = fail(hrOf(kErrMMTimeout), IDS_MM_TIMEOUT);
            break;
        }
        if (msg.hwnd == m_hwnd && msg.message == WM_TIMER && msg.wParam == MONITOR_WAIT_TIMER) {
            result = fail(hrOf(kErrMMTimeout), IDS_MM_TIMEOUT);
            done = true;
            continue;
        }
        if (msg.hwnd == m_hwnd && isNotice(msg.message)) {
            done = true;
            if (msg.message == WM_MM_PROMPT) {
                result = S_OK;
            } else if (msg.message == WM_MM_OUT_OF_MEMORY) {
                result = fail(E_OUTOFMEMORY, L"The receive buffer could not grow.");
            } else {
                result = fail(hrOf(kErrMMUnknown), IDS_MM_UNKNOWN);
                for (const NoticeError& e : kNoticeErrors)
                    if (e.notice == msg.message)
                        result = fail(hrOf(e.code), e.text);
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    KillTimer(m_hwnd, MONITOR_WAIT_TIMER);
    m_timerRunning = false;
    m_waiting = false;
    return result;
}

// --- receiving -----------------------------------------------------------

void CMonitorMode::post(UINT notice, WPARAM w) noexcept {
    PostMessageW(m_hwnd, notice, w, 0);
}

bool CMonitorMode::received(const char* text) const noexcept {
    const std::string_view all(reinterpret_cast<const char*>(m_buffer.data()), m_buffer.size());
    return all.find(text) != std::string_view::npos;
}

STDMETHODIMP CMonitorMode::OnByteData(long value) {
    const char c = static_cast<char>(value & 0xFF);
    try {
        if (m_buffer.size() == m_buffer.capacity())
            m_buffer.reserve(m_buffer.capacity() + kBufferStep);
        m_buffer.push_back(static_cast<std::uint8_t>(c));
    } catch (...) {
        post(WM_MM_OUT_OF_MEMORY);
        return S_OK;
    }
    if (c == m_prompt) {
        // An error answer counts wherever it stands in what came.
        for (const ErrorPhrase& p : kPhrases) {
            const std::string_view all(reinterpret_cast<const char*>(m_buffer.data()),
                                       m_buffer.size());
            const std::size_t at = all.find(p.first);
            if (at == std::string_view::npos)
                continue;
            if (p.second && all.find(p.second, at + std::strlen(p.first)) == std::string_view::npos)
                continue;
            post(p.notice);
            return S_OK;
        }
    } else if (m_prompt == '!' && c == '>' && received("* CHECKSUM ERROR *")) {
        post(WM_MM_CHECKSUM_ERROR);
        return S_OK;
    }
    if (c == m_prompt)
        post(WM_MM_PROMPT, static_cast<WPARAM>(static_cast<unsigned char>(c)));
    return S_OK;
}

STDMETHODIMP CMonitorMode::OnIncomingFrame(VARIANT) {
    return S_OK;
}
STDMETHODIMP CMonitorMode::OnError(long) {
    return S_OK;
}
STDMETHODIMP CMonitorMode::SetPostToHandle(HWND) {
    return S_OK;
}

} // namespace dnv
