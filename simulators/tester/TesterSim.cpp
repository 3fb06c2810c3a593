#include "TesterSim.h"

#include <cstdio>
#include <cstdlib>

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
    : script_(script), rejectsLeft_(script.rejectInfoFrames),
      unansweredLeft_(script.unansweredPackets), flashRuns_(script.flashMonitorRunning) {}

TesterSim::~TesterSim() {
    quit_.store(true);
    if (listen_ != INVALID_SOCKET)
        closesocket(listen_);
    hangUp();
    if (serialStop_)
        SetEvent(serialStop_.get());
    if (thread_.joinable())
        thread_.join();
    for (std::thread& t : later_)
        t.join();
    if (filler_ != INVALID_SOCKET)
        closesocket(filler_);
    if (wsa_)
        WSACleanup();
}

double TesterSim::now() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0_)
        .count();
}

bool TesterSim::start() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    wsa_ = true;
    listen_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listen_ == INVALID_SOCKET)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return false;
    int len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (script_.neverAccept) {
        // A backlog already full: further connection attempts get no answer.
        if (listen(listen_, 0) != 0)
            return false;
        filler_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (filler_ == INVALID_SOCKET ||
            connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return false;
        return true;
    }
    if (listen(listen_, 4) != 0)
        return false;
    thread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void TesterSim::acceptLoop() {
    while (!quit_.load()) {
        SOCKET s = accept(listen_, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        // A tester answers each packet at once, as the serial line would.
        BOOL noDelay = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
                   sizeof noDelay);
        {
            std::lock_guard<std::mutex> g(lock_);
            client_ = s;
            collecting_.clear();
            escaped_ = false;
        }
        connections_.fetch_add(1);
        changed_.notify_all();
        serve(s);
        {
            std::lock_guard<std::mutex> g(lock_);
            if (client_ == s) {
                closesocket(s);
                client_ = INVALID_SOCKET;
            }
        }
        changed_.notify_all();
    }
}

void TesterSim::serve(SOCKET s) {
    std::uint8_t buf[512];
    while (!quit_.load()) {
        const int n = recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
        if (n <= 0)
            return;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (client_ != s)
                return;
        }
        onReceived(buf, static_cast<std::size_t>(n));
    }
}

void TesterSim::onReceived(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard<std::mutex> g(lock_);
    for (std::size_t i = 0; i < count; ++i) {
        log_.push_back({now(), true, bytes[i]});
        onByte(bytes[i]);
    }
    changed_.notify_all();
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
    dcb.BaudRate = CBR_9600;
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
    serialStop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!serialStop_)
        return false;
    serial_ = std::move(serial);
    connections_.fetch_add(1);
    thread_ = std::thread([this] { serialLoop(); });
    return true;
}

