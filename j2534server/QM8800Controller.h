#pragma once
// The QM8800Controller COM object: configuration through IQM8800Comm, the
// vehicle through IJ1979Comm, events on IJ1979CommEvents.
#include "QM8800Comm.h"

#include "ControllerErrors.h"
#include "PassThruEngine.h"
#include "ServiceFactory.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <memory>

namespace qm8800 {

class CQM8800Controller
    : public kvcom::ComObject<CQM8800Controller, kvcom::Dual<IQM8800Comm>, kvcom::Dual<IJ1979Comm>,
                              kvcom::SupportErrorInfo<IQM8800Comm, IJ1979Comm, IUnknown>,
                              kvcom::ConnectionPointContainer<DIID_IJ1979CommEvents>> {
public:
    using MainDispatch = IQM8800Comm;

    CQM8800Controller();
    ~CQM8800Controller() override;
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease();

    // IQM8800Comm
    STDMETHODIMP LoadJ2534DLL(J2534_DLL_VERSION_ENUM version, BSTR path) override;
    STDMETHODIMP GetInterfaceVersion(BSTR* firmware, BSTR* dll, BSTR* api) override;
    STDMETHODIMP EnableApplicationLogging(BOOL enable) override;
    STDMETHODIMP GetApplicationLog(SAFEARRAY** list) override;
    STDMETHODIMP ClearApplicationLog() override;
    STDMETHODIMP get_J2534DLLPath(BSTR* value) override;
    STDMETHODIMP put_J2534DLLPath(BSTR value) override;
    STDMETHODIMP get_J2534DLLVersion(J2534_DLL_VERSION_ENUM* value) override;
    STDMETHODIMP put_J2534DLLVersion(J2534_DLL_VERSION_ENUM value) override;
    STDMETHODIMP get_DeviceName(BSTR* value) override;
    STDMETHODIMP put_DeviceName(BSTR value) override;
    STDMETHODIMP get_DeviceMfgName(BSTR* value) override;
    STDMETHODIMP put_DeviceMfgName(BSTR value) override;
    STDMETHODIMP get_DeviceID(BSTR* value) override;
    STDMETHODIMP put_DeviceID(BSTR value) override;
    STDMETHODIMP get_DeviceVersion(BSTR* value) override;
    STDMETHODIMP put_DeviceVersion(BSTR value) override;

    // IJ1979Comm: connection
    STDMETHODIMP GetInterfaceDeviceName(BSTR* result) override;
    STDMETHODIMP GetInterfaceDeviceMfgName(BSTR* result) override;
    STDMETHODIMP GetInterfaceDeviceID(BSTR* result) override;
    STDMETHODIMP ConnectToVehicle() override;
    STDMETHODIMP GetDeviceConnectionMethod(BSTR* result) override;
    STDMETHODIMP IsConnected(BOOL* value) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP SetAutoReconnect(BOOL enable) override;
    STDMETHODIMP GetProtocolInfo(LONG* protocol, LONG* ecu_id_type, BOOL* fast_init,
                                 LONG* baud) override;
    STDMETHODIMP SetProtocolHint(INT protocol, INT ecu_id_type, BOOL fast_init, INT baud) override;
    STDMETHODIMP Cancel() override;

    // IJ1979Comm: requests
    STDMETHODIMP RequestECUs() override;
    STDMETHODIMP RequestCurrentPIDs() override;
    STDMETHODIMP RequestCurrentPIDValues(SAFEARRAY* pids) override;
    STDMETHODIMP RequestFreezeFramePIDs(BYTE frame) override;
    STDMETHODIMP RequestFeezeFramePIDValues(BYTE frame, SAFEARRAY* pids) override;
    STDMETHODIMP RequestStoredDTCs() override;
    STDMETHODIMP RequestClearEmissionsInfo() override;
    STDMETHODIMP RequestO2SensorTIDs(BYTE sensors) override;
    STDMETHODIMP RequestO2SensorTestResults(BYTE sensors) override;
    STDMETHODIMP RequestOBDMonitoringTIDs() override;
    STDMETHODIMP RequestOBDMonitoringTIDResults(SAFEARRAY* tids) override;
    STDMETHODIMP RequestPendingDTCs() override;
    STDMETHODIMP RequestOnboardControlTIDs() override;
    STDMETHODIMP RequestOnboardControl(BYTE test_id) override;
    STDMETHODIMP RequestVehicleInfoEnums() override;
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY* items) override;

