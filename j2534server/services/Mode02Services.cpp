/*
 * Reads which PIDs an ECU holds for one freeze frame, and then their values. The first request
 * walks the PID ranges, going on while an ECU announces more, and falls back to a presence check
 * when nobody answered, to tell a vehicle without the frame from one that was not read. The second
 * sends PID and frame pairs in batches and stores values only for PIDs in the list the first one
 * built, so the walk has to come first. Both keep their results in the shared store under its
 * lock.
 */
#include "Mode01Services.h"

#include "PidLengths.h"
#include "StringIds.h"

#include <algorithm>

namespace qm8800 {

namespace {
bool Contains(const ByteList& list, std::uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

// FreezeFramePidsRequest -----------------------------------------------------------

FreezeFramePidsRequest::FreezeFramePidsRequest(std::shared_ptr<EngineLink> link, std::uint8_t frame)
    : ServiceBase(std::move(link)), m_frame(frame) {
    Reset();
}

void FreezeFramePidsRequest::Reset() {
    m_base = 0;
    m_more_ranges = false;
    auto hold = Store().Hold();
    Store().ClearFreezeFramePids(m_frame);
    Store().ForEach([&](EcuRecord& ecu) { ecu.freeze_pids_missing[m_frame] = false; });
    ClearTook();
}

bool FreezeFramePidsRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x02);
    // CAN asks ranges 00, 20 and 40 in one request, each paired with the frame number; elsewhere
    // one range goes out at a time.
    const int last = m_can ? 0x40 : 0x00;
    for (int b = 0x00; b <= last; b += 0x20)
        request->AddBytes(static_cast<std::uint8_t>(b), m_frame);
    m_limit = m_can ? 3 : 1;
    m_base = 0;
    ResetPresenceCheck();
    Log().LogId(IDS_REQ_MODE2_PIDS);
    auto hold = Store().Hold();
    Store().ClearAnswered();
    ClearTook();
    return true;
}

EnumResult FreezeFramePidsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    if (CheckingPresence())
        return ParsePresence(response);
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x42)
        return kResultOk;
    // Each record is six bytes: range, frame number and four bitmap bytes. Three of them after the
    // mode byte make 19 bytes, and (19 - 1) / 6 = 3.
    const size_t records = (response.length - 1) / 6;
    if (records > m_limit)
        return kResultBadMessageCount;
    // Must mirror the ranges Continue asked for, so that replies to an earlier step are turned
    // away below; base 0xC0 on CAN gives 0xE0, not 0x100.
    const int highest = m_can ? std::min(m_base + 0x40, 0xE0) : m_base;
    FreezeFrameRecord& frame = ecu->EnsureFreezeFrame(m_frame);
    for (size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = &response.data[1 + 6 * r];
        const int base = record[0];
        if (base < m_base || base > highest || (base - m_base) % 0x20 != 0 || record[1] != m_frame)
            return kResultOk;
        const bool next = DecodeBitmap(record[0], record + 2, &frame.supported_pids);
        // Only the last record's announcement counts, and one ECU's is enough to extend the walk.
        if (r + 1 == records && next && highest < 0xE0)
            m_more_ranges = true;
    }
    return MarkAnswered(*ecu);
}

EnumResult FreezeFramePidsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    const bool checked = CheckingPresence();
    const EnumResult present = checked ? PresenceResult() : kResultOk;
    auto hold = Store().Hold();
    // The answered flags are cleared for each step and so speak for the latest request only, while
    // took, read further down, covers the whole walk.
    const bool answered = !checked && Store().AnyEcuAnswered();
    if (m_more_ranges && answered) {
        // On CAN the steps start at 00, 60 and C0; the next would be 0x120, past the last range,
        // which ends the walk. Elsewhere the step is 0x20.
        const int next = m_base + (m_can ? 0x60 : 0x20);
        if (next <= 0xE0) {
            BeginRequest(request, 0x02);
            const int last = m_can ? std::min(next + 0x40, 0xE0) : next;
            for (int b = next; b <= last; b += 0x20)
                request->AddBytes(static_cast<std::uint8_t>(b), m_frame);
            m_base = next;
            m_more_ranges = false;
            Store().ClearAnswered();
            *more = true;
            return kResultOk;
        }
    }
    // No ECU answered the walk: a vehicle that answers the presence check
    // holds no frame; one that does not was not read.
    const bool took = AnyTook();
    // The PresenceChecked test keeps a second check from starting; the outcome of the first is
    // used through present below.
    if (!took && !PresenceChecked()) {
        hold.unlock();
        StartPresenceCheck(request);
        *more = true;
        return kResultOk;
    }
    // Every ECU ends with a list for the frame, an empty one when it had none.
    const bool read = took || present == kResultOk;
    Store().ForEach([&](EcuRecord& ecu) {
        if (read)
            ecu.EnsureFreezeFrame(m_frame);
        else
            ecu.freeze_pids_missing[m_frame] = true;
    });
    return read ? kResultOk : kResultNoResponse;
}

