#include "ServiceBase.h"

#include "StringIds.h"

namespace qm8800 {

void ServiceBase::BeginRequest(J1979Request* request, std::uint8_t mode) {
    m_protocol_id = request->ProtocolId();
    m_can = IsCanProtocol(m_protocol_id);
    m_mode = mode;
    request->SetMode(mode);
}

void ServiceBase::ClearAnswered() {
    auto hold = Store().Hold();
    Store().ClearAnswered();
}

EnumResult ServiceBase::MarkAnswered(EcuRecord& ecu) {
    ecu.answered = true;
    ecu.took = true;
    return AnsweredResult();
}

void ServiceBase::ClearTook() {
    Store().ForEach([](EcuRecord& ecu) { ecu.took = false; });
}

bool ServiceBase::AnyTook() {
    bool any = false;
    Store().ForEach([&](EcuRecord& ecu) { any = any || ecu.took; });
    return any;
}

void ServiceBase::LogLate(std::uint32_t ecu_id) {
    Log().LogIdNumber(IDS_LATE_ANSWER, static_cast<long>(ecu_id));
}

void ServiceBase::LogMalformed(std::uint32_t ecu_id) {
    Log().LogIdNumber(IDS_MALFORMED_ANSWER, static_cast<long>(ecu_id));
}

void ServiceBase::LogNoAnswer(std::uint32_t ecu_id) {
    Log().LogIdNumber(IDS_ECU_NO_ANSWER, static_cast<long>(ecu_id));
}

EnumResult ServiceBase::NegativeRule(const J1979Response& response, bool answered_rule_allowed) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 2 || response.data[1] != m_mode)
        return kResultOk;
    ecu->answered = true;
    ecu->took = true;
    if ((m_can || m_protocol_id == ISO14230) && answered_rule_allowed)
        return AnsweredResult();
    return kResultBadMessageCount;
}

EnumResult ServiceBase::OnNegativeResponse(const J1979Response& response, EnumResult) {
    return NegativeRule(response, true);
}

void ServiceBase::StartPresenceCheck(J1979Request* request) {
    const std::uint8_t mode = m_mode;
    BeginRequest(request, 0x01);
    request->AddByte(0x00);
    m_mode = mode; // negative answers still name the walk's service
    m_presence_check = m_presence_checked = true;
    m_present = false;
    auto hold = Store().Hold();
    Store().ClearAnswered();
}

EnumResult ServiceBase::ParsePresence(const J1979Response& response) {
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x41)
        return kResultOk;
    m_present = true;
    ecu->answered = true;
    return AnsweredResult();
}

EnumResult ServiceBase::PresenceResult() {
    m_presence_check = false;
    if (m_present)
        return kResultOk;
    Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultNoResponse;
}

bool ServiceBase::DecodeBitmap(std::uint8_t base, const std::uint8_t* bitmap, ByteList* out) {
    for (int bit = 0; bit < 31; ++bit)
        if (bitmap[bit / 8] & (0x80 >> (bit % 8)))
            out->push_back(static_cast<std::uint8_t>(base + bit + 1));
    return (bitmap[3] & 0x01) != 0;
}

} // namespace qm8800
