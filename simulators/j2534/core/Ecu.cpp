/*
 * Plays one ECU that answers OBD requests from its definition, in the layout of either CAN or the
 * older buses. A request enters through handle, which first tries the scenario's overrides
 * (silence, scripted answers, negative answers) and then passes it to a builder for its service.
 * Builders return complete messages starting with the response service byte, and an empty list
 * means the ECU stays silent. Range requests for supported ids share one bitmap encoding. Clearing
 * codes changes the ECU's own definition, so later answers reflect it.
 */
#include "Ecu.h"

#include <algorithm>

namespace j2534sim {

namespace {
constexpr uint8_t kNegative = 0x7F;
constexpr uint8_t kResponsePending = 0x78;
constexpr uint32_t kPendingRepeatMs = 2000; // well inside P2* (5 s)

// True for 0x00, 0x20, 0x40 up to 0xE0, the ids that ask which of the following ids are supported.
bool isRangeId(uint8_t id) {
    return id % 0x20 == 0;
}

// Pads with zeros at the end or cuts to exactly n bytes: "AB" with n = 4 gives 41 42 00 00.
Bytes fixedText(const std::string& s, size_t n) {
    Bytes b(s.begin(), s.end());
    b.resize(n, 0);
    return b;
}
} // namespace

// The first id after base is the top bit of the first byte. With base 0x00, ids 0x01, 0x0C and
// 0x21 give 80 10 00 01: bit 0, bit 11, and the last bit for an id beyond this range. That last
// bit belongs to the next range id, which is why range ids in the set are skipped.
Bytes bitmapOf(const std::set<uint8_t>& ids, uint8_t base) {
    Bytes out(4, 0);
    for (uint8_t id : ids) {
        if (id <= base || isRangeId(id))
            continue;
        if (unsigned(id) <= unsigned(base) + 0x1F) {
            unsigned bit = id - base - 1; // 0 .. 30
            out[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        } else {
            out[3] |= 0x01; // something above: next range supported
        }
    }
    return out;
}

// Base 0 is supported even for an empty set, so callers that must stay silent then test for
// emptiness themselves. A higher range counts as soon as any id lies above it: with 0x45 alone,
// 0x20 is supported too, which keeps the chain 00, 20, 40 unbroken and agrees with the last bit of
// bitmapOf.
bool rangeSupported(const std::set<uint8_t>& ids, uint8_t base) {
    if (base == 0)
        return true;
    for (uint8_t id : ids)
        if (id > base && !isRangeId(id))
            return true;
    return false;
}

Ecu::Ecu(EcuDefinition def, bool can) : m_def(std::move(def)), m_can(can) {}

// Turns the response service back into the request's, 0x41 into 0x01. A negative response becomes
// 0, so only faults with sid 0, which match every service, apply to it. The first match wins, and
// the pointer refers into this ECU's definition.
const ReceiveFault* Ecu::receiveFault(uint8_t responseSid) const {
    for (const ReceiveFault& f : m_def.receiveFaults) {
        uint8_t sid = responseSid == kNegative ? 0 : uint8_t(responseSid - 0x40);
        if (f.sid == 0 || f.sid == sid)
            return &f;
    }
    return nullptr;
}

// The overrides are tried in a fixed order and return early. A clear request answered by a script
// or a negative answer therefore never reaches the step that clears the codes. Each reply carries
// its delay in milliseconds.
std::vector<EcuReply> Ecu::handle(const Bytes& request, uint64_t nowUs) {
    std::vector<EcuReply> out;
    if (request.empty())
        return out;
    ++m_requests;
    // With silentAfter at 3, the first three requests are handled and the fourth meets silence.
    // Every non-empty request counts, including those that get no answer.
    if (m_def.silentAfter && m_requests > *m_def.silentAfter)
        return out;
    const uint8_t sid = request[0];
    for (const ScriptedAnswer& s : m_def.scripted) {
        // The whole request must match, not just the service. A script without responses makes the
        // ECU silent for that request.
        if (s.request == request) {
            for (const Bytes& r : s.responses)
                out.push_back({r, m_def.delayMs});
            return out;
        }
    }
    for (const NegativeAnswer& n : m_def.negatives) {
        if (n.sid == sid) {
            out.push_back({{kNegative, sid, n.code}, m_def.delayMs});
            return out;
        }
    }
    uint32_t at = m_def.delayMs;
    for (const PendingAnswer& p : m_def.pendings) {
        if (p.sid != sid)
            continue;
        // Bounded here too: the core is also fed scenarios the parser never saw.
        const uint32_t total = std::min(p.totalMs, PendingAnswer::kMaxTotalMs);
        // With a delay of 50 and a total of 5000, the pending replies come at 50, 2050 and 4050 ms
        // and the real answer at 5050.
        for (uint32_t t = 0; t < total; t += kPendingRepeatMs)
            out.push_back({{kNegative, sid, kResponsePending}, m_def.delayMs + t});
        at = m_def.delayMs + total;
    }
    std::vector<Bytes> answers = answer(request, nowUs);
    if (answers.empty()) {
        out.clear(); // nothing to say after all: no "pending" either
        return out;
    }
    auto cut = m_def.truncateTo.find(sid);
    for (Bytes& a : answers) {
        // Only shortens: an answer already within the limit keeps its length.
        if (cut != m_def.truncateTo.end() && a.size() > cut->second)
            a.resize(cut->second);
        out.push_back({std::move(a), at});
    }
    // Runs after the answer is built, so the request is confirmed even when there was nothing to
    // clear.
    if (sid == 0x04) {
        clearCodes();
        if (onCleared)
            onCleared();
    }
    return out;
}

std::vector<Bytes> Ecu::answer(const Bytes& req, uint64_t nowUs) {
    switch (req[0]) {
    case 0x01:
        return mode01(req, nowUs);
    case 0x02:
        return mode02(req);
    case 0x03:
        return modeDtcs(0x43, m_def.storedDtcs);
    case 0x04:
        return {{0x44}};
    case 0x05:
        return mode05(req);
    case 0x06:
        return mode06(req);
    case 0x07:
        return modeDtcs(0x47, m_def.pendingDtcs);
    case 0x08:
        return mode08(req);
    case 0x09:
        return mode09(req);
    default:
        return {}; // functional requests for other services get no answer
    }
}

// PID 0x01 is always included because pidBytes can produce it without a definition. Range ids are
// left out, as their bitmaps are computed from this set.
std::set<uint8_t> Ecu::supportedPids() const {
    std::set<uint8_t> ids{0x01};
    for (const auto& [pid, v] : m_def.pids)
        if (!isRangeId(pid))
            ids.insert(pid);
    return ids;
}

Bytes Ecu::pidBytes(uint8_t pid, uint64_t nowUs) const {
    auto it = m_def.pids.find(pid);
    if (pid == 0x01) {
        // Status since codes cleared: MIL and count from the live state.
        Bytes v = it != m_def.pids.end() ? it->second.at(nowUs) : Bytes{0x00, 0x07, 0x65, 0x00};
        // Guarantees that byte 0 exists and the answer has four bytes. That byte is then always
        // overwritten: MIL on with three stored codes gives 0x83. The count stops at 0x7F so that
        // it cannot spill into the MIL bit.
        v.resize(4, 0);
        v[0] = uint8_t((m_def.mil ? 0x80 : 0x00) | std::min<size_t>(m_def.storedDtcs.size(), 0x7F));
        return v;
    }
    if (it == m_def.pids.end())
        return {};
    return it->second.at(nowUs);
}

// CAN allows up to six PIDs in one request, the older buses one. Unsupported PIDs are skipped, and
// the ECU stays silent only if none is left.
std::vector<Bytes> Ecu::mode01(const Bytes& req, uint64_t nowUs) const {
    if (req.size() < 2 || req.size() > (m_can ? 7u : 2u))
        return {};
    std::set<uint8_t> ids = supportedPids();
    Bytes out{0x41};
    for (size_t i = 1; i < req.size(); ++i) {
        uint8_t pid = req[i];
        if (isRangeId(pid)) {
            // When the scenario supplies its own support maps they are sent as given, and a range
            // it leaves out is not answered. Otherwise the map is computed from the defined PIDs.
            if (m_def.supportedMapGiven) {
                auto it = m_def.pids.find(pid);
                if (it == m_def.pids.end())
                    continue;
                out.push_back(pid);
                Bytes v = it->second.at(nowUs);
                out.insert(out.end(), v.begin(), v.end());
            } else if (rangeSupported(ids, pid)) {
                out.push_back(pid);
                Bytes m = bitmapOf(ids, pid);
                out.insert(out.end(), m.begin(), m.end());
            }
        } else if (ids.count(pid)) {
            out.push_back(pid);
            Bytes v = pidBytes(pid, nowUs);
            out.insert(out.end(), v.begin(), v.end());
        }
    }
    if (out.size() == 1)
        return {};
    return {out};
}

std::vector<Bytes> Ecu::mode02(const Bytes& req) const {
    // After the service byte come pairs of PID and frame number, so a valid size is odd: 3
    // everywhere, and 5 or 7 on CAN for two or three pairs.
    if (req.size() < 3 || req.size() % 2 == 0 || req.size() > (m_can ? 7u : 3u))
        return {};
    Bytes out{0x42};
    for (size_t i = 1; i + 1 < req.size(); i += 2) {
        uint8_t pid = req[i], frame = req[i + 1];
        auto dtc = m_def.freezeFrameDtcs.find(frame);
        auto values = m_def.freezeFrames.find(frame);
        bool stored = dtc != m_def.freezeFrameDtcs.end();
        // Frame 0 is answered even when nothing is stored: PID 0x02 then reports code 0000 and the
        // support map lists that PID alone. Any other frame must exist.
        if (frame != 0 && !stored)
            continue;
        std::set<uint8_t> ids{0x02};
        if (stored && values != m_def.freezeFrames.end())
            for (const auto& [p, v] : values->second)
                ids.insert(p);
        if (isRangeId(pid)) {
            if (!rangeSupported(ids, pid))
                continue;
            Bytes m = bitmapOf(ids, pid);
            out.push_back(pid);
            out.push_back(frame);
            out.insert(out.end(), m.begin(), m.end());
        } else if (pid == 0x02) {
            out.push_back(pid);
            out.push_back(frame);
            putBe16(out, stored ? dtc->second : 0);
        } else if (ids.count(pid)) {
            out.push_back(pid);
            out.push_back(frame);
            // This lookup cannot fail: PID 0x02 was handled above, and every other id in the set
            // came from these same values.
            const Bytes& v = values->second.at(pid);
            out.insert(out.end(), v.begin(), v.end());
        }
    }
    if (out.size() == 1)
        return {};
    return {out};
}

// On CAN one message holds a count and all codes, so two codes give the service byte, 02 and four
// code bytes.
std::vector<Bytes> Ecu::modeDtcs(uint8_t sid, const std::vector<uint16_t>& dtcs) const {
    if (m_can) {
        Bytes out{sid, uint8_t(std::min<size_t>(dtcs.size(), 0xFF))};
        for (uint16_t d : dtcs)
            putBe16(out, d);
        return {out};
    }
    // Older buses: messages of exactly three codes, zero-filled; one
    // all-zero message when there is nothing to report.
    std::vector<Bytes> out;
    size_t i = 0;
    // Both loops advance the same index. Four codes produce two messages, the second with one code
    // and two zero pairs, and an empty list still passes through once.
    do {
        Bytes m{sid};
        for (int k = 0; k < 3; ++k, ++i)
            putBe16(m, i < dtcs.size() ? dtcs[i] : 0);
        out.push_back(m);
    } while (i < dtcs.size());
    return out;
}

std::vector<Bytes> Ecu::mode05(const Bytes& req) const {
    if (m_can || req.size() != 3)
        return {}; // ISO 15765 reports oxygen sensor tests through $06
    uint8_t tid = req[1], sensor = req[2];
    if (isRangeId(tid)) {
        std::set<uint8_t> ids;
        for (const O2Result& r : m_def.o2Results)
            if (r.sensor == sensor)
                ids.insert(r.tid);
        // The emptiness test is needed because rangeSupported accepts base 0 for any set; without
        // it an unknown sensor would get an empty map.
        if (ids.empty() || !rangeSupported(ids, tid))
            return {};
        Bytes out{0x45, tid, sensor};
        Bytes m = bitmapOf(ids, tid);
        out.insert(out.end(), m.begin(), m.end());
        return {out};
    }
    for (const O2Result& r : m_def.o2Results)
        if (r.tid == tid && r.sensor == sensor)
            return {{0x45, tid, sensor, r.value, r.min, r.max}};
    return {};
}

// On CAN the tests are grouped by monitor id and all results share one message. On older buses
// they are looked up by test id, with one message per component.
std::vector<Bytes> Ecu::mode06(const Bytes& req) const {
    if (req.size() < 2)
        return {};
    if (m_can) {
        std::set<uint8_t> mids;
        for (const MonitorTest& t : m_def.monitorTests)
            mids.insert(t.mid);
        if (mids.empty())
            return {};
        Bytes out{0x46};
        // The first id decides the kind of request. A map request may list several ranges, and
        // other ids among them are skipped, while results are given for one monitor at a time.
        if (isRangeId(req[1])) {
            for (size_t i = 1; i < req.size(); ++i) {
                if (!isRangeId(req[i]) || !rangeSupported(mids, req[i]))
                    continue;
                out.push_back(req[i]);
                Bytes m = bitmapOf(mids, req[i]);
                out.insert(out.end(), m.begin(), m.end());
            }
        } else if (req.size() == 2) {
            for (const MonitorTest& t : m_def.monitorTests) {
                if (t.mid != req[1])
                    continue;
                // Each test takes nine bytes: three ids and three 16-bit values. Two tests of the
                // same monitor give 1 + 18 bytes.
                out.insert(out.end(), {t.mid, t.tid, t.uasid});
                putBe16(out, t.value);
                putBe16(out, t.min);
                putBe16(out, t.max);
            }
        }
        if (out.size() == 1)
            return {};
        return {out};
    }
    if (req.size() != 2)
        return {};
    std::set<uint8_t> tids;
    for (const LegacyMonitorTest& t : m_def.legacyMonitorTests)
        tids.insert(t.tid);
    if (tids.empty())
        return {};
    uint8_t tid = req[1];
    if (isRangeId(tid)) {
        if (!rangeSupported(tids, tid))
            return {};
        // The zero fills the place where a test result carries its component id.
        Bytes out{0x46, tid, 0x00};
        Bytes m = bitmapOf(tids, tid);
        out.insert(out.end(), m.begin(), m.end());
        return {out};
    }
    std::vector<Bytes> out; // one message per component
    for (const LegacyMonitorTest& t : m_def.legacyMonitorTests) {
        if (t.tid != tid)
            continue;
        Bytes m{0x46, tid, t.cid};
        putBe16(m, t.value);
        putBe16(m, t.limit);
        out.push_back(m);
    }
    return out;
}

std::vector<Bytes> Ecu::mode08(const Bytes& req) const {
    // Older buses use a fixed length of seven bytes: service, test id and five data bytes.
    if (req.size() < 2 || (!m_can && req.size() != 7))
        return {};
    std::set<uint8_t> tids;
    for (const ControlTest& t : m_def.controlTests)
        tids.insert(t.tid);
    if (tids.empty())
        return {};
    uint8_t tid = req[1];
    if (isRangeId(tid)) {
        Bytes out{0x48};
        // On older buses the bytes after the test id are data, so only the first id is read as a
        // range.
        size_t last = m_can ? req.size() : 2;
        for (size_t i = 1; i < last; ++i) {
            if (!isRangeId(req[i]) || !rangeSupported(tids, req[i]))
                continue;
            out.push_back(req[i]);
            if (!m_can)
                out.push_back(0x00);
            Bytes m = bitmapOf(tids, req[i]);
            out.insert(out.end(), m.begin(), m.end());
        }
        if (out.size() == 1)
            return {};
        return {out};
    }
    for (const ControlTest& t : m_def.controlTests) {
        if (t.tid != tid)
            continue;
        Bytes out{0x48, tid};
        out.insert(out.end(), t.result.begin(), t.result.end());
        // Brings the answer to the same fixed seven bytes, filling with zeros or cutting a longer
        // result.
        if (!m_can)
            out.resize(7, 0x00);
        return {out};
    }
    return {};
}

// On older buses each data type is paired with a type that announces its message count; CAN needs
// none. With a VIN and calibration ids, CAN lists 02 and 04, the others 01 to 04. The ECU name
// exists on CAN only.
std::set<uint8_t> Ecu::supportedInfoTypes() const {
    std::set<uint8_t> types;
    auto add = [&](bool has, uint8_t countType, uint8_t dataType) {
        if (!has)
            return;
        if (!m_can)
            types.insert(countType);
        types.insert(dataType);
    };
    add(!m_def.vin.empty(), 0x01, 0x02);
    add(!m_def.calids.empty(), 0x03, 0x04);
    add(!m_def.cvns.empty(), 0x05, 0x06);
    add(!m_def.iptCounters.empty(), 0x07, 0x08);
    if (m_can && !m_def.ecuName.empty())
        types.insert(0x0A);
    return types;
}

std::vector<Bytes> Ecu::mode09(const Bytes& req) const {
    if (req.size() < 2)
        return {};
    std::set<uint8_t> types = supportedInfoTypes();
    if (types.empty())
        return {};
    if (isRangeId(req[1])) {
        Bytes out{0x49};
        size_t last = m_can ? req.size() : 2;
        for (size_t i = 1; i < last; ++i) {
            if (!isRangeId(req[i]) || !rangeSupported(types, req[i]))
                continue;
            out.push_back(req[i]);
            if (!m_can)
                out.push_back(0x01); // one message
            Bytes m = bitmapOf(types, req[i]);
            out.insert(out.end(), m.begin(), m.end());
        }
        if (out.size() == 1)
            return {};
        return {out};
    }
    // Several types in one request are accepted for support maps only; data is given for a single
    // supported type.
    if (req.size() != 2 || !types.count(req[1]))
        return {};
    if (!m_can)
        return mode09Legacy(req[1]);
    Bytes out{0x49, req[1]};
    switch (req[1]) {
    case 0x02: {
        // Number of data items that follow, one VIN here. The other CAN types carry their count in
        // the same place.
        out.push_back(0x01);
        Bytes v = fixedText(m_def.vin, 17);
        out.insert(out.end(), v.begin(), v.end());
        break;
    }
    case 0x04:
        out.push_back(uint8_t(m_def.calids.size()));
        for (const std::string& c : m_def.calids) {
            Bytes v = fixedText(c, 16);
            out.insert(out.end(), v.begin(), v.end());
        }
        break;
    case 0x06:
        out.push_back(uint8_t(m_def.cvns.size()));
        for (uint32_t c : m_def.cvns)
            putBe32(out, c);
        break;
    case 0x08:
        out.push_back(uint8_t(m_def.iptCounters.size()));
        for (uint16_t c : m_def.iptCounters)
            putBe16(out, c);
        break;
    case 0x0A: {
        out.push_back(0x01);
        Bytes v = fixedText(m_def.ecuName, 20);
        out.insert(out.end(), v.begin(), v.end());
        break;
    }
    default:
        return {};
    }
    return {out};
}

std::vector<Bytes> Ecu::mode09Legacy(uint8_t type) const {
    // Data is carried four bytes a message, numbered from 1.
    auto numbered = [type](const Bytes& data) {
        std::vector<Bytes> out;
        // Pads the last message with zeros, so every message has seven bytes.
        for (size_t i = 0; i < data.size(); i += 4) {
            Bytes m{0x49, type, uint8_t(i / 4 + 1)};
            for (size_t k = 0; k < 4; ++k)
                m.push_back(i + k < data.size() ? data[i + k] : 0);
            out.push_back(m);
        }
        return out;
    };
    Bytes data;
    switch (type) {
    case 0x01:
        return {{0x49, 0x01, 0x05}};
    case 0x02:
        // Three zero bytes bring the 17 characters to 20, which fills exactly the five messages
        // that type 0x01 announces.
        data = {0, 0, 0};
        for (uint8_t c : fixedText(m_def.vin, 17))
            data.push_back(c);
        return numbered(data);
    case 0x03:
        // Each id has 16 bytes and so takes four messages; two ids announce 8. This must stay in
        // step with the data built for type 0x04.
        return {{0x49, 0x03, uint8_t(m_def.calids.size() * 4)}};
    case 0x04:
        for (const std::string& c : m_def.calids)
            for (uint8_t b : fixedText(c, 16))
                data.push_back(b);
        return numbered(data);
    case 0x05:
        return {{0x49, 0x05, uint8_t(m_def.cvns.size())}};
    case 0x06:
        for (uint32_t c : m_def.cvns)
            putBe32(data, c);
        return numbered(data);
    case 0x07:
        return {{0x49, 0x07, 0x08}};
    case 0x08:
        // Always sends 16 counters, with zeros for missing ones: 32 bytes make the eight messages
        // announced by type 0x07.
        for (size_t i = 0; i < 16; ++i)
            putBe16(data, i < m_def.iptCounters.size() ? m_def.iptCounters[i] : 0);
        return numbered(data);
    default:
        return {};
    }
}

// Edits the stored definition, so the cleared state lasts as long as this object. PIDs that sweep
// over time are left as they are.
void Ecu::clearCodes() {
    m_cleared = true;
    m_def.storedDtcs.clear();
    m_def.pendingDtcs.clear();
    m_def.mil = false;
    m_def.freezeFrames.clear();
    m_def.freezeFrameDtcs.clear();
    // Readiness: every supported monitor becomes "not complete".
    auto it = m_def.pids.find(0x01);
    if (it != m_def.pids.end() && !it->second.sweep && it->second.fixed.size() == 4) {
        Bytes& v = it->second.fixed;
        // Bits 0 to 2 say which continuous monitors are supported, bits 4 to 6 which are
        // incomplete, so 0x07 becomes 0x77. For the other monitors the third byte holds support
        // and the fourth the incomplete flags, so a copy of the bits is enough.
        v[1] |= uint8_t((v[1] & 0x07) << 4);
        v[3] |= v[2];
    } else if (it == m_def.pids.end()) {
        // Without a definition this stores the default from pidBytes with all its supported
        // monitors marked incomplete. Byte 0 does not matter here, because pidBytes recomputes it.
        m_def.pids[0x01].fixed = {0x00, 0x07 | 0x70, 0x65, 0x65};
    }
    // Distances, times and warm-ups counted since the codes were cleared or with the MIL on.
    // Filling with zeros keeps each value's length, and PIDs the ECU lacks are not created.
    for (uint8_t pid : {0x21, 0x30, 0x31, 0x4D, 0x4E}) {
        auto p = m_def.pids.find(pid);
        if (p != m_def.pids.end() && !p->second.sweep)
            std::fill(p->second.fixed.begin(), p->second.fixed.end(), 0);
    }
}

} // namespace j2534sim
