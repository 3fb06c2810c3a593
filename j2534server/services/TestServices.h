/*
 * Declares requests in pairs: one class asks which test ids exist, its partner uses test ids to
 * fetch results or start a control. BuildRequest produces the opening message, ParseResponse takes
 * a reply, and Continue tells through its bool whether another request follows. The classes that
 * step through sensors or ids keep their position in fields, because it has to survive from one of
 * these calls to the next.
 */
#pragma once
// Modes $05 (oxygen sensor tests), $06 (on-board monitoring) and $08
// (on-board control).
#include "ServiceBase.h"
#include "SupportedRangeWalk.h"

namespace qm8800 {

class O2SensorTidsRequest : public ServiceBase {
public:
    O2SensorTidsRequest(std::shared_ptr<EngineLink> link, std::uint8_t sensors);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindO2SensorTids; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    bool NextSensor();
    void Ask(J1979Request* request);

    // The byte to walk is given at construction, and the cursor fields below start at zero or
    // false, so a new object stands at the first bit without a Reset.
    std::uint8_t m_sensors;
    int m_next_bit = 0;
    std::uint8_t m_current = 0;
    int m_base = 0;
    bool m_more_ranges = false;
    bool m_built_on_can = false;
};

class O2SensorResultsRequest : public ServiceBase {
public:
    O2SensorResultsRequest(std::shared_ptr<EngineLink> link, std::uint8_t sensors);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindO2SensorResults; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    bool NextQualifyingSensor(); // store lock held
    void Ask(J1979Request* request);

    std::uint8_t m_sensors;
    int m_next_bit = 0;
    std::uint8_t m_current = 0;
    // Starts empty, as the constructor receives only the sensor byte. m_tid_position is an index
    // into this list, so it is meaningful only for the list's present content.
    ByteList m_tids;
    size_t m_tid_position = 0;
    std::uint8_t m_tid = 0;
};

// Adds no fields of its own, so anything remembered between ranges has to live in
// SupportedRangeWalk.
class MonitorTidsRequest : public SupportedRangeWalk {
public:
    explicit MonitorTidsRequest(std::shared_ptr<EngineLink> link);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindMonitorTids; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    // Only this class and OnboardControlRequest override the handling of negative responses here;
    // the other four use what they inherit.
    EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) override;
    void Reset() override;
    void Complete(EnumResult result) override;
};

class MonitorResultsRequest : public ServiceBase {
public:
    MonitorResultsRequest(std::shared_ptr<EngineLink> link, ByteList tids);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindMonitorResults; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    EnumResult EndResults();

    // The constructor takes the list by value. With an empty list m_position 0 is already the end,
    // so compare it with the size before reading an element.
    ByteList m_tids;
    size_t m_position = 0;
    std::uint8_t m_tid = 0;
};

class OnboardControlTidsRequest : public ServiceBase {
public:
    explicit OnboardControlTidsRequest(std::shared_ptr<EngineLink> link);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindOnboardControlTids; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;
};

class OnboardControlRequest : public ServiceBase {
public:
    OnboardControlRequest(std::shared_ptr<EngineLink> link, std::uint8_t test_id);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindOnboardControl; }
    EnumResult ParseResponse(const J1979Response& response) override;
    // One exchange is the whole job: no follow-up is ever asked for, and the unnamed request
    // argument is left untouched. The bool is written without a check, so it must point to valid
    // storage.
    EnumResult Continue(bool* more, J1979Request*) override {
        *more = false;
        return kResultOk;
    }
    EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    std::uint8_t m_test_id;
};

} // namespace qm8800
