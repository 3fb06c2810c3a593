// The per-ECU getters of IJ1979Comm: each copies results out of the store
// under its lock, so it sees the state before or after one message.
#include "ControllerErrors.h"
#include "kvcom/Result.h"
#include "QM8800Controller.h"

#include "kvcom/SafeArray.h"

#include <cstring>

namespace qm8800 {

namespace {

// A vector of the given element type from the values; null output when empty.
template <class T, class V> HRESULT MakeArray(VARTYPE vt, const V& values, SAFEARRAY** out) {
    *out = nullptr;
    if (values.empty())
        return S_OK;
    auto array = kvcom::SafeArray::vector(vt, static_cast<ULONG>(values.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array.get(), &data)))
        return E_OUTOFMEMORY;
    T* items = static_cast<T*>(data);
    for (size_t i = 0; i < values.size(); ++i)
        items[i] = static_cast<T>(values[i]);
    SafeArrayUnaccessData(array.get());
    *out = array.release();
    return S_OK;
}

// For each requested PID: its valid flag (1 or 0) and sixteen 32-bit elements
// carrying its data bytes four to an element, first byte lowest; zeros
// beyond the stored data area and for a PID without a value. The last element
// of a valid PID holds how many of its data bytes arrived, so that a value
// decoded from a byte the ECU never sent is not shown as read.
template <class Source>
HRESULT PidValueArrays(const ByteList& pids, Source source, SAFEARRAY** states,
                       SAFEARRAY** values) {
    constexpr size_t kElementsPerPid = 16;
    auto flags = kvcom::SafeArray::vector(VT_BOOL, static_cast<ULONG>(pids.size()));
    auto words =
        kvcom::SafeArray::vector(VT_UI4, static_cast<ULONG>(pids.size() * kElementsPerPid));
    if (!flags || !words)
        return E_OUTOFMEMORY;
    void* flag_data = nullptr;
    void* word_data = nullptr;
    if (FAILED(SafeArrayAccessData(flags.get(), &flag_data)))
        return E_OUTOFMEMORY;
    if (FAILED(SafeArrayAccessData(words.get(), &word_data))) {
        SafeArrayUnaccessData(flags.get());
        return E_OUTOFMEMORY;
    }
    auto* flag_items = static_cast<VARIANT_BOOL*>(flag_data);
    auto* word_items = static_cast<ULONG*>(word_data);
    std::memset(word_items, 0, pids.size() * kElementsPerPid * sizeof(ULONG));
    for (size_t i = 0; i < pids.size(); ++i) {
        size_t size = 0;
        size_t arrived = 0;
        bool valid = false;
        const std::uint8_t* bytes = source(pids[i], &size, &arrived, &valid);
        flag_items[i] = valid ? 1 : 0;
        if (!valid || !bytes)
            continue;
        size = std::min(size, size_t(J1979_PID_BYTE_COUNT_ELEMENT) * 4);
        for (size_t b = 0; b < size; ++b)
            word_items[i * kElementsPerPid + b / 4] |= ULONG(bytes[b]) << (8 * (b % 4));
        word_items[i * kElementsPerPid + J1979_PID_BYTE_COUNT_ELEMENT] = ULONG(arrived);
    }
    SafeArrayUnaccessData(words.get());
    SafeArrayUnaccessData(flags.get());
    *states = flags.release();
    *values = words.release();
    return S_OK;
}

// Clears an array output; false for a null one.
bool ClearOut(SAFEARRAY** out) {
    if (!out)
        return false;
    *out = nullptr;
    return true;
}

} // namespace

STDMETHODIMP CQM8800Controller::GetECUCount(LONG* count) {
    if (!count)
        return NullPointer();
    auto hold = Store().Hold();
    if (HRESULT hr = ConnectedCheck(); FAILED(hr))
        return hr;
    *count = static_cast<LONG>(Store().GetEcuCount());
    return S_OK;
}

STDMETHODIMP CQM8800Controller::GetECUList(SAFEARRAY** items) {
    if (!items)
        return NullPointer();
    *items = nullptr;
    try {
        auto hold = Store().Hold();
        if (HRESULT hr = ConnectedCheck(); FAILED(hr))
            return hr;
        std::vector<ULONG> ids;
        Store().ForEach([&](EcuRecord& ecu) { ids.push_back(ecu.ecu_id); });
        return MakeArray<ULONG>(VT_UI4, ids, items);
    }
    CATCH_RETURN()
}

