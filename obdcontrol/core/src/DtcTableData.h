// Rows of the generic trouble-code tables, one sorted array per letter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace obdcontrol {

struct DtcRow {
    std::uint16_t number; // bits 13-0 of the trouble-code word
    std::uint8_t category;
    const wchar_t* description;
    const wchar_t* qualifier;
};

extern const DtcRow kDtcRowsP[];
extern const DtcRow kDtcRowsC[];
extern const DtcRow kDtcRowsB[];
extern const DtcRow kDtcRowsU[];
extern const std::size_t kDtcRowCountP;
extern const std::size_t kDtcRowCountC;
extern const std::size_t kDtcRowCountB;
extern const std::size_t kDtcRowCountU;

} // namespace obdcontrol
