/*
 * Runs the clear as a small state machine whose mode and step live in the host's sequencer, not in
 * this class. Start asks for the clear and OnCompleted reads the answers; if all ECUs cleared, a
 * timer leads to StartRecheck, and OnRecheck judges the values that come back. Each callback first
 * checks mode and step, so a report that belongs to another operation or arrives at the wrong step
 * changes nothing. A cancel during a running request only marks the step, and the next report then
 * closes the dialog.
 */
#include "ClearCodesRun.h"

#include "BusyCursor.h"
#include "EmissionsLines.h"
#include "ObdResultFetcher.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"
#include "Vehilink.h"

#include "kvcom/SafeArray.h"
#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

namespace {

constexpr std::uint32_t kOk = J1979_OK;
// The answers an ECU gives for "key on, engine off" not met.
constexpr std::uint8_t kBusyRepeat = 0x21;
constexpr std::uint8_t kConditionsNotCorrect = 0x22;

} // namespace

// A status other than 0, -1 and -2 is cut to its low byte and taken as the response code: 0x22
// gets the key-on-engine-off text, 0x11 the general text for that code.
bool CClearCodesRun::AnswerLine(CEcuRecord& ecu, LONG status, CWString& line) {
    if (status == 0) {
        line = EcuLine(ecu, IDS_CLEAR_CLEARED);
        return true;
    }
    if (status == -1)
        line = EcuLine(ecu, IDS_CLEAR_NO_RESPONSE);
    else if (status == -2)
        line = EcuLine(ecu, IDS_CLEAR_INVALID_RESPONSE);
    else {
        const std::uint8_t nrc = static_cast<std::uint8_t>(status);
        const CWString text = (nrc == kBusyRepeat || nrc == kConditionsNotCorrect)
                                  ? CWString(IDS_CLEAR_KOEO)
                                  : FormatNegativeResponseText(nrc);
        line = EcuLine(ecu, IDS_CLEAR_NEGATIVE, text.c_str());
    }
    return false;
}

void CClearCodesRun::FinishDialog() {
    m_host.Sequencer().SetIdle();
    m_dialog.Finish();
    m_host.Cursor().Restore();
}

void CClearCodesRun::Start(OperationPurpose purpose) {
    m_host.Cursor().Show();
    COperationState& op = m_host.Sequencer().State();
    op.mode = OperationMode::ClearCodes;
    // OnCompleted accepts the clear's report only at step None or CancelRequested.
    op.step = OperationStep::None;
    op.purpose = purpose;
    IJ1979Data* data = m_host.DataServer();
    HRESULT hr = data ? data->RequestClearEmissionsInfo() : E_FAIL;
    if (FAILED(hr)) {
        m_host.Sequencer().SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResult(ErrorText(hr).c_str());
    }
}

void CClearCodesRun::KillTimer() {
    if (m_timerRunning && m_host.Window())
        ::KillTimer(m_host.Window(), kRecheckTimer);
    m_timerRunning = false;
}

// The timer is stopped first, so that no recheck starts behind a cancelled dialog. What follows
// depends on the step: waiting for the recheck ends at once, while a running request must be
// cancelled at the data server.
void CClearCodesRun::OnCancel() {
    KillTimer();
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    if (op.mode != OperationMode::ClearCodes)
        return;
    if (op.step == OperationStep::RecheckWait) {
        // Cleared, the recheck not yet started: nothing runs that the data
        // server could cancel or report, so the dialog finishes now.
        FinishDialog();
        return;
    }
    op.step = OperationStep::CancelRequested;
    // When the cancel cannot even be requested, no report of it can be waited for, so the dialog
    // finishes here.
    if (FAILED(sequencer.RequestCancel())) {
        FinishDialog();
    }
}

