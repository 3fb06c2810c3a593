#pragma once
// Modes $03 and $07 (stored and pending DTCs) and $04 (clear).
#include "ServiceBase.h"

namespace qm8800 {

class DtcRequest : public ServiceBase {
public:
    DtcRequest(std::shared_ptr<EngineLink> link, std::uint8_t mode);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindDtc; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    EnumResult EndCodes();

    std::uint8_t m_dtc_mode;
    bool m_phase = false; // false while the mode $01 preamble of mode $03 runs
};

class ClearDtcRequest : public ServiceBase {
public:
    using ServiceBase::ServiceBase;
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindClearDtc; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request*) override;
    EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) override;
    void Complete(EnumResult result) override;

private:
    EnumResult m_refusal = 0; // the first ECU's negative result
};

} // namespace qm8800
