/*
 * Reads stored or pending trouble codes and clears them, as two request objects driven through the
 * same hooks. For mode $03 the reader first sends mode $01 PID $01 and goes on to the real request
 * only if some ECU answered; mode $07 is sent at once. Replies are filed per ECU in the shared
 * store, under its lock. The took flags gather who answered, and the last Continue turns them, or
 * a refusal of the clear, into the result that Complete fires as an event.
 */
#include "DtcServices.h"

#include "StringIds.h"

namespace qm8800 {

DtcRequest::DtcRequest(std::shared_ptr<EngineLink> link, std::uint8_t mode)
    : ServiceBase(std::move(link)), m_dtc_mode(mode) {
    Reset();
}

void DtcRequest::Reset() {
    m_phase = false;
    auto hold = Store().Hold();
    if (m_dtc_mode == 0x03)
        Store().ClearStoredDtcs();
    else
        Store().ClearPendingDtcs();
    // Until an ECU answers, its codes are unknown, not none: a run that fails
    // or goes unanswered at any step leaves them "not retrieved".
    const bool stored = m_dtc_mode == 0x03;
    Store().ForEach([&](EcuRecord& ecu) {
        (stored ? ecu.stored_dtcs_missing : ecu.pending_dtcs_missing) = true;
    });
    ClearTook();
}

bool DtcRequest::BuildRequest(J1979Request* request) {
    if (m_dtc_mode == 0x03) {
        BeginRequest(request, 0x01);
        request->AddByte(0x01);
        // The phase goes back to false here as well, so building again after a finished run starts
        // from the preamble.
        m_phase = false;
        Log().LogId(IDS_REQ_MODE1_PID1_FOR_MODE3);
    } else {
        BeginRequest(request, m_dtc_mode);
        m_phase = true;
        Log().LogId(IDS_REQ_MODE7_DTCS);
    }
    auto hold = Store().Hold();
    Store().ClearAnswered();
    ClearTook();
    return true;
}

EnumResult DtcRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1)
        return kResultOk;
    // During the preamble only the fact of an answer counts; the bytes after $41 are not looked
    // at.
    if (!m_phase)
        return response.data[0] == 0x41 ? MarkAnswered(*ecu) : kResultOk;
    if (response.data[0] != m_dtc_mode + 0x40)
        return kResultOk;
    auto& list = m_dtc_mode == 0x03 ? ecu->stored_dtcs : ecu->pending_dtcs;
    auto code_at = [&](size_t i) {
        return static_cast<std::uint16_t>((response.data[i] << 8) | response.data[i + 1]);
    };
    if (m_can) {
        const EnumResult result = MarkAnswered(*ecu);
        // On CAN byte 1 is the number of codes: 43 02 01 33 04 20 needs 2 * 2 + 2 = 6 bytes and
        // yields 0x0133 and 0x0420. A one-byte answer counts as zero codes.
        const size_t count = response.length >= 2 ? response.data[1] : 0;
        // Exactly count codes: padding after them is never taken for codes.
        if (count >= 1 && response.length >= count * 2 + 2)
            for (size_t i = 0; i < count; ++i)
                if (std::uint16_t code = code_at(2 + 2 * i))
                    list.push_back(code);
        return result;
    }
    // Off CAN there is no count byte: a message is the mode byte plus three two-byte codes, 7
    // bytes in all.
    if (response.length < 7) {
        // One ECU's broken message is dropped; the others' codes still count.
        hold.unlock();
        LogMalformed(response.ecu_id);
        return kResultOk;
    }
    // Sets took but not answered, so EndCodes sees the answer while the read goes on for further
    // messages.
    ecu->took = true;
    // The pairs start at 1, 3 and 5, and a zero pair is filler: 43 01 33 00 00 00 00 adds just
    // 0x0133.
    for (size_t i = 1; i <= 5; i += 2)
        if (std::uint16_t code = code_at(i))
            list.push_back(code);
    return kResultOk; // one ECU may send several messages: read to the end
}

EnumResult DtcRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    if (m_phase)
        return EndCodes();
    bool answered;
    {
        auto hold = Store().Hold();
        answered = Store().AnyEcuAnswered();
        // Without this, an ECU that answered only the preamble would pass in EndCodes as one that
        // gave its codes.
        ClearTook();
    }
    if (!answered) {
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
        return kResultNoResponse;
    }
    m_phase = true;
    BeginRequest(request, 0x03);
    Log().LogId(IDS_REQ_MODE3_DTCS);
    ClearAnswered();
    *more = true;
    return kResultOk;
}

EnumResult DtcRequest::EndCodes() {
    // An ECU that did not answer has unknown codes, not none.
    std::vector<std::uint32_t> silent;
    bool any;
    {
        auto hold = Store().Hold();
        const bool stored = m_dtc_mode == 0x03;
        Store().ForEach([&](EcuRecord& ecu) {
            (stored ? ecu.stored_dtcs_missing : ecu.pending_dtcs_missing) = !ecu.took;
            if (!ecu.took)
                silent.push_back(ecu.ecu_id);
        });
        any = AnyTook();
    }
    for (std::uint32_t id : silent)
        LogNoAnswer(id);
    if (any)
        return kResultOk;
    Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultNoResponse;
}

void DtcRequest::Complete(EnumResult result) {
    Events().FireResult(m_dtc_mode == 0x03 ? kDispOnRequestStoredDTCs : kDispOnRequestPendingDTCs,
                        result);
}

bool ClearDtcRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x04);
    m_refusal = 0;
    {
        auto hold = Store().Hold();
        Store().ResetClearStatus();
        ClearTook();
    }
    ClearAnswered();
    Log().LogId(IDS_REQ_MODE4_CLEAR);
    return true;
}

EnumResult ClearDtcRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x44)
        return kResultOk;
    ecu->clear_status = 0;
    ecu->clear_answered = true;
    return MarkAnswered(*ecu);
}

EnumResult ClearDtcRequest::OnNegativeResponse(const J1979Response& response, EnumResult code) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 2 || response.data[1] != 0x04)
        return kResultOk;
    // The first refusal becomes the result of the whole request in Continue; each ECU's own reason
    // goes into clear_status.
    if (m_refusal == 0)
        m_refusal = code;
    // A reply 7F 04 22 stores 0x22; one with no third byte stores -2, which differs from the 0 of
    // a cleared ECU and from a reason byte, since that is 0 to 255.
    ecu->clear_status = response.data[0] == 0x7F && response.length > 2 ? response.data[2] : -2;
    ecu->clear_answered = true;
    return MarkAnswered(*ecu);
}

EnumResult ClearDtcRequest::Continue(bool* more, J1979Request*) {
    *more = false;
    // A refusal is a failure of the clear, even when other ECUs cleared.
    if (m_refusal != 0)
        return m_refusal;
    bool any;
    {
        auto hold = Store().Hold();
        any = AnyTook();
    }
    if (any)
        return kResultOk;
    Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultNoResponse;
}

void ClearDtcRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestClearEmissionsCompleted, result);
}

} // namespace qm8800
