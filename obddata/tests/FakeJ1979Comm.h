// A stand-in J2534 server for the data server's tests: records the requests
// it gets, answers the getters from what the test set, and fires
// IJ1979CommEvents when the test says so (from a worker thread, as the real
// server does).
#pragma once

#include "QM8800Comm.h"

#include "kvcom/ComObject.h"

#include <olectl.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vehilinktest {

// One PID's answer for one ECU. The bytes start at zero, so a test sets only those it needs; all
// 64 are sent, as 16 ULONGs.
struct PidAnswer {
    BYTE pid;
    bool valid;
    std::array<BYTE, 64> bytes{};
};

// One object is server, connection point container and connection point at once, so a reference to
// one of these interfaces keeps the whole fake alive. The public fields are plain and not covered
// by m_lock: set them before firing an event, not while a handler is running on another thread.
class FakeJ1979Comm final : public kvcom::ComObject<FakeJ1979Comm, IJ1979Comm,
                                                    IConnectionPointContainer, IConnectionPoint> {
public:
    static constexpr bool kHoldsModule = false;

    // What the test sets.
    BOOL connected = TRUE;
    // GetProtocolInfo returns these. SetProtocolHint only logs its arguments and leaves them
    // unchanged.
    LONG protocol = 5, idType = 2, baud = 500000;
    BOOL fastInit = FALSE;
    // Feeds the ECU count, the list and the validity check, and decides which ids
    // GetCurrentPIDsByECU accepts. Adding an ECU here doesn't give it any values; that takes an
    // entry in pidValues.
    std::vector<ULONG> ecus{0x7E8};
    // Also serves as the freeze frame's PID list, whatever the frame number.
    std::map<ULONG, std::vector<BYTE>> supportedPids;
    // The position in the vector is the index in both result arrays. Freeze frame values come from
    // here as well.
    std::map<ULONG, std::vector<PidAnswer>> pidValues; // in request order
    // ConnectToVehicle returns it too. A failing value doesn't keep the call out of Calls().
    HRESULT requestResult = S_OK;                      // returned by every Request...
    // Kept apart from requestResult so that a test can let the requests succeed and only the
    // cancel fail, or the other way round.
    HRESULT cancelResult = S_OK;
    HRESULT disconnectResult = S_OK;
    LONG monitorTestType = 2;
    // Changes only the number of dimensions of the values array; the order of the data in memory
    // is the same.
    bool twoDimensionalValues = false;

    // What the fake saw.
    std::vector<std::string> Calls();
    // Holds the bytes of the latest RequestCurrentPIDValues, even when that was set to fail; empty
    // before the first one. Freeze frame requests don't touch it.
    std::vector<BYTE> LastPidList();
    // Shows whether the server has advised or unadvised: 1 while a single server is bound, 0 once
    // it has let go.
    size_t SinkCount();

    // Fires on a new thread and waits for it (the worker's view).
    void FireFromWorker(DISPID id, std::vector<LONG> args);
    // For events whose single argument is a string, which the LONG list of the other two can't
    // carry.
    void FireTextFromWorker(DISPID id, const wchar_t* text);
    // FireFromWorker runs this same method on its own thread.
    void Fire(DISPID id, std::vector<LONG> args); // on the calling thread

    // IDispatch (not used by the data server)
    STDMETHODIMP GetTypeInfoCount(UINT* n) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    // Events don't pass through here; they go to the Invoke of each advised sink. The fake is
    // still a full IDispatch, so it can be handed over in a VT_DISPATCH variant.
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }
    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;
    // IConnectionPoint
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // IJ1979Comm
    STDMETHODIMP GetInterfaceDeviceName(BSTR* pbstr) override;
    STDMETHODIMP GetInterfaceDeviceMfgName(BSTR* pbstr) override;
    STDMETHODIMP GetInterfaceDeviceID(BSTR* pbstr) override;
    // Neither sets connected nor fires the connect event. A test that needs them does both by
    // hand, so it decides when the server hears of the connection.
    STDMETHODIMP ConnectToVehicle() override { return log("ConnectToVehicle", requestResult); }
    STDMETHODIMP GetDeviceConnectionMethod(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP IsConnected(BOOL* pVal) override;
    // Leaves connected and the advised sinks as they are.
    STDMETHODIMP Disconnect() override { return log("Disconnect", disconnectResult); }
    STDMETHODIMP SetAutoReconnect(BOOL b) override;
    STDMETHODIMP GetProtocolInfo(LONG* p, LONG* t, BOOL* f, LONG* b) override;
    STDMETHODIMP SetProtocolHint(INT p, INT t, BOOL f, INT b) override;
    // Only records the call. The aborted request's event and the cancel's own report have to be
    // fired by the test, in the order it wants to try.
    STDMETHODIMP Cancel() override { return log("Cancel", cancelResult); }
    STDMETHODIMP RequestECUs() override { return log("RequestECUs", requestResult); }
    STDMETHODIMP GetECUCount(LONG* pCount) override;
    STDMETHODIMP GetECUList(SAFEARRAY** items) override;
    STDMETHODIMP IsECUValid(ULONG id, BOOL* valid) override;
    STDMETHODIMP SetECUFilter(SAFEARRAY*) override { return E_NOTIMPL; }
    STDMETHODIMP RequestCurrentPIDs() override { return log("RequestCurrentPIDs", requestResult); }
    STDMETHODIMP GetCurrentPIDsByECU(ULONG id, SAFEARRAY** items) override;
    STDMETHODIMP RequestCurrentPIDValues(SAFEARRAY* items) override;
    STDMETHODIMP GetCurrentPIDValuesByECU(ULONG id, SAFEARRAY** states,
                                          SAFEARRAY** values) override;
    STDMETHODIMP RequestFreezeFramePIDs(BYTE f) override;
    // Ignores the frame number: each frame reports the ECU's current PIDs.
    STDMETHODIMP GetFreezeFramePIDsByECU(ULONG id, BYTE, SAFEARRAY** items) override {
        return GetCurrentPIDsByECU(id, items);
    }
    STDMETHODIMP RequestFeezeFramePIDValues(BYTE f, SAFEARRAY* items) override;
    // Same data and layout as the current values, including the effect of twoDimensionalValues.
    STDMETHODIMP GetFreezeFramePIDValuesByECU(ULONG id, BYTE, SAFEARRAY** s,
                                              SAFEARRAY** v) override {
        return GetCurrentPIDValuesByECU(id, s, v);
    }
    STDMETHODIMP RequestStoredDTCs() override { return log("RequestStoredDTCs", requestResult); }
    STDMETHODIMP GetStoredDTCsByECU(ULONG, SAFEARRAY** items) override;
    STDMETHODIMP RequestClearEmissionsInfo() override {
        return log("RequestClearEmissionsInfo", requestResult);
    }
    STDMETHODIMP GetEmissionsClearStatus(ULONG, LONG* r) override {
        *r = -1;
        return S_OK;
    }
    // The argument is not part of the logged text, so Calls() can't tell two different requests of
    // this kind apart.
    STDMETHODIMP RequestO2SensorTIDs(BYTE) override {
        return log("RequestO2SensorTIDs", requestResult);
    }
    STDMETHODIMP GetO2SensorTIDsByECU(ULONG, BYTE, SAFEARRAY**) override { return S_OK; }
    STDMETHODIMP RequestO2SensorTestResults(BYTE) override {
        return log("RequestO2SensorTestResults", requestResult);
    }
    STDMETHODIMP GetO2SensorTestResultsByECU(ULONG, BYTE, BYTE, USHORT*, USHORT*,
                                             USHORT*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP RequestOBDMonitoringTIDs() override {
        return log("RequestOBDMonitoringTIDs", requestResult);
    }
    STDMETHODIMP GetOBDMonitoringTIDsByECU(ULONG, SAFEARRAY**) override { return E_NOTIMPL; }
    STDMETHODIMP RequestOBDMonitoringTIDResults(SAFEARRAY* items) override;
    STDMETHODIMP GetOBDMonitoringCIDListByECU(ULONG, BYTE, SAFEARRAY**) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP GetOBDMonitoringResult(ULONG, BYTE, BYTE, LONG* type, USHORT* v, USHORT* mn,
                                        USHORT* mx, BYTE* s) override;
    STDMETHODIMP RequestPendingDTCs() override { return log("RequestPendingDTCs", requestResult); }
    // Pending and stored codes are the same fixed list, so a test can tell the two apart only by
    // the logged request or by the event.
    STDMETHODIMP GetPendingDTCsByECU(ULONG id, SAFEARRAY** items) override {
        return GetStoredDTCsByECU(id, items);
    }
    STDMETHODIMP RequestOnboardControlTIDs() override {
        return log("RequestOnboardControlTIDs", requestResult);
    }
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG, SAFEARRAY**) override { return E_NOTIMPL; }
    STDMETHODIMP RequestOnboardControl(BYTE) override {
        return log("RequestOnboardControl", requestResult);
    }
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG, BYTE, LONG*, BYTE*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP RequestVehicleInfoEnums() override {
        return log("RequestVehicleInfoEnums", requestResult);
    }
    STDMETHODIMP GetVehicleInfoEnumsByECU(ULONG, SAFEARRAY**) override { return E_NOTIMPL; }
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY* items) override;
    STDMETHODIMP GetVehicleInfoValueByECU(ULONG, INT, SAFEARRAY**) override { return E_NOTIMPL; }
    STDMETHODIMP GetVIN(BSTR* pbstr) override;
    STDMETHODIMP IsSupports20ElementIPT(BOOL* p) override;

private:
    HRESULT log(const std::string& call, HRESULT hr);

    // Guards the four members below, which the worker thread and the test's thread may both reach.
    // It is not recursive and is not held while a sink is invoked.
    std::mutex m_lock;
    std::vector<std::string> m_calls;
    std::vector<BYTE> m_lastPids;
    // Each sink with the cookie Advise gave for it, in the order of advising, which is also the
    // order in which events reach them.
    std::vector<std::pair<DWORD, kvcom::com_ptr<IDispatch>>> m_sinks;
    // Counts up from 1, so a cookie of 0 can stand for "not advised".
    DWORD m_nextCookie = 1;
};

} // namespace vehilinktest
