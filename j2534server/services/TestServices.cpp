#include "TestServices.h"

#include "StringIds.h"

#include <algorithm>

namespace qm8800 {

namespace {
std::uint16_t Word(const std::uint8_t* at) {
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}
void AddZeros(J1979Request* request, int count) {
    for (int i = 0; i < count; ++i)
        request->AddByte(0x00);
}
} // namespace

// O2SensorTidsRequest ----------------------------------------------------------------

O2SensorTidsRequest::O2SensorTidsRequest(std::shared_ptr<EngineLink> link, std::uint8_t sensors)
    : ServiceBase(std::move(link)), m_sensors(sensors) {
    if (m_sensors == 0) {
        // Where the sensors are comes from PID $13, else PID $1D.
        std::uint8_t two_banks = 0, four_banks = 0;
        auto hold = Store().Hold();
        Store().ForEach([&](EcuRecord& ecu) {
            if (!ecu.supported_pids_valid)
                return;
            if (ecu.IsPidSupported(0x13))
                two_banks |= ecu.GetPidByte(0x13);
            else
                four_banks |= ecu.GetPidByte(0x1D);
        });
        m_sensors = two_banks ? two_banks : four_banks;
    }
    Reset();
}

bool O2SensorTidsRequest::NextSensor() {
    while (m_next_bit < 8) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << m_next_bit++);
        if (m_sensors & bit) {
            m_current = bit;
            return true;
        }
    }
    m_current = 0;
    return false;
}

void O2SensorTidsRequest::Reset() {
    m_next_bit = 0;
    NextSensor();
    m_base = 0;
    m_more_ranges = false;
    auto hold = Store().Hold();
    Store().ClearO2SensorTids();
}

void O2SensorTidsRequest::Ask(J1979Request* request) {
    BeginRequest(request, 0x05);
    request->AddBytes(static_cast<std::uint8_t>(m_base), m_current);
}

bool O2SensorTidsRequest::BuildRequest(J1979Request* request) {
    if (m_current == 0 || m_built_on_can)
        return false;
    Ask(request);
    m_built_on_can = m_can;
    Log().LogId(IDS_REQ_MODE5_TIDS);
    ClearAnswered();
    return true;
}

EnumResult O2SensorTidsRequest::ParseResponse(const J1979Response& response) {
    if (m_can)
        return kResultNoResponse;
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x45)
        return kResultOk;
    if (response.length > 6) {
        if (response.data[1] != m_base || response.data[2] != m_current)
            return kResultOk;
        ByteList tids;
        if (DecodeBitmap(static_cast<std::uint8_t>(m_base), &response.data[3], &tids))
            m_more_ranges = true;
        for (std::uint8_t tid : tids)
            ecu->AddO2SensorTid(m_current, tid);
    }
    return MarkAnswered(*ecu);
}

EnumResult O2SensorTidsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    auto hold = Store().Hold();
    if (m_more_ranges) {
        m_more_ranges = false;
        if (m_base + 0x20 <= 0xE0) {
            m_base += 0x20;
            Ask(request);
            Store().ClearAnswered();
            *more = true;
            return kResultOk;
        }
    }
    Store().ForEach([&](EcuRecord& ecu) { ecu.EnsureO2SensorTids(m_current); });
    if (!NextSensor())
        return kResultOk;
    m_base = 0;
    Ask(request);
    Store().ClearAnswered();
    *more = true;
    return kResultOk;
}

void O2SensorTidsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestO2SensorTIDs, result);
}

// O2SensorResultsRequest -------------------------------------------------------------

O2SensorResultsRequest::O2SensorResultsRequest(std::shared_ptr<EngineLink> link,
                                               std::uint8_t sensors)
    : ServiceBase(std::move(link)), m_sensors(sensors) {
    Reset();
}

