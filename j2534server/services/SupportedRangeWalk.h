#pragma once
// The walk over the supported-id ranges of modes $01 (PIDs), $06 (TIDs) and
// $09 (info types): on CAN the ranges 0x00 to 0xA0 are asked at once, else one
// range at a time; each answered record is a range base and a four-byte
// bitmap whose last bit says whether the next range is supported.
#include "ServiceBase.h"

namespace qm8800 {

class SupportedRangeWalk : public ServiceBase {
public:
    using ServiceBase::ServiceBase;

protected:
    enum class RangeRecords {
        Decoded, // every record taken
        Ignored, // a record outside the asked ranges: the rest of the message is ignored
        TooMany  // more records than ranges asked
    };

    void ResetRanges();
    // Starts the request of the first ranges.
    void BeginRanges(J1979Request* request, std::uint8_t mode);
    // Decodes `records` records of `stride` bytes from data[1], the bitmap at
    // `bitmap_offset` in each, into `ids`; a record past `length` ends the
    // message. Store lock held.
    RangeRecords DecodeRanges(const J1979Response& response, size_t records, size_t stride,
                              size_t bitmap_offset, ByteList* ids);
    // Builds the request of the next ranges when the last answer announced
    // them; the caller holds the store lock. FALSE when the walk is done.
    bool NextRanges(J1979Request* request);
    int RangeBase() const { return m_base; }

private:
    void AddRanges(J1979Request* request, int first);

    int m_base = 0;
    bool m_more_ranges = false;
    size_t m_limit = 1;
};

} // namespace qm8800
