/*
 * Plans which DDPs to ask for and turns the data server's replies into fields of the ECU records.
 * A Plan method fills m_requested; the matching Read method later pairs the reply with that list
 * by position alone, so no other plan may come between the two. ReadEcuList goes first, since the
 * other readers walk the records it adds. The scan's readers end by copying the list to the saved
 * one, while support values and calibration data stay in the working list. ApplyScaleFactors sends
 * back the scalings that ReadSupportValues stored.
 */
#include "ServiceResults.h"

#include "ObdControlIds.h"
#include "ObdResultFetcher.h"
#include "ObdTexts.h"
#include "Vehilink.h"

#include "ddptable/DdpTable.h"
#include "kvcom/Bstr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/EngineeringUnits.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/ReadinessTables.h"
#include "obdcore/SnaplistConfigBase.h"

#include <array>
#include <string>

namespace obdcontrol {

namespace {

using vehilink::DdpDefinition;
using vehilink::DdpRecord;

constexpr std::size_t kVinLength = 17;
constexpr std::int32_t kVinInfoType = 0;
constexpr std::int32_t kCalibrationIdType = 1;
constexpr std::int32_t kCvnType = 2;

// The first data byte of a decoded value (the raw byte for integer DDPs).
std::uint8_t FirstByte(std::uint32_t bits) {
    return static_cast<std::uint8_t>(bits & 0xFF);
}

// The ECU's scalings are per bit in the unit of the J1979 definition (kPa,
// g/s); the data server decodes into the DDP's display unit (PSI, lb/min), so
// each scaling is converted first. Only the factor of the conversion applies
// to a per-bit step, not its offset.
double ScalingInDisplayUnit(std::int32_t ddp, double perBit) {
    const DdpDefinition& d = DdpRecord(ddp);
    if (d.unit == d.displayUnit)
        return perBit;
    // Converting zero yields the offset alone, and subtracting it leaves the factor. With Celsius
    // to Fahrenheit as an example, a step of 1 gives 33.8 - 32 = 1.8.
    return ConvertUnits(perBit, d.unit, d.displayUnit) - ConvertUnits(0.0, d.unit, d.displayUnit);
}

// The array's bytes cut into pieces of N from its first element; a last
// piece shorter than N is dropped.
template <std::size_t N>
HRESULT CutPieces(SAFEARRAY* raw, std::vector<std::array<std::uint8_t, N>>& out) {
    // No array counts as no data: the call succeeds and adds no pieces.
    if (!raw)
        return S_OK;
    std::vector<BYTE> bytes;
    if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, bytes)))
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    std::array<std::uint8_t, N> piece{};
    std::size_t filled = 0;
    for (BYTE b : bytes) {
        piece[filled++] = b;
        // With N = 4, ten bytes give two pieces; the last two bytes stay in `piece` and are never
        // pushed.
        if (filled == N) {
            out.push_back(piece);
            filled = 0;
        }
    }
    return S_OK;
}

