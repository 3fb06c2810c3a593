// Clearing the emissions information (service $04) with its recheck, and
// enabling the evaporative system leak test (service $08, test id 1).
#include "ObdController.h"

#include "ObdTexts.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

namespace {
constexpr std::uint32_t kOk = J1979_OK;
constexpr std::uint32_t kCancelled = J1979_ABORTED;
constexpr UINT kClearRecheckMs = 3000;

enum : UINT {
    kTxtCleared = IDS_CLEAR_CLEARED,
    kTxtGeneralFailure = IDS_CLEAR_GENERAL_FAILURE,
    kTxtNoResponse = IDS_CLEAR_NO_RESPONSE,
    kTxtInvalidResponse = IDS_CLEAR_INVALID_RESPONSE,
    kTxtNegative = IDS_CLEAR_NEGATIVE,
    kTxtLeakCannotEnable = IDS_LEAK_CANNOT_ENABLE,
    kTxtLeakEnabledEcu = IDS_LEAK_ENABLED_ECU,
    kTxtLeakNotSupportedEcu = IDS_LEAK_NOT_SUPPORTED_ECU,
    kTxtLeakEnabled = IDS_LEAK_ENABLED,
    kTxtLeakNoneEnabled = IDS_LEAK_NONE_ENABLED,
    kTxtKoeo = IDS_CLEAR_KOEO,
    kTxtStillPresent = IDS_CLEAR_STILL_PRESENT,
    kTxtNotAllCleared = IDS_CLEAR_NOT_ALL,
    kTxtAllCleared = IDS_CLEAR_ALL,
    kTxtLeakUnknown = IDS_LEAK_UNKNOWN,
    kTxtLeakUnsupported = IDS_LEAK_UNSUPPORTED,
};

CWString EcuLine(CEcuRecord& ecu, UINT id, const wchar_t* third = nullptr, unsigned code = 0) {
    CWString name, idText, line;
    ecu.FormatEcuName(name);
    ecu.FormatEcuId(idText);
    if (third)
        line.FormatResource(id, name.c_str(), idText.c_str(), third);
    else
        line.FormatResource(id, name.c_str(), idText.c_str(), code);
    return line;
}

// The primary ECU first, then every other in list order.
std::vector<CEcuRecord*> PrimaryFirst(CEcuList& list) {
    std::vector<CEcuRecord*> out;
    for (CEcuRecord* e = list.GetFirstEx(); e; e = list.GetNextOther())
        out.push_back(e);
    return out;
}

bool HasLeakTid(const CEcuRecord& ecu) {
    for (std::uint8_t t : ecu.onboardControlTids)
        if (t == 1)
            return true;
    return false;
}
} // namespace

void CObdController::RunClearCodesDialog() {
    if (!m_data) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_ERR_BAD_STATE);
        return;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return;
    }
    const INT_PTR result = m_dialogs.RunClearCodes(WM_OBD_CLEAR_CONFIRMED);
    SetIdle();
    m_cursor.Restore();
    // 0 and 3: the user closed a shown result.
    if ((result == 0 || result == 3) && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
}

void CObdController::StartClearCodes(OperationPurpose purpose) {
    m_cursor.Show();
    Operation().mode = OperationMode::ClearCodes;
    Operation().step = OperationStep::None;
    Operation().purpose = purpose;
    HRESULT hr = m_data ? m_data->RequestClearEmissionsInfo() : E_FAIL;
    if (FAILED(hr)) {
        SetIdle();
        m_cursor.Restore();
        m_dialogs.ClearCodes().ShowResult(ErrorText(hr).c_str());
    }
}

void CObdController::KillClearTimer() {
    if (m_clearTimerRunning && m_hWnd)
        ::KillTimer(m_hWnd, TIMER_CLEAR);
    m_clearTimerRunning = false;
}

void CObdController::OnClearCancel() {
    KillClearTimer();
    if (Operation().mode != OperationMode::ClearCodes)
        return;
    if (Operation().step == OperationStep::RecheckWait) {
        // Cleared, the recheck not yet started: nothing runs that the data
        // server could cancel or report, so the dialog finishes now.
        SetIdle();
        m_dialogs.ClearCodes().Finish();
        m_cursor.Restore();
        return;
    }
    Operation().step = OperationStep::CancelRequested;
    if (FAILED(m_sequencer.RequestCancel())) {
        SetIdle();
        m_dialogs.ClearCodes().Finish();
        m_cursor.Restore();
    }
}

