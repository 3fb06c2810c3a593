// COperationSequencer: runs the control's operations against the data
// server one sequence at a time. It holds what runs (the operation state)
// and the bounded wait for a cancel's report, and makes the data server's
// sequence calls; what the reports mean for the views and dialogs stays with
// the control. It reads the control only through ISequencerHost.
#pragma once

#include "CancelWatch.h"
#include "OperationState.h"

#include <windows.h>

struct IJ1979Data;

namespace obdcontrol {

// What the sequencer needs of the control.
class ISequencerHost {
public:
    // Null once the host released the data server.
    virtual IJ1979Data* DataServer() const = 0;
    // The window the cancel watch's timer and the late report go to.
    virtual HWND Window() const = 0;

protected:
    ~ISequencerHost() = default;
};

class COperationSequencer {
public:
    explicit COperationSequencer(ISequencerHost& host) : m_host(host) {}
    COperationSequencer(const COperationSequencer&) = delete;
    COperationSequencer& operator=(const COperationSequencer&) = delete;

    COperationState& State() { return m_state; }
    const COperationState& State() const { return m_state; }
    void SetIdle() { m_state.SetIdle(); }

    // Opens a data sequence. Until the data server reports the cancel of a
    // sequence ended a moment ago it refuses a new one, so a late report
    // still to come is waited for a short while first.
    HRESULT Begin();
    // Ends the sequence without waiting; a report that still comes is late.
    void EndQuietly();
    // Sets what runs and starts the sequence; idle again when it does not
    // start.
    HRESULT Run(OperationMode mode, OperationStep step, OperationPurpose purpose, bool continuous,
                bool autoReconnect = false);
    // Asks the data server to cancel what runs, or to end the sequence, and
    // arms the bounded wait for its report.
    HRESULT RequestCancel();
    HRESULT EndAwaitingCancel();

    // The bounded wait for a cancel's report.
    void ArmCancelWatch();
    void KillCancelWatch();
    bool CancelWatchRunning() const { return m_cancelWatch.Running(); }
    // The watch's timer fired: true when a cancel report was still awaited
    // (the wait is over either way).
    bool CancelWatchExpired();
    // A report that may still come is taken as late: from now, or from when
    // the watch was armed (the watch ran out).
    void ExpectLateReport() { m_cancelWatch.ExpectLateReport(); }
    void ExpectLateReportSinceArmed() { m_cancelWatch.ExpectLateReportSinceArmed(); }
    // True (once) when a report now is the late one.
    bool TakeLateReport() { return m_cancelWatch.TakeLateReport(); }

private:
    ISequencerHost& m_host;
    COperationState m_state;
    CCancelWatch m_cancelWatch;
};

} // namespace obdcontrol
