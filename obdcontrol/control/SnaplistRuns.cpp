/*
 * Decides from the configuration and operation state passed in how a run starts, whether to warn
 * and when a recording is complete, keeping only the accepted warning and the pause flag between
 * calls.
 */
#include "SnaplistRuns.h"

#include "obdcore/SnaplistConfigBase.h"

namespace obdcontrol {

namespace {
// The trigger conditions on trouble codes: any code, or specific codes.
constexpr std::int32_t kTriggerAnyDtc = 2;
constexpr std::int32_t kTriggerSpecificDtcs = 3;
} // namespace

CSnaplistRuns::StartPlan CSnaplistRuns::PlanStart(const CSnaplistConfigBase& config) {
    StartPlan plan;
    plan.supportedDdps = !config.requestDdps.empty();
    // Independent of the choice below: with confirmed codes but no DDPs this is true while the
    // plan still goes to BeginData.
    plan.freezeFrameDtcs = config.confirmedDtcs != 0;
    if (plan.supportedDdps)
        plan.then = StartPlan::Then::RunSupport;
    else if (config.confirmedDtcs || config.pendingDtcs || config.auxiliaryFlag2)
        plan.then = StartPlan::Then::BeginData;
    else
        plan.then = StartPlan::Then::Refuse;
    return plan;
}

bool CSnaplistRuns::NeedsDtcTriggerWarning(const CSnaplistConfigBase& config,
                                           std::int32_t condition) const {
    if (condition != kTriggerAnyDtc && condition != kTriggerSpecificDtcs)
        return false;
    if (config.confirmedDtcs || config.pendingDtcs)
        return false;
    // Only the last accepted id is kept: after accepting for 5 and then for 7, snaplist 5 warns
    // again.
    return !(m_dtcWarningAccepted && m_dtcWarningSnaplistId == config.id);
}

void CSnaplistRuns::AcceptDtcTriggerWarning(std::int32_t snaplistId) {
    m_dtcWarningAccepted = true;
    m_dtcWarningSnaplistId = snaplistId;
}

bool CSnaplistRuns::RecordingComplete(const COperationState& op, bool framesAdded, bool stopDue) {
    return framesAdded && op.purpose == OperationPurpose::Snaplist &&
           op.mode == OperationMode::Retrieval && stopDue;
}

void CSnaplistRuns::RunRecordingPause(DWORD ms) {
    m_recordingPause = true;
    const DWORD until = ::GetTickCount() + ms;
    // The signed difference survives the tick count's wrap: from 0xFFFFFF00 a pause of 1000 ends
    // at 0x2E8, and the difference still starts at 1000.
    while (static_cast<LONG>(until - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    m_recordingPause = false;
}

} // namespace obdcontrol