// Reads one information type for each ECU into the member `pieces` points to, whose array size
// also sets the cut length. All lists are emptied before the first request, so after a failure the
// ECUs not reached hold nothing from an earlier read, while those already read keep their new
// pieces. Unlike in ReadVin, one ECU's failure ends the whole read.
template <std::size_t N>
HRESULT ReadInfoPieces(IJ1979Data& data, CEcuList& ecus, std::int32_t type,
                       std::vector<std::array<std::uint8_t, N>> CEcuRecord::*pieces) {
    for (CEcuRecord* ecu : ecus.Records())
        (ecu->*pieces).clear();
    for (CEcuRecord* ecu : ecus.Records()) {
        SAFEARRAY* raw = nullptr;
        if (FAILED(data.GetVehicleInfoValueByECU(ecu->ecuId, type, &raw)))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        auto held = kvcom::unique_safearray::adopt(raw);
        HRESULT hr = CutPieces(raw, ecu->*pieces);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT NoDataServer() {
    return ObdError(IDS_ERR_BAD_STATE, OBD_E_ABNORMAL_STATE);
}

} // namespace

// The reference returned is to m_requested itself, so the next plan or ForgetRequest changes what
// the caller sees. A monitor can add fewer than three DDPs, as each is asked for only if some ECU
// has it.
const std::vector<std::int32_t>& CServiceResults::PlanReadiness() {
    CEcuList& ecus = m_source.EcuList();
    m_requested.clear();
    for (int monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
        if (!ecus.AnySupportsMonitorDdp(monitor))
            continue;
        for (std::int32_t ddp : {GetMonitorSupportedDdp(monitor), GetMonitorReadyDdp(monitor),
                                 GetMonitorCompletedDdp(monitor)})
            if (ecus.AnyHasDdp(ddp))
                m_requested.push_back(ddp);
    }
    return m_requested;
}

const std::vector<std::int32_t>&
CServiceResults::PlanSupportValues(const CObdDataSet& set, const CSnaplistConfigBase& config) {
    CEcuList& ecus = m_source.EcuList();
    m_requested.clear();
    // Here the supported DDP of each monitor is asked for without checking that an ECU has it;
    // PlanReadiness does check.
    if (!config.monitors.empty())
        for (int m = 0; m < kReadinessMonitorCount; ++m)
            m_requested.push_back(GetMonitorSupportedDdp(m));
    // The layout picks at most one sensor map; for a value other than 19 or 29 neither is
    // requested.
    if (set.o2Layout == 19)
        m_requested.push_back(46);
    else if (set.o2Layout == 29)
        m_requested.push_back(64);
    // DDP 149 stands for the group: if some ECU has it, 150 to 152 are requested too, without a
    // check of their own.
    if (ecus.AnyHasDdp(149))
        for (std::int32_t d : {149, 150, 151, 152})
            m_requested.push_back(d);
    if (ecus.AnyHasDdp(153))
        m_requested.push_back(153);
    return m_requested;
}

const std::vector<std::int32_t>& CServiceResults::PlanRecheck() {
    m_requested = {0};
    return m_requested;
}

HRESULT CServiceResults::ReadEcuList() {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    CEcuList& ecus = m_source.EcuList();
    ecus.Clear();
    SAFEARRAY* raw = nullptr;
    HRESULT hr = data->GetECUList(&raw);
    if (FAILED(hr))
        return hr;
    // No array is a success with an empty ECU list, whereas an array without ids is an error
    // below.
    if (!raw)
        return S_OK;
    auto ids = kvcom::unique_safearray::adopt(raw);
    std::vector<ULONG> idList;
    if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI4, VT_I4, VT_UINT, VT_INT}, idList)) ||
        idList.empty())
        return ObdError(IDS_ERR_GENERAL, E_FAIL);
    for (ULONG id : idList) {
        LONG idType = 0, ecuType = 0;
        kvcom::unique_bstr description;
        // An ECU whose details cannot be read is left out, and the scan goes on with the others.
        if (FAILED(data->GetECUInfo(id, &idType, &ecuType, description.put())))
            continue;
        ecus.Add(id, idType, static_cast<std::uint32_t>(ecuType), CWString(description.c_str()));
    }
    // The marks are set before the copy, so the saved list starts with each ECU included as well.
    ecus.IncludeAll();
    m_source.SavedEcuList() = ecus;
    return S_OK;
}

