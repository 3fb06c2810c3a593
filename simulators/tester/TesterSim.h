// A tester on a loopback TCP port or on a COM port (the far end of a pty
// pair whose near end the link opens), for tests of the tester link: it speaks
// the link frame, plays a small per-test script, and logs every byte it
// receives and sends with a time stamp.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include "PacketScript.h"
#include "kvcom/UniqueHandle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testersim {

using Bytes = std::vector<std::uint8_t>;

// How the tester answers.
struct Script {
    // Sabm: the tester starts the link itself instead of answering.
    enum class OnSabm { Ua, Silent, Dm, Sabm };
    OnSabm onSabm = OnSabm::Ua;
    // Information frames answered with an FRMR before the tester takes them,
    // once it has taken the first `takeInfoFrames`.
    int rejectInfoFrames = 0;
    int takeInfoFrames = 0;
    // Listens but lets no connection complete.
    bool neverAccept = false;
    // Packet layer: information frames asking for an acknowledgement get one,
    // after the first `unansweredPackets` of them.
    bool ackPackets = false;
    int unansweredPackets = 0;
    // Application layer: the messages the tester sends for each whole
    // single-packet message it receives, each as its own packet.
    std::function<std::vector<Bytes>(const Bytes& message)> replies;
    // Every reply packet goes twice with the same id (its ACK was lost).
    bool repeatReplies = false;
    // The whole packet layer (PacketPeer) in place of the single-packet answers.
    PacketScript packets;

    // Line monitor: plain-text commands ended by a carriage return instead of
    // link frames ("V", "I", "BR", "FV", "LB" with its blocks, "C", and the
    // flash monitor's "FLB" with its blocks, each block checked).
    enum class Monitor { None, FennickTester, GasAnalyzer, Unknown };
    Monitor monitor = Monitor::None;
    bool flashMonitorRunning = false;
    // Answers nothing at all.
    bool monitorSilent = false;
    // The block (from 0) answered with a checksum error whatever it holds.
    int refuseBlock = -1;
    // Answers given instead of the personality's, by command line (without the return).
    std::map<std::string, std::string> monitorAnswers;

    // Serial line: the rate the tester's end runs at from the start.
    long serialBaud = 9600;
    // The rate the line moves to once the replies to a message went out (0: stays).
    std::function<long(const Bytes& message)> rateAfterReplies;
    // A default tester: the bytes it answers raw when a probe arrives (none: silent).
    Bytes defaultTesterReply;
};

struct LogEntry {
    double ms;     // since the simulator started
    bool received; // from the link (true) or sent by the tester (false)
    std::uint8_t byte;
};

struct Frame {
    std::uint8_t control = 0;
    Bytes info;
    bool checkOk = false;
    double ms = 0;
};

// The link frame as the tester builds it (flags 0x7E, escapes 0x7D,
// FCS-16 high byte first).
Bytes makeFrame(std::uint8_t control, const Bytes& info, bool swapCheck = false);
std::uint16_t fcs16(const Bytes& bytes);
std::string hex(const Bytes& bytes);

class PacketPeer;

class TesterSim {
public:
    explicit TesterSim(Script script = {});
    ~TesterSim();
    TesterSim(const TesterSim&) = delete;
    TesterSim& operator=(const TesterSim&) = delete;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool start();
    // Serial mode: answers on COM<number> of the prefix instead.
    bool startSerial(int comPort);
    unsigned short port() const { return m_port; }

    // Raw bytes to the connected link.
    bool send(const Bytes& bytes);
    // Closes the connection (the tester hangs up).
    void hangUp();
    // Serial mode: the tester's end moves to another rate.
    void setLineRate(long baud);

    bool waitForConnection(std::chrono::milliseconds timeout);
    // condition may call the simulator's own getters.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    std::vector<LogEntry> log() const;
    Bytes received() const;
    std::vector<Frame> frames() const;
    int connections() const { return m_connections.load(); }
    std::string logText() const;
    void clearLog();

    // Line monitor: the command lines in order, the blocks as they came
    // (data and check bytes), the image loaded from whole correct blocks,
    // and the speed the device runs at.
    std::vector<std::string> monitorCommands() const;
    std::vector<Bytes> monitorBlocks() const;
    Bytes monitorImage() const;
    long monitorBaud() const;
    bool flashMonitorRuns() const;
    // "FLB" commands: the bytes of whole correct blocks by the command's address.
    std::map<std::uint32_t, Bytes> flashWrites() const;

    // The packet layer when the script enables it, else null.
    PacketPeer* packets() const { return m_packets.get(); }

private:
    void acceptLoop();
    void serve(SOCKET s);
    void serialLoop();
    void onReceived(const std::uint8_t* bytes, std::size_t count);
    bool connectedLocked() const;
    void onByte(std::uint8_t b);
    void onFrame(Frame f);
    double now() const;
    bool sendLocked(const Bytes& bytes);
    void onMonitorByte(std::uint8_t b);
    void onMonitorCommand(const std::string& line);
    void onMonitorBlock();
    void answerLocked(const std::string& text);
    void answerLater(const std::string& text, std::chrono::milliseconds delay);
    // Moves the serial end to a new rate (the tester switched its speed).
    void setLineRateLocked(long baud);

    Script m_script;
    std::chrono::steady_clock::time_point m_t0 = std::chrono::steady_clock::now();
    SOCKET m_listen = INVALID_SOCKET;
    SOCKET m_filler = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
    bool m_wsa = false;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    SOCKET m_client = INVALID_SOCKET;
    kvcom::unique_handle m_serial;
    kvcom::unique_handle m_serialStop;
    std::vector<LogEntry> m_log;
    std::vector<Frame> m_frames;
    Bytes m_collecting;
    bool m_escaped = false;
    int m_rejectsLeft = 0;
    int m_takesLeft = 0;
    int m_unansweredLeft = 0;
    std::uint8_t m_nextPacketId = 1;

    std::string m_monitorLine;
    std::vector<std::string> m_monitorCommands;
    std::vector<Bytes> m_monitorBlocks;
    Bytes m_monitorImage;
    Bytes m_blockIn;
    std::size_t m_loadLeft = 0;
    std::uint32_t m_loadAddress = 0;
    // The blocks being taken belong to an "FLB" at this address.
    bool m_flashing = false;
    std::uint32_t m_flashAddress = 0;
    std::map<std::uint32_t, Bytes> m_flashWrites;
    std::size_t m_loadSize = 0;
    long m_baud = 9600;
    bool m_flashRuns = false;
    std::vector<std::thread> m_later;
    std::unique_ptr<PacketPeer> m_packets;
};

} // namespace testersim
