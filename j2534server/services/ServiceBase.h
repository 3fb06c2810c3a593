#pragma once
// What every J1979 service shares: the store and events of its engine, the
// request being built, the answered rule and the bitmap decoding.
#include "ApplicationLog.h"
#include "CommEvents.h"
#include "EcuStore.h"
#include "EngineLink.h"
#include "J2534Types.h"
#include "ServiceRequest.h"

#include <memory>

namespace qm8800 {

// Service kinds (the engine reads 15 and 16: calibration ids and CVNs).
enum ServiceKind : int {
    kKindEcuScan = 0,
    kKindSupportedPids = 1,
    kKindPidValues = 2,
    kKindFreezeFramePids = 3,
    kKindFreezeFrameValues = 4,
    kKindDtc = 5,
    kKindClearDtc = 6,
    kKindO2SensorTids = 7,
    kKindO2SensorResults = 8,
    kKindMonitorTids = 9,
    kKindMonitorResults = 10,
    kKindOnboardControlTids = 11,
    kKindOnboardControl = 12,
    kKindInfoTypes = 13,
    kKindInfoValuesFirst = 14, // 14 VIN, 15 CALID, 16 CVN, 17 IPT
};

class ServiceBase : public ServiceRequest {
public:
    explicit ServiceBase(std::shared_ptr<EngineLink> link) : m_link(std::move(link)) {}

    EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) override;

protected:
    EcuStore& Store() { return m_link->store; }
    CProxyIJ1979CommEvents& Events() { return m_link->events; }
    ApplicationLog& Log() { return ModuleLog(); }

    void BeginRequest(J1979Request* request, std::uint8_t mode);
    void ClearAnswered();
    // A service run starts with no answer taken from any ECU. Store lock held.
    void ClearTook();
    bool AnyTook();
    // Logs an answer that belongs to another request (it is not taken) or one
    // too short for its layout; both are dropped.
    void LogLate(std::uint32_t ecu_id);
    void LogMalformed(std::uint32_t ecu_id);
    void LogNoAnswer(std::uint32_t ecu_id);
    // Marks the ECU answered; cycle complete (kResultNoResponse) when every
    // known ECU has answered, else keep reading. Store lock held.
    EnumResult MarkAnswered(EcuRecord& ecu);
    EnumResult AnsweredResult() {
        return Store().AllEcusAnswered() ? kResultNoResponse : kResultOk;
    }
    // The negative-response rule with an extra condition for the answered
    // rule on CAN and ISO 14230 (SupportedPidsRequest asks for base > 0).
    EnumResult NegativeRule(const J1979Response& response, bool answered_rule_allowed);

    // After a walk no ECU answered: a mode $01 PID $00 request tells a
    // vehicle without the service (it answers that) from one that is not
    // answering at all. StartPresenceCheck builds it; while it runs,
    // ParsePresence takes the answers (store lock held); PresenceResult
    // after it: kResultOk when the vehicle answered, else kResultNoResponse.
    void StartPresenceCheck(J1979Request* request);
    bool CheckingPresence() const { return m_presence_check; }
    EnumResult ParsePresence(const J1979Response& response);
    EnumResult PresenceResult();
    void ResetPresenceCheck() { m_presence_check = m_presence_checked = false; }
    bool PresenceChecked() const { return m_presence_checked; }

    // Bitmap record: bit 7 of a stands for base+1 ... bit 1 of d for base+31;
    // bit 0 of d (base+32) only says that the next range is supported.
    static bool DecodeBitmap(std::uint8_t base, const std::uint8_t* bitmap, ByteList* out);

    std::shared_ptr<EngineLink> m_link;
    unsigned long m_protocol_id = 0;
    bool m_can = false;
    std::uint8_t m_mode = 0;

private:
    bool m_presence_check = false;   // the presence request is running
    bool m_presence_checked = false; // it ran
    bool m_present = false;          // some ECU answered it
};

} // namespace qm8800