HRESULT CServiceResults::ReadVin(CWString& vin) {
    vin = CWString();
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    CEcuList& ecus = m_source.EcuList();
    HRESULT last = S_OK;
    bool any = false;
    for (CEcuRecord* ecu : ecus.Records()) {
        SAFEARRAY* raw = nullptr;
        last = data->GetVehicleInfoValueByECU(ecu->ecuId, kVinInfoType, &raw);
        // An ECU that fails, returns nothing or returns fewer than 17 bytes is passed over, since
        // one VIN from another ECU is enough.
        if (FAILED(last) || !raw)
            continue;
        auto bytes = kvcom::unique_safearray::adopt(raw);
        std::vector<BYTE> vinBytes;
        if (FAILED(kvcom::ReadSafeArray(raw, {VT_UI1, VT_I1}, vinBytes)) ||
            vinBytes.size() < kVinLength)
            continue;
        std::wstring text;
        for (std::size_t i = 0; i < kVinLength; ++i) {
            const BYTE b = vinBytes[i];
            // Bytes 32 to 126 are kept as they are, so 65 becomes 'A' and 0 becomes '*'. Bytes
            // after the 17th are ignored.
            text.push_back((b >= 32 && b <= 126) ? static_cast<wchar_t>(b) : L'*');
        }
        ecu->vin = CWString(text);
        any = true;
    }
    // Without a VIN the last ECU's call decides: its failure is returned, otherwise the result is
    // S_OK with `vin` empty.
    if (!any)
        return FAILED(last) ? last : S_OK;
    for (CEcuRecord* ecu : ecus.Records())
        if (!ecu->vin.empty()) {
            vin = ecu->vin;
            break;
        }
    m_source.SavedEcuList() = ecus;
    return S_OK;
}

// Rebuilds the three monitor lists of each ECU from the reply to PlanReadiness's request. It is
// strict: an unreadable array or element ends the read with an error, and the saved list is then
// not updated.
HRESULT CServiceResults::ReadReadiness() {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    CEcuList& ecus = m_source.EcuList();
    for (CEcuRecord* ecu : ecus.Records()) {
        ecu->supportedMonitors.clear();
        ecu->monitorsReady.clear();
        ecu->monitorsCompleteThisCycle.clear();
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        // Both arrays are taken over before `hr` is tested, so that each return below releases
        // them.
        const auto heldStates = kvcom::unique_safearray::adopt(states);
        const auto heldValues = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr))
            return hr;
        if (!fetchrules::ArePairedArrays(states, values, m_requested.size()))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        if (!fetchrules::ReadStateValues(states, values, stateList, valueList))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        for (std::size_t i = 0; i < stateList.size(); ++i) {
            const VARIANT* element = fetchrules::ElementVariant(valueList[i]);
            if (!element)
                return ObdError(IDS_ERR_GENERAL, E_FAIL);
            // A state of 0 means there is no usable value, so the monitor enters none of the lists
            // for this DDP.
            if (fetchrules::ElementNumber(stateList[i]) == 0)
                continue;
            const bool value = (fetchrules::VariantBits(*element) & 1) != 0;
            const std::int32_t ddp = m_requested[i];
            // The supported bit counts when it is 1, but the ready and completed bits count when
            // they are 0. A monitor with supported 1, ready 0 and completed 1 therefore lands in
            // supportedMonitors and monitorsReady only. The loop does not stop at a match, so a
            // DDP shared by several monitors is recorded for each.
            for (int m = 0; m < kReadinessMonitorCount; ++m) {
                if (ddp == GetMonitorSupportedDdp(m) && value)
                    ecu->supportedMonitors.push_back(m);
                else if (ddp == GetMonitorReadyDdp(m) && !value)
                    ecu->monitorsReady.push_back(m);
                else if (ddp == GetMonitorCompletedDdp(m) && !value)
                    ecu->monitorsCompleteThisCycle.push_back(m);
            }
        }
    }
    m_source.SavedEcuList() = ecus;
    return S_OK;
}

