#include "Fennick.h"

namespace fennick {

CFennick::CFennick() noexcept {
    initProtocol(CLSID_Fennick, L"DnvFennick.Fennick.1", DNVProtocol);
}

} // namespace fennick
