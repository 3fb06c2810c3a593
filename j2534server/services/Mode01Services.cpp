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

// EcuScanRequest ---------------------------------------------------------------

EcuScanRequest::EcuScanRequest(std::shared_ptr<EngineLink> link) : ServiceBase(std::move(link)) {
    auto hold = Store().Hold();
    Store().ClearAll();
}

bool EcuScanRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x01);
    request->AddByte(0x00);
    Log().LogId(IDS_SCANNING_ECUS);
    ClearAnswered();
    return true;
}

EnumResult EcuScanRequest::ParseResponse(const J1979Response& response) {
    bool added;
    {
        auto hold = Store().Hold();
        added = Store().AddEcu(response.ecu_id);
    }
    if (added) {
        Log().LogIdNumber(IDS_MODE1_PID0_RESPONSE, static_cast<long>(response.ecu_id));
        Events().Fire_OnNewECU(response.ecu_id);
    }
    return kResultOk; // the scan lasts the whole response period
}

EnumResult EcuScanRequest::Continue(bool* more, J1979Request*) {
    *more = false;
    size_t count;
    {
        auto hold = Store().Hold();
        count = Store().GetEcuCount();
        if (count > 0)
            Store().SetEcusFound(true);
    }
    Log().LogIdNumber(IDS_ECUS_RESPONDING, static_cast<long>(count));
    if (count == 0) {
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
        return kResultNoResponse;
    }
    return kResultOk;
}

void EcuScanRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestECUs, result);
}

// SupportedPidsRequest -----------------------------------------------------------

SupportedPidsRequest::SupportedPidsRequest(std::shared_ptr<EngineLink> link)
    : SupportedRangeWalk(std::move(link)) {
    Reset();
}

void SupportedPidsRequest::Reset() {
    ResetRanges();
    auto hold = Store().Hold();
    Store().ClearSupportedPids();
    Store().ForEach([](EcuRecord& ecu) { ecu.supported_pids_malformed = false; });
}

bool SupportedPidsRequest::AnswersAnotherRequest(const J1979Response& response) const {
    // On CAN an answer holds every asked range the ECU supports, so its last
    // record cannot announce a further range that was asked: such an answer
    // belongs to an earlier request that asked fewer ranges (such as 01 00).
    if (!m_can)
        return false;
    const size_t records = (response.length - 1) / 5;
    if (records == 0)
        return false;
    const std::uint8_t* last = &response.data[1 + 5 * (records - 1)];
    const int highest = std::min(RangeBase() + 0xA0, 0xE0);
    return (last[4] & 0x01) != 0 && last[0] + 0x20 <= highest;
}

bool SupportedPidsRequest::BuildRequest(J1979Request* request) {
    BeginRanges(request, 0x01);
    Log().LogId(IDS_REQ_MODE1_PIDS);
    ClearAnswered();
    auto hold = Store().Hold();
    ClearTook();
    return true;
}

EnumResult SupportedPidsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x41)
        return kResultOk;
    if (RangeBase() == 0 && response.length >= 2 && response.data[1] != 0x00)
        return kResultOk;
    if (response.length < 6) {
        // Too short for one record: that ECU's list cannot be read.
        hold.unlock();
        LogMalformed(response.ecu_id);
        hold.lock();
        ecu->supported_pids_malformed = true;
        ecu->answered = true;
        ecu->took = true;
        return AnsweredResult();
    }
    if (AnswersAnotherRequest(response)) {
        hold.unlock();
        LogLate(response.ecu_id);
        return kResultOk;
    }
    switch (DecodeRanges(response, (response.length - 1) / 5, 5, 1, &ecu->supported_pids)) {
    case RangeRecords::TooMany:
        return kResultBadMessageCount;
    case RangeRecords::Ignored:
        return kResultOk;
    case RangeRecords::Decoded:
        break;
    }
    return MarkAnswered(*ecu);
}

EnumResult SupportedPidsRequest::OnNegativeResponse(const J1979Response& response, EnumResult) {
    return NegativeRule(response, RangeBase() != 0);
}

EnumResult SupportedPidsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    auto hold = Store().Hold();
    if (RangeBase() == 0 && !Store().AnyEcuAnswered()) {
        hold.unlock();
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
        return kResultNoResponse;
    }
    if (NextRanges(request)) {
        *more = true;
        return kResultOk;
    }
    // An ECU that answered none of the walk's requests has a list that was
    // not retrieved, not an empty one.
    std::vector<std::uint32_t> silent;
    Store().ForEach([&](EcuRecord& ecu) {
        ecu.supported_pids_valid = ecu.took;
        if (!ecu.took)
            silent.push_back(ecu.ecu_id);
    });
    hold.unlock();
    for (std::uint32_t ecu : silent)
        LogNoAnswer(ecu);
    return kResultOk;
}

void SupportedPidsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestCurrentPIDs, result);
}

// PidValuesRequest ---------------------------------------------------------------