// Works through the reply to PlanSupportValues's request, one ECU at a time. It is more lenient
// than ReadReadiness: an element without a state or value is skipped, and the ECU keeps what it
// had for that field. `set` may be null; the ECU records are then filled without touching a
// selection.
HRESULT CServiceResults::ReadSupportValues(CObdDataSet* set, const CSnaplistConfigBase& config) {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    for (CEcuRecord* ecu : m_source.EcuList().Records()) {
        ecu->supportedMonitors.clear();
        SAFEARRAY* states = nullptr;
        SAFEARRAY* values = nullptr;
        HRESULT hr = data->GetCurrentDDPValuesByECU(ecu->ecuId, &states, &values);
        auto s = kvcom::unique_safearray::adopt(states);
        auto v = kvcom::unique_safearray::adopt(values);
        if (FAILED(hr))
            return hr;
        if (!fetchrules::ArePairedArrays(states, values, m_requested.size()))
            return ObdError(IDS_ERR_GENERAL, E_FAIL);
        // A state or value that cannot be read tells nothing of the ECU.
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        fetchrules::ReadStateValues(states, values, stateList, valueList);
        for (std::size_t i = 0; i < stateList.size(); ++i) {
            const SHORT state = static_cast<SHORT>(fetchrules::ElementNumber(stateList[i]));
            const VARIANT* value = fetchrules::ElementVariant(valueList[i]);
            if (!state || !value)
                continue;
            const std::uint32_t bits = fetchrules::VariantBits(*value);
            const std::int32_t ddp = m_requested[i];
            const std::uint8_t b = FirstByte(bits);
            for (int m = 0; m < kReadinessMonitorCount; ++m)
                if (ddp == GetMonitorSupportedDdp(m) && (bits & 1))
                    ecu->supportedMonitors.push_back(m);
            switch (ddp) {
            case 46:
            case 64:
                ecu->o2SensorMap = b;
                // A map of 0 names no sensor, so it is stored for the ECU but adds nothing to the
                // selection.
                if (b && set)
                    set->AddO2Selection(b);
                break;
            case 149:
                // The byte is the full range, spread over the raw steps: 2 gives 2 / 65535, about
                // 3.05e-05, which is also the default. In the same way 8 gives the default
                // 0.000122 for the voltage and 128 gives 0.00390625 for the current.
                ecu->equivalenceRatioScale = b ? b / 65535.0 : 3.05e-05;
                break;
            case 150:
                ecu->o2VoltageScale = b ? b / 65535.0 : 0.000122;
                break;
            case 151:
                ecu->o2CurrentScale = b ? b / 32768.0 : 0.00390625;
                break;
            case 152:
                // The byte counts in tens and is spread over 255 steps: 51 gives 510 / 255 = 2.0
                // per bit. The next case does the same over 65535 steps.
                ecu->mapScale = b ? b * 10.0 / 255.0 : 1.0;
                break;
            case 153:
                ecu->mafScale = b ? b * 10.0 / 65535.0 : 0.01;
                break;
            default:
                break;
            }
        }
    }
    // Pruning waits until each ECU has added its sensors; inside the loop it would work from a
    // partial selection.
    if (set)
        set->PruneO2Ddps(config);
    return S_OK;
}

// Needs ReadSupportValues to have run, as it sends whatever scalings the records hold. One scaling
// serves a whole range of DDPs, and each DDP is converted on its own because its display unit may
// differ.
void CServiceResults::ApplyScaleFactors() {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return;
    for (CEcuRecord* ecu : m_source.EcuList().Records()) {
        auto scale = [&](std::int32_t ddp, double value) {
            data->SetDDPScaleFactor(ecu->ecuId, ddp, ScalingInDisplayUnit(ddp, value));
        };
        for (std::int32_t d = 70; d <= 77; ++d)
            scale(d, ecu->equivalenceRatioScale);
        for (std::int32_t d = 94; d <= 101; ++d)
            scale(d, ecu->equivalenceRatioScale);
        scale(138, ecu->equivalenceRatioScale);
        for (std::int32_t d = 78; d <= 85; ++d)
            scale(d, ecu->o2VoltageScale);
        for (std::int32_t d = 102; d <= 109; ++d)
            scale(d, ecu->o2CurrentScale);
        scale(38, ecu->mapScale);
        scale(43, ecu->mafScale);
    }
}

HRESULT CServiceResults::ReadCalibrationIds() {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    return ReadInfoPieces(*data, m_source.EcuList(), kCalibrationIdType,
                          &CEcuRecord::calibrationIds);
}

HRESULT CServiceResults::ReadCalibrationVerificationNumbers() {
    IJ1979Data* data = m_source.DataServer();
    if (!data)
        return NoDataServer();
    return ReadInfoPieces(*data, m_source.EcuList(), kCvnType, &CEcuRecord::cvns);
}

} // namespace obdcontrol
