// Per-ECU results: mostly the J2534 server's getters behind this object's
// checks; the ECU description, the filter, the monitoring test type and the
// tick count add behaviour of their own.
#include "VehicleController.h"
#include "kvcom/Result.h"

#include "EcuClassification.h"
#include "ErrorText.h"
#include "SafeArrayArgs.h"

#include "obdshared/CWString.h"

namespace vehilink {

// Lock, usable check, forward.
#define VEHILINK_FORWARD(call)                                                                     \
    do {                                                                                           \
        LockScope guard(m_objectLock);                                                             \
        if (!usableLocked())                                                                       \
            return BadState();                                                                     \
        return m_comm->call;                                                                       \
    } while (0)

// Zeroes the count before the usable check, so a caller that ignores a bad-state result reads 0
// and not an old value.
STDMETHODIMP VehicleController::GetECUCount(LONG* pCount) {
    if (!pCount)
        return NullPointer();
    *pCount = 0;
    // The macro returns on both of its paths, so nothing placed after it would run. The object
    // lock stays held for the whole server call.
    VEHILINK_FORWARD(GetECUCount(pCount));
}

// Unlike GetECUCount, this leaves the caller's output untouched when the usable check fails.
STDMETHODIMP VehicleController::GetECUList(SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    VEHILINK_FORWARD(GetECUList(items));
}

// Asks only for a usable object, with no connected check of its own; the server's result code goes
// back unchanged.
STDMETHODIMP VehicleController::GetStoredDTCsByECU(ULONG ECUId, SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    VEHILINK_FORWARD(GetStoredDTCsByECU(ECUId, items));
}

STDMETHODIMP VehicleController::GetPendingDTCsByECU(ULONG ECUId, SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    VEHILINK_FORWARD(GetPendingDTCsByECU(ECUId, items));
}

// Goes straight to the server instead of being queued, so it needs no StartDataSequence. The
// outcome arrives later through OnCommResult, which relays it to the client without advancing the
// sequence.
STDMETHODIMP VehicleController::RequestClearEmissionsInfo() {
    VEHILINK_FORWARD(RequestClearEmissionsInfo());
}

STDMETHODIMP VehicleController::GetEmissionsClearStatus(ULONG ECUId, LONG* piEnumResult) {
    if (!piEnumResult)
        return NullPointer();
    VEHILINK_FORWARD(GetEmissionsClearStatus(ECUId, piEnumResult));
}

STDMETHODIMP VehicleController::GetO2SensorTIDsByECU(ULONG ECUId, BYTE uSensorLoc,
                                                     SAFEARRAY** items) {
    VEHILINK_FORWARD(GetO2SensorTIDsByECU(ECUId, uSensorLoc, items));
}

STDMETHODIMP VehicleController::GetO2SensorTestResultsByECU(ULONG ECUId, BYTE uTID, BYTE uSensorLoc,
                                                            USHORT* value, USHORT* minValue,
                                                            USHORT* maxValue) {
    VEHILINK_FORWARD(
        GetO2SensorTestResultsByECU(ECUId, uTID, uSensorLoc, value, minValue, maxValue));
}

STDMETHODIMP VehicleController::GetOBDMonitoringTIDsByECU(ULONG ECUId, SAFEARRAY** items) {
    VEHILINK_FORWARD(GetOBDMonitoringTIDsByECU(ECUId, items));
}

STDMETHODIMP VehicleController::GetOBDMonitoringCIDListByECU(ULONG ECUId, BYTE uTID,
                                                             SAFEARRAY** items) {
    VEHILINK_FORWARD(GetOBDMonitoringCIDListByECU(ECUId, uTID, items));
}

// Sent at once like the emissions clear: its completion is a pure relay and never reaches
// finishCommandLocked.
STDMETHODIMP VehicleController::RequestOnboardControlTIDs() {
    VEHILINK_FORWARD(RequestOnboardControlTIDs());
}

STDMETHODIMP VehicleController::GetOnboardControlTIDsByECU(ULONG ECUId, SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    VEHILINK_FORWARD(GetOnboardControlTIDsByECU(ECUId, items));
}

STDMETHODIMP VehicleController::RequestOnboardControl(BYTE testId) {
    VEHILINK_FORWARD(RequestOnboardControl(testId));
}

// Both outputs are handed to the server as given; nothing is preset here.
STDMETHODIMP VehicleController::GetOnboardControlResultsByECU(ULONG ECUId, BYTE uTID,
                                                              LONG* piEnumResult, BYTE* puValue) {
    VEHILINK_FORWARD(GetOnboardControlResultsByECU(ECUId, uTID, piEnumResult, puValue));
}

STDMETHODIMP VehicleController::GetVehicleInfoEnumsByECU(ULONG ECUId, SAFEARRAY** ppInfoEnumList) {
    VEHILINK_FORWARD(GetVehicleInfoEnumsByECU(ECUId, ppInfoEnumList));
}

STDMETHODIMP VehicleController::GetVehicleInfoValueByECU(ULONG ECUId, LONG enumVehInfo,
                                                         SAFEARRAY** ppValue) {
    VEHILINK_FORWARD(GetVehicleInfoValueByECU(ECUId, enumVehInfo, ppValue));
}

// The server writes the string directly into the caller's pointer; no copy is kept here, and by
// COM convention the caller frees it.
STDMETHODIMP VehicleController::GetVIN(BSTR* pbstr) {
    VEHILINK_FORWARD(GetVIN(pbstr));
}

#undef VEHILINK_FORWARD

STDMETHODIMP VehicleController::GetOBDMonitoringResultByECU(ULONG ECUId, BYTE uTID,
                                                            BYTE componentId, LONG* enumTestType,
                                                            USHORT* value, USHORT* minValue,
                                                            USHORT* maxValue, BYTE* puScalingId) {
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    // Starts outside the accepted range of 0 to 2, so a server that succeeds without writing a
    // type leaves the caller's variable alone.
    LONG testType = -1;
    HRESULT hr = m_comm->GetOBDMonitoringResult(ECUId, uTID, componentId, &testType, value,
                                                minValue, maxValue, puScalingId);
    // From here on only locals and the caller's pointer are used, so the lock is no longer needed.
    // A null enumTestType is accepted and skipped. A type of 3 is not passed on: the caller's
    // variable keeps its value while the call still returns the server's success code.
    guard.unlock();
    // Only the known test types reach the caller.
    if (SUCCEEDED(hr) && enumTestType && testType >= 0 && testType <= 2)
        *enumTestType = testType;
    return hr;
}

// Validates the ECU and reads the protocol under the lock, then builds the description from locals
// after releasing it.
STDMETHODIMP VehicleController::GetECUInfo(ULONG ECUId, LONG* enumECUIdType, LONG* enumECUType,
                                           BSTR* bstrDescription) {
    if (!enumECUIdType || !enumECUType || !bstrDescription)
        return NullPointer();
    LockScope guard(m_objectLock);
    if (!usableLocked())
        return BadState();
    BOOL valid = FALSE;
    // A failed query is reported as a bad state, whatever code the server gave; an answer of "not
    // valid" is an invalid argument instead.
    if (FAILED(m_comm->IsECUValid(ECUId, &valid)))
        return BadState();
    if (!valid)
        return InvalidArg();
    LONG protocol = 0, idType = 0, baud = 0;
    BOOL fastInit = FALSE;
    // Missing protocol information is not an error: a failed call, or an id type outside 1 to 3
    // such as 0 or 4, becomes kEcuIdNone and classification goes on with that.
    if (FAILED(m_comm->GetProtocolInfo(&protocol, &idType, &fastInit, &baud)) || idType < 1 ||
        idType > 3)
        idType = kEcuIdNone;
    guard.unlock();

    *enumECUIdType = idType;
    const EcuClass c = ClassifyEcu(ECUId, idType);
    // No C++ exception may cross the COM boundary, so one thrown while building the text becomes a
    // null description. For an unclassified ECU enumECUType is not written and the text stays as
    // constructed.
    try {
        CWString text;
        if (c.classified) {
            *enumECUType = c.type;
            if (c.fixedText)
                text = c.fixedText;
            else
                text.LoadString(c.textId);
        }
        *bstrDescription = SysAllocString(text.c_str());
    } catch (...) {
        *bstrDescription = nullptr;
    }
    // A null description stands for both a failed allocation and a caught exception. The id type
    // has been written by then even when this fails.
    return *bstrDescription ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP VehicleController::SetECUFilter(SAFEARRAY* items) {
    if (!items)
        return NullPointer();
    LockScope guard(m_objectLock);
    // The old filter goes before any check, so every failure below leaves no filter set; only a
    // null array, refused earlier, keeps the old one.
    m_ecuFilter.clear();
    m_ecuFilterSet = false;
    if (!usableLocked() || !connectedLocked())
        return BadState();
    // An array without dimensions sets a filter that holds no ids, which m_ecuFilterSet keeps
    // distinct from having no filter.
    if (SafeArrayGetDim(items) == 0) {
        m_ecuFilterSet = true;
        return S_OK;
    }
    std::vector<LONG> ids;
    HRESULT hr = ReadLongArray(items, ids);
    if (hr == E_INVALIDARG)
        return InvalidArg();
    if (FAILED(hr))
        return hr;
    try {
        // Each id is checked with the server before it is inserted. With two ids of which the
        // second is unknown, the call returns an invalid argument and m_ecuFilterSet stays false,
        // because the flag is raised only after the whole list has passed.
        for (LONG id : ids) {
            BOOL valid = FALSE;
            if (FAILED(m_comm->IsECUValid(static_cast<ULONG>(id), &valid)))
                return BadState();
            if (!valid)
                return InvalidArg();
            m_ecuFilter.insert(static_cast<ULONG>(id));
        }
    }
    CATCH_RETURN()
    m_ecuFilterSet = true;
    return S_OK;
}

// Answers from the tick clock alone, without asking the server. The clock is reset when a connect
// completes and sampled as certain commands finish.
STDMETHODIMP VehicleController::GetCurrentDDPTickCount(LONG* pTickCount) {
    if (!pTickCount)
        return NullPointer();
    *pTickCount = static_cast<LONG>(m_tickClock.Elapsed());
    return S_OK;
}

STDMETHODIMP VehicleController::IsSupports20ElementIPT(VARIANT_BOOL* p_bSupports20ElementIPT) {
    if (!p_bSupports20ElementIPT)
        return NullPointer();
    // Having no server object is a valid case here: the answer is false with S_OK, not a bad
    // state.
    if (!m_comm) {
        *p_bSupports20ElementIPT = 0;
        return S_OK;
    }
    // The server writes a 32-bit BOOL: read it whole, then narrow.
    BOOL supports = FALSE;
    HRESULT hr = m_comm->IsSupports20ElementIPT(&supports);
    // On failure the caller's variable is left unwritten and the server's code is returned.
    if (SUCCEEDED(hr))
        *p_bSupports20ElementIPT = static_cast<VARIANT_BOOL>(supports);
    return hr;
}

} // namespace vehilink
