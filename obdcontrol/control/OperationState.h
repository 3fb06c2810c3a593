// The state of the operation the control runs against the data server: what
// runs (the mode), how far it has come (the step) and what it is for (the
// purpose). The data server's reports are read against it.
#pragma once

#include <windows.h>

namespace obdcontrol {

// What runs.
enum class OperationMode : LONG {
    Idle = 0,
    // The user gave up what ran (the connect, or back to the main menu); the
    // cancel's report closes the dialog or shows the start view.
    Cancelling = 1,
    // The emission ECU scan after the connect, then the VIN and readiness.
    Scan = 2,
    // Vehicle health or snaplist data.
    Retrieval = 3,
    ClearCodes = 4,
    LeakTest = 5,
    VehicleInfo = 6,
    // The running snaplist's sequence ends for the snaplist editor, or for
    // the snaplist to start again.
    EndingForEditor = 7,
    EndingForRestart = 8,
};

// How far it has come; the same numbers mean the same stage in every mode.
enum class OperationStep : LONG {
    None = 0,
    // What the ECUs support (the ECU list, supported PIDs, TIDs, info types).
    Support = 1,
    FreezeFrameDtc = 2,
    SupportValues = 3,
    O2SensorTids = 4,
    // The values themselves (for the leak test: the control run; for the
    // clear: the recheck).
    Values = 5,
    // A cancel of the operation was asked for.
    CancelRequested = 6,
    // The codes were cleared; the recheck waits for its timer.
    RecheckWait = 7,
};

// What it is for.
enum class OperationPurpose : LONG {
    None = 0,
    VehicleHealth = 1,
    // A snaplist's data (for a clear: the clear asked for from the snaplist
    // view, after its sequence has ended).
    Snaplist = 2,
    VehicleInfo = 3,
};

// The operation's state as the data server's reports are read against it.
// The control's window thread changes it; the data server's thread reads it.
struct COperationState {
    OperationMode mode = OperationMode::Idle;
    OperationStep step = OperationStep::None;
    OperationPurpose purpose = OperationPurpose::None;

    bool IsIdle() const { return mode == OperationMode::Idle; }
    // Nothing runs; the purpose is kept until the next operation sets it.
    void SetIdle() {
        mode = OperationMode::Idle;
        step = OperationStep::None;
    }
    // What runs waits for the report of a cancel: the user's, the control's
    // own end of a snaplist's sequence, or a clear asked for from the
    // snaplist view and not yet started (its codes are cleared once the
    // snaplist's sequence has ended).
    bool AwaitsCancelReport() const {
        return mode == OperationMode::Cancelling || mode == OperationMode::EndingForEditor ||
               mode == OperationMode::EndingForRestart ||
               (mode >= OperationMode::Retrieval && mode <= OperationMode::VehicleInfo &&
                step == OperationStep::CancelRequested) ||
               (mode == OperationMode::ClearCodes && step == OperationStep::None &&
                purpose == OperationPurpose::Snaplist);
    }
};

} // namespace obdcontrol