STDMETHODIMP CQM8800Controller::IsECUValid(ULONG ecu, BOOL* valid) {
    if (!valid)
        return NullPointer();
    auto hold = Store().Hold();
    if (HRESULT hr = ConnectedCheck(); FAILED(hr))
        return hr;
    *valid = Store().HasEcu(ecu) ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CQM8800Controller::SetECUFilter(SAFEARRAY*) {
    return E_NOTIMPL;
}

STDMETHODIMP CQM8800Controller::GetCurrentPIDsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        return ecu.supported_pids_valid ? MakeArray<BYTE>(VT_UI1, ecu.supported_pids, items)
                                        : NotRetrieved();
    });
}

STDMETHODIMP CQM8800Controller::GetCurrentPIDValuesByECU(ULONG id, SAFEARRAY** states,
                                                         SAFEARRAY** values) {
    if (!states || !values)
        return NullPointer();
    *states = *values = nullptr;
    const ByteList& pids = Store().RequestedCurrentPids();
    return OnEcu(
        id, [&] { return pids.empty() ? NotRetrieved() : S_OK; },
        [&](EcuRecord& ecu) {
            return PidValueArrays(
                pids,
                [&](std::uint8_t pid, size_t* size, size_t* arrived, bool* valid) {
                    *size = EcuRecord::kPidValueSize;
                    *arrived = ecu.pid_lengths[pid];
                    *valid = ecu.pid_valid[pid];
                    return ecu.pid_values[pid].data();
                },
                states, values);
        });
}

STDMETHODIMP CQM8800Controller::GetFreezeFramePIDsByECU(ULONG id, BYTE frame, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        const FreezeFrameRecord* record = ecu.FindFreezeFrame(frame);
        return record && !ecu.freeze_pids_missing[frame]
                   ? MakeArray<BYTE>(VT_UI1, record->supported_pids, items)
                   : NotRetrieved();
    });
}

STDMETHODIMP CQM8800Controller::GetFreezeFramePIDValuesByECU(ULONG id, BYTE frame,
                                                             SAFEARRAY** states,
                                                             SAFEARRAY** values) {
    if (!states || !values)
        return NullPointer();
    *states = *values = nullptr;
    return OnEcu(id, [&](EcuRecord& ecu) {
        const ByteList* pids = Store().RequestedFreezeFramePids(frame);
        if (!pids || pids->empty() || ecu.freeze_values_missing[frame])
            return NotRetrieved();
        const FreezeFrameRecord* record = ecu.FindFreezeFrame(frame);
        return PidValueArrays(
            *pids,
            [&](std::uint8_t pid, size_t* size, size_t* arrived,
                bool* valid) -> const std::uint8_t* {
                *size = 4;
                *arrived = record ? record->lengths[pid] : 0;
                *valid = record && record->valid[pid];
                return record ? record->values[pid].data() : nullptr;
            },
            states, values);
    });
}

STDMETHODIMP CQM8800Controller::GetStoredDTCsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        return ecu.stored_dtcs_missing ? NotRetrieved()
                                       : MakeArray<SHORT>(VT_I2, ecu.stored_dtcs, items);
    });
}

STDMETHODIMP CQM8800Controller::GetPendingDTCsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        return ecu.pending_dtcs_missing ? NotRetrieved()
                                        : MakeArray<SHORT>(VT_I2, ecu.pending_dtcs, items);
    });
}

STDMETHODIMP CQM8800Controller::GetEmissionsClearStatus(ULONG id, LONG* result) {
    if (!result)
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        *result = ecu.clear_answered ? ecu.clear_status : -1;
        return S_OK;
    });
}

STDMETHODIMP CQM8800Controller::GetO2SensorTIDsByECU(ULONG id, BYTE sensor, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        ByteList tids;
        ecu.GetO2SensorTids(sensor, &tids);
        return MakeArray<BYTE>(VT_UI1, tids, items);
    });
}

STDMETHODIMP CQM8800Controller::GetO2SensorTestResultsByECU(ULONG id, BYTE tid, BYTE sensor,
                                                            USHORT* value, USHORT* minimum,
                                                            USHORT* maximum) {
    if (!value || !minimum || !maximum)
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        O2SensorResult result;
        if (!ecu.GetO2SensorResult(tid, sensor, &result))
            return NotRetrieved();
        *value = result.value;
        *minimum = result.minimum;
        *maximum = result.maximum;
        return S_OK;
    });
}

STDMETHODIMP CQM8800Controller::GetOBDMonitoringTIDsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        if (ecu.monitor_tids_refused)
            return Refused();
        return ecu.monitor_tids_valid ? MakeArray<BYTE>(VT_UI1, ecu.monitor_tids, items)
                                      : NotRetrieved();
    });
}