bool O2SensorResultsRequest::NextQualifyingSensor() {
    while (m_next_bit < 8) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << m_next_bit++);
        if (!(m_sensors & bit))
            continue;
        Store().CollectO2SensorTids(bit, &m_tids);
        if (!m_tids.empty()) {
            m_current = bit;
            m_tid_position = 0;
            m_tid = m_tids[0];
            return true;
        }
    }
    m_current = 0;
    m_tid = 0;
    return false;
}

void O2SensorResultsRequest::Reset() {
    m_next_bit = 0;
    auto hold = Store().Hold();
    Store().ClearO2SensorResults();
    NextQualifyingSensor();
}

void O2SensorResultsRequest::Ask(J1979Request* request) {
    BeginRequest(request, 0x05);
    request->AddBytes(m_tid, m_current);
}

bool O2SensorResultsRequest::BuildRequest(J1979Request* request) {
    if (m_tid == 0)
        return false;
    Ask(request);
    Log().LogId(IDS_REQ_MODE5_RESULTS);
    ClearAnswered();
    return true;
}

EnumResult O2SensorResultsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x45)
        return kResultOk;
    if (response.length < 4)
        return kResultBadMessageCount;
    if (response.data[1] != m_tid || response.data[2] != m_current)
        return kResultOk;
    const std::uint16_t minimum = response.length > 4 ? response.data[4] : 0;
    const std::uint16_t maximum = response.length > 5 ? response.data[5] : 0;
    ecu->SetO2SensorResult(m_current, m_tid, response.data[3], minimum, maximum);
    return MarkAnswered(*ecu);
}

EnumResult O2SensorResultsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    auto hold = Store().Hold();
    if (++m_tid_position < m_tids.size()) {
        m_tid = m_tids[m_tid_position];
    } else if (!NextQualifyingSensor()) {
        return kResultOk;
    }
    Ask(request);
    Store().ClearAnswered();
    *more = true;
    return kResultOk;
}

void O2SensorResultsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestO2SensorTestResults, result);
}

// MonitorTidsRequest ---------------------------------------------------------------------

MonitorTidsRequest::MonitorTidsRequest(std::shared_ptr<EngineLink> link)
    : SupportedRangeWalk(std::move(link)) {
    Reset();
}

void MonitorTidsRequest::Reset() {
    ResetRanges();
    auto hold = Store().Hold();
    Store().ClearMonitorTids();
    Store().ForEach([](EcuRecord& ecu) { ecu.monitor_tids_refused = false; });
}

EnumResult MonitorTidsRequest::OnNegativeResponse(const J1979Response& response, EnumResult code) {
    const EnumResult result = ServiceBase::OnNegativeResponse(response, code);
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    // A refusal reads as refused, not as an ECU without test ids; the other
    // ECUs' lists still count, so the request itself goes on.
    if (ecu && response.length >= 2 && response.data[1] == 0x06)
        ecu->monitor_tids_refused = true;
    return result;
}

bool MonitorTidsRequest::BuildRequest(J1979Request* request) {
    BeginRanges(request, 0x06);
    ResetPresenceCheck();
    Log().LogId(IDS_REQ_MODE6_TIDS);
    auto hold = Store().Hold();
    Store().ClearAnswered();
    ClearTook();
    return true;
}

EnumResult MonitorTidsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    if (CheckingPresence())
        return ParsePresence(response);
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x46)
        return kResultOk;
    const size_t size = m_can ? 5 : 6;
    switch (DecodeRanges(response, (response.length - 1) / size, size, m_can ? 1 : 2,
                         &ecu->monitor_tids)) {
    case RangeRecords::TooMany:
        return kResultBadMessageCount;
    case RangeRecords::Ignored:
        return kResultOk;
    case RangeRecords::Decoded:
        break;
    }
    return MarkAnswered(*ecu);
}

