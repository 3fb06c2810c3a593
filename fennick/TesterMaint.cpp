#include "TesterMaint.h"

namespace fennick {

CTesterMaint::CTesterMaint() noexcept {
    initProtocol(CLSID_TesterMaint, L"DnvFennick.TesterMaint.1", DNVProtocol | MonitorModeProtocol);
}

} // namespace fennick