    // IJ1979Comm: per-ECU getters
    STDMETHODIMP GetECUCount(LONG* count) override;
    STDMETHODIMP GetECUList(SAFEARRAY** items) override;
    STDMETHODIMP IsECUValid(ULONG ecu, BOOL* valid) override;
    STDMETHODIMP SetECUFilter(SAFEARRAY* items) override;
    STDMETHODIMP GetCurrentPIDsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetCurrentPIDValuesByECU(ULONG ecu, SAFEARRAY** states,
                                          SAFEARRAY** values) override;
    STDMETHODIMP GetFreezeFramePIDsByECU(ULONG ecu, BYTE frame, SAFEARRAY** items) override;
    STDMETHODIMP GetFreezeFramePIDValuesByECU(ULONG ecu, BYTE frame, SAFEARRAY** states,
                                              SAFEARRAY** values) override;
    STDMETHODIMP GetStoredDTCsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetEmissionsClearStatus(ULONG ecu, LONG* result) override;
    STDMETHODIMP GetO2SensorTIDsByECU(ULONG ecu, BYTE sensor, SAFEARRAY** items) override;
    STDMETHODIMP GetO2SensorTestResultsByECU(ULONG ecu, BYTE tid, BYTE sensor, USHORT* value,
                                             USHORT* minimum, USHORT* maximum) override;
    STDMETHODIMP GetOBDMonitoringTIDsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetOBDMonitoringCIDListByECU(ULONG ecu, BYTE tid, SAFEARRAY** items) override;
    STDMETHODIMP GetOBDMonitoringResult(ULONG ecu, BYTE tid, BYTE component, LONG* test_type,
                                        USHORT* value, USHORT* minimum, USHORT* maximum,
                                        BYTE* scaling) override;
    STDMETHODIMP GetPendingDTCsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG ecu, BYTE tid, LONG* result,
                                               BYTE* value) override;
    STDMETHODIMP GetVehicleInfoEnumsByECU(ULONG ecu, SAFEARRAY** items) override;
    STDMETHODIMP GetVehicleInfoValueByECU(ULONG ecu, INT item, SAFEARRAY** value) override;
    STDMETHODIMP GetVIN(BSTR* vin) override;
    STDMETHODIMP IsSupports20ElementIPT(BOOL* supports) override;

private:
    bool EngineConnected() const { return m_engine && m_engine->IsConnected(); }
    // The failure of a call that needs the connection, with the device's text
    // when the last connect failed with one.
    HRESULT NotConnectedNow() const;
    // Store lock held by the caller where the getters need it.
    HRESULT ConnectedCheck() const;
    HRESULT ReadyCheck() const;
    // The frame of a per-ECU getter: under the store lock, the connected-check,
    // then the getter's own check of what was requested, then the ECU, then
    // the getter's work on that ECU.
    template <class Work, class Check> HRESULT OnEcu(ULONG id, Check check, Work work) {
        auto hold = Store().Hold();
        if (HRESULT hr = ConnectedCheck(); FAILED(hr))
            return hr;
        if (HRESULT hr = check(); FAILED(hr))
            return hr;
        EcuRecord* ecu = Store().FindEcu(id);
        return ecu ? work(*ecu) : InvalidArg();
    }
    template <class Work> HRESULT OnEcu(ULONG id, Work work) {
        return OnEcu(
            id, [] { return S_OK; }, work);
    }
    HRESULT Submit(ServiceArgs args);
    HRESULT SubmitWhenReady(ServiceArgs args);
    HRESULT EnsureEngine();
    EcuStore& Store() { return m_link->store; }

    std::shared_ptr<EngineLink> m_link;
    std::unique_ptr<CPassThruEngine> m_engine;
    kvcom::Bstr m_device_name, m_device_mfg_name, m_device_id, m_j2534_dll_path;
    J2534_DLL_VERSION_ENUM m_j2534_dll_version = J2534_DLL_VERSION_1;
    CPassThruEngine::Hint m_hint;
};

} // namespace qm8800
