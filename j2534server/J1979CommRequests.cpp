// The request methods of IJ1979Comm: each checks the state, hands one service
// request to the engine and returns; the outcome arrives as an event.
#include "ControllerErrors.h"
#include "QM8800Controller.h"

#include "kvcom/SafeArrayRead.h"

namespace qm8800 {

namespace {

// A one-dimensional array with at least one element of T's size.
template <class T> bool ReadArray(SAFEARRAY* array, std::vector<T>* out) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4, "byte or 32-bit elements");
    HRESULT hr = S_OK;
    if constexpr (sizeof(T) == 1)
        hr = kvcom::ReadSafeArray(array, {VT_UI1, VT_I1}, *out);
    else
        hr = kvcom::ReadSafeArray(array, {VT_I4, VT_UI4, VT_INT, VT_UINT}, *out);
    return SUCCEEDED(hr) && !out->empty();
}

} // namespace

STDMETHODIMP CQM8800Controller::RequestECUs() {
    if (!EngineConnected())
        return NotConnectedNow();
    if (m_engine->IsBusy())
        return InProgress();
    return Submit({Service::kEcuScan});
}

STDMETHODIMP CQM8800Controller::RequestCurrentPIDs() {
    return SubmitWhenReady({Service::kSupportedPids});
}

STDMETHODIMP CQM8800Controller::RequestCurrentPIDValues(SAFEARRAY* pids) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    ServiceArgs args{Service::kPidValues};
    if (!ReadArray(pids, &args.bytes))
        return InvalidArg();
    return Submit(std::move(args));
}

STDMETHODIMP CQM8800Controller::RequestFreezeFramePIDs(BYTE frame) {
    return SubmitWhenReady({Service::kFreezeFramePids, frame});
}

STDMETHODIMP CQM8800Controller::RequestFeezeFramePIDValues(BYTE frame, SAFEARRAY* pids) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    ServiceArgs args{Service::kFreezeFrameValues, frame};
    if (!ReadArray(pids, &args.bytes))
        return InvalidArg();
    return Submit(std::move(args));
}

STDMETHODIMP CQM8800Controller::RequestStoredDTCs() {
    return SubmitWhenReady({Service::kStoredDtcs});
}

STDMETHODIMP CQM8800Controller::RequestClearEmissionsInfo() {
    return SubmitWhenReady({Service::kClearDtcs});
}

STDMETHODIMP CQM8800Controller::RequestO2SensorTIDs(BYTE sensors) {
    return SubmitWhenReady({Service::kO2SensorTids, sensors});
}

STDMETHODIMP CQM8800Controller::RequestO2SensorTestResults(BYTE sensors) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    if (sensors == 0)
        return InvalidArg();
    return Submit({Service::kO2SensorResults, sensors});
}

STDMETHODIMP CQM8800Controller::RequestOBDMonitoringTIDs() {
    return SubmitWhenReady({Service::kMonitorTids});
}

STDMETHODIMP CQM8800Controller::RequestOBDMonitoringTIDResults(SAFEARRAY* tids) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    ServiceArgs args{Service::kMonitorResults};
    if (!ReadArray(tids, &args.bytes))
        return InvalidArg();
    return Submit(std::move(args));
}

STDMETHODIMP CQM8800Controller::RequestPendingDTCs() {
    return SubmitWhenReady({Service::kPendingDtcs});
}

STDMETHODIMP CQM8800Controller::RequestOnboardControlTIDs() {
    return SubmitWhenReady({Service::kOnboardControlTids});
}

STDMETHODIMP CQM8800Controller::RequestOnboardControl(BYTE test_id) {
    return SubmitWhenReady({Service::kOnboardControl, test_id});
}

STDMETHODIMP CQM8800Controller::RequestVehicleInfoEnums() {
    return SubmitWhenReady({Service::kInfoTypes});
}

STDMETHODIMP CQM8800Controller::RequestVehicleInfoValues(SAFEARRAY* items) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    ServiceArgs args{Service::kInfoValues};
    if (!ReadArray(items, &args.items))
        return InvalidArg();
    for (std::int32_t item : args.items)
        if (item < kInfoVin || item > kInfoIpt)
            return InvalidArg();
    return Submit(std::move(args));
}

} // namespace qm8800