EnumResult MonitorTidsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    const bool checked = CheckingPresence();
    const EnumResult present = checked ? PresenceResult() : kResultOk;
    auto hold = Store().Hold();
    if (!checked && NextRanges(request)) {
        *more = true;
        return kResultOk;
    }
    // No ECU answered (or refused) the walk: a vehicle that answers the
    // presence check has no test ids; for one that does not the lists stay
    // "not retrieved".
    if (!AnyTook()) {
        if (!PresenceChecked()) {
            hold.unlock();
            StartPresenceCheck(request);
            *more = true;
            return kResultOk;
        }
        if (present != kResultOk)
            return present;
    }
    Store().ForEach([](EcuRecord& ecu) { ecu.monitor_tids_valid = true; });
    return kResultOk;
}

void MonitorTidsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestOBDMonitorTIDs, result);
}

// MonitorResultsRequest -----------------------------------------------------------------

MonitorResultsRequest::MonitorResultsRequest(std::shared_ptr<EngineLink> link, ByteList tids)
    : ServiceBase(std::move(link)), m_tids(std::move(tids)) {
    auto hold = Store().Hold();
    Store().RequestedMonitorTids() = m_tids;
}

void MonitorResultsRequest::Reset() {
    m_position = 0;
    auto hold = Store().Hold();
    Store().ClearMonitorResults();
    Store().ForEach([](EcuRecord& ecu) { ecu.monitor_results_missing = false; });
    ClearTook();
}

bool MonitorResultsRequest::BuildRequest(J1979Request* request) {
    if (m_tids.empty())
        return false;
    m_position = 0;
    m_tid = m_tids[0];
    BeginRequest(request, 0x06);
    request->AddByte(m_tid);
    Log().LogId(IDS_REQ_MODE6_RESULTS);
    auto hold = Store().Hold();
    Store().ClearAnswered();
    Store().ForEach([](EcuRecord& ecu) { ecu.monitor_results_missing = false; });
    ClearTook();
    return true;
}

EnumResult MonitorResultsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    const size_t size = m_can ? 9 : 6;
    if (!ecu || response.length < 1 + size || response.data[0] != 0x46)
        return kResultOk;
    const size_t records = (response.length - 1) / size;
    auto& results = ecu->monitor_results[m_tid];
    if (!m_can) {
        if (records > 1)
            return kResultBadMessageCount;
        if (response.data[1] != m_tid) {
            hold.unlock();
            LogLate(response.ecu_id);
            return kResultOk;
        }
        ecu->took = true;
        const std::uint8_t cid = response.data[2];
        MonitorResult& result = results[cid & 0x7F];
        result.value = Word(&response.data[3]);
        if (cid & 0x80) {
            result.minimum = Word(&response.data[5]);
            result.has_minimum = true;
        } else {
            result.maximum = Word(&response.data[5]);
            result.has_maximum = true;
        }
        return kResultOk; // one test id may bring several messages
    }
    if (response.data[1] != m_tid) {
        hold.unlock();
        LogLate(response.ecu_id);
        return kResultOk;
    }
    for (size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = &response.data[1 + size * r];
        if (record[0] != m_tid)
            break;
        MonitorResult& result = results[record[1]];
        result.unit_and_scaling = record[2];
        result.value = Word(record + 3);
        result.minimum = Word(record + 5);
        result.maximum = Word(record + 7);
        result.has_minimum = result.has_maximum = true;
    }
    return MarkAnswered(*ecu);
}

EnumResult MonitorResultsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    if (++m_position >= m_tids.size())
        return EndResults();
    m_tid = m_tids[m_position];
    BeginRequest(request, 0x06);
    request->AddByte(m_tid);
    ClearAnswered();
    *more = true;
    return kResultOk;
}

