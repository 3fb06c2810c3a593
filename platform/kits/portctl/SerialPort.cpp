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

SerialPort::SerialPort(std::function<void()> received) : received_(std::move(received)) {}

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
    port_ = std::move(port);
    claim_ = std::move(claim);
    HRESULT hr = apply(settings);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 10;
    timeouts.ReadTotalTimeoutConstant = kReadSliceMs;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    if (SUCCEEDED(hr) && !::SetCommTimeouts(port_.get(), &timeouts))
        hr = lastError();
    if (SUCCEEDED(hr)) {
        ::PurgeComm(port_.get(), PURGE_RXCLEAR | PURGE_TXCLEAR);
        stop_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!stop_)
            hr = lastError();
    }
    if (SUCCEEDED(hr)) {
        try {
            reader_ = std::thread([this] { readLoop(); });
        } catch (const std::system_error&) {
            hr = E_OUTOFMEMORY;
        }
    }
    if (FAILED(hr)) {
        stop_.reset();
        port_.reset();
        claim_.reset();
    }
    return hr;
}

void SerialPort::close() noexcept {
    if (reader_.joinable()) {
        ::SetEvent(stop_.get());
        reader_.join();
    }
    stop_.reset();
    port_.reset();
    claim_.reset();
    std::lock_guard<std::mutex> guard(lock_);
    queue_.clear();
    injected_ = 0;
}

HRESULT SerialPort::apply(const LineSettings& settings) {
    if (!isOpen())
        return S_OK;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!::GetCommState(port_.get(), &dcb))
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
    if (!::SetCommState(port_.get(), &dcb))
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
        if (!::ReadFile(port_.get(), chunk, sizeof(chunk), &got, &io)) {
            if (::GetLastError() != ERROR_IO_PENDING) {
                // A port that fails reads (gone, or a driver error) is
                // waited on only for the stop.
                if (::WaitForSingleObject(stop_.get(), kReadSliceMs) == WAIT_OBJECT_0)
                    return;
                continue;
            }
            pending = true;
        }
        if (pending) {
            HANDLE waits[] = {stop_.get(), done.get()};
            if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
                ::CancelIo(port_.get());
                ::GetOverlappedResult(port_.get(), &io, &got, TRUE);
                return;
            }
            // A read that timed out ends with no bytes, as a success on
            // Windows or with ERROR_TIMEOUT under Wine: both are no data.
            if (!::GetOverlappedResult(port_.get(), &io, &got, FALSE))
                got = 0;
        }
        if (got > 0) {
            {
                std::lock_guard<std::mutex> guard(lock_);
                queue_.insert(queue_.end(), chunk, chunk + got);
            }
            arrived_.notify_all();
            if (received_)
                received_();
        }
        if (::WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0)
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
    if (!::WriteFile(port_.get(), bytes, static_cast<DWORD>(count), &sent, &io)) {
        if (::GetLastError() != ERROR_IO_PENDING)
            return -1;
        if (!::GetOverlappedResult(port_.get(), &io, &sent, TRUE))
            return -1;
    }
    return static_cast<long>(sent);
}

int SerialPort::readByte() {
    std::lock_guard<std::mutex> guard(lock_);
    if (queue_.empty())
        return -1;
    const int value = queue_.front();
    queue_.pop_front();
    return value;
}

long SerialPort::read(std::uint8_t* bytes, long count) {
    std::lock_guard<std::mutex> guard(lock_);
    long n = 0;
    while (n < count && !queue_.empty()) {
        bytes[n++] = queue_.front();
        queue_.pop_front();
    }
    return n;
}

long SerialPort::readWaiting(std::uint8_t* bytes, long count, DWORD timeoutMs) {
    {
        std::unique_lock<std::mutex> guard(lock_);
        arrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                          [&] { return static_cast<long>(queue_.size()) >= count; });
    }
    return read(bytes, count);
}

long SerialPort::receiveWaiting() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<long>(queue_.size());
}

long SerialPort::transmitWaiting() const noexcept {
    if (!isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(port_.get(), &errors, &status))
        return 0;
    return static_cast<long>(status.cbOutQue);
}

HRESULT SerialPort::purgeTransmit() noexcept {
    if (isOpen() && !::PurgeComm(port_.get(), PURGE_TXCLEAR | PURGE_TXABORT))
        return lastError();
    return S_OK;
}

HRESULT SerialPort::purgeReceive() {
    if (isOpen() && !::PurgeComm(port_.get(), PURGE_RXCLEAR))
        return lastError();
    std::lock_guard<std::mutex> guard(lock_);
    queue_.clear();
    return S_OK;
}

long SerialPort::lineStatus() noexcept {
    long bits = 0;
    if (isOpen()) {
        DWORD errors = 0;
        COMSTAT status{};
        if (::ClearCommError(port_.get(), &errors, &status))
            bits = static_cast<long>(errors & (CE_OVERRUN | CE_RXPARITY | CE_FRAME | CE_BREAK));
    }
    std::lock_guard<std::mutex> guard(lock_);
    return bits | injected_;
}

void SerialPort::acknowledge() noexcept {
    if (isOpen()) {
        DWORD errors = 0;
        ::ClearCommError(port_.get(), &errors, nullptr);
    }
    std::lock_guard<std::mutex> guard(lock_);
    injected_ = 0;
}

void SerialPort::injectLineStatus(long bits) noexcept {
    std::lock_guard<std::mutex> guard(lock_);
    injected_ |= bits;
}

} // namespace kvportctl
