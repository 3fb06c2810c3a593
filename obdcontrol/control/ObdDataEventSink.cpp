/*
 * Routes the data server's events to the control. The constructor binds each event id to a handler
 * that either posts a private window message through Post or calls the owner directly on the
 * firing thread. Invoke lets a call through to those handlers only while the call gate is open,
 * and Close shuts that gate before it unadvises and waits. Lifetime is by reference count,
 * starting with the one reference that Create gives to its Holder.
 */
#include "ObdDataEventSink.h"

#include "ObdController.h"
#include "ObdEventIds.h"
#include "ObdControlIds.h"
#include "Vehilink.h"

#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

namespace {
// Direct result handlers pass their code through here, so the owner sees it in normalized form;
// posted codes travel as they came.
std::uint32_t Normalized(long code) {
    return NormalizeDataResult(static_cast<std::uint32_t>(code));
}
} // namespace

CObdDataEventSink::CObdDataEventSink(CObdController& owner)
    : DispEventSink(kSinkId, DIID_IJ1979DataEvents, LIBID_VehilinkLib, 1, 0), m_owner(owner) {
    // Builds a handler for events with a single code, which becomes the wParam of the given
    // message.
    auto post = [this](UINT msg) {
        return [this, msg](long code) { Post(msg, static_cast<WPARAM>(code)); };
    };
    On(DATAEV_OnEndDataSequence, post(WM_OBD_END_SEQUENCE));
    On(DATAEV_OnRequestConnect, post(WM_OBD_REQUEST_CONNECT));
    On(DATAEV_OnRequestDisconnect, post(WM_OBD_REQUEST_DISCONNECT));
    On(DATAEV_OnCommStatusChange, post(WM_OBD_COMM_STATUS));
    // Handled during the call, since the string belongs to the caller and may be gone by the time
    // a posted message is read.
    On(DATAEV_OnCommStatusMessage, [this](BSTR text) { m_owner.ShowCommStatusMessage(text); });
    On(DATAEV_OnNewECU, [this](unsigned long ecu) { Post(WM_OBD_NEW_ECU, ecu); });
    On(DATAEV_OnRequestECUs, post(WM_OBD_REQUEST_ECUS));
    On(DATAEV_OnCurrentDataDDPs, post(WM_OBD_CURRENT_DDPS));
    On(DATAEV_OnCurrentData, [this](long code) { m_owner.OnCurrentDataResult(Normalized(code)); });
    // The result code stays in wParam as in the other messages, and the frame number takes lParam.
    On(DATAEV_OnFreezeFrameDDPs, [this](long frame, long code) {
        Post(WM_OBD_FREEZE_DDPS, static_cast<WPARAM>(code), static_cast<LPARAM>(frame));
    });
    On(DATAEV_OnFreezeFrameData, [this](long frame, long code) {
        m_owner.OnFreezeFrameDataResult(static_cast<std::uint32_t>(frame), Normalized(code));
    });
    // The 3 here and the 7 for pending codes are the OBD service numbers, the same mode values
    // FetchDTCs works with.
    On(DATAEV_OnStoredDTCs, [this](long code) { m_owner.OnDtcsResult(3, Normalized(code)); });
    On(DATAEV_OnClearEmissionsCompleted, post(WM_OBD_CLEAR_DONE));
    On(DATAEV_OnPendingDTCs, [this](long code) { m_owner.OnDtcsResult(7, Normalized(code)); });
    On(DATAEV_OnO2SensorTIDs, post(WM_OBD_O2_TIDS));
    On(DATAEV_OnO2SensorTestResults,
       [this](long code) { m_owner.OnO2SensorTestResultsResult(Normalized(code)); });
    On(DATAEV_OnOBDMonitorTIDs, post(WM_OBD_MONITOR_TIDS));
    On(DATAEV_OnOBDMonitorResults,
       [this](long code) { m_owner.OnObdMonitorResultsResult(Normalized(code)); });
    On(DATAEV_OnOnboardControlTIDs, post(WM_OBD_CONTROL_TIDS));
    On(DATAEV_OnOnboardControlCompleted, post(WM_OBD_CONTROL_DONE));
    On(DATAEV_OnVehicleInfoTypes, post(WM_OBD_INFO_TYPES));
    On(DATAEV_OnRequestInfoValues,
       [this](long code) { m_owner.OnRequestInfoValuesResult(static_cast<std::uint32_t>(code)); });
    On(DATAEV_OnCancelCompleted, [this]() { Post(WM_OBD_CANCEL_DONE, 0); });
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
    // The count is kept in a local because no member may be read after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CObdDataEventSink::Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags,
                                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                       UINT* argErr) {
    // The pass stays in scope until the base has run the handler, so Close can wait for that
    // handler.
    auto pass = m_calls.Enter();
    if (!pass) {
        if (result)
            ::VariantInit(result);
        return S_OK;
    }
    return DispEventSink::Invoke(id, iid, lcid, flags, params, result, excep, argErr);
}

bool CObdDataEventSink::Close(IUnknown* source) {
    // Closing the gate first means events that still arrive during the unadvise are already
    // dropped.
    m_calls.Close();
    if (source)
        Unadvise(source);
    // A fetch takes a few data server calls, far less than the gate's bound.
    return m_calls.WaitForOtherCalls();
}

void CObdDataEventSink::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window the event is lost, as nobody could act on it.
    HWND window = m_owner.Window();
    if (window)
        ::PostMessageW(window, msg, wParam, lParam);
}

} // namespace obdcontrol