EnumResult MonitorResultsRequest::EndResults() {
    // An ECU that lists an asked test id and answered none has its results
    // "not retrieved"; when no ECU answered the request failed.
    std::vector<std::uint32_t> silent;
    bool took_any = false;
    {
        auto hold = Store().Hold();
        Store().ForEach([&](EcuRecord& ecu) {
            // An ECU whose test ids are unknown may hold results too.
            bool expected = !ecu.monitor_tids_valid;
            for (std::uint8_t tid : m_tids)
                expected = expected || std::find(ecu.monitor_tids.begin(), ecu.monitor_tids.end(),
                                                 tid) != ecu.monitor_tids.end();
            took_any = took_any || ecu.took;
            if (expected && !ecu.took) {
                ecu.monitor_results_missing = true;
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

void MonitorResultsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestOBDMonitorResults, result);
}

// OnboardControlTidsRequest ---------------------------------------------------------------

OnboardControlTidsRequest::OnboardControlTidsRequest(std::shared_ptr<EngineLink> link)
    : ServiceBase(std::move(link)) {
    Reset();
}

void OnboardControlTidsRequest::Reset() {
    auto hold = Store().Hold();
    Store().ClearOnboardControl();
}

bool OnboardControlTidsRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x08);
    request->AddByte(0x00);
    if (!m_can)
        AddZeros(request, 5);
    Log().LogId(IDS_REQ_MODE8_TIDS);
    ClearAnswered();
    return true;
}

EnumResult OnboardControlTidsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x48)
        return kResultOk;
    const EnumResult result = MarkAnswered(*ecu);
    const size_t size = m_can ? 5 : 6;
    const size_t records = (response.length - 1) / size;
    if (records > (m_can ? 6u : 1u))
        return kResultBadMessageCount;
    for (size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = &response.data[1 + size * r];
        if (record[0] != r * 0x20)
            break;
        DecodeBitmap(record[0], record + (m_can ? 1 : 2), &ecu->control_tids);
    }
    return result;
}

EnumResult OnboardControlTidsRequest::Continue(bool* more, J1979Request*) {
    *more = false;
    auto hold = Store().Hold();
    Store().ForEach([](EcuRecord& ecu) { ecu.control_tids_valid = true; });
    return kResultOk;
}

void OnboardControlTidsRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestOnboardControlTIDs, result);
}

// OnboardControlRequest ------------------------------------------------------------------

OnboardControlRequest::OnboardControlRequest(std::shared_ptr<EngineLink> link, std::uint8_t test_id)
    : ServiceBase(std::move(link)), m_test_id(test_id) {
    Reset();
}

void OnboardControlRequest::Reset() {
    auto hold = Store().Hold();
    Store().ResetOnboardControlResults();
    Store().SetOnboardControlTestId(m_test_id);
}

bool OnboardControlRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x08);
    request->AddByte(m_test_id);
    if (!m_can)
        AddZeros(request, 5);
    Log().LogId(IDS_REQ_MODE8_TEST);
    ClearAnswered();
    return true;
}

EnumResult OnboardControlRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 2 || response.data[0] != 0x48 || response.data[1] != m_test_id)
        return kResultOk;
    const EnumResult result = MarkAnswered(*ecu);
    ecu->control_answered = true;
    if (m_can) {
        ecu->control_result = 0;
        ecu->control_value = response.length >= 3 ? response.data[2] : 0;
    } else if (response.length < 7) {
        ecu->control_result = -2;
        ecu->control_value = 0;
    } else {
        ecu->control_result = 0;
        ecu->control_value = response.data[2];
    }
    return result;
}

EnumResult OnboardControlRequest::OnNegativeResponse(const J1979Response& response, EnumResult) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 2 || response.data[1] != 0x08)
        return kResultOk;
    ecu->answered = true;
    if (!m_can && m_protocol_id != ISO14230)
        return kResultBadMessageCount; // keep reading
    ecu->control_answered = true;
    ecu->control_result = response.length > 2 ? response.data[2] : -2;
    return AnsweredResult();
}

void OnboardControlRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestOnboardControlCompleted, result);
}

} // namespace qm8800
