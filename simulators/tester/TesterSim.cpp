#include "TesterSim.h"

#include "DefaultTesterProbe.h"
#include "LoopbackListener.h"

#include "PacketPeer.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace testersim {

std::uint16_t fcs16(const Bytes& bytes) {
    // Bit by bit, LSB first, polynomial x^16 + x^12 + x^5 + 1 reflected.
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return static_cast<std::uint16_t>(crc ^ 0xFFFF);
}

Bytes makeFrame(std::uint8_t control, const Bytes& info, bool swapCheck) {
    Bytes body{control};
    body.insert(body.end(), info.begin(), info.end());
    const std::uint16_t f = fcs16(body);
    std::uint8_t hi = static_cast<std::uint8_t>(f >> 8), lo = static_cast<std::uint8_t>(f);
    if (swapCheck)
        std::swap(hi, lo);
    body.push_back(hi);
    body.push_back(lo);
    Bytes out{0x7E};
    for (std::uint8_t b : body) {
        if (b == 0x7E || b == 0x7D) {
            out.push_back(0x7D);
            out.push_back(static_cast<std::uint8_t>(b ^ 0x20));
        } else {
            out.push_back(b);
        }
    }
    out.push_back(0x7E);
    return out;
}

std::string hex(const Bytes& bytes) {
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        s += buf;
    }
    return s;
}

TesterSim::TesterSim(Script script)
    : m_script(script), m_rejectsLeft(script.rejectInfoFrames), m_takesLeft(script.takeInfoFrames),
      m_unansweredLeft(script.unansweredPackets), m_flashRuns(script.flashMonitorRunning) {
    if (m_script.packets.enabled)
        m_packets = std::make_unique<PacketPeer>(
            m_script.packets, m_script.replies, [this](const Bytes& packet, bool corrupt) {
                Bytes frame = makeFrame(0x00, packet);
                if (corrupt)
                    // One bit of an unescaped byte: the check no longer matches.
                    for (std::size_t i = 2; i + 1 < frame.size(); ++i)
                        if (frame[i - 1] != 0x7D && (frame[i] | 1) != 0x7D &&
                            (frame[i] | 1) != 0x7F) {
                            frame[i] ^= 0x01;
                            break;
                        }
                return send(frame);
            });
}

TesterSim::~TesterSim() {
    m_packets.reset();
    m_quit.store(true);
    if (m_listen != INVALID_SOCKET)
        closesocket(m_listen);
    hangUp();
    if (m_serialStop)
        SetEvent(m_serialStop.get());
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread& t : m_later)
        t.join();
    if (m_filler != INVALID_SOCKET)
        closesocket(m_filler);
    if (m_wsa)
        WSACleanup();
}

double TesterSim::now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_t0)
        .count();
}

bool TesterSim::start() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    m_wsa = true;
    LoopbackListener listener;
    const bool listening = listener.open(INADDR_LOOPBACK, 0, m_script.neverAccept);
    m_listen = std::exchange(listener.socket, INVALID_SOCKET);
    m_filler = std::exchange(listener.filler, INVALID_SOCKET);
    m_port = listener.port;
    if (!listening || m_script.neverAccept)
        return listening;
    m_thread = std::thread([this] { acceptLoop(); });
    return true;
}

void TesterSim::acceptLoop() {
    while (!m_quit.load()) {
        SOCKET s = accept(m_listen, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        // A tester answers each packet at once, as the serial line would.
        BOOL noDelay = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                   sizeof noDelay);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_client = s;
            m_collecting.clear();
            m_escaped = false;
        }
        m_connections.fetch_add(1);
        m_changed.notify_all();
        serve(s);
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_client == s) {
                closesocket(s);
                m_client = INVALID_SOCKET;
            }
        }
        m_changed.notify_all();
    }
}

void TesterSim::serve(SOCKET s) {
    std::uint8_t buf[512];
    while (!m_quit.load()) {
        const int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
        if (n <= 0)
            return;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_client != s)
                return;
        }
        onReceived(buf, static_cast<std::size_t>(n));
    }
}

void TesterSim::onReceived(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> g(m_lock);
    for (std::size_t i = 0; i < count; ++i) {
        m_log.push_back({now(), true, bytes[i]});
        onByte(bytes[i]);
    }
    answerProbeLocked(m_script, m_log, [this](const Bytes& b) { return sendLocked(b); });
    m_changed.notify_all();
}

