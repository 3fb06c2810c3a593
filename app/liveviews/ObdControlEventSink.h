// The OBD control's event sink: each event of IObdControllerEvents goes to
// the view that owns the control.
#pragma once

#include "kvui/COleDispatchSink.h"

// What the owner of the OBD control does with its events.
class CObdControlEventTarget {
public:
    virtual ~CObdControlEventTarget() = default;
    virtual void OnDataValid(BOOL valid) = 0;
    virtual void OnDataReady() = 0;
    virtual void OnPrintReady(BOOL ready) = 0;
    virtual void OnConnectionStatusChange(BOOL connected) = 0;
    virtual void OnClearVehicleHistory() = 0;
    virtual void OnReadinessWarningStateChanged(BOOL enabled) = 0;
};

class CObdControlEventSink : public COleDispatchSink {
public:
    explicit CObdControlEventSink(CObdControlEventTarget* owner);

private:
    void DataValid(BOOL valid) { m_owner->OnDataValid(valid); }
    void DataReady() { m_owner->OnDataReady(); }
    void PrintReady(BOOL ready) { m_owner->OnPrintReady(ready); }
    void ConnectionStatusChange(BOOL connected) { m_owner->OnConnectionStatusChange(connected); }
    void ClearVehicleHistory() { m_owner->OnClearVehicleHistory(); }
    void ReadinessWarningStateChanged(BOOL enabled) {
        m_owner->OnReadinessWarningStateChanged(enabled);
    }

    CObdControlEventTarget* m_owner;
};
