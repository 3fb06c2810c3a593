#include "FennickPersonality.h"

#include <thread>

namespace testersim {

long rateOfCode(std::uint8_t code) {
    static const long rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return code < 10 ? rates[code] : 0;
}

namespace {

std::uint16_t codeOf(const Bytes& message) {
    return message.size() >= 2 ? static_cast<std::uint16_t>((message[0] << 8) | message[1]) : 0;
}

} // namespace

void FennickControls::setStatus(std::uint16_t code, std::uint16_t word) {
    std::lock_guard<std::mutex> g(m_lock);
    m_status[code] = word;
}
void FennickControls::clearStatus(std::uint16_t code) {
    std::lock_guard<std::mutex> g(m_lock);
    m_status.erase(code);
}
void FennickControls::setDelay(std::uint16_t code, std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> g(m_lock);
    m_delay[code] = delay;
}
void FennickControls::setSilent(std::uint16_t code, bool silent) {
    std::lock_guard<std::mutex> g(m_lock);
    if (silent)
        m_silent.insert(code);
    else
        m_silent.erase(code);
}
void FennickControls::setPayload(std::uint16_t code, Bytes payload) {
    std::lock_guard<std::mutex> g(m_lock);
    m_payload[code] = std::move(payload);
}
void FennickControls::clearPayload(std::uint16_t code) {
    std::lock_guard<std::mutex> g(m_lock);
    m_payload.erase(code);
}
void FennickControls::sendAfter(std::uint16_t code, std::vector<Bytes> messages) {
    std::lock_guard<std::mutex> g(m_lock);
    m_after[code] = std::move(messages);
}
void FennickControls::sendBefore(std::uint16_t code, std::vector<Bytes> messages) {
    std::lock_guard<std::mutex> g(m_lock);
    m_before[code] = std::move(messages);
}
std::vector<Bytes> FennickControls::requests() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_requests;
}
std::size_t FennickControls::count(std::uint16_t code) const {
    std::lock_guard<std::mutex> g(m_lock);
    std::size_t n = 0;
    for (const Bytes& r : m_requests)
        n += codeOf(r) == code;
    return n;
}
void FennickControls::clearRequests() {
    std::lock_guard<std::mutex> g(m_lock);
    m_requests.clear();
}

FennickControls::Turn FennickControls::take(const Bytes& request) {
    std::lock_guard<std::mutex> g(m_lock);
    m_requests.push_back(request);
    const std::uint16_t code = codeOf(request);
    Turn t;
    t.silent = m_silent.count(code) != 0;
    if (const auto s = m_status.find(code); s != m_status.end()) {
        t.hasStatus = true;
        t.status = s->second;
    }
    if (const auto d = m_delay.find(code); d != m_delay.end())
        t.delay = d->second;
    if (const auto p = m_payload.find(code); p != m_payload.end()) {
        t.hasPayload = true;
        t.payload = p->second;
    }
    // Live polls are requests for dataset 0 that name their parameters.
    const bool livePoll = code == 1012 && request.size() >= 10 && request[2] == 0 &&
                          request[3] == 0 && (request[8] | request[9]) != 0;
    if (livePoll)
        t.poll = m_polls++;
    if (const auto a = m_after.find(code); a != m_after.end()) {
        t.after = std::move(a->second);
        m_after.erase(a);
    }
    if (const auto b = m_before.find(code); b != m_before.end()) {
        t.before = std::move(b->second);
        m_before.erase(b);
    }
    return t;
}

Script FennickPersonality::script() const {
    Script s;
    s.ackPackets = true;
    s.serialBaud = rate;
    const FennickPersonality self = *this;
    s.replies = [self](const Bytes& message) -> std::vector<Bytes> {
        const std::uint16_t code = codeOf(message);
        if (message.size() < 2)
            return {};
        FennickControls::Turn turn = self.controls->take(message);
        // The host's identification answers the tester's 2000: nothing comes back.
        if (self.silent.count(code) || turn.silent || code == 2000)
            return turn.after;
        if (turn.delay.count() > 0)
            std::this_thread::sleep_for(turn.delay);
        const auto st = self.status.find(code);
        const std::uint16_t word =
            turn.hasStatus ? turn.status : (st == self.status.end() ? 0 : st->second);
        Bytes reply{message[0], message[1], static_cast<std::uint8_t>(word >> 8),
                    static_cast<std::uint8_t>(word)};
        if (turn.hasPayload)
            reply.insert(reply.end(), turn.payload.begin(), turn.payload.end());
        else if (const auto p = self.payload.find(code); p != self.payload.end())
            reply.insert(reply.end(), p->second.begin(), p->second.end());
        else if (const auto fromScenario = self.scenario.payloadFor(message, turn.poll))
            reply.insert(reply.end(), fromScenario->begin(), fromScenario->end());
        std::vector<Bytes> out = turn.before;
        out.push_back(reply);
        out.insert(out.end(), turn.after.begin(), turn.after.end());
        return out;
    };
    s.rateAfterReplies = [self](const Bytes& message) -> long {
        if (codeOf(message) != 1001 || message.size() < 3 || self.silent.count(1001))
            return 0;
        const auto st = self.status.find(1001);
        if (st != self.status.end() && st->second != 0)
            return 0;
        return rateOfCode(message[2]);
    };
    return s;
}

} // namespace testersim
