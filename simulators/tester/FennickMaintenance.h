// The S2 tester's answers to the maintenance requests a connect asks first:
// its properties (1000) with the protocol generation given, its owner
// (1002) and its current software image (1007).
#pragma once

#include "FennickPersonality.h"

#include <cstdint>

namespace testersim {

void AnswerMaintenance(FennickPersonality& tester, std::uint8_t protocol = 6);

} // namespace testersim