void CClearCodesRun::OnCompleted(std::uint32_t rawCode) {
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    if (op.mode != OperationMode::ClearCodes)
        return;
    if (op.step == OperationStep::CancelRequested) {
        FinishDialog();
        return;
    }
    if (op.step != OperationStep::None)
        return;
    sequencer.SetIdle();
    if (!TakeReport(rawCode, m_dialog, m_host.Cursor()))
        return;
    IJ1979Data* data = m_host.DataServer();
    std::vector<CWString> lines;
    bool allCleared = true;
    for (CEcuRecord* ecu : PrimaryFirst(m_host.EcuList())) {
        LONG status = 0;
        // An ECU whose status cannot be read gets a failure line and the loop goes on, so the user
        // sees a line for each ECU. Statuses 0, -1, 0 give three lines and no recheck.
        if (!data || FAILED(data->GetEmissionsClearStatus(ecu->ecuId, &status))) {
            lines.push_back(EcuLine(*ecu, IDS_CLEAR_GENERAL_FAILURE));
            allCleared = false;
            continue;
        }
        CWString line;
        if (!AnswerLine(*ecu, status, line))
            allCleared = false;
        lines.push_back(line);
    }
    // With no ECUs the loop leaves allCleared true, so the check for lines keeps an empty list
    // from passing as a success.
    if (allCleared && !lines.empty()) {
        // The sequencer was set idle above; mode and step are set again so that OnCancel and
        // OnRecheckTimer recognise the wait.
        op.mode = OperationMode::ClearCodes;
        op.step = OperationStep::RecheckWait;
        ::SetTimer(m_host.Window(), kRecheckTimer, kRecheckDelayMs, nullptr);
        m_timerRunning = true;
        return;
    }
    m_host.Cursor().Restore();
    lines.push_back(CWString(IDS_CLEAR_KOEO));
    m_dialog.SetDetailLines(lines.data(), static_cast<int>(lines.size()));
    m_dialog.ShowResultId(IDS_CLEAR_NOT_ALL);
}

void CClearCodesRun::OnRecheckTimer() {
    // A window timer repeats until it is killed; stopping it on the first tick makes it fire once.
    if (m_host.Window())
        ::KillTimer(m_host.Window(), kRecheckTimer);
    m_timerRunning = false;
    const COperationState& op = m_host.Sequencer().State();
    // Killing a timer does not remove a tick already in the queue, so a late one after a cancel is
    // stopped by this check.
    if (op.mode == OperationMode::ClearCodes && op.step == OperationStep::RecheckWait)
        StartRecheck();
}

// The recheck needs both a successful begin and at least a request the host confirms through
// requested. If either is missing or the sequence does not start, no values will come, so the
// dialog shows the not-all-cleared result at once.
void CClearCodesRun::StartRecheck() {
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    op.mode = OperationMode::ClearCodes;
    op.step = OperationStep::Values;
    HRESULT hr = sequencer.Begin();
    BOOL requested = FALSE;
    if (SUCCEEDED(hr) && FAILED(m_host.RequestRecheckValues(&requested)))
        requested = FALSE;
    IJ1979Data* data = m_host.DataServer();
    if (SUCCEEDED(hr) && requested) {
        hr = data ? data->SetAutoReconnect(VARIANT_FALSE) : E_FAIL;
        if (SUCCEEDED(hr))
            hr = data->StartDataSequence();
    }
    if (FAILED(hr) || !requested) {
        sequencer.SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResultId(IDS_CLEAR_NOT_ALL);
    }
}

void CClearCodesRun::OnRecheck(std::uint32_t rawCode) {
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    if (op.mode != OperationMode::ClearCodes)
        return;
    if (op.step == OperationStep::CancelRequested) {
        sequencer.SetIdle();
        m_dialog.Finish();
        return;
    }
    if (op.step != OperationStep::Values)
        return;
    sequencer.SetIdle();
    sequencer.EndQuietly();
    m_host.Cursor().Restore();
    IJ1979Data* data = m_host.DataServer();
    // Success has to be shown: a missing data server or any result but OK starts as not clear, and
    // the loop then ends before it touches data.
    bool clear = data && NormalizeDataResult(rawCode) == kOk;
    for (CEcuRecord* ecu : m_host.EcuList().Records()) {
        if (!clear)
            break;
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        // Both arrays are taken over before the checks, so they are released on the break and
        // continue paths too.
        auto s = kvcom::unique_safearray::adopt(states);
        auto v = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr) || !fetchrules::ArePairedArrays(states, values, 1)) {
            clear = false;
            break;
        }
        // A state or value that cannot be read tells nothing of the codes.
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        if (!fetchrules::ReadStateValues(states, values, stateList, valueList) || stateList.empty())
            continue;
        const SHORT state = static_cast<SHORT>(fetchrules::ElementNumber(stateList.front()));
        const VARIANT* value = fetchrules::ElementVariant(valueList.front());
        // Only the first element counts. With a nonzero state, a VT_I4 of 0 keeps the result
        // clear, while a VT_I4 of 2 or a value of another type means codes may remain.
        if (state && value && (value->vt != VT_I4 || value->lVal > 0))
            clear = false;
    }
    if (clear)
        m_dialog.ShowSuccessId(IDS_CLEAR_ALL);
    else
        m_dialog.ShowResultId(IDS_CLEAR_STILL_PRESENT);
}

} // namespace obdcontrol
