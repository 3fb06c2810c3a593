/*
 * Runs the leak test over the scanned ECUs in two requests to the data server: which control ids
 * each ECU offers, then the test itself. Start sends the first, OnControlTids stores its answer in
 * the ECU records and sends the second, and OnControlCompleted reads the results and shows the
 * outcome. Mode and step in the shared sequencer tell each handler whether a report belongs to
 * this run and is still wanted.
 */
#include "LeakTestRun.h"

#include "BusyCursor.h"
#include "EmissionsLines.h"
#include "ObdControlIds.h"
#include "ObdTexts.h"
#include "OperationSequencer.h"
#include "Vehilink.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdshared/FormatHelpers.h"

#include <algorithm>

namespace obdcontrol {

bool CLeakTestRun::OffersLeakTest(const CEcuRecord& ecu) {
    return std::find(ecu.onboardControlTids.begin(), ecu.onboardControlTids.end(), kLeakTestId) !=
           ecu.onboardControlTids.end();
}

bool CLeakTestRun::AnswerLine(CEcuRecord& ecu, CWString& line) {
    if (!OffersLeakTest(ecu)) {
        line = EcuLine(ecu, IDS_LEAK_NOT_SUPPORTED_ECU);
        return false;
    }
    // -2 and -1 are an invalid and a missing answer; any other non-zero result is shown as a
    // negative response. At 0 the value decides: 0 means enabled, while 5 gives the cannot-enable
    // line with 5 in it.
    const LONG r = ecu.onboardControlResult;
    if (r == -2)
        line = EcuLine(ecu, IDS_CLEAR_INVALID_RESPONSE);
    else if (r == -1)
        line = EcuLine(ecu, IDS_CLEAR_NO_RESPONSE);
    else if (r != 0)
        line = EcuLine(ecu, IDS_CLEAR_NEGATIVE,
                       FormatNegativeResponseText(static_cast<std::uint8_t>(r)).c_str());
    else if (ecu.onboardControlValue != 0)
        line = EcuLine(ecu, IDS_LEAK_CANNOT_ENABLE, nullptr, ecu.onboardControlValue);
    else {
        line = EcuLine(ecu, IDS_LEAK_ENABLED_ECU);
        return true;
    }
    return false;
}

void CLeakTestRun::Start() {
    COperationSequencer& sequencer = m_host.Sequencer();
    // Mode and step are set before the request, so that its report finds the run in place; a
    // failed request takes them back with SetIdle.
    sequencer.State().mode = OperationMode::LeakTest;
    sequencer.State().step = OperationStep::Support;
    IJ1979Data* data = m_host.DataServer();
    HRESULT hr = data ? data->RequestOnboardControlTIDs() : E_FAIL;
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_dialog.ShowResult(ErrorText(hr).c_str());
        return;
    }
    m_host.Cursor().Show();
}

void CLeakTestRun::OnCancel() {
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    if (op.mode == OperationMode::LeakTest &&
        (op.step == OperationStep::Support || op.step == OperationStep::Values) &&
        m_host.DataServer()) {
        // Changed before the cancel is requested: a report that still arrives then finds neither
        // Support nor Values and closes the dialog instead of being read.
        op.step = OperationStep::CancelRequested;
        sequencer.RequestCancel();
    }
}

