/*
 * Plays the device with two threads over one peer: answerLoop replies to each whole request in
 * turn, and streamLoop sends live frames at a fixed pace. They meet in m_streaming, which the
 * start and stop commands switch, while m_silent holds back both answers and frames. The threads
 * start only once the peer has opened its port.
 */
#include "Pax1Tester.h"

#include <algorithm>

namespace testersim {
namespace {

constexpr std::uint8_t kLiveBit = 0x04;

} // namespace

Pax1TesterSetup gasAnalyzerSetup() {
    Pax1TesterSetup s;
    s.fileId = 0x7;
    s.liveId = 0xE1;
    // HC ppm (16 bits), CO and CO2 in tenths of a percent, O2 in tenths, lambda in thousandths.
    s.livePayload = {0x00, 0x78, 4, 151, 12, 0x03, 0xF2};
    s.dtcFormat = 0xFF; // no trouble-code table: the wrong mode for a code read
    s.autoStages = {0}; // no auto mode
    return s;
}

std::chrono::microseconds frameTimeAt(const Pax1TesterSetup& setup, long baud) {
    // Counts ten bits on the line per byte. A 7-byte payload makes a 10-byte message, so 100 bits,
    // which take 10416 microseconds at 9600 baud.
    const long long bits = 10LL * static_cast<long long>(pax1Message(0, setup.livePayload).size());
    return std::chrono::microseconds(bits * 1000000LL / (baud > 0 ? baud : 1));
}

// m_peer reads m_setup rather than the moved-from parameter, so m_setup has to be declared before
// it.
Pax1Tester::Pax1Tester(Setup setup) : m_setup(std::move(setup)), m_peer(m_setup.serialBaud) {}

Pax1Tester::~Pax1Tester() {
    // answerLoop sees this after at most one 50 ms wait, streamLoop at its next tick. The threads
    // are not joinable if no start succeeded.
    m_stop = true;
    if (m_answerer.joinable())
        m_answerer.join();
    if (m_streamer.joinable())
        m_streamer.join();
}

bool Pax1Tester::start() {
    if (!m_peer.start())
        return false;
    startThreads();
    return true;
}

bool Pax1Tester::startSerial(int comPort) {
    if (!m_peer.startSerial(comPort))
        return false;
    startThreads();
    return true;
}

void Pax1Tester::startThreads() {
    m_answerer = std::thread([this] { answerLoop(); });
    m_streamer = std::thread([this] { streamLoop(); });
}

void Pax1Tester::sendBeforeNextReply(Bytes stray) {
    std::lock_guard<std::mutex> g(m_strayLock);
    m_strays.push_back(std::move(stray));
}

bool Pax1Tester::reply(const Bytes& message) {
    std::vector<Bytes> strays;
    {
        std::lock_guard<std::mutex> g(m_strayLock);
        // Swapped out under the lock and sent without it, so each stray goes out once and
        // sendBeforeNextReply need not wait for the line. Live frames bypass this and leave the
        // strays queued.
        strays.swap(m_strays);
    }
    for (const Bytes& stray : strays)
        m_peer.send(stray);
    return m_peer.send(message);
}

void Pax1Tester::moveLineRate(long baud) {
    // The device changes speed a moment after its answer has left it, as the
    // host needs more than half a second to close and reopen its port.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Called after the reply has been sent, which must still go at the old rate. The pause runs on
    // the answering thread, so requests wait meanwhile.
    m_peer.setLineRate(baud);
}

void Pax1Tester::answerLoop() {
    std::size_t handled = 0;
    while (!m_stop) {
        if (!m_peer.waitForMessages(handled + 1, std::chrono::milliseconds(50)))
            continue;
        const std::vector<Bytes> all = m_peer.messages();
        // handled indexes the full list of messages since the start. Requests that arrive during a
        // silence are counted too, so they are not answered once it ends.
        for (; handled < all.size(); ++handled)
            if (!m_silent)
                answer(all[handled]);
    }
}

void Pax1Tester::answer(const Bytes& request) {
    if (request.size() < 3)
        return;
    // Scripted answers come first and must match the whole request, checksum included. A request
    // that fits no case gets no reply.
    if (const auto given = m_setup.answers.find(request); given != m_setup.answers.end()) {
        reply(given->second);
        return;
    }
    if (request[0] == 0xE0) {
        const std::uint8_t command = request[2];
        if (command == 0x09) {
            reply(pax1Message(0xE0, {command, kLiveBit}));
            // Set after the reply, so the first live frame follows it. The stop command below
            // clears the flag before replying, so only a frame already under way can still come
            // after that reply.
            m_streaming = true;
        } else if (command == 0x0A) {
            m_streaming = false;
            reply(pax1Message(0xE0, {command, 0x00}));
        } else if (command == 0x0F) {
            // Sent high byte first: sample 300 goes as 0x01, 0x2C.
            const auto f = static_cast<std::uint16_t>(m_setup.firstSample);
            const auto l = static_cast<std::uint16_t>(m_setup.lastSample);
            reply(pax1Message(
                0xE4, {m_setup.snapshotStatus, 0, 0, static_cast<std::uint8_t>(f >> 8),
                       static_cast<std::uint8_t>(f & 0xFF), static_cast<std::uint8_t>(l >> 8),
                       static_cast<std::uint8_t>(l & 0xFF)}));
        } else if (command == 0x0D) {
            reply(pax1Message(0xE5, {static_cast<std::uint8_t>(m_setup.intervalA >> 8),
                                     static_cast<std::uint8_t>(m_setup.intervalA & 0xFF),
                                     static_cast<std::uint8_t>(m_setup.intervalB >> 8),
                                     static_cast<std::uint8_t>(m_setup.intervalB & 0xFF)}));
        } else if (command == 0x17) {
            m_autoPolls = 0;
            reply(pax1Message(0xE0, {command, 0x00}));
            if (m_setup.autoModeBaud > 0)
                moveLineRate(m_setup.autoModeBaud);
        } else if (command == 0x18 && !m_setup.autoStages.empty()) {
            // Each poll moves one stage on and the last one repeats: stages 1, 2, 3 are reported
            // as 1, 2, 3, 3. Command 0x17 starts the sequence again.
            const std::size_t at = std::min(m_autoPolls++, m_setup.autoStages.size() - 1);
            reply(pax1Message(0xE0, {command, m_setup.autoStages[at]}));
        }
        return;
    }
    if (request[0] == 0xE3 && request.size() >= 6 && request[2] == 0x80) {
        // A stored sample is laid out as a live frame.
        reply(pax1Message(0xE3, m_setup.livePayload));
        return;
    }
    if (request[0] == 0xE2 && request.size() >= 5) {
        const unsigned address = (request[2] << 8) | request[3];
        // Tested before the addresses, so a text request is never taken for a memory read at the
        // same address.
        if (request[1] == 0x59 && request.size() >= 7 &&
            (request[5] == 0x23 || request[5] == 0x31)) {
            ++m_textRequests;
            const std::array<std::uint8_t, 3> key = {request[2], request[3], request[4]};
            const auto given = m_setup.texts.find(key);
            // A key without a set text gets one made from its bytes: 1, 2, 27 give "$BCB@".
            Bytes text = {'$'};
            for (int i = 2; i < 5; ++i)
                text.push_back(static_cast<std::uint8_t>('A' + request[i] % 26));
            text.push_back('@');
            reply(pax1Message(0xE6, given != m_setup.texts.end() ? given->second : text));
        } else if (address == 0x4001) {
            reply(pax1Message(0xE6, {m_setup.cartridge}));
        } else if (address == 0x0744) {
            reply(pax1Message(0xE6, {m_setup.fileId}));
        } else if (address == 0x072E) {
            reply(pax1Message(0xE6, {m_setup.dtcFormat,
                                     static_cast<std::uint8_t>(m_setup.dtcAddress >> 8),
                                     static_cast<std::uint8_t>(m_setup.dtcAddress & 0xFF)}));
        } else if (address >= m_setup.dtcAddress) {
            // Reads stop at the end of the table: with 10 bytes in it, a read of 4 at offset 8
            // returns 2, and one beyond the end returns an empty payload.
            const std::size_t at = address - m_setup.dtcAddress;
            Bytes chunk;
            for (std::size_t i = at; i < at + request[4] && i < m_setup.dtcTable.size(); ++i)
                chunk.push_back(m_setup.dtcTable[i]);
            reply(pax1Message(0xE6, chunk));
        }
    }
}

void Pax1Tester::streamLoop() {
    auto next = std::chrono::steady_clock::now();
    while (!m_stop) {
        // Advanced from the previous deadline, not from the current time, so time spent sending
        // does not add up to drift. The clock also ticks while streaming is off, so the first
        // frame comes at the next tick.
        next += m_setup.liveInterval;
        // The tester's own clock paces the stream.
        std::this_thread::sleep_until(next);
        if (m_streaming && !m_muted && !m_silent &&
            m_peer.send(pax1Message(m_setup.liveId, m_setup.livePayload)))
            ++m_framesSent;
    }
}

} // namespace testersim