void CObdController::OnClearCompleted(std::uint32_t rawCode) {
    if (Operation().mode != OperationMode::ClearCodes)
        return;
    if (Operation().step == OperationStep::CancelRequested) {
        SetIdle();
        m_dialogs.ClearCodes().Finish();
        m_cursor.Restore();
        return;
    }
    if (Operation().step != OperationStep::None)
        return;
    SetIdle();
    if (!m_dialogs.ClearCodes().IsActive())
        return;
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == kCancelled) {
        m_dialogs.ClearCodes().Finish();
        return;
    }
    if (code != kOk) {
        m_cursor.Restore();
        m_dialogs.ClearCodes().ShowResult(FormatResultText(code).c_str());
        return;
    }
    std::vector<CWString> lines;
    bool allCleared = true;
    for (CEcuRecord* ecu : PrimaryFirst(EcuList())) {
        LONG status = 0;
        if (FAILED(m_data->GetEmissionsClearStatus(ecu->ecuId, &status))) {
            lines.push_back(EcuLine(*ecu, kTxtGeneralFailure));
            allCleared = false;
            continue;
        }
        if (status == 0) {
            lines.push_back(EcuLine(*ecu, kTxtCleared));
            continue;
        }
        allCleared = false;
        if (status == -1)
            lines.push_back(EcuLine(*ecu, kTxtNoResponse));
        else if (status == -2)
            lines.push_back(EcuLine(*ecu, kTxtInvalidResponse));
        else {
            const std::uint8_t nrc = static_cast<std::uint8_t>(status);
            CWString text =
                (nrc == 0x21 || nrc == 0x22) ? CWString(kTxtKoeo) : FormatNegativeResponseText(nrc);
            lines.push_back(EcuLine(*ecu, kTxtNegative, text.c_str()));
        }
    }
    if (allCleared && !lines.empty()) {
        Operation().mode = OperationMode::ClearCodes;
        Operation().step = OperationStep::RecheckWait;
        ::SetTimer(m_hWnd, TIMER_CLEAR, kClearRecheckMs, nullptr);
        m_clearTimerRunning = true;
        return;
    }
    m_cursor.Restore();
    lines.push_back(CWString(kTxtKoeo));
    m_dialogs.ClearCodes().SetDetailLines(lines.data(), static_cast<int>(lines.size()));
    m_dialogs.ClearCodes().ShowResultId(kTxtNotAllCleared);
}

void CObdController::StartClearRecheck() {
    Operation().mode = OperationMode::ClearCodes;
    Operation().step = OperationStep::Values;
    HRESULT hr = m_sequencer.Begin();
    BOOL requested = FALSE;
    if (SUCCEEDED(hr)) {
        m_requestedDdps = {0};
        m_fetcher.RequestCurrentDDPValues(m_requestedDdps, &requested);
    }
    if (SUCCEEDED(hr) && requested) {
        hr = m_data->SetAutoReconnect(VARIANT_FALSE);
        if (SUCCEEDED(hr))
            hr = m_data->StartDataSequence();
    }
    if (FAILED(hr) || !requested) {
        SetIdle();
        m_cursor.Restore();
        m_dialogs.ClearCodes().ShowResultId(kTxtNotAllCleared);
    }
}

void CObdController::OnClearRecheck(std::uint32_t rawCode) {
    if (Operation().mode != OperationMode::ClearCodes)
        return;
    if (Operation().step == OperationStep::CancelRequested) {
        SetIdle();
        m_dialogs.ClearCodes().Finish();
        return;
    }
    if (Operation().step != OperationStep::Values)
        return;
    SetIdle();
    m_sequencer.EndQuietly();
    m_cursor.Restore();
    bool clear = NormalizeDataResult(rawCode) == kOk;
    for (CEcuRecord* ecu : EcuList().Records()) {
        if (!clear)
            break;
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = m_data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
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
        if (state && value && (value->vt != VT_I4 || value->lVal > 0))
            clear = false;
    }
    if (clear)
        m_dialogs.ClearCodes().ShowSuccess(CWString(kTxtAllCleared).c_str());
    else
        m_dialogs.ClearCodes().ShowResultId(kTxtStillPresent);
}

void CObdController::RunLeakTestDialog() {
    if (!m_data) {
        ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
        ShowErrorMessageId(IDS_ERR_BAD_STATE);
        return;
    }
    if (!Operation().IsIdle()) {
        ObdError(IDS_ERR_BUSY, OBD_E_IN_PROGRESS);
        ShowErrorMessageId(IDS_ERR_BUSY);
        return;
    }
    const INT_PTR result = m_dialogs.RunLeakTest();
    SetIdle();
    // 0 and 2: the user closed a shown result.
    if ((result == 0 || result == 2) && !IsVehicleConnected())
        PostPrivate(WM_OBD_SHOW_SELECTION);
    m_cursor.Restore();
}

void CObdController::StartLeakTest() {
    Operation().mode = OperationMode::LeakTest;
    Operation().step = OperationStep::Support;
    HRESULT hr = m_data ? m_data->RequestOnboardControlTIDs() : E_FAIL;
    if (FAILED(hr)) {
        SetIdle();
        m_dialogs.LeakTest().ShowResult(ErrorText(hr).c_str());
        return;
    }
    m_cursor.Show();
}

