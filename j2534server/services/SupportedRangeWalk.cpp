#include "SupportedRangeWalk.h"

#include <algorithm>

namespace qm8800 {

namespace {
constexpr int kLastRange = 0xE0;
constexpr int kRangeStep = 0x20;
constexpr int kCanRanges = 6; // 0x00 to 0xA0 in one request
} // namespace

void SupportedRangeWalk::ResetRanges() {
    m_base = 0;
    m_more_ranges = false;
    m_limit = 1;
}

void SupportedRangeWalk::AddRanges(J1979Request* request, int first) {
    const int last = m_can ? std::min(first + (kCanRanges - 1) * kRangeStep, kLastRange) : first;
    for (int base = first; base <= last; base += kRangeStep)
        request->AddByte(static_cast<std::uint8_t>(base));
    m_base = first;
    m_more_ranges = false;
}

void SupportedRangeWalk::BeginRanges(J1979Request* request, std::uint8_t mode) {
    BeginRequest(request, mode);
    AddRanges(request, 0);
    m_limit = m_can ? kCanRanges : 1;
}

SupportedRangeWalk::RangeRecords SupportedRangeWalk::DecodeRanges(const J1979Response& response,
                                                                  size_t records, size_t stride,
                                                                  size_t bitmap_offset,
                                                                  ByteList* ids) {
    if (records > m_limit)
        return RangeRecords::TooMany;
    const int highest =
        m_can ? std::min(m_base + (kCanRanges - 1) * kRangeStep, kLastRange) : m_base;
    for (size_t r = 0; r < records; ++r) {
        const size_t at = 1 + stride * r;
        if (at + stride > response.length)
            break;
        const std::uint8_t* record = &response.data[at];
        const int base = record[0];
        if (base < m_base || base > highest || (base - m_base) % kRangeStep != 0)
            return RangeRecords::Ignored;
        const bool next = DecodeBitmap(record[0], record + bitmap_offset, ids);
        if (r + 1 == records && next && highest < kLastRange)
            m_more_ranges = true;
    }
    return RangeRecords::Decoded;
}

bool SupportedRangeWalk::NextRanges(J1979Request* request) {
    if (!m_more_ranges)
        return false;
    const int next = m_base + (m_can ? kCanRanges * kRangeStep : kRangeStep);
    if (next > kLastRange)
        return false;
    BeginRequest(request, m_mode);
    AddRanges(request, next);
    Store().ClearAnswered();
    return true;
}

} // namespace qm8800
