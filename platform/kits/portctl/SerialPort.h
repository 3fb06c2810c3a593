// One serial port over Win32 comm, opened for overlapped I/O. A reader
// thread keeps reading with COMMTIMEOUTS (WaitCommEvent does not wait on
// every port driver, a pty under Wine among them) into a receive queue and
// says when bytes arrived; writes and reads of the queue run on the caller's
// thread. Plain C++ over the handle: the COM face is PortControl.
#pragma once

#include "kvcom/UniqueHandle.h"

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kvportctl {

struct LineSettings {
    short port = 1;
    long baud = 9600;
    short dataBits = 8;
    short stopBits = 0; // 0 one, 1 one and a half, 2 two
    short parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    bool rts = true;
    bool dtr = true;
    bool hardwareFlow = false;
    bool softwareFlow = false;
};

class SerialPort {
public:
    // received runs on the reader thread after bytes were queued.
    explicit SerialPort(std::function<void()> received);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the port exclusively and starts reading; the Win32 failure as
    // an HRESULT (a port in use by another program, one that is not there).
    HRESULT open(const LineSettings& settings);
    void close() noexcept;
    bool isOpen() const noexcept { return static_cast<bool>(m_port); }
    HANDLE handle() const noexcept { return m_port.get(); }
    // The line format of an open port; S_OK while closed.
    HRESULT apply(const LineSettings& settings);

    // Bytes sent, or -1 when the port refused them.
    long write(const std::uint8_t* bytes, long count) noexcept;
    // The next received byte, or -1.
    int readByte();
    long read(std::uint8_t* bytes, long count);
    long readWaiting(std::uint8_t* bytes, long count, DWORD timeoutMs);
    long receiveWaiting() const;
    long transmitWaiting() const noexcept;

    HRESULT purgeTransmit() noexcept;
    HRESULT purgeReceive();

    // Line-status bits seen and not yet acknowledged.
    long lineStatus() noexcept;
    void acknowledge() noexcept;
    void injectLineStatus(long bits) noexcept;

private:
    void readLoop() noexcept;

    std::function<void()> m_received;
    kvcom::unique_handle m_port;
    // Named for the port while it is open: a second user of the port in this
    // machine's session is refused even where the port driver shares it.
    kvcom::unique_handle m_claim;
    kvcom::unique_handle m_stop;
    std::thread m_reader;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<std::uint8_t> m_queue;
    long m_injected = 0;
};

} // namespace kvportctl