PidValuesRequest::PidValuesRequest(std::shared_ptr<EngineLink> link, ByteList pids)
    : ServiceBase(std::move(link)), m_pids(std::move(pids)) {
    {
        auto hold = Store().Hold();
        Store().RequestedCurrentPids() = m_pids;
    }
    Reset();
}

void PidValuesRequest::Reset() {
    m_position = 0;
    auto hold = Store().Hold();
    Store().ClearPidValues(m_pids);
    ClearTook();
}

bool PidValuesRequest::AddNextPids(J1979Request* request) {
    const size_t per_request = m_can ? 6 : 1;
    m_current.clear();
    while (m_position < m_pids.size() && m_current.size() < per_request) {
        m_current.push_back(m_pids[m_position++]);
        request->AddByte(m_current.back());
    }
    return !m_current.empty();
}

bool PidValuesRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x01);
    if (m_pids.empty())
        return false;
    m_position = 0;
    AddNextPids(request);
    Log().LogId(IDS_REQ_MODE1_VALUES);
    {
        auto hold = Store().Hold();
        Store().ClearAnswered();
        SkipEcusWithoutRequestedPids();
        ClearTook();
    }
    return true;
}

void PidValuesRequest::SkipEcusWithoutRequestedPids() {
    // An ECU answers only for PIDs it supports: one whose supported list is
    // known and holds none of this request's PIDs stays silent, so the answer
    // cycle must not wait out the response window for it. Its answer is still
    // taken if it comes; an ECU whose list is unknown is waited for.
    Store().ForEach([&](EcuRecord& ecu) {
        if (!ecu.supported_pids_valid || ecu.supported_pids_malformed)
            return;
        const bool any = std::any_of(m_current.begin(), m_current.end(),
                                     [&](std::uint8_t pid) { return ecu.IsPidSupported(pid); });
        if (!any)
            ecu.answered = true;
    });
}

EnumResult PidValuesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x41)
        return kResultOk;
    // Only an answer that starts with a PID of this request is this request's.
    if (response.length < 2 || !Contains(m_current, response.data[1])) {
        hold.unlock();
        LogLate(response.ecu_id);
        return kResultOk;
    }
    const EnumResult result = MarkAnswered(*ecu);
    bool malformed = false;
    size_t pos = 1;
    for (size_t n = 0; n < m_current.size() && pos < response.length; ++n) {
        const std::uint8_t pid = response.data[pos];
        if (pid == 0x00 || !Contains(m_current, pid))
            break;
        const unsigned length = PidDataLength(pid, *ecu);
        if (pos + length >= response.length) {
            malformed = true; // the record would run past the message
            break;
        }
        auto& slot = ecu->pid_values[pid];
        slot.fill(0);
        const size_t kept = std::min<size_t>(length, slot.size());
        std::copy_n(&response.data[pos + 1], kept, slot.begin());
        ecu->pid_lengths[pid] = static_cast<std::uint8_t>(kept);
        // An ECU whose supported list could not be read still answered this PID.
        if (ecu->IsPidSupported(pid) || ecu->supported_pids_malformed) {
            ecu->pid_valid[pid] = true;
            if (pid == 0x1D) {
                const std::uint8_t sensors = response.data[pos + 1];
                if (sensors & 0x30)
                    ecu->banks_1_and_3 = true;
                if (sensors > 0x3F)
                    ecu->banks_2_and_4 = true;
            }
        }
        pos += 1 + length;
    }
    if (malformed) {
        hold.unlock();
        LogMalformed(response.ecu_id);
    }
    return result;
}

EnumResult PidValuesRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    auto hold = Store().Hold();
    // A partial answer is a success: the pass fails only when nothing of it
    // was answered. PIDs nobody answered stay not valid.
    if (m_position >= m_pids.size()) {
        if (AnyTook())
            return kResultOk;
        hold.unlock();
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
        return kResultNoResponse;
    }
    BeginRequest(request, 0x01);
    AddNextPids(request);
    Store().ClearAnswered();
    SkipEcusWithoutRequestedPids();
    *more = true;
    return kResultOk;
}

void PidValuesRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestCurrentPIDValues, result);
}

// KeepAliveRequest ---------------------------------------------------------------

bool KeepAliveRequest::BuildRequest(J1979Request* request) {
    request->SetMode(0x01);
    request->AddByte(0x00);
    m_answered = false;
    return true;
}

EnumResult KeepAliveRequest::ParseResponse(const J1979Response&) {
    m_answered = true;
    return kResultNoResponse;
}

EnumResult KeepAliveRequest::OnNegativeResponse(const J1979Response&, EnumResult) {
    m_answered = true;
    return kResultNoResponse;
}

EnumResult KeepAliveRequest::Continue(bool* more, J1979Request*) {
    *more = false;
    return m_answered ? kResultOk : kResultNoResponse;
}

} // namespace qm8800
