/*
 * Holds one report and one restart flag, independent of each other; taking either resets it, so a
 * second take finds Kind::None or false until something new is deferred.
 */
#include "DeferredReport.h"

namespace obdcontrol {

void CDeferredReport::DeferCommunicationLost() {
    if (Pending())
        return;
    m_report = Report{Kind::CommunicationLost, 0, 0};
}

void CDeferredReport::DeferFailure(UINT titleId, std::uint32_t code) {
    m_report = Report{Kind::Failure, titleId, code};
}

CDeferredReport::Report CDeferredReport::Take() {
    const Report report = m_report;
    m_report = Report{};
    return report;
}

bool CDeferredReport::TakeRestart() {
    const bool restart = m_restart;
    m_restart = false;
    return restart;
}

} // namespace obdcontrol
