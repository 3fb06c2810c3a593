// The tester's side of the Pax1 exchange on the Pax1 peer: it answers the
// host's requests (live-data start and stop, the cartridge and file
// identifier reads, snapshots, memory reads of the trouble-code table, texts,
// auto mode) and streams live frames after a start. Tests set what it answers
// and can silence it. On a serial line it runs at its own rate: the tests'
// line passes bytes only between ends at one rate.
#pragma once

#include "Pax1Peer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace testersim {

struct Pax1TesterSetup {
    std::uint8_t cartridge = 0x01; // 0xC1: not supported
    std::uint8_t fileId = 0x1A;
    std::uint8_t liveId = 0xE1;
    Bytes livePayload = {100, 0xFF, 0x38, 0x0E, 0x11, 3, 0x10, 0x0C, 7, 0xFF, 9};
    std::chrono::microseconds liveInterval{100000};
    std::uint8_t snapshotStatus = 0xA0; // stored, in the right mode
    std::int16_t firstSample = -2;
    std::int16_t lastSample = 2;
    std::uint16_t intervalA = 10; // interval 100 * A / B ms
    std::uint16_t intervalB = 1;
    std::vector<std::uint8_t> autoStages = {1, 3, 2, 4}; // the polls' answers; the last repeats
    std::uint8_t dtcFormat = 0x02;
    std::uint16_t dtcAddress = 0x10C4;
    Bytes dtcTable = {0}; // the count byte, then the records
    // Answers to text requests by their three-byte key (others: "$" + letters + "@").
    std::map<std::array<std::uint8_t, 3>, Bytes> texts;
    // Whole replies given instead of the tester's own, by request.
    std::map<Bytes, Bytes> answers;
    // Serial line: the rate the tester starts at, and the one it moves to
    // once its answer to the auto-mode start is out (0: stays).
    long serialBaud = 9600;
    long autoModeBaud = 0;
};

// The G7 gas analyzer: the same message layout with its own file identifier
// and gas values in its frames; it keeps no trouble-code table and has no auto mode.
Pax1TesterSetup gasAnalyzerSetup();
// The time a line at `baud` (8N1) takes to carry one live frame of the setup.
std::chrono::microseconds frameTimeAt(const Pax1TesterSetup& setup, long baud);

class Pax1Tester {
public:
    using Setup = Pax1TesterSetup;

    explicit Pax1Tester(Setup setup = {});
    ~Pax1Tester();
    Pax1Tester(const Pax1Tester&) = delete;
    Pax1Tester& operator=(const Pax1Tester&) = delete;

    // On loopback TCP, or on COM<comPort> of the prefix at the setup's rate.
    bool start();
    bool startSerial(int comPort);
    unsigned short port() const { return m_peer.port(); }
    Pax1Peer& peer() { return m_peer; }

    // A silent tester receives but answers nothing; a mute stream sends no frames.
    void setSilent(bool silent) { m_silent = silent; }
    void setStreamMuted(bool muted) { m_muted = muted; }
    bool streaming() const { return m_streaming; }
    long framesSent() const { return m_framesSent; }
    // Text requests (E2 59 with a three-byte key) received so far.
    long textRequests() const { return m_textRequests; }
    // A frame sent just before the next reply, as a stray frame during the host's wait.
    void sendBeforeNextReply(Bytes stray);

private:
    void answerLoop();
    void streamLoop();
    void answer(const Bytes& request);
    bool reply(const Bytes& message);
    void moveLineRate(long baud);
    void startThreads();

    Setup m_setup;
    Pax1Peer m_peer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_muted{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<long> m_framesSent{0};
    std::atomic<long> m_textRequests{0};
    std::thread m_answerer;
    std::thread m_streamer;
    std::size_t m_autoPolls = 0;
    std::mutex m_strayLock;
    std::vector<Bytes> m_strays;
};

} // namespace testersim