void CObdController::OnControlTids(std::uint32_t rawCode) {
    if (Operation().mode != OperationMode::LeakTest)
        return;
    if (Operation().step != OperationStep::Support) {
        SetIdle();
        m_dialogs.LeakTest().Finish();
        return;
    }
    SetIdle();
    if (!m_dialogs.LeakTest().IsActive())
        return;
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == kCancelled) {
        m_dialogs.LeakTest().Finish();
        return;
    }
    if (code != kOk) {
        m_cursor.Restore();
        m_dialogs.LeakTest().ShowResult(FormatResultText(code).c_str());
        return;
    }
    HRESULT hr = EcuList().Count() ? S_OK : E_FAIL;
    for (CEcuRecord* ecu : EcuList().Records()) {
        ecu->onboardControlTids.clear();
        SAFEARRAY* raw = nullptr;
        hr = m_data->GetOnboardControlTIDsByECU(ecu->ecuId, &raw);
        if (FAILED(hr))
            break;
        if (!raw)
            continue;
        auto tids = kvcom::unique_safearray::adopt(raw);
        std::vector<BYTE> bytes;
        if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, bytes)) || bytes.empty()) {
            hr = ObdError(IDS_ERR_GENERAL, E_FAIL);
            break;
        }
        ecu->onboardControlTids.assign(bytes.begin(), bytes.end());
    }
    if (FAILED(hr)) {
        m_cursor.Restore();
        CWString text;
        text.FormatResource(kTxtLeakUnknown, ErrorText(hr).c_str());
        m_dialogs.LeakTest().ShowResult(text.c_str());
        return;
    }
    for (CEcuRecord* ecu : EcuList().Records()) {
        if (!HasLeakTid(*ecu))
            continue;
        Operation().mode = OperationMode::LeakTest;
        Operation().step = OperationStep::Values;
        Operation().purpose = OperationPurpose::None;
        hr = m_data->RequestOnboardControl(1);
        if (FAILED(hr)) {
            SetIdle();
            m_cursor.Restore();
            m_dialogs.LeakTest().ShowResult(ErrorText(hr).c_str());
        }
        return;
    }
    m_cursor.Restore();
    m_dialogs.LeakTest().ShowResultId(kTxtLeakUnsupported);
}

void CObdController::OnControlCompleted(std::uint32_t rawCode) {
    if (Operation().mode != OperationMode::LeakTest)
        return;
    const OperationStep step = Operation().step;
    SetIdle();
    m_cursor.Restore();
    if (step != OperationStep::Values) {
        m_dialogs.LeakTest().Finish();
        return;
    }
    if (!m_dialogs.LeakTest().IsActive())
        return;
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == kCancelled) {
        m_dialogs.LeakTest().Finish();
        return;
    }
    if (code != kOk) {
        m_dialogs.LeakTest().ShowResult(FormatResultText(code).c_str());
        return;
    }
    for (CEcuRecord* ecu : EcuList().Records()) {
        ecu->onboardControlResult = -1;
        ecu->onboardControlValue = 0;
        if (!HasLeakTid(*ecu))
            continue;
        LONG result = 0;
        BYTE value = 0;
        HRESULT hr = m_data->GetOnboardControlResultsByECU(ecu->ecuId, 1, &result, &value);
        if (FAILED(hr)) {
            m_dialogs.LeakTest().ShowResult(ErrorText(hr).c_str());
            return;
        }
        ecu->onboardControlResult = result;
        ecu->onboardControlValue = value;
    }
    std::vector<CWString> lines;
    int enabled = 0;
    for (CEcuRecord* ecu : PrimaryFirst(EcuList())) {
        if (!HasLeakTid(*ecu)) {
            lines.push_back(EcuLine(*ecu, kTxtLeakNotSupportedEcu));
            continue;
        }
        const LONG r = ecu->onboardControlResult;
        if (r == -2)
            lines.push_back(EcuLine(*ecu, kTxtInvalidResponse));
        else if (r == -1)
            lines.push_back(EcuLine(*ecu, kTxtNoResponse));
        else if (r != 0)
            lines.push_back(
                EcuLine(*ecu, kTxtNegative,
                        FormatNegativeResponseText(static_cast<std::uint8_t>(r)).c_str()));
        else if (ecu->onboardControlValue != 0)
            lines.push_back(EcuLine(*ecu, kTxtLeakCannotEnable, nullptr, ecu->onboardControlValue));
        else {
            lines.push_back(EcuLine(*ecu, kTxtLeakEnabledEcu));
            ++enabled;
        }
    }
    if (enabled > 0) {
        // A success stands alone, without the per-ECU lines.
        m_dialogs.LeakTest().ShowSuccessId(kTxtLeakEnabled);
        return;
    }
    m_dialogs.LeakTest().SetDetailLines(lines.data(), static_cast<int>(lines.size()));
    m_dialogs.LeakTest().ShowResultId(kTxtLeakNoneEnabled);
}

} // namespace obdcontrol