void FreezeFramePidsRequest::Complete(EnumResult result) {
    Events().Fire_OnRequestFreezeFramePIDs(m_frame, result);
}

// FreezeFrameValuesRequest ---------------------------------------------------------

FreezeFrameValuesRequest::FreezeFrameValuesRequest(std::shared_ptr<EngineLink> link,
                                                   std::uint8_t frame, ByteList pids)
    : ServiceBase(std::move(link)), m_frame(frame), m_pids(std::move(pids)) {
    Reset();
}

void FreezeFrameValuesRequest::Reset() {
    m_position = 0;
    auto hold = Store().Hold();
    Store().SetRequestedFreezeFramePids(m_frame, m_pids);
    Store().ForEach([&](EcuRecord& ecu) { ecu.freeze_values_missing[m_frame] = false; });
    ClearTook();
}

bool FreezeFrameValuesRequest::AddNextPairs(J1979Request* request) {
    // With 7 PIDs, CAN sends three requests of 3, 3 and 1 pairs; elsewhere it takes seven.
    const size_t per_request = m_can ? 3 : 1;
    m_current.clear();
    while (m_position < m_pids.size() && m_current.size() < per_request) {
        m_current.push_back(m_pids[m_position++]);
        request->AddBytes(m_current.back(), m_frame);
    }
    return !m_current.empty();
}

bool FreezeFrameValuesRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x02);
    if (m_pids.empty())
        return false;
    m_position = 0;
    AddNextPairs(request);
    Log().LogId(IDS_REQ_MODE2_VALUES);
    auto hold = Store().Hold();
    Store().ClearAnswered();
    ClearTook();
    return true;
}

EnumResult FreezeFrameValuesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x42)
        return kResultOk;
    // Judged before this ECU is marked: the cycle ends on a later message or
    // with the response period.
    const EnumResult result = AnsweredResult();
    size_t pos = 1;
    for (size_t n = 0; n < m_current.size() && pos < response.length; ++n) {
        const std::uint8_t pid = response.data[pos];
        if (pid == 0x00)
            break;
        // A record needs a PID of the current batch and this frame number. A mismatch on the first
        // record makes the message a late answer; on a later one, the values already stored from
        // it stay.
        if (pos + 1 >= response.length || !Contains(m_current, pid) ||
            response.data[pos + 1] != m_frame) {
            if (n == 0) {
                hold.unlock();
                LogLate(response.ecu_id);
            }
            return kResultOk; // the rest is ignored and the ECU not marked
        }
        const unsigned length = PidDataLength(pid, *ecu);
        // The last data byte sits at pos + 1 + length: for a PID with two data bytes at pos 1 that
        // is index 4, so the message needs 5 bytes.
        if (pos + 1 + length >= response.length)
            break;
        // A PID absent from the ECU's list for this frame is not stored, yet pos still moves past
        // it so that the next record is read from the right place.
        if (ecu->IsFreezeFramePidSupported(m_frame, pid)) {
            ecu->SetFreezeFrameValue(m_frame, pid, &response.data[pos + 2], length);
        }
        pos += 2 + length;
    }
    ecu->answered = true;
    ecu->took = true;
    return result;
}

EnumResult FreezeFrameValuesRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    if (m_position >= m_pids.size())
        return EndValues();
    BeginRequest(request, 0x02);
    AddNextPairs(request);
    // The took flags are left alone, so in EndValues an ECU that answered just one batch counts as
    // having answered.
    ClearAnswered();
    *more = true;
    return kResultOk;
}

EnumResult FreezeFrameValuesRequest::EndValues() {
    // An ECU that holds this frame and did not answer has its values "not
    // retrieved"; when no ECU answered the request failed.
    std::vector<std::uint32_t> silent;
    bool took_any = false;
    {
        auto hold = Store().Hold();
        Store().ForEach([&](EcuRecord& ecu) {
            // An ECU whose list of the frame is unknown may hold values too.
            const FreezeFrameRecord* record = ecu.FindFreezeFrame(m_frame);
            // A record with an empty list means the ECU is known to hold nothing for this frame,
            // so its silence is not reported. FreezeFramePidsRequest leaves such a record after a
            // successful walk.
            const bool expected =
                ecu.freeze_pids_missing[m_frame] || !record || !record->supported_pids.empty();
            took_any = took_any || ecu.took;
            if (expected && !ecu.took) {
                ecu.freeze_values_missing[m_frame] = true;
                silent.push_back(ecu.ecu_id);
            }
        });
    }
    for (std::uint32_t id : silent)
        LogNoAnswer(id);
    if (took_any)
        return kResultOk;
    Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultNoResponse;
}

void FreezeFrameValuesRequest::Complete(EnumResult result) {
    Events().Fire_OnRequestFreezeFramePIDValues(m_frame, result);
}

} // namespace qm8800
