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
    : ServiceBase(std::move(link)), frame_(frame) {
    Reset();
}

void FreezeFramePidsRequest::Reset() {
    base_ = 0;
    more_ranges_ = false;
    auto hold = Store().Hold();
    Store().ClearFreezeFramePids(frame_);
}

bool FreezeFramePidsRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x02);
    const int last = can_ ? 0x40 : 0x00;
    for (int b = 0x00; b <= last; b += 0x20)
        request->AddBytes(static_cast<std::uint8_t>(b), frame_);
    limit_ = can_ ? 3 : 1;
    base_ = 0;
    Log().LogId(IDS_REQ_MODE2_PIDS);
    ClearAnswered();
    return true;
}

EnumResult FreezeFramePidsRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x42)
        return kResultOk;
    const size_t records = (response.length - 1) / 6;
    if (records > limit_)
        return kResultBadMessageCount;
    const int highest = can_ ? std::min(base_ + 0x40, 0xE0) : base_;
    FreezeFrameRecord& frame = ecu->EnsureFreezeFrame(frame_);
    for (size_t r = 0; r < records; ++r) {
        const std::uint8_t* record = &response.data[1 + 6 * r];
        const int base = record[0];
        if (base < base_ || base > highest || (base - base_) % 0x20 != 0 || record[1] != frame_)
            return kResultOk;
        const bool next = DecodeBitmap(record[0], record + 2, &frame.supported_pids);
        if (r + 1 == records && next && highest < 0xE0)
            more_ranges_ = true;
    }
    return MarkAnswered(*ecu);
}

EnumResult FreezeFramePidsRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    auto hold = Store().Hold();
    const bool answered = Store().AnyEcuAnswered();
    if (more_ranges_ && answered) {
        const int next = base_ + (can_ ? 0x60 : 0x20);
        if (next <= 0xE0) {
            BeginRequest(request, 0x02);
            const int last = can_ ? std::min(next + 0x40, 0xE0) : next;
            for (int b = next; b <= last; b += 0x20)
                request->AddBytes(static_cast<std::uint8_t>(b), frame_);
            base_ = next;
            more_ranges_ = false;
            Store().ClearAnswered();
            *more = true;
            return kResultOk;
        }
    }
    // Every ECU ends with a list for the frame, an empty one when it had none.
    Store().ForEach([&](EcuRecord& ecu) { ecu.EnsureFreezeFrame(frame_); });
    hold.unlock();
    if (!answered)
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultOk;
}

void FreezeFramePidsRequest::Complete(EnumResult result) {
    Events().Fire_OnRequestFreezeFramePIDs(frame_, result);
}

// FreezeFrameValuesRequest ---------------------------------------------------------

FreezeFrameValuesRequest::FreezeFrameValuesRequest(std::shared_ptr<EngineLink> link,
                                                   std::uint8_t frame, ByteList pids)
    : ServiceBase(std::move(link)), frame_(frame), pids_(std::move(pids)) {
    Reset();
}

void FreezeFrameValuesRequest::Reset() {
    position_ = 0;
    auto hold = Store().Hold();
    Store().SetRequestedFreezeFramePids(frame_, pids_);
    Store().ForEach([&](EcuRecord& ecu) { ecu.freeze_values_missing[frame_] = false; });
    ClearTook();
}

bool FreezeFrameValuesRequest::AddNextPairs(J1979Request* request) {
    const size_t per_request = can_ ? 3 : 1;
    current_.clear();
    while (position_ < pids_.size() && current_.size() < per_request) {
        current_.push_back(pids_[position_++]);
        request->AddBytes(current_.back(), frame_);
    }
    return !current_.empty();
}

bool FreezeFrameValuesRequest::BuildRequest(J1979Request* request) {
    BeginRequest(request, 0x02);
    if (pids_.empty())
        return false;
    position_ = 0;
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
    for (size_t n = 0; n < current_.size() && pos < response.length; ++n) {
        const std::uint8_t pid = response.data[pos];
        if (pid == 0x00)
            break;
        if (pos + 1 >= response.length || !Contains(current_, pid) ||
            response.data[pos + 1] != frame_) {
            if (n == 0) {
                hold.unlock();
                LogLate(response.ecu_id);
            }
            return kResultOk; // the rest is ignored and the ECU not marked
        }
        const unsigned length = PidDataLength(pid, *ecu);
        if (pos + 1 + length >= response.length)
            break;
        if (ecu->IsFreezeFramePidSupported(frame_, pid)) {
            std::uint8_t value[4] = {};
            std::copy_n(&response.data[pos + 2], std::min(length, 4u), value);
            ecu->SetFreezeFrameValue(frame_, pid, value);
        }
        pos += 2 + length;
    }
    ecu->answered = true;
    ecu->took = true;
    return result;
}

EnumResult FreezeFrameValuesRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    if (position_ >= pids_.size())
        return EndValues();
    BeginRequest(request, 0x02);
    AddNextPairs(request);
    ClearAnswered();
    *more = true;
    return kResultOk;
}

EnumResult FreezeFrameValuesRequest::EndValues() {
    // An ECU that holds this frame and did not answer has its values "not
    // retrieved"; when none of them answered the request failed.
    std::vector<std::uint32_t> silent;
    bool expected_any = false, took_any = false;
    {
        auto hold = Store().Hold();
        Store().ForEach([&](EcuRecord& ecu) {
            const FreezeFrameRecord* record = ecu.FindFreezeFrame(frame_);
            const bool expected = record && !record->supported_pids.empty();
            expected_any = expected_any || expected;
            took_any = took_any || ecu.took;
            if (expected && !ecu.took) {
                ecu.freeze_values_missing[frame_] = true;
                silent.push_back(ecu.ecu_id);
            }
        });
    }
    for (std::uint32_t id : silent)
        LogNoAnswer(id);
    if (!expected_any || took_any)
        return kResultOk;
    Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return kResultNoResponse;
}

void FreezeFrameValuesRequest::Complete(EnumResult result) {
    Events().Fire_OnRequestFreezeFramePIDValues(frame_, result);
}

} // namespace qm8800
