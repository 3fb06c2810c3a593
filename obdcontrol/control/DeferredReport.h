// CDeferredReport: what the control holds back while a menu or a view is
// busy (a loss of communication, or a snaplist run's failure) and the
// restart a view asked for meanwhile; the report is shown, and the restart
// made, when the menu closes.
#pragma once

#include <windows.h>

#include <cstdint>

namespace obdcontrol {

class CDeferredReport {
public:
    enum class Kind { None, CommunicationLost, Failure };
    struct Report {
        Kind kind = Kind::None;
        // A failure's title (string id, 0 for none) and result code.
        UINT titleId = 0;
        std::uint32_t code = 0;
    };

    // The loss of communication: kept unless a report is kept already.
    void DeferCommunicationLost();
    // A snaplist run's failure: it takes the place of what is kept.
    void DeferFailure(UINT titleId, std::uint32_t code);
    bool Pending() const { return m_report.kind != Kind::None; }
    // The kept report, and nothing kept from now.
    Report Take();

    // A view asked to restart (stop and report its data) while busy.
    void SetRestartPending() { m_restart = true; }
    void DropRestart() { m_restart = false; }
    // True, once, when a restart was asked for.
    bool TakeRestart();

private:
    Report m_report;
    bool m_restart = false;
};

} // namespace obdcontrol