bool TesterSim::startSerial(int comPort) {
    const std::wstring name = L"\\\\.\\COM" + std::to_wstring(comPort);
    // Kept only once the line is set up: a half-set line is not a connection.
    kvcom::unique_handle serial(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!serial)
        return false;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(serial.get(), &dcb))
        return false;
    dcb.BaudRate = static_cast<DWORD>(m_script.serialBaud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    if (!SetCommState(serial.get(), &dcb))
        return false;
    // Reads return what came within a short slice (WaitCommEvent does not
    // wait on a pty under Wine), so the thread also sees the stop soon.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = 10;
    t.ReadTotalTimeoutConstant = 50;
    t.WriteTotalTimeoutConstant = 5000;
    if (!SetCommTimeouts(serial.get(), &t))
        return false;
    // Whatever an earlier user of the line left behind is not for this test.
    PurgeComm(serial.get(), PURGE_RXCLEAR | PURGE_TXCLEAR);
    m_serialStop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_serialStop)
        return false;
    m_serial = std::move(serial);
    m_connections.fetch_add(1);
    m_thread = std::thread([this] { serialLoop(); });
    return true;
}

void TesterSim::serialLoop() {
    const kvcom::unique_handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return;
    std::uint8_t buf[512];
    while (!m_quit.load()) {
        OVERLAPPED ov{};
        ov.hEvent = done.get();
        ResetEvent(done.get());
        DWORD n = 0;
        if (!ReadFile(m_serial.get(), buf, sizeof buf, &n, &ov)) {
            if (GetLastError() == ERROR_TIMEOUT)
                continue;
            if (GetLastError() != ERROR_IO_PENDING)
                break;
            HANDLE waits[] = {done.get(), m_serialStop.get()};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIo(m_serial.get());
                GetOverlappedResult(m_serial.get(), &ov, &n, TRUE);
                break;
            }
            // A slice with nothing in it ends as a time-out under Wine.
            if (!GetOverlappedResult(m_serial.get(), &ov, &n, FALSE)) {
                if (GetLastError() != ERROR_TIMEOUT)
                    break;
                n = 0;
            }
        }
        if (n > 0)
            onReceived(buf, n);
    }
}

bool TesterSim::connectedLocked() const {
    return m_client != INVALID_SOCKET || static_cast<bool>(m_serial);
}

void TesterSim::onByte(std::uint8_t b) {
    if (m_script.monitor != Script::Monitor::None) {
        onMonitorByte(b);
        return;
    }
    if (b == 0x7E) {
        if (m_collecting.size() >= 3) {
            Frame f;
            f.ms = now();
            const std::size_t n = m_collecting.size();
            Bytes body(m_collecting.begin(), m_collecting.end() - 2);
            const std::uint16_t got =
                static_cast<std::uint16_t>((m_collecting[n - 2] << 8) | m_collecting[n - 1]);
            f.checkOk = fcs16(body) == got;
            f.control = body[0];
            f.info.assign(body.begin() + 1, body.end());
            onFrame(std::move(f));
        }
        m_collecting.clear();
        m_escaped = false;
        return;
    }
    if (b == 0x7D) {
        m_escaped = true;
        return;
    }
    m_collecting.push_back(m_escaped ? static_cast<std::uint8_t>(b ^ 0x20) : b);
    m_escaped = false;
}

void TesterSim::onFrame(Frame f) {
    const bool ok = f.checkOk;
    const std::uint8_t c = f.control;
    m_frames.push_back(std::move(f));
    if (!ok)
        return;
    const bool taken = (c & 1) == 0 && m_takesLeft > 0;
    if (taken)
        --m_takesLeft;
    if ((c & ~0x10) == 0x87 && m_packets) {
        m_packets->onReject();
        return;
    }
    if ((c & ~0x10) == 0x2F) {
        if (m_script.onSabm == Script::OnSabm::Ua) {
            sendLocked(makeFrame(0x63, {}));
            // The link is up: the tester's own packets may go now.
            if (m_packets)
                m_packets->connected();
        } else if (m_script.onSabm == Script::OnSabm::Dm)
            sendLocked(makeFrame(0x0F, {}));
        else if (m_script.onSabm == Script::OnSabm::Sabm)
            sendLocked(makeFrame(0x2F, {}));
    } else if ((c & 1) == 0 && !taken && m_rejectsLeft > 0) {
        --m_rejectsLeft;
        sendLocked(makeFrame(0x87, {}));
    } else if ((c & 1) == 0 && m_packets) {
        m_packets->onPacket(m_frames.back().info);
    } else if ((c & 1) == 0 && m_script.ackPackets) {
        Bytes got = m_frames.back().info;
        // An ACK carrying a packet (flags 0x12): the packet follows the ACK's header.
        if (got.size() >= 8 && (got[1] & 0x02) && (got[1] & 0x10))
            got.erase(got.begin(), got.begin() + 4);
        // A packet: id, flags, sub-packet number, count; 0x04 asks for an ACK.
        if (got.size() >= 4 && (got[1] & 0x04)) {
            if (m_unansweredLeft > 0)
                --m_unansweredLeft;
            else
                sendLocked(makeFrame(0x00, {got[0], 0x02, 1, 1}));
        }
        if (got.size() > 4 && (got[1] & 0x01) && got[3] == 1 && m_script.replies) {
            const Bytes message(got.begin() + 4, got.end());
            for (const Bytes& reply : m_script.replies(message)) {
                Bytes p{m_nextPacketId++, 0x05, 1, 1};
                p.insert(p.end(), reply.begin(), reply.end());
                sendLocked(makeFrame(0x00, p));
                if (m_script.repeatReplies)
                    sendLocked(makeFrame(0x00, p));
            }
            if (m_script.rateAfterReplies)
                setLineRateLocked(m_script.rateAfterReplies(message));
        }
    }
}