void TesterSim::serialLoop() {
    const kvcom::unique_handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return;
    std::uint8_t buf[512];
    while (!quit_.load()) {
        OVERLAPPED ov{};
        ov.hEvent = done.get();
        ResetEvent(done.get());
        DWORD n = 0;
        if (!ReadFile(serial_.get(), buf, sizeof buf, &n, &ov)) {
            if (GetLastError() == ERROR_TIMEOUT)
                continue;
            if (GetLastError() != ERROR_IO_PENDING)
                break;
            HANDLE waits[] = {done.get(), serialStop_.get()};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                CancelIo(serial_.get());
                GetOverlappedResult(serial_.get(), &ov, &n, TRUE);
                break;
            }
            // A slice with nothing in it ends as a time-out under Wine.
            if (!GetOverlappedResult(serial_.get(), &ov, &n, FALSE)) {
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
    return client_ != INVALID_SOCKET || static_cast<bool>(serial_);
}

void TesterSim::onByte(std::uint8_t b) {
    if (script_.monitor != Script::Monitor::None) {
        onMonitorByte(b);
        return;
    }
    if (b == 0x7E) {
        if (collecting_.size() >= 3) {
            Frame f;
            f.ms = now();
            const std::size_t n = collecting_.size();
            Bytes body(collecting_.begin(), collecting_.end() - 2);
            const std::uint16_t got =
                static_cast<std::uint16_t>((collecting_[n - 2] << 8) | collecting_[n - 1]);
            f.checkOk = fcs16(body) == got;
            f.control = body[0];
            f.info.assign(body.begin() + 1, body.end());
            onFrame(std::move(f));
        }
        collecting_.clear();
        escaped_ = false;
        return;
    }
    if (b == 0x7D) {
        escaped_ = true;
        return;
    }
    collecting_.push_back(escaped_ ? static_cast<std::uint8_t>(b ^ 0x20) : b);
    escaped_ = false;
}

void TesterSim::onFrame(Frame f) {
    const bool ok = f.checkOk;
    const std::uint8_t c = f.control;
    frames_.push_back(std::move(f));
    if (!ok)
        return;
    if ((c & ~0x10) == 0x2F) {
        if (script_.onSabm == Script::OnSabm::Ua)
            sendLocked(makeFrame(0x63, {}));
        else if (script_.onSabm == Script::OnSabm::Dm)
            sendLocked(makeFrame(0x0F, {}));
        else if (script_.onSabm == Script::OnSabm::Sabm)
            sendLocked(makeFrame(0x2F, {}));
    } else if ((c & 1) == 0 && rejectsLeft_ > 0) {
        --rejectsLeft_;
        sendLocked(makeFrame(0x87, {}));
    } else if ((c & 1) == 0 && script_.ackPackets) {
        Bytes got = frames_.back().info;
        // An ACK carrying a packet (flags 0x12): the packet follows the ACK's header.
        if (got.size() >= 8 && (got[1] & 0x02) && (got[1] & 0x10))
            got.erase(got.begin(), got.begin() + 4);
        // A packet: id, flags, sub-packet number, count; 0x04 asks for an ACK.
        if (got.size() >= 4 && (got[1] & 0x04)) {
            if (unansweredLeft_ > 0)
                --unansweredLeft_;
            else
                sendLocked(makeFrame(0x00, {got[0], 0x02, 1, 1}));
        }
        if (got.size() > 4 && (got[1] & 0x01) && got[3] == 1 && script_.replies) {
            const Bytes message(got.begin() + 4, got.end());
            for (const Bytes& reply : script_.replies(message)) {
                Bytes p{nextPacketId_++, 0x05, 1, 1};
                p.insert(p.end(), reply.begin(), reply.end());
                sendLocked(makeFrame(0x00, p));
                if (script_.repeatReplies)
                    sendLocked(makeFrame(0x00, p));
            }
        }
    }
}

bool TesterSim::sendLocked(const Bytes& bytes) {
    if (!connectedLocked())
        return false;
    for (std::uint8_t b : bytes)
        log_.push_back({now(), false, b});
    if (serial_) {
        const kvcom::unique_handle written(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!written)
            return false;
        OVERLAPPED ov{};
        ov.hEvent = written.get();
        DWORD n = 0;
        BOOL ok = WriteFile(serial_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, &ov);
        if (!ok && GetLastError() == ERROR_IO_PENDING)
            ok = GetOverlappedResult(serial_.get(), &ov, &n, TRUE);
        return ok && n == bytes.size();
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = ::send(client_, reinterpret_cast<const char*>(bytes.data() + sent),
                             static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool TesterSim::send(const Bytes& bytes) {
    std::lock_guard<std::mutex> g(lock_);
    return sendLocked(bytes);
}

void TesterSim::hangUp() {
    std::lock_guard<std::mutex> g(lock_);
    if (client_ != INVALID_SOCKET) {
        shutdown(client_, SD_BOTH);
        closesocket(client_);
        client_ = INVALID_SOCKET;
    }
}

bool TesterSim::waitForConnection(std::chrono::milliseconds timeout) {
    return waitFor(
        [this] {
            std::lock_guard<std::mutex> g(lock_);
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
        std::unique_lock<std::mutex> g(lock_);
        changed_.wait_for(g, std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<LogEntry> TesterSim::log() const {
    std::lock_guard<std::mutex> g(lock_);
    return log_;
}

Bytes TesterSim::received() const {
    std::lock_guard<std::mutex> g(lock_);
    Bytes out;
    for (const LogEntry& e : log_)
        if (e.received)
            out.push_back(e.byte);
    return out;
}

std::vector<Frame> TesterSim::frames() const {
    std::lock_guard<std::mutex> g(lock_);
    return frames_;
}

void TesterSim::clearLog() {
    std::lock_guard<std::mutex> g(lock_);
    log_.clear();
    frames_.clear();
}

// --- line monitor ----------------------------------------------------------

void TesterSim::onMonitorByte(std::uint8_t b) {
    if (loadLeft_ > 0) {
        blockIn_.push_back(b);
        if (blockIn_.size() == 130)
            onMonitorBlock();
        return;
    }
    if (b == '\n')
        return;
    if (b != '\r') {
        monitorLine_.push_back(static_cast<char>(b));
        return;
    }
    std::string line;
    line.swap(monitorLine_);
    monitorCommands_.push_back(line);
    onMonitorCommand(line);
}

void TesterSim::onMonitorCommand(const std::string& line) {
    if (script_.monitorSilent)
        return;
    const auto given = script_.monitorAnswers.find(line);
    if (given != script_.monitorAnswers.end()) {
        answerLocked(given->second);
        return;
    }
    const std::string illegal = "\r\n* ILLEGAL COMMAND *\r\n>";
    unsigned long a = 0, n = 0;
    char rest[16] = {};
    if (line == "V") {
        answerLocked(flashRuns_ ? "\r\nFLASH MONITOR 1.3\r\n>" : "\r\nMONITOR 2.1\r\n>");
    } else if (line == "I") {
        switch (script_.monitor) {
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
        baud_ = std::strtol(line.c_str() + 3, nullptr, 10);
    } else if (line == "FV") {
        answerLocked(flashRuns_ ? "\r\nFV 1.3\r\n>" : illegal);
    } else if (std::sscanf(line.c_str(), "LB %lx %lx", &a, &n) == 2) {
        if (n == 0 || n % 128 != 0) {
            answerLocked("\r\n* PARAMETER ERROR *\r\n>");
            return;
        }
        loadAddress_ = static_cast<std::uint32_t>(a);
        loadSize_ = n;
        loadLeft_ = n / 128;
        monitorImage_.clear();
        blockIn_.clear();
        answerLocked("!");
    } else if (std::sscanf(line.c_str(), "C %lx %15s", &a, rest) == 2) {
        if (a != loadAddress_ || monitorImage_.size() != loadSize_ || loadSize_ == 0) {
            answerLocked("\r\n* PARAMETER ERROR *\r\n>");
            return;
        }
        // The loaded program starts at the first speed and greets when it runs.
        flashRuns_ = true;
        baud_ = 9600;
        answerLater("\r\nFLASH MONITOR 1.3\r\n>", std::chrono::milliseconds(100));
    } else {
        answerLocked(illegal);
    }
}

void TesterSim::onMonitorBlock() {
    Bytes block;
    block.swap(blockIn_);
    const int index = static_cast<int>(monitorBlocks_.size());
    monitorBlocks_.push_back(block);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < block.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + ((block[i] << 8) | block[i + 1]));
    if (sum != 0 || index == script_.refuseBlock) {
        loadLeft_ = 0;
        answerLocked("\r\n* CHECKSUM ERROR *\r\n>");
        return;
    }
    monitorImage_.insert(monitorImage_.end(), block.begin(), block.end() - 2);
    --loadLeft_;
    answerLocked(loadLeft_ == 0 ? ">" : "!");
}

void TesterSim::answerLocked(const std::string& text) {
    sendLocked(Bytes(text.begin(), text.end()));
}

void TesterSim::answerLater(const std::string& text, std::chrono::milliseconds delay) {
    later_.emplace_back([this, text, delay] {
        std::this_thread::sleep_for(delay);
        if (quit_.load())
            return;
        std::lock_guard<std::mutex> g(lock_);
        answerLocked(text);
    });
}

std::vector<std::string> TesterSim::monitorCommands() const {
    std::lock_guard<std::mutex> g(lock_);
    return monitorCommands_;
}

std::vector<Bytes> TesterSim::monitorBlocks() const {
    std::lock_guard<std::mutex> g(lock_);
    return monitorBlocks_;
}

Bytes TesterSim::monitorImage() const {
    std::lock_guard<std::mutex> g(lock_);
    return monitorImage_;
}

long TesterSim::monitorBaud() const {
    std::lock_guard<std::mutex> g(lock_);
    return baud_;
}

bool TesterSim::flashMonitorRuns() const {
    std::lock_guard<std::mutex> g(lock_);
    return flashRuns_;
}

std::string TesterSim::logText() const {
    std::lock_guard<std::mutex> g(lock_);
    std::string s;
    char line[48];
    for (const LogEntry& e : log_) {
        std::snprintf(line, sizeof line, "%10.3f %s %02X\n", e.ms, e.received ? "rx" : "tx",
                      e.byte);
        s += line;
    }
    return s;
}

} // namespace testersim
