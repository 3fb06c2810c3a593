// CClearCodesRun: clearing the emission-related diagnostic information
// (service $04) under the clear-codes dialog. It asks the data server to
// clear, reads each ECU's answer into the dialog's lines, and when every ECU
// cleared, waits a moment and rechecks the count of stored codes before it
// reports all cleared. A cancel ends it at whatever step it has reached.
#pragma once

#include "EmissionsRunHost.h"
#include "ObdControlIds.h"
#include "OperationResultDialog.h"
#include "OperationState.h"

#include <cstdint>
#include <vector>

namespace obdcontrol {

class CEcuRecord;

class CClearCodesRun {
public:
    // The recheck's timer on the control's window, and its wait.
    static constexpr UINT_PTR kRecheckTimer = TIMER_CLEAR;
    static constexpr UINT kRecheckDelayMs = 3000;

    CClearCodesRun(IEmissionsRunHost& host, IOperationResultDialog& dialog)
        : m_host(host), m_dialog(dialog) {}
    CClearCodesRun(const CClearCodesRun&) = delete;
    CClearCodesRun& operator=(const CClearCodesRun&) = delete;

    // Asks the data server to clear; a refusal shows in the dialog.
    void Start(OperationPurpose purpose = OperationPurpose::None);
    // The user cancelled in the dialog.
    void OnCancel();
    // The data server's report of the clear.
    void OnCompleted(std::uint32_t code);
    // The recheck's timer fired.
    void OnRecheckTimer();
    // The recheck's values came.
    void OnRecheck(std::uint32_t code);
    // Stops the recheck's timer.
    void KillTimer();
    bool TimerRunning() const { return m_timerRunning; }

    // An ECU's answer to the clear as a line of the dialog: 0 cleared, -1 no
    // response, -2 invalid response, else its negative response code; false
    // when it did not clear.
    static bool AnswerLine(CEcuRecord& ecu, LONG status, CWString& line);

private:
    void StartRecheck();
    // Nothing runs any more: the dialog closes without a result.
    void FinishDialog();

    IEmissionsRunHost& m_host;
    IOperationResultDialog& m_dialog;
    bool m_timerRunning = false;
};

} // namespace obdcontrol