STDMETHODIMP CQM8800Controller::GetOBDMonitoringCIDListByECU(ULONG id, BYTE tid,
                                                             SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(
        id, [&] { return Store().RequestedMonitorTids().empty() ? NotRetrieved() : S_OK; },
        [&](EcuRecord& ecu) {
            if (ecu.monitor_results_missing)
                return NotRetrieved();
            return MakeArray<BYTE>(VT_UI1, ecu.GetMonitorComponentIds(tid), items);
        });
}

STDMETHODIMP CQM8800Controller::GetOBDMonitoringResult(ULONG id, BYTE tid, BYTE component,
                                                       LONG* test_type, USHORT* value,
                                                       USHORT* minimum, USHORT* maximum,
                                                       BYTE* scaling) {
    if (!test_type || !value || !minimum || !maximum || !scaling)
        return NullPointer();
    return OnEcu(
        id, [&] { return Store().RequestedMonitorTids().empty() ? NotRetrieved() : S_OK; },
        [&](EcuRecord& ecu) {
            if (ecu.monitor_results_missing)
                return NotRetrieved();
            MonitorResult result;
            if (!ecu.GetMonitorResult(tid, component, &result)) {
                *test_type = 1;
                *value = *minimum = *maximum = 0;
                *scaling = 0;
                return S_OK;
            }
            // A result that carries a minimum limit is kind 2, a maximum-only one 0.
            *test_type = result.has_minimum ? 2 : 0;
            *value = result.value;
            *minimum = result.minimum;
            *maximum = result.maximum;
            *scaling = result.unit_and_scaling;
            return S_OK;
        });
}

STDMETHODIMP CQM8800Controller::GetOnboardControlTIDsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        return ecu.control_tids_valid ? MakeArray<BYTE>(VT_UI1, ecu.control_tids, items)
                                      : NotRetrieved();
    });
}

STDMETHODIMP CQM8800Controller::GetOnboardControlResultsByECU(ULONG id, BYTE tid, LONG* result,
                                                              BYTE* value) {
    if (!result || !value)
        return NullPointer();
    *result = -1;
    *value = 0;
    return OnEcu(id, [&](EcuRecord& ecu) {
        if (tid != Store().OnboardControlTestId())
            return InvalidArg();
        if (ecu.control_answered) {
            *result = ecu.control_result;
            *value = ecu.control_value;
        }
        return S_OK;
    });
}

STDMETHODIMP CQM8800Controller::GetVehicleInfoEnumsByECU(ULONG id, SAFEARRAY** items) {
    if (!ClearOut(items))
        return NullPointer();
    return OnEcu(id, [&](EcuRecord& ecu) {
        return ecu.info_types_valid ? MakeArray<ULONG>(VT_UI4, ecu.info_items, items)
                                    : NotRetrieved();
    });
}

STDMETHODIMP CQM8800Controller::GetVehicleInfoValueByECU(ULONG id, INT item, SAFEARRAY** value) {
    if (!ClearOut(value))
        return NullPointer();
    auto itemRetrieved = [&] {
        if (item < kInfoVin || item > kInfoIpt)
            return InvalidArg();
        return Store().IsInfoItemValid(item) ? S_OK : NotRetrieved();
    };
    return OnEcu(id, itemRetrieved, [&](EcuRecord& ecu) {
        if (ecu.info_missing[item])
            return NotRetrieved();
        const size_t size = ecu.GetInfoValueSize(item);
        if (size == 0)
            return S_OK;
        try {
            ByteList bytes(size);
            ecu.GetInfoValue(item, bytes.data(), bytes.size());
            return MakeArray<BYTE>(VT_UI1, bytes, value);
        }
        CATCH_RETURN()
    });
}

STDMETHODIMP CQM8800Controller::GetVIN(BSTR* vin) {
    if (!vin)
        return NullPointer();
    *vin = nullptr;
    if (!EngineConnected())
        return S_OK;
    try {
        auto hold = Store().Hold();
        std::wstring text;
        for (EcuRecord* ecu = Store().GetFirstEcu(); ecu; ecu = Store().GetNextEcu()) {
            if (ecu->GetVinText(&text)) {
                *vin = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                return *vin ? S_OK : E_OUTOFMEMORY;
            }
        }
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP CQM8800Controller::IsSupports20ElementIPT(BOOL* supports) {
    if (!supports)
        return NullPointer();
    *supports = m_link->supports_20_element_ipt ? 1 : 0;
    return S_OK;
}

} // namespace qm8800