bool TesterSim::sendLocked(const Bytes& bytes) {
    if (!connectedLocked())
        return false;
    for (std::uint8_t b : bytes)
        m_log.push_back({now(), false, b});
    if (m_serial) {
        const kvcom::unique_handle written(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!written)
            return false;
        OVERLAPPED ov{};
        ov.hEvent = written.get();
        DWORD n = 0;
        BOOL ok =
            WriteFile(m_serial.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, &ov);
        if (!ok && GetLastError() == ERROR_IO_PENDING)
            ok = GetOverlappedResult(m_serial.get(), &ov, &n, TRUE);
        return ok && n == bytes.size();
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(m_client, reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool TesterSim::send(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(m_lock);
    return sendLocked(bytes);
}

void TesterSim::hangUp() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_client != INVALID_SOCKET) {
        shutdown(m_client, SD_BOTH);
        closesocket(m_client);
        m_client = INVALID_SOCKET;
    }
}

bool TesterSim::waitForConnection(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(m_lock);
            return connectedLocked();
        },
        timeout);
}

bool TesterSim::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // The condition takes the simulator's lock itself, so it is asked without it.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        std::unique_lock<std::mutex> g(m_lock);
        m_changed.wait_for(g, std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<LogEntry> TesterSim::log() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_log;
}

Bytes TesterSim::received() const {
    std::lock_guard<std::mutex> g(m_lock);
    Bytes out;
    for (const LogEntry& e : m_log)
        if (e.received)
            out.push_back(e.byte);
    return out;
}

std::vector<Frame> TesterSim::frames() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_frames;
}

void TesterSim::clearLog() {
    std::lock_guard<std::mutex> g(m_lock);
    m_log.clear();
    m_frames.clear();
}

// --- line monitor ----------------------------------------------------------

void TesterSim::onMonitorByte(std::uint8_t b) {
    if (m_loadLeft > 0) {
        m_blockIn.push_back(b);
        if (m_blockIn.size() == 130)
            onMonitorBlock();
        return;
    }
    if (b == '\n')
        return;
    if (b != '\r') {
        m_monitorLine.push_back(static_cast<char>(b));
        return;
    }
    std::string line;
    line.swap(m_monitorLine);
    m_monitorCommands.push_back(line);
    onMonitorCommand(line);
}

