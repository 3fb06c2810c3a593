// DDPs: the lists an ECU supports, the decoded value arrays of the last value
// request of each kind, per-ECU scale factors and the table's descriptions.
#include "VehicleController.h"
#include "kvcom/Result.h"

#include "DdpAccess.h"
#include "ErrorText.h"
#include "SafeArrayArgs.h"

#include "ddptable/DdpDecoder.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vehilink {

namespace {

// Scale factors closer to zero than this count as not set: 0.0 and 5e-8 do, -0.5 does not.
constexpr double kScaleEpsilon = 1e-7;
// The size of one PID's data block. It must stay four times kElementsPerPid, as each element is a
// four-byte ULONG; the bounds check in ddpValues uses the same 16 as a literal.
constexpr std::size_t kBlockBytes = 64;
constexpr std::size_t kElementsPerPid = 16;

bool scaleIsSet(double scale) {
    return scale > -kScaleEpsilon && scale < kScaleEpsilon ? false : true;
}

// A null text becomes an empty BSTR, so a null result can only mean that the allocation failed.
// The caller owns the string.
HRESULT bstrOut(const wchar_t* text, BSTR* out) {
    *out = SysAllocString(text ? text : L"");
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// Gives the client's factor for this ECU and DDP, or the table's when none is set. The caller
// holds the lock, since the map is read here, and passes a valid DDP number, since the index is
// not checked.
double VehicleController::scaleFor(ULONG ecuId, int ddp) const noexcept {
    auto it = m_scaleFactors.find(ecuId);
    const double own = it == m_scaleFactors.end() ? 0.0 : it->second[ddp];
    return scaleIsSet(own) ? own : DdpTableScale(ddp);
}

// Stores a factor that ddpValues picks up at its next call, because values are decoded anew on
// each read. Storing 0 brings the table's scale back. The factors are dropped when the vehicle
// interface is released.
STDMETHODIMP VehicleController::SetDDPScaleFactor(ULONG ECUId, LONG enumDDP,
                                                  double dScalingPerBit) {
    if (!IsDdpNumber(enumDDP))
        return InvalidArg();
    LockScope guard(m_objectLock);
    try {
        auto it = m_scaleFactors.find(ECUId);
        if (it == m_scaleFactors.end()) {
            // A new ECU starts with zeros for all its DDPs, which scaleFor reads as "not set", so
            // setting one factor leaves the others on the table's scale.
            ScaleRecord zeros{};
            it = m_scaleFactors.emplace(ECUId, zeros).first;
        }
        it->second[enumDDP] = dScalingPerBit;
    }
    CATCH_RETURN()
    return S_OK;
}

// Asks the server for the PIDs the ECU supports and turns them into the DDPs carried by those
// PIDs. When no DDP matches, the result is S_OK with a null array, so callers must expect null on
// success. On success the caller owns the array.
HRESULT VehicleController::supportedDdps(ULONG ecuId, bool freezeFrame, BYTE frame,
                                         SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    *items = nullptr;
    LockScope guard(m_objectLock);
    // Checked under the lock that stays held through the server call, so the interface cannot be
    // released or replaced in between.
    if (!usableLocked())
        return BadState();
    kvcom::unique_safearray pids;
    HRESULT hr = freezeFrame ? m_comm->GetFreezeFramePIDsByECU(ecuId, frame, pids.put())
                             : m_comm->GetCurrentPIDsByECU(ecuId, pids.put());
    if (FAILED(hr))
        return hr;
    std::vector<BYTE> supported;
    // A null array from the server means no supported PIDs and ends as S_OK below, while an array
    // that exists but is empty is refused by ReadByteArray.
    if (pids) {
        hr = ReadByteArray(pids.get(), supported);
        if (hr == E_INVALIDARG)
            return InvalidArg();
        if (FAILED(hr))
            return hr;
    }
    std::vector<LONG> ddps;
    try {
        // Walking the table rather than the PID list gives ascending DDP numbers whatever order
        // the server used, lists each DDP once even if a PID is repeated, and finds every DDP that
        // shares a PID.
        for (LONG ddp = 0; ddp < kDdpCount; ++ddp)
            if (std::find(supported.begin(), supported.end(), DdpPid(ddp)) != supported.end())
                ddps.push_back(ddp);
    }
    CATCH_RETURN()
    if (ddps.empty())
        return S_OK;
    kvcom::unique_safearray out = kvcom::unique_safearray::vector(VT_I4, ddps.size());
    if (!out)
        return E_OUTOFMEMORY;
    {
        // The inner scope ends the data access before the array is released to the caller.
        kvcom::SafeArrayData<LONG> data(out.get());
        if (FAILED(data.status()))
            return data.status();
        std::copy(ddps.begin(), ddps.end(), data.begin());
    }
    *items = out.release();
    return S_OK;
}

// The frame number 0 is a filler here; supportedDdps reads it only for freeze frames.
STDMETHODIMP VehicleController::GetCurrentDDPsByECU(ULONG ECUId, SAFEARRAY** items) {
    return supportedDdps(ECUId, false, 0, items);
}

STDMETHODIMP VehicleController::GetFreezeFrameDDPsByECU(ULONG ECUId, BYTE nFrameNumber,
                                                        SAFEARRAY** items) {
    return supportedDdps(ECUId, true, nFrameNumber, items);
}

// Fetches the server's raw PID blocks and decodes them into two parallel arrays, a state and a
// value for each requested DDP, in the order of the request. It relies on the DDP and PID lists
// kept from the latest request of the same kind: position i in the PID list belongs to state i and
// block i of the answer.
HRESULT VehicleController::ddpValues(ULONG ecuId, bool freezeFrame, BYTE frame,
                                     SAFEARRAY** statesOut, SAFEARRAY** valuesOut) {
    if (!statesOut || !valuesOut)
        return NullPointer();
    *statesOut = nullptr;
    *valuesOut = nullptr;
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    kvcom::unique_safearray states, values;
    HRESULT hr =
        freezeFrame ? m_comm->GetFreezeFramePIDValuesByECU(ecuId, frame, states.put(), values.put())
                    : m_comm->GetCurrentPIDValuesByECU(ecuId, states.put(), values.put());
    if (FAILED(hr))
        return hr;
    if (!states || !values)
        return BadState();
    if (SafeArrayGetDim(states.get()) != 1 || SafeArrayGetDim(values.get()) != 1)
        return InvalidArg();
    // The starting bounds describe an empty array, so a states bound that could not be read ends
    // in the check below instead of giving a false count.
    LONG sLo = 0, sHi = -1, vLo = 0, vHi = -1;
    SafeArrayGetLBound(states.get(), 1, &sLo);
    SafeArrayGetUBound(states.get(), 1, &sHi);
    SafeArrayGetLBound(values.get(), 1, &vLo);
    SafeArrayGetUBound(values.get(), 1, &vHi);
    if (sHi < sLo)
        return InvalidArg();

    // These are references into the members, not copies, so they hold only while the lock is kept.
    const std::vector<LONG>& ddps = freezeFrame ? m_freezeFrameDdps : m_currentDdps;
    const std::vector<BYTE>& pids = freezeFrame ? m_freezeFramePids : m_currentPids;
    const std::size_t pidCount = static_cast<std::size_t>(sHi - sLo + 1);
    // The server's answer must be for the latest request of this kind, with
    // 16 value elements (64 bytes) per PID.
    if (pidCount != pids.size() || vLo / 16 != sLo || vHi / 16 != sHi || ddps.empty())
        return BadState();
    // The division above lets a short last block through: for two PIDs with bounds 0 to 1, values
    // 0 to 16 pass because 16 / 16 is 1. The size test here catches it, as 17 elements are fewer
    // than 32, and keeps the indexing below in range.
    kvcom::SafeArrayData<SHORT> stateData(states.get());
    kvcom::SafeArrayData<ULONG> valueData(values.get());
    if (FAILED(stateData.status()) || FAILED(valueData.status()) ||
        valueData.size() < pidCount * kElementsPerPid)
        return BadState();

    // The vectors can throw on allocation, and an exception must not leave a COM method.
    try {
        std::vector<SHORT> pidState(pidCount);
        std::vector<ULONG> arrived(pidCount);
        std::vector<std::array<BYTE, kBlockBytes>> blocks(pidCount);
        for (std::size_t i = 0; i < pidCount; ++i) {
            pidState[i] = stateData[i];
            // 0: a server that does not count the bytes; its whole block counts.
            arrived[i] = valueData[i * kElementsPerPid + J1979_PID_BYTE_COUNT_ELEMENT];
            if (arrived[i] == 0)
                arrived[i] = kBlockBytes;
            for (std::size_t b = 0; b < kBlockBytes; ++b) {
                // The element that carries the byte count is blanked, so the count can never be
                // decoded as vehicle data.
                const ULONG element = b / 4 == J1979_PID_BYTE_COUNT_ELEMENT
                                          ? 0
                                          : valueData[i * kElementsPerPid + b / 4];
                // Unpacks each element lowest byte first: 0x44332211 in element 0 gives block
                // bytes 0x11, 0x22, 0x33, 0x44, and byte 5 comes from bits 8 to 15 of element 1.
                blocks[i][b] = static_cast<BYTE>(element >> (8 * (b % 4)));
            }
        }

        // Both arrays stay owned here until both are filled, so an early return frees them and
        // leaves the caller with the two nulls set at the start.
        kvcom::unique_safearray outStates = kvcom::unique_safearray::vector(VT_BOOL, ddps.size());
        kvcom::unique_safearray outValues =
            kvcom::unique_safearray::vector(VT_VARIANT, ddps.size());
        if (!outStates || !outValues)
            return E_OUTOFMEMORY;
        {
            kvcom::SafeArrayData<VARIANT_BOOL> s(outStates.get());
            kvcom::SafeArrayData<VARIANT> v(outValues.get());
            if (FAILED(s.status()) || FAILED(v.status()))
                return E_OUTOFMEMORY;
            // There may be more DDPs than PIDs: three DDPs of which two share a PID give three
            // results from two blocks, both sharers reading the same block.
            for (std::size_t k = 0; k < ddps.size(); ++k) {
                const LONG ddp = ddps[k];
                // A PID that is not in the list gives p equal to pidCount, which the test below
                // turns into state 0 before any block is indexed.
                const std::size_t p =
                    std::find(pids.begin(), pids.end(), DdpPid(ddp)) - pids.begin();
                // A DDP read from bytes the ECU never sent is not a value.
                const SHORT state =
                    p < pidCount && DdpBytesArrived(ddp, arrived[p]) ? pidState[p] : 0;
                s[k] = state;
                VariantClear(&v[k]);
                if (state != 0) {
                    DecodeDdp(ddp, blocks[p].data(), scaleFor(ecuId, ddp), v[k]);
                } else {
                    // A DDP without a value still fills its slot, with integer 0, so index k means
                    // the same DDP in both arrays. The client must look at the state to tell this
                    // from a real zero.
                    v[k].vt = VT_I4;
                    v[k].lVal = 0;
                }
            }
        }
        *statesOut = outStates.release();
        *valuesOut = outValues.release();
    }
    CATCH_RETURN()
    return S_OK;
}

// Uses the lists of the last current-value request; the freeze frame method below uses its own, so
// a request of one kind does not disturb reading the other.
STDMETHODIMP VehicleController::GetCurrentDDPValuesByECU(ULONG ECUId, SAFEARRAY** pbDDPStateList,
                                                         SAFEARRAY** pvDDPValueList) {
    return ddpValues(ECUId, false, 0, pbDDPStateList, pvDDPValueList);
}

STDMETHODIMP VehicleController::GetFreezeFrameDDPValuesByECU(ULONG ECUId, BYTE nFrameNumber,
                                                             SAFEARRAY** pbDDPStateList,
                                                             SAFEARRAY** pvDDPValueList) {
    return ddpValues(ECUId, true, nFrameNumber, pbDDPStateList, pvDDPValueList);
}

// Gives the texts, data type and PID of a DDP. It reads no member of the controller and so takes
// no lock, and it works without a vehicle interface, as do the three methods below. The data type
// tells which of them fits: 1 for GetFloatDDPInfo, 2 for GetIntegerDDPInfo.
STDMETHODIMP VehicleController::GetDDPInfo(LONG enumDDP, BSTR* bstrShortDescription,
                                           BSTR* bstrLongDescription, BSTR* bstrAcronym,
                                           LONG* enumDataType, BYTE* nPID, BSTR* bstrValueError) {
    if (!bstrShortDescription || !bstrLongDescription || !bstrAcronym || !enumDataType || !nPID ||
        !bstrValueError)
        return NullPointer();
    DdpFacts f;
    if (!IsDdpNumber(enumDDP))
        return InvalidArg();
    GetDdpFacts(enumDDP, f);
    *bstrShortDescription = *bstrLongDescription = *bstrAcronym = *bstrValueError = nullptr;
    // The chain stops at the first failure. All four outputs were set to null before it, so the
    // cleanup can free each one; SysFreeString ignores null.
    if (FAILED(bstrOut(f.shortDescription, bstrShortDescription)) ||
        FAILED(bstrOut(f.longDescription, bstrLongDescription)) ||
        FAILED(bstrOut(f.acronym, bstrAcronym)) ||
        FAILED(bstrOut(f.valueErrorText, bstrValueError))) {
        for (BSTR* b : {bstrShortDescription, bstrLongDescription, bstrAcronym, bstrValueError}) {
            SysFreeString(*b);
            *b = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    *enumDataType = f.dataType;
    *nPID = f.pid;
    return S_OK;
}

// Gives range, tolerance, display limits and unit of a DDP of data type 1. The outputs are written
// only after all checks, so a refused call leaves them untouched. Only the low 16 bits of the
// precision are handed out: 0x00020003 would give 3.
STDMETHODIMP VehicleController::GetFloatDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                                LONG* nPrecisionDigits, double* dTolerance,
                                                double* dMinDisplayValue, double* dMaxDisplayValue,
                                                LONG* enumDisplayUoM) {
    if (!dMinValue || !dMaxValue || !nPrecisionDigits || !dTolerance || !dMinDisplayValue ||
        !dMaxDisplayValue || !enumDisplayUoM)
        return NullPointer();
    DdpFacts f;
    if (!IsDdpNumber(enumDDP))
        return InvalidArg();
    GetDdpFacts(enumDDP, f);
    if (f.dataType != 1)
        return InvalidArg();
    *dMinValue = f.minimum;
    *dMaxValue = f.maximum;
    *nPrecisionDigits = f.precisionDigits & 0xFFFF;
    *dTolerance = f.tolerance;
    *dMinDisplayValue = f.minimumDisplay;
    *dMaxDisplayValue = f.maximumDisplay;
    *enumDisplayUoM = f.displayUnit;
    return S_OK;
}

STDMETHODIMP VehicleController::GetIntegerDDPInfo(LONG enumDDP, double* dMinValue,
                                                  double* dMaxValue, double* dTolerance,
                                                  double* dMinDisplayValue,
                                                  double* dMaxDisplayValue, LONG* enumDisplayUoM,
                                                  LONG* enumFormat) {
    if (!dMinValue || !dMaxValue || !dTolerance || !dMinDisplayValue || !dMaxDisplayValue ||
        !enumDisplayUoM || !enumFormat)
        return NullPointer();
    DdpFacts f;
    if (!IsDdpNumber(enumDDP))
        return InvalidArg();
    GetDdpFacts(enumDDP, f);
    // Another data type is refused, as its facts would not be those of an integer value.
    if (f.dataType != 2)
        return InvalidArg();
    *dMinValue = f.minimum;
    *dMaxValue = f.maximum;
    *dTolerance = f.tolerance;
    *dMinDisplayValue = f.minimumDisplay;
    *dMaxDisplayValue = f.maximumDisplay;
    *enumDisplayUoM = f.displayUnit;
    *enumFormat = f.format;
    return S_OK;
}

STDMETHODIMP VehicleController::GetBooleanDDPInfo(LONG enumDDP, BSTR* bstrOnValue,
                                                  BSTR* bstrOffValue) {
    if (!bstrOnValue || !bstrOffValue)
        return NullPointer();
    DdpFacts f;
    if (!IsDdpNumber(enumDDP))
        return InvalidArg();
    GetDdpFacts(enumDDP, f);
    *bstrOnValue = *bstrOffValue = nullptr;
    if (FAILED(bstrOut(f.onText, bstrOnValue)) || FAILED(bstrOut(f.offText, bstrOffValue))) {
        // Only the first string can exist here: either it failed itself and is null, or the second
        // failed and left its own output null.
        SysFreeString(*bstrOnValue);
        *bstrOnValue = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace vehilink
