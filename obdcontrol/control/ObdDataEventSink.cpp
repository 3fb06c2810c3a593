#include "ObdDataEventSink.h"

#include "ObdController.h"
#include "DataEventIds.h"
#include "ObdControlIds.h"
#include "Vehilink.h"

#include "obdshared/FormatHelpers.h"

#include <chrono>

namespace {
// {46D4D725-1A18-4F1D-ADA1-DD946454AC3C}: the data server's type library.
constexpr GUID kDataServerLibid = {
    0x46D4D725, 0x1A18, 0x4F1D, {0xAD, 0xA1, 0xDD, 0x94, 0x64, 0x54, 0xAC, 0x3C}};

// How long a close waits for an event still being delivered: a fetch takes
// a few data server calls, far less than this.
constexpr auto kCloseWait = std::chrono::seconds(5);

// Calls of this thread inside some sink: a close made from within an event
// (through a nested message loop) must not wait for its own call.
thread_local int t_callsOnThisThread = 0;

std::uint32_t Normalized(long code) {
    return NormalizeDataResult(static_cast<std::uint32_t>(code));
}
} // namespace

CObdDataEventSink::CObdDataEventSink(CObdController& owner)
    : DispEventSink(kSinkId, DIID_IJ1979DataEvents, kDataServerLibid, 1, 0), owner_(owner) {
    auto post = [this](UINT msg) {
        return [this, msg](long code) { Post(msg, static_cast<WPARAM>(code)); };
    };
    On(vehilink::kEvOnEndDataSequence, post(WM_OBD_END_SEQUENCE));
    On(vehilink::kEvOnRequestConnect, post(WM_OBD_REQUEST_CONNECT));
    On(vehilink::kEvOnRequestDisconnect, post(WM_OBD_REQUEST_DISCONNECT));
    On(vehilink::kEvOnCommStatusChange, post(WM_OBD_COMM_STATUS));
    On(vehilink::kEvOnCommStatusMessage, [this](BSTR text) { owner_.ShowCommStatusMessage(text); });
    On(vehilink::kEvOnNewECU, [this](unsigned long ecu) { Post(WM_OBD_NEW_ECU, ecu); });
    On(vehilink::kEvOnRequestECUs, post(WM_OBD_REQUEST_ECUS));
    On(vehilink::kEvOnCurrentDataDDPs, post(WM_OBD_CURRENT_DDPS));
    On(vehilink::kEvOnCurrentData,
       [this](long code) { owner_.OnCurrentDataResult(Normalized(code)); });
    On(vehilink::kEvOnFreezeFrameDDPs, [this](long frame, long code) {
        Post(WM_OBD_FREEZE_DDPS, static_cast<WPARAM>(code), static_cast<LPARAM>(frame));
    });
    On(vehilink::kEvOnFreezeFrameData, [this](long frame, long code) {
        owner_.OnFreezeFrameDataResult(static_cast<std::uint32_t>(frame), Normalized(code));
    });
    On(vehilink::kEvOnStoredDTCs, [this](long code) { owner_.OnDtcsResult(3, Normalized(code)); });
    On(vehilink::kEvOnClearEmissionsCompleted, post(WM_OBD_CLEAR_DONE));
    On(vehilink::kEvOnPendingDTCs, [this](long code) { owner_.OnDtcsResult(7, Normalized(code)); });
    On(vehilink::kEvOnO2SensorTIDs, post(WM_OBD_O2_TIDS));
    On(vehilink::kEvOnO2SensorTestResults,
       [this](long code) { owner_.OnO2SensorTestResultsResult(Normalized(code)); });
    On(vehilink::kEvOnOBDMonitorTIDs, post(WM_OBD_MONITOR_TIDS));
    On(vehilink::kEvOnOBDMonitorResults,
       [this](long code) { owner_.OnObdMonitorResultsResult(Normalized(code)); });
    On(vehilink::kEvOnOnboardControlTIDs, post(WM_OBD_CONTROL_TIDS));
    On(vehilink::kEvOnOnboardControlCompleted, post(WM_OBD_CONTROL_DONE));
    On(vehilink::kEvOnVehicleInfoTypes, post(WM_OBD_INFO_TYPES));
    On(vehilink::kEvOnRequestInfoValues,
       [this](long code) { owner_.OnRequestInfoValuesResult(static_cast<std::uint32_t>(code)); });
    On(vehilink::kEvOnCancelCompleted, [this]() { Post(WM_OBD_CANCEL_DONE, 0); });
}

CObdDataEventSink::Holder CObdDataEventSink::Create(CObdController& owner) {
    return Holder(new CObdDataEventSink(owner));
}

STDMETHODIMP CObdDataEventSink::QueryInterface(REFIID iid, void** out) {
    HRESULT hr = DispEventSink::QueryInterface(iid, out);
    if (SUCCEEDED(hr))
        AddRef();
    return hr;
}

STDMETHODIMP_(ULONG) CObdDataEventSink::Release() {
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CObdDataEventSink::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                       UINT* argErr) {
    {
        std::lock_guard<std::mutex> guard(callsLock_);
        if (closed_) {
            if (result)
                ::VariantInit(result);
            return S_OK;
        }
        ++callsInside_;
    }
    ++t_callsOnThisThread;
    const HRESULT hr = DispEventSink::Invoke(id, iid, lcid, flags, params, result, excep, argErr);
    --t_callsOnThisThread;
    {
        std::lock_guard<std::mutex> guard(callsLock_);
        --callsInside_;
    }
    callsDone_.notify_all();
    return hr;
}

bool CObdDataEventSink::Close(IUnknown* source) {
    {
        std::lock_guard<std::mutex> guard(callsLock_);
        closed_ = true;
    }
    if (source)
        Unadvise(source);
    std::unique_lock<std::mutex> guard(callsLock_);
    const int own = t_callsOnThisThread;
    return callsDone_.wait_for(guard, kCloseWait, [&] { return callsInside_ <= own; });
}

void CObdDataEventSink::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window the event is lost, as nobody could act on it.
    HWND window = owner_.Window();
    if (window)
        ::PostMessageW(window, msg, wParam, lParam);
}
