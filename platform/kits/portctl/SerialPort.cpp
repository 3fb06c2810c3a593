#include "SerialPort.h"

#include <chrono>
#include <string>

namespace kvportctl {
namespace {

constexpr DWORD kReadChunk = 256;
// A read returns what came within this time, so the thread sees a stop soon.
constexpr DWORD kReadSliceMs = 50;
constexpr DWORD kWriteTimeoutMs = 5000;

HRESULT lastError() {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

BYTE stopBitsCode(short code) {
    return code == 1 ? ONE5STOPBITS : code == 2 ? TWOSTOPBITS : ONESTOPBIT;
}

} // namespace

SerialPort::SerialPort(std::function<void()> received) : m_received(std::move(received)) {}

SerialPort::~SerialPort() {
    close();
}

HRESULT SerialPort::open(const LineSettings& settings) {
    if (isOpen())
        return S_OK;
    const std::wstring name = L"\\\\.\\COM" + std::to_wstring(settings.port);
    const std::wstring claimName = L"Global\\KvPortCtl.COM" + std::to_wstring(settings.port);
    kvcom::unique_handle claim(::CreateMutexW(nullptr, FALSE, claimName.c_str()));
    if (!claim)
        return lastError();
    if (::GetLastError() == ERROR_ALREADY_EXISTS)
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    kvcom::unique_handle port(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!port)
        return lastError();
    m_port = std::move(port);
    m_claim = std::move(claim);
    HRESULT hr = apply(settings);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 10;
    timeouts.ReadTotalTimeoutConstant = kReadSliceMs;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (SUCCEEDED(hr) && !::SetCommTimeouts(m_port.get(), &timeouts))
        hr = lastError();
    if (SUCCEEDED(hr)) {
        ::PurgeComm(m_port.get(), PURGE_RXCLEAR | PURGE_TXCLEAR);
        m_stop.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_stop)
            hr = lastError();
    }
    if (SUCCEEDED(hr)) {
        try {
            m_reader = std::thread([this] { readLoop(); });
        } catch (const std::system_error&) {
            hr = E_OUTOFMEMORY;
        }
    }
    if (FAILED(hr)) {
        m_stop.reset();
        m_port.reset();
        m_claim.reset();
    }
    return hr;
}

void SerialPort::close() noexcept {
    if (m_reader.joinable()) {
        ::SetEvent(m_stop.get());
        m_reader.join();
    }
    m_stop.reset();
    m_port.reset();
    m_claim.reset();
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
    m_injected = 0;
}

HRESULT SerialPort::apply(const LineSettings& settings) {
    if (!isOpen())
        return S_OK;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!::GetCommState(m_port.get(), &dcb))
        return lastError();
    dcb.BaudRate = static_cast<DWORD>(settings.baud);
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.StopBits = stopBitsCode(settings.stopBits);
    dcb.fBinary = TRUE;
    dcb.fParity = settings.parity != 0;
    dcb.fOutxCtsFlow = settings.hardwareFlow;
    dcb.fRtsControl = settings.hardwareFlow ? RTS_CONTROL_HANDSHAKE
                      : settings.rts        ? RTS_CONTROL_ENABLE
                                            : RTS_CONTROL_DISABLE;
    dcb.fDtrControl = settings.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fOutX = settings.softwareFlow;
    dcb.fInX = settings.softwareFlow;
    if (!::SetCommState(m_port.get(), &dcb))
        return lastError();
    return S_OK;
}

void SerialPort::readLoop() noexcept {
    kvcom::unique_handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return;
    std::uint8_t chunk[kReadChunk];
    for (;;) {
        OVERLAPPED io{};
        io.hEvent = done.get();
        ::ResetEvent(done.get());
        DWORD got = 0;
        bool pending = false;
        if (!::ReadFile(m_port.get(), chunk, sizeof(chunk), &got, &io)) {
            if (::GetLastError() != ERROR_IO_PENDING) {
                // A port that fails reads (gone, or a driver error) is
                // waited on only for the stop.
                if (::WaitForSingleObject(m_stop.get(), kReadSliceMs) == WAIT_OBJECT_0)
                    return;
                continue;
            }
            pending = true;
        }
        if (pending) {
            HANDLE waits[] = {m_stop.get(), done.get()};
            if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
                ::CancelIo(m_port.get());
                ::GetOverlappedResult(m_port.get(), &io, &got, TRUE);
                return;
            }
            // A read that timed out ends with no bytes, as a success on
            // Windows or with ERROR_TIMEOUT under Wine: both are no data.
            if (!::GetOverlappedResult(m_port.get(), &io, &got, FALSE))
                got = 0;
        }
        if (got > 0) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_queue.insert(m_queue.end(), chunk, chunk + got);
            }
            m_arrived.notify_all();
            if (m_received)
                m_received();
        }
        if (::WaitForSingleObject(m_stop.get(), 0) == WAIT_OBJECT_0)
            return;
    }
}

long SerialPort::write(const std::uint8_t* bytes, long count) noexcept {
    if (!isOpen() || count < 0)
        return -1;
    if (count == 0)
        return 0;
    kvcom::unique_handle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return -1;
    OVERLAPPED io{};
    io.hEvent = done.get();
    DWORD sent = 0;
    if (!::WriteFile(m_port.get(), bytes, static_cast<DWORD>(count), &sent, &io)) {
        if (::GetLastError() != ERROR_IO_PENDING)
            return -1;
        if (!::GetOverlappedResult(m_port.get(), &io, &sent, TRUE))
            return -1;
    }
    return static_cast<long>(sent);
}

int SerialPort::readByte() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_queue.empty())
        return -1;
    const int value = m_queue.front();
    m_queue.pop_front();
    return value;
}

long SerialPort::read(std::uint8_t* bytes, long count) {
    std::lock_guard<std::mutex> guard(m_lock);
    long n = 0;
    while (n < count && !m_queue.empty()) {
        bytes[n++] = m_queue.front();
        m_queue.pop_front();
    }
    return n;
}

long SerialPort::readWaiting(std::uint8_t* bytes, long count, DWORD timeoutMs) {
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&] { return static_cast<long>(m_queue.size()) >= count; });
    }
    return read(bytes, count);
}

long SerialPort::receiveWaiting() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<long>(m_queue.size());
}

long SerialPort::transmitWaiting() const noexcept {
    if (!isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(m_port.get(), &errors, &status))
        return 0;
    return static_cast<long>(status.cbOutQue);
}

HRESULT SerialPort::purgeTransmit() noexcept {
    if (isOpen() && !::PurgeComm(m_port.get(), PURGE_TXCLEAR | PURGE_TXABORT))
        return lastError();
    return S_OK;
}

HRESULT SerialPort::purgeReceive() {
    if (isOpen() && !::PurgeComm(m_port.get(), PURGE_RXCLEAR))
        return lastError();
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.clear();
    return S_OK;
}

long SerialPort::lineStatus() noexcept {
    long bits = 0;
    if (isOpen()) {
        DWORD errors = 0;
        COMSTAT status{};
        if (::ClearCommError(m_port.get(), &errors, &status))
            bits = static_cast<long>(errors & (CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK));
    }
    std::lock_guard<std::mutex> guard(m_lock);
    return bits | m_injected;
}

void SerialPort::acknowledge() noexcept {
    if (isOpen()) {
        DWORD errors = 0;
        ::ClearCommError(m_port.get(), &errors, nullptr);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_injected = 0;
}

void SerialPort::injectLineStatus(long bits) noexcept {
    std::lock_guard<std::mutex> guard(m_lock);
    m_injected |= bits;
}

} // namespace kvportctl
