#pragma once
// Mode $09: supported information types and the values of VIN, calibration
// ids, calibration verification numbers and in-use performance tracking.
#include "ServiceBase.h"
#include "SupportedRangeWalk.h"

#include <vector>

namespace qm8800 {

class InfoTypesRequest : public SupportedRangeWalk {
public:
    using SupportedRangeWalk::SupportedRangeWalk;
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindInfoTypes; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;
};

class InfoValuesRequest : public ServiceBase {
public:
    InfoValuesRequest(std::shared_ptr<EngineLink> link, std::vector<std::int32_t> items);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindInfoValuesFirst + Current(); }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    std::int32_t Current() const { return m_position < m_items.size() ? m_items[m_position] : 0; }
    void AskItem(J1979Request* request, bool count_step);
    void AskPreamble(J1979Request* request);
    EnumResult ParseCan(EcuRecord& ecu, const J1979Response& response);
    EnumResult ParseCount(EcuRecord& ecu, const J1979Response& response);
    EnumResult ParseData(EcuRecord& ecu, const J1979Response& response);
    // Store lock held by the three below.
    EnumResult Advance(bool* more, J1979Request* request, std::vector<std::uint32_t>* silent);
    void EndItem(std::vector<std::uint32_t>* silent);
    EnumResult Finished() const;

    std::vector<std::int32_t> m_items;
    size_t m_position = 0;
    std::uint8_t m_type = 0;
    bool m_count_step = false;
    bool m_preamble = false;
    bool m_vin_high_first = false;
    bool m_took_any = false; // some ECU answered an asked item
};

} // namespace qm8800
