// CSnaplistRuns: what the control keeps between and during snaplist runs
// and the choices of a run: how a snaplist starts (what is asked of the
// data server first), whether a trouble-code trigger needs the warning, the
// snaplist that runs once the running one's sequence has ended, the trigger
// the trigger setup chose, the layout and trigger each snaplist was left
// with, and the pause between a complete recording and its report.
#pragma once

#include "OperationState.h"

#include "obdcore/TriggerSettings.h"
#include "obdsnaplists/DataSetCache.h"

#include <windows.h>

#include <cstdint>

namespace obdcontrol {

class CSnaplistConfigBase;

class CSnaplistRuns {
public:
    // The pause between a complete recording and its report.
    static constexpr DWORD kRecordingPauseMs = 1000;

    // What starting a snaplist asks of the data server first, and how it
    // goes on.
    struct StartPlan {
        enum class Then {
            // Run the support step (the DDPs, and the freeze frame's codes).
            RunSupport,
            // Nothing to ask first: its trouble codes or vehicle
            // information are retrieved at once.
            BeginData,
            // The snaplist selects nothing a run could retrieve.
            Refuse,
        };
        bool supportedDdps = false;
        bool freezeFrameDtcs = false;
        Then then = Then::Refuse;
    };
    static StartPlan PlanStart(const CSnaplistConfigBase& config);

    // A trigger on trouble codes (any, or specific ones) of a snaplist that
    // reads none warns the user, once per snaplist until forgotten.
    bool NeedsDtcTriggerWarning(const CSnaplistConfigBase& config, std::int32_t condition) const;
    void AcceptDtcTriggerWarning(std::int32_t snaplistId);
    void ForgetDtcTriggerWarning() { m_dtcWarningAccepted = false; }

    // The snaplist to run once the running one's sequence has ended.
    void SetPending(std::int32_t snaplistId) { m_pendingId = snaplistId; }
    std::int32_t Pending() const { return m_pendingId; }

    // The trigger the trigger setup chose, for the restart it asks for.
    CTriggerSettings& ChosenTrigger() { return m_chosenTrigger; }
    // The layout and trigger each snaplist was left with.
    CDataSetCache& LeftAs() { return m_leftAs; }

    // Frames just added complete a snaplist's recording when its retrieval
    // runs and the data set's stop is due.
    static bool RecordingComplete(const COperationState& op, bool framesAdded, bool stopDue);
    // Lets the data server end its sequence before the data set finishes:
    // messages run meanwhile, and InRecordingPause() is true for them (a
    // record loaded among them would free the data set).
    void RunRecordingPause(DWORD ms = kRecordingPauseMs);
    bool InRecordingPause() const { return m_recordingPause; }

private:
    bool m_dtcWarningAccepted = false;
    std::int32_t m_dtcWarningSnaplistId = 0;
    std::int32_t m_pendingId = 0;
    CTriggerSettings m_chosenTrigger;
    CDataSetCache m_leftAs;
    bool m_recordingPause = false;
};

} // namespace obdcontrol
