#include "SupportedRangeWalk.h"

#include <algorithm>

namespace qm8800 {

namespace {
constexpr int kLastRange = 0xE0;
constexpr int kRangeStep = 0x20;
constexpr int kCanRanges = 6; // 0x00 to 0xA0 in one request
} // namespace

void SupportedRangeWalk::ResetRanges() {
    base_ = 0;
    more_ranges_ = false;
    limit_ = 1;
}

void SupportedRangeWalk::AddRanges(J1979Request* request, int first) {
    const int last = can_ ? std::min(first + (kCanRanges - 1) * kRangeStep, kLastRange) : first;
    for (int base = first; base <= last; base += kRangeStep)
        request->AddByte(static_cast<std::uint8_t>(base));
    base_ = first;
    more_ranges_ = false;
}

void SupportedRangeWalk::BeginRanges(J1979Request* request, std::uint8_t mode) {
    BeginRequest(request, mode);
    AddRanges(request, 0);
    limit_ = can_ ? kCanRanges : 1;
}

SupportedRangeWalk::RangeRecords SupportedRangeWalk::DecodeRanges(const J1979Response& response,
                                                                  size_t records, size_t stride,
                                                                  size_t bitmap_offset,
                                                                  ByteList* ids) {
    if (records > limit_)
        return RangeRecords::TooMany;
    const int highest = can_ ? std::min(base_ + (kCanRanges - 1) * kRangeStep, kLastRange) : base_;
    for (size_t r = 0; r < records; ++r) {
        const size_t at = 1 + stride * r;
        if (at + stride > response.length)
            break;
        const std::uint8_t* record = &response.data[at];
        const int base = record[0];
        if (base < base_ || base > highest || (base - base_) % kRangeStep != 0)
            return RangeRecords::Ignored;
        const bool next = DecodeBitmap(record[0], record + bitmap_offset, ids);
        if (r + 1 == records && next && highest < kLastRange)
            more_ranges_ = true;
    }
    return RangeRecords::Decoded;
}

bool SupportedRangeWalk::NextRanges(J1979Request* request) {
    if (!more_ranges_)
        return false;
    const int next = base_ + (can_ ? kCanRanges * kRangeStep : kRangeStep);
    if (next > kLastRange)
        return false;
    BeginRequest(request, mode_);
    AddRanges(request, next);
    Store().ClearAnswered();
    return true;
}

} // namespace qm8800
