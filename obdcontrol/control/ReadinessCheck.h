// CReadinessCheck: the readiness warning after a connect. When the host
// leaves it enabled, the first scan of a connection whose ECUs report a
// supported monitor that has not run to ready, or not completed this drive
// cycle, warns the user once; the user may turn the warning off from it.
#pragma once

#include <windows.h>

namespace obdcontrol {

class CEcuList;

class CReadinessCheck {
public:
    BOOL Enabled() const { return m_enabled; }
    void SetEnabled(BOOL enabled) { m_enabled = enabled; }
    // A new connection may warn again.
    void Rearm() { m_warned = false; }
    // True, once per connection, when the warning is enabled and some ECU's
    // supported monitor is not ready or not complete this cycle (of those
    // whose ready or completed DDP the ECU has).
    bool TakeWarningDue(const CEcuList& ecus);

private:
    BOOL m_enabled = TRUE;
    bool m_warned = false;
};

} // namespace obdcontrol
