// What a data set and its recorders need of the control that owns them.
#pragma once

namespace obdcontrol {

class IDataSetOwner {
public:
    virtual ~IDataSetOwner() = default;
    // The shown data changed (cursor moved, data set stopped).
    virtual void SetModified() = 0;
    // A menu of the control is tracked or its view is busy: a stop report or
    // restart must wait.
    virtual bool IsMenuOrViewBusy() = 0;
    virtual void SetRestartPending() = 0;
    // Posts the control's "recording stopped" message (1139) to its window.
    virtual void PostStopReport() = 0;
    // The vehicle talks ISO 15765 (CAN): it has no service $05 results.
    virtual bool IsCanProtocol() { return false; }
};

} // namespace obdcontrol
