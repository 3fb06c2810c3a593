// The two link kinds of the tester thread, made without their servers'
// headers (the Fennick and Pax1 type libraries share names and cannot meet
// in one file).
#pragma once

#include "TesterLink.h"

#include <memory>

namespace kvlink {

std::unique_ptr<CTesterLink> MakeFennickLink();
std::unique_ptr<CTesterLink> MakePax1Link();

} // namespace kvlink
