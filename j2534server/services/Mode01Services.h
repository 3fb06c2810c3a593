/*
 * Declares request objects for live data and freeze frames that share one life cycle: BuildRequest
 * makes the first message, ParseResponse takes each reply, Continue either fills a follow-up
 * request and sets more or gives the final result, and Complete reports it. The scan has to run
 * first, because the PID and freeze-frame parsers look the sender up in the shared store and drop
 * replies from ECUs it does not hold. The value requests work through their PID list in small
 * batches.
 */
#pragma once
// Modes $01/$02: the ECU scan, supported PIDs, PID values and freeze frames;
// and the keep-alive.
#include "ServiceBase.h"
#include "SupportedRangeWalk.h"

namespace qm8800 {

class EcuScanRequest : public ServiceBase {
public:
    // Clears the whole store at construction, so merely making a scan object discards earlier
    // results before anything is sent.
    explicit EcuScanRequest(std::shared_ptr<EngineLink> link);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindEcuScan; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    EnumResult OnNegativeResponse(const J1979Response&, EnumResult) override { return kResultOk; }
    void Complete(EnumResult result) override;
};

class SupportedPidsRequest : public SupportedRangeWalk {
public:
    explicit SupportedPidsRequest(std::shared_ptr<EngineLink> link);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindSupportedPids; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    // With base 0 on CAN, an answer whose only record is range 0x00 with its lowest bit set
    // announces 0x20; that is within the asked 0xA0, so the answer is taken as late.
    bool AnswersAnotherRequest(const J1979Response& response) const;
};

class PidValuesRequest : public ServiceBase {
public:
    PidValuesRequest(std::shared_ptr<EngineLink> link, ByteList pids);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindPidValues; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    bool AddNextPids(J1979Request* request);
    void SkipEcusWithoutRequestedPids();

    ByteList m_pids;
    size_t m_position = 0;
    // The batch now in flight, at most 6 PIDs on CAN and 1 elsewhere; a reply that does not start
    // with one of them is logged as late.
    ByteList m_current;
};

class FreezeFramePidsRequest : public ServiceBase {
public:
    FreezeFramePidsRequest(std::shared_ptr<EngineLink> link, std::uint8_t frame);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindFreezeFramePids; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    std::uint8_t m_frame;
    int m_base = 0;
    // Set when an ECU's last record announces a further range; Continue clears it for each new
    // step.
    bool m_more_ranges = false;
    size_t m_limit = 1;
};

class FreezeFrameValuesRequest : public ServiceBase {
public:
    FreezeFrameValuesRequest(std::shared_ptr<EngineLink> link, std::uint8_t frame, ByteList pids);
    bool BuildRequest(J1979Request* request) override;
    int GetKind() const override { return kKindFreezeFrameValues; }
    EnumResult ParseResponse(const J1979Response& response) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    void Reset() override;
    void Complete(EnumResult result) override;

private:
    bool AddNextPairs(J1979Request* request);
    EnumResult EndValues();

    std::uint8_t m_frame;
    ByteList m_pids;
    size_t m_position = 0;
    ByteList m_current;
};

// Mode $01 PID $00 sent on a quiet line: any answer keeps the line alive.
// It changes nothing in the store, so results stay readable meanwhile.
class KeepAliveRequest : public ServiceRequest {
public:
    bool BuildRequest(J1979Request* request) override;
    // The same kind as SupportedPidsRequest, so the kind alone does not tell the two apart.
    int GetKind() const override { return kKindSupportedPids; }
    // Returns kResultNoResponse although a reply came; the flag set here is what Continue turns
    // into success.
    EnumResult ParseResponse(const J1979Response&) override;
    EnumResult Continue(bool* more, J1979Request* request) override;
    EnumResult OnNegativeResponse(const J1979Response&, EnumResult) override;
    void Complete(EnumResult) override {}

private:
    bool m_answered = false;
};

} // namespace qm8800