void TesterSim::onMonitorCommand(const std::string& line) {
    if (m_script.monitorSilent)
        return;
    const auto given = m_script.monitorAnswers.find(line);
    if (given != m_script.monitorAnswers.end()) {
        answerLocked(given->second);
        return;
    }
    const std::string illegal = "\r\n* ILLEGAL COMMAND *\r\n>";
    unsigned long a = 0, n = 0;
    char rest[16] = {};
    if (line == "V") {
        answerLocked(m_flashRuns ? "\r\nFLASH MONITOR 1.3\r\n>" : "\r\nMONITOR 2.1\r\n>");
    } else if (line == "I") {
        switch (m_script.monitor) {
        case Script::Monitor::FennickTester:
            answerLocked(illegal);
            break;
        case Script::Monitor::GasAnalyzer:
            answerLocked("\r\nANALYZER 5GWD-03\r\n>");
            break;
        default:
            answerLocked("\r\nMODEM READY\r\n>");
            break;
        }
    } else if (line.rfind("BR ", 0) == 0) {
        // The device answers at its new speed, which the host does not read yet.
        m_baud = std::strtol(line.c_str() + 3, nullptr, 10);
        setLineRateLocked(m_baud);
    } else if (line == "FV") {
        answerLocked(m_flashRuns ? "\r\nFV 1.3\r\n>" : illegal);
    } else if (std::sscanf(line.c_str(), "FLB %lx %lx", &a, &n) == 2) {
        // A count of 0 is the head-only image's first command: no blocks follow.
        if (n % 128 != 0) {
            answerLocked("\r\n* PARAMETER ERROR *\r\n>");
            return;
        }
        m_flashing = true;
        m_flashAddress = static_cast<std::uint32_t>(a);
        m_flashWrites[m_flashAddress].clear();
        m_loadLeft = n / 128;
        m_blockIn.clear();
        answerLocked("!");
    } else if (std::sscanf(line.c_str(), "LB %lx %lx", &a, &n) == 2) {
        m_flashing = false;
        if (n == 0 || n % 128 != 0) {
            answerLocked("\r\n* PARAMETER ERROR *\r\n>");
            return;
        }
        m_loadAddress = static_cast<std::uint32_t>(a);
        m_loadSize = n;
        m_loadLeft = n / 128;
        m_monitorImage.clear();
        m_blockIn.clear();
        answerLocked("!");
    } else if (std::sscanf(line.c_str(), "C %lx %15s", &a, rest) == 2) {
        if (a != m_loadAddress || m_monitorImage.size() != m_loadSize || m_loadSize == 0) {
            answerLocked("\r\n* PARAMETER ERROR *\r\n>");
            return;
        }
        // The loaded program starts at the first speed and greets when it runs.
        m_flashRuns = true;
        m_baud = 9600;
        setLineRateLocked(m_baud);
        answerLater("\r\nFLASH MONITOR 1.3\r\n>", std::chrono::milliseconds(100));
    } else {
        answerLocked(illegal);
    }
}

void TesterSim::onMonitorBlock() {
    Bytes block;
    block.swap(m_blockIn);
    const int index = static_cast<int>(m_monitorBlocks.size());
    m_monitorBlocks.push_back(block);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < block.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + ((block[i] << 8) | block[i + 1]));
    if (sum != 0 || index == m_script.refuseBlock) {
        m_loadLeft = 0;
        answerLocked("\r\n* CHECKSUM ERROR *\r\n>");
        return;
    }
    if (m_flashing) {
        Bytes& written = m_flashWrites[m_flashAddress];
        written.insert(written.end(), block.begin(), block.end() - 2);
    } else {
        m_monitorImage.insert(m_monitorImage.end(), block.begin(), block.end() - 2);
    }
    --m_loadLeft;
    answerLocked(m_loadLeft == 0 ? ">" : "!");
}

void TesterSim::answerLocked(const std::string& text) {
    sendLocked(Bytes(text.begin(), text.end()));
}

void TesterSim::answerLater(const std::string& text, std::chrono::milliseconds delay) {
    m_later.emplace_back([this, text, delay] {
        std::this_thread::sleep_for(delay);
        if (m_quit.load())
            return;
        std::lock_guard<std::mutex> g(m_lock);
        answerLocked(text);
    });
}

std::map<std::uint32_t, Bytes> TesterSim::flashWrites() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_flashWrites;
}

std::vector<std::string> TesterSim::monitorCommands() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_monitorCommands;
}

std::vector<Bytes> TesterSim::monitorBlocks() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_monitorBlocks;
}

Bytes TesterSim::monitorImage() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_monitorImage;
}

long TesterSim::monitorBaud() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_baud;
}

bool TesterSim::flashMonitorRuns() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_flashRuns;
}

std::string TesterSim::logText() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::string s;
    char line[48];
    for (const LogEntry& e : m_log) {
        std::snprintf(line, sizeof line, "%10.3f %s %02X\n", e.ms, e.received ? "rx" : "tx",
                      e.byte);
        s += line;
    }
    return s;
}

void TesterSim::setLineRate(long baud) {
    std::lock_guard<std::mutex> g(m_lock);
    setLineRateLocked(baud);
}

void TesterSim::setLineRateLocked(long baud) {
    if (!m_serial || baud <= 0)
        return;
    // A device changes its speed once what it sent has left it: bytes still
    // waiting in the line's buffer would otherwise go out at the new speed,
    // which the host, still at the old one, cannot read.
    FlushFileBuffers(m_serial.get());
    for (int waited = 0; waited < 200; ++waited) {
        COMSTAT stat{};
        DWORD errors = 0;
        if (!ClearCommError(m_serial.get(), &errors, &stat) || stat.cbOutQue == 0)
            break;
        Sleep(5);
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (GetCommState(m_serial.get(), &dcb)) {
        dcb.BaudRate = static_cast<DWORD>(baud);
        SetCommState(m_serial.get(), &dcb);
    }
}

} // namespace testersim
