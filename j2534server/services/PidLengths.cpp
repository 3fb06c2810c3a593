#include "PidLengths.h"

namespace qm8800 {

namespace {
constexpr std::uint8_t kLengths[0x8D] = {
    4,  4,  2,  2, 1, 1,  2, 2, 2,  2,  1,  1, 2,  1,  1, 1,  // $00
    2,  1,  1,  1, 2, 2,  2, 2, 2,  2,  2,  2, 1,  1,  1, 2,  // $10
    4,  2,  2,  2, 4, 4,  4, 4, 4,  4,  4,  4, 1,  1,  1, 1,  // $20
    1,  2,  2,  1, 4, 4,  4, 4, 4,  4,  4,  4, 2,  2,  2, 2,  // $30
    4,  4,  2,  2, 2, 1,  1, 1, 1,  1,  1,  1, 1,  2,  2, 4,  // $40
    4,  1,  1,  2, 2, 2,  2, 2, 2,  2,  1,  1, 1,  2,  2, 1,  // $50
    4,  1,  1,  2, 5, 2,  5, 3, 7,  7,  5,  5, 5,  11, 9, 3,  // $60
    10, 6,  5,  5, 5, 7,  7, 5, 9,  9,  7,  7, 9,  1,  1, 13, // $70
    4,  21, 21, 5, 1, 10, 5, 5, 13, 41, 41, 7, 17,            // $80
};
} // namespace

unsigned PidDataLength(std::uint8_t pid, const EcuRecord& ecu) {
    switch (pid) {
    case 0x06:
    case 0x07:
    case 0x55:
    case 0x56:
        return ecu.banks_1_and_3 ? 2 : 1;
    case 0x08:
    case 0x09:
    case 0x57:
    case 0x58:
        return ecu.banks_2_and_4 ? 2 : 1;
    default:
        break;
    }
    const unsigned length = pid < sizeof kLengths ? kLengths[pid] : 0;
    return length ? length : 1;
}

} // namespace qm8800