void CLeakTestRun::OnControlTids(std::uint32_t rawCode) {
    COperationSequencer& sequencer = m_host.Sequencer();
    COperationState& op = sequencer.State();
    if (op.mode != OperationMode::LeakTest)
        return;
    // The run was cancelled meanwhile, so the answer is not read.
    if (op.step != OperationStep::Support) {
        sequencer.SetIdle();
        m_dialog.Finish();
        return;
    }
    // Idle from here, so every early return below leaves the sequencer free; mode and step are set
    // again for the second request.
    sequencer.SetIdle();
    if (!TakeReport(rawCode, m_dialog, m_host.Cursor()))
        return;
    IJ1979Data* data = m_host.DataServer();
    CEcuList& ecus = m_host.EcuList();
    // Without ECUs or a data server the run fails here: the loop is left at once and the failure
    // text is shown.
    HRESULT hr = ecus.Count() && data ? S_OK : E_FAIL;
    for (CEcuRecord* ecu : ecus.Records()) {
        if (FAILED(hr))
            break;
        // Cleared first, so that ids from an earlier run don't count for an ECU that now answers
        // with none.
        ecu->onboardControlTids.clear();
        SAFEARRAY* raw = nullptr;
        hr = data->GetOnboardControlTIDsByECU(ecu->ecuId, &raw);
        if (FAILED(hr))
            break;
        // Success with no array means the ECU offers no ids, and the run goes on; an array that is
        // there but empty or unreadable ends it.
        if (!raw)
            continue;
        // Owns the array from here, so it is freed on the break below too, while `raw` stays
        // usable for the read.
        auto tids = kvcom::unique_safearray::adopt(raw);
        std::vector<BYTE> bytes;
        if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, bytes)) || bytes.empty()) {
            hr = ObdError(IDS_ERR_GENERAL, E_FAIL);
            break;
        }
        ecu->onboardControlTids.assign(bytes.begin(), bytes.end());
    }
    if (FAILED(hr)) {
        m_host.Cursor().Restore();
        CWString text;
        text.FormatResource(IDS_LEAK_UNKNOWN, ErrorText(hr).c_str());
        m_dialog.ShowResult(text.c_str());
        return;
    }
    const auto records = ecus.Records();
    // One ECU offering the test is enough to go on; the others get their not-supported line at the
    // end.
    if (std::none_of(records.begin(), records.end(),
                     [](const CEcuRecord* e) { return OffersLeakTest(*e); })) {
        m_host.Cursor().Restore();
        m_dialog.ShowResultId(IDS_LEAK_UNSUPPORTED);
        return;
    }
    op.mode = OperationMode::LeakTest;
    op.step = OperationStep::Values;
    op.purpose = OperationPurpose::None;
    hr = data->RequestOnboardControl(kLeakTestId);
    if (FAILED(hr)) {
        sequencer.SetIdle();
        m_host.Cursor().Restore();
        m_dialog.ShowResult(ErrorText(hr).c_str());
    }
}

void CLeakTestRun::OnControlCompleted(std::uint32_t rawCode) {
    COperationSequencer& sequencer = m_host.Sequencer();
    if (sequencer.State().mode != OperationMode::LeakTest)
        return;
    // Saved before SetIdle, so the step the run was in can still be tested.
    const OperationStep step = sequencer.State().step;
    sequencer.SetIdle();
    m_host.Cursor().Restore();
    if (step != OperationStep::Values) {
        m_dialog.Finish();
        return;
    }
    if (!TakeReport(rawCode, m_dialog, m_host.Cursor()))
        return;
    IJ1979Data* data = m_host.DataServer();
    CEcuList& ecus = m_host.EcuList();
    for (CEcuRecord* ecu : ecus.Records()) {
        // Preset to no response. An ECU without the test keeps this, but AnswerLine checks for
        // support first and gives it the not-supported line.
        ecu->onboardControlResult = -1;
        ecu->onboardControlValue = 0;
        if (!OffersLeakTest(*ecu))
            continue;
        LONG result = 0;
        BYTE value = 0;
        HRESULT hr =
            data ? data->GetOnboardControlResultsByECU(ecu->ecuId, kLeakTestId, &result, &value)
                 : ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        // One failed read ends the run with its error, even if ECUs before it had enabled the
        // test.
        if (FAILED(hr)) {
            m_dialog.ShowResult(ErrorText(hr).c_str());
            return;
        }
        ecu->onboardControlResult = result;
        ecu->onboardControlValue = value;
    }
    std::vector<CWString> lines;
    int enabled = 0;
    for (CEcuRecord* ecu : PrimaryFirst(ecus)) {
        CWString line;
        if (AnswerLine(*ecu, line))
            ++enabled;
        lines.push_back(line);
    }
    // With three ECUs and one enabled, the success is shown; the collected lines serve only when
    // none is.
    if (enabled > 0) {
        // A success stands alone, without the per-ECU lines.
        m_dialog.ShowSuccessId(IDS_LEAK_ENABLED);
        return;
    }
    m_dialog.SetDetailLines(lines.data(), static_cast<int>(lines.size()));
    m_dialog.ShowResultId(IDS_LEAK_NONE_ENABLED);
}

} // namespace obdcontrol
