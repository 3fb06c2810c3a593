// VehicleController: the OBD data server's one class. It takes the OBD
// control's requests through IJ1979Data, queues them as a data sequence, runs
// them through the J2534 server's IJ1979Comm, and relays the server's events
// to its own IJ1979DataEvents.
#pragma once

#include "CommEventsSink.h"
#include "ObjectLock.h"
#include "RequestCommand.h"
#include "TickClock.h"
#include "Vehilink.h"

#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace vehilink {

constexpr int kDdpCount = 352;

class VehicleController final
    : public kvcom::ComObject<VehicleController, kvcom::Dual<IJ1979Data>,
                              kvcom::SupportErrorInfo<IJ1979Data, IUnknown>,
                              kvcom::ConnectionPointContainer<DIID_IJ1979DataEvents>> {
public:
    VehicleController();
    ~VehicleController() override;
    HRESULT FinalConstruct() noexcept { return m_commEventsSink.Init(); }
    void FinalRelease();

    // IJ1979Data: device and connection
    STDMETHODIMP GetInterfaceDeviceName(BSTR* pbstr) override;
    STDMETHODIMP GetInterfaceDeviceMfgName(BSTR* pbstr) override;
    STDMETHODIMP GetInterfaceDeviceID(BSTR* pbstr) override;
    STDMETHODIMP SetVehicleBrand(LONG enumOEM) override;
    STDMETHODIMP SetVehicleInterface(IJ1979Comm* pComm) override;
    STDMETHODIMP ReleaseVehicleInterface() override;
    STDMETHODIMP ConnectToVehicle() override;
    STDMETHODIMP IsConnected(VARIANT_BOOL* pVal) override;
    STDMETHODIMP GetProtocolInfo(LONG* piProtocol, LONG* piECUIDType, VARIANT_BOOL* pbFastInit,
                                 LONG* pulBaudRate) override;
    STDMETHODIMP SetAutoReconnect(VARIANT_BOOL bEnable) override;
    STDMETHODIMP SetProtocolHint(LONG iProtocolID, LONG iECUIDType, VARIANT_BOOL bFastInit,
                                 LONG iBaudRate) override;
    STDMETHODIMP DisconnectFromVehicle() override;
    STDMETHODIMP CancelRequestInProgress() override;

    // IJ1979Data: data sequence
    STDMETHODIMP RequestECUs() override;
    STDMETHODIMP RequestCurrentDDPs() override;
    STDMETHODIMP RequestCurrentDDPValues(SAFEARRAY* items) override;
    STDMETHODIMP SetContinuousRetrievalMode(VARIANT_BOOL bContinuous) override;
    STDMETHODIMP RequestFreezeFrameDDPs(BYTE nFrameNumber) override;
    STDMETHODIMP RequestFreezeFrameDDPValues(BYTE nFrameNumber, SAFEARRAY* items) override;
    STDMETHODIMP RequestStoredDTCs() override;
    STDMETHODIMP RequestO2SensorTIDs(BYTE uSensorFlags) override;
    STDMETHODIMP RequestO2SensorTestResults(BYTE uSensorFlags) override;
    STDMETHODIMP RequestOBDMonitoringTIDs() override;
    STDMETHODIMP RequestOBDMonitoringTIDResults(SAFEARRAY* items) override;
    STDMETHODIMP RequestPendingDTCs() override;
    STDMETHODIMP RequestVehicleInfoTypes() override;
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY* penumItems) override;
    STDMETHODIMP InitializeDataSequence() override;
    STDMETHODIMP StartDataSequence() override;
    STDMETHODIMP EndDataSequence() override;

    // IJ1979Data: ECU results
    STDMETHODIMP GetECUCount(LONG* pCount) override;
    STDMETHODIMP GetECUList(SAFEARRAY** items) override;
    STDMETHODIMP GetECUInfo(ULONG ECUId, LONG* enumECUIdType, LONG* enumECUType,
                            BSTR* bstrDescription) override;
    STDMETHODIMP SetECUFilter(SAFEARRAY* items) override;
    STDMETHODIMP GetCurrentDDPTickCount(LONG* pTickCount) override;
    STDMETHODIMP GetStoredDTCsByECU(ULONG ECUId, SAFEARRAY** items) override;
    STDMETHODIMP RequestClearEmissionsInfo() override;
    STDMETHODIMP GetEmissionsClearStatus(ULONG ECUId, LONG* piEnumResult) override;
    STDMETHODIMP GetO2SensorTIDsByECU(ULONG ECUId, BYTE uSensorLoc, SAFEARRAY** items) override;
    STDMETHODIMP GetO2SensorTestResultsByECU(ULONG ECUId, BYTE uTID, BYTE uSensorLoc, USHORT* value,
                                             USHORT* minValue, USHORT* maxValue) override;
    STDMETHODIMP GetOBDMonitoringTIDsByECU(ULONG ECUId, SAFEARRAY** items) override;
    STDMETHODIMP GetOBDMonitoringCIDListByECU(ULONG ECUId, BYTE uTID, SAFEARRAY** items) override;
    STDMETHODIMP GetOBDMonitoringResultByECU(ULONG ECUId, BYTE uTID, BYTE componentId,
                                             LONG* enumTestType, USHORT* value, USHORT* minValue,
                                             USHORT* maxValue, BYTE* puScalingId) override;
    STDMETHODIMP GetPendingDTCsByECU(ULONG ECUId, SAFEARRAY** items) override;
    STDMETHODIMP RequestOnboardControlTIDs() override;
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG ECUId, SAFEARRAY** items) override;
    STDMETHODIMP RequestOnboardControl(BYTE testId) override;
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG ECUId, BYTE uTID, LONG* piEnumResult,
                                               BYTE* puValue) override;
    STDMETHODIMP GetVehicleInfoEnumsByECU(ULONG ECUId, SAFEARRAY** ppInfoEnumList) override;
    STDMETHODIMP GetVehicleInfoValueByECU(ULONG ECUId, LONG enumVehInfo,
                                          SAFEARRAY** ppValue) override;
    STDMETHODIMP GetVIN(BSTR* pbstr) override;
    STDMETHODIMP IsSupports20ElementIPT(VARIANT_BOOL* p_bSupports20ElementIPT) override;

    // IJ1979Data: DDP table and values
    STDMETHODIMP SetDDPScaleFactor(ULONG ECUId, LONG enumDDP, double dScalingPerBit) override;
    STDMETHODIMP GetCurrentDDPsByECU(ULONG ECUId, SAFEARRAY** items) override;
    STDMETHODIMP GetCurrentDDPValuesByECU(ULONG ECUId, SAFEARRAY** pbDDPStateList,
                                          SAFEARRAY** pvDDPValueList) override;
    STDMETHODIMP GetFreezeFrameDDPsByECU(ULONG ECUId, BYTE nFrameNumber,
                                         SAFEARRAY** items) override;
    STDMETHODIMP GetFreezeFrameDDPValuesByECU(ULONG ECUId, BYTE nFrameNumber,
                                              SAFEARRAY** pbDDPStateList,
                                              SAFEARRAY** pvDDPValueList) override;
    STDMETHODIMP GetDDPInfo(LONG enumDDP, BSTR* bstrShortDescription, BSTR* bstrLongDescription,
                            BSTR* bstrAcronym, LONG* enumDataType, BYTE* nPID,
                            BSTR* bstrValueError) override;
    STDMETHODIMP GetFloatDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                 LONG* nPrecisionDigits, double* dTolerance,
                                 double* dMinDisplayValue, double* dMaxDisplayValue,
                                 LONG* enumDisplayUoM) override;
    STDMETHODIMP GetIntegerDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                   double* dTolerance, double* dMinDisplayValue,
                                   double* dMaxDisplayValue, LONG* enumDisplayUoM,
                                   LONG* enumFormat) override;
    STDMETHODIMP GetBooleanDDPInfo(LONG enumDDP, BSTR* bstrOnValue, BSTR* bstrOffValue) override;

    // Event side, called by the commands and the sink.
    HRESULT FireResultEvent(DISPID id, LONG result) noexcept;
    HRESULT FireFrameEvent(DISPID id, LONG frame, LONG result) noexcept;
    HRESULT FireNoArgEvent(DISPID id) noexcept;
    HRESULT FireTextEvent(DISPID id, BSTR text) noexcept;

    HRESULT OnCommResult(DISPID id, LONG result);
    HRESULT OnCommFrameResult(DISPID id, LONG frame, LONG result);
    HRESULT OnCommStatusMessage(BSTR message);
    HRESULT OnCommCancelCompleted();
    // Called by the sink before it hands on each of the server's events.
    void OnCommEventArriving(DISPID id) noexcept;

private:
    using ScaleRecord = std::array<double, kDdpCount>;

    bool usableLocked() const noexcept { return m_comm && !m_disconnectInProgress; }
    // TRUE from IJ1979Comm::IsConnected; a failure or FALSE gives false.
    bool connectedLocked() const noexcept;
    void clearDeviceStateLocked() noexcept;
    void dropQueueLocked() noexcept;

    // Data sequence steps (lock held).
    HRESULT enqueue(CommandPtr command);
    HRESULT valueRequest(SAFEARRAY* items, std::vector<LONG>& ddps, std::vector<BYTE>& pids,
                         bool freezeFrame, BYTE frame);
    HRESULT startSequenceLocked();
    void finishCommandLocked(std::int32_t kind, LONG result, bool frameEvent, DISPID frameId,
                             LONG frame);
    void endSequenceLocked(std::uint32_t result);

    // Value arrays of either kind (lock taken inside).
    HRESULT supportedDdps(ULONG ecuId, bool freezeFrame, BYTE frame, SAFEARRAY** items);
    HRESULT ddpValues(ULONG ecuId, bool freezeFrame, BYTE frame, SAFEARRAY** states,
                      SAFEARRAY** values);
    double scaleFor(ULONG ecuId, int ddp) const noexcept;

    CommEventsSink m_commEventsSink;
    kvcom::com_ptr<IJ1979Comm> m_comm;
    std::map<ULONG, ScaleRecord> m_scaleFactors;
    std::set<ULONG> m_ecuFilter;
    bool m_ecuFilterSet = false;
    std::vector<LONG> m_currentDdps;
    std::vector<BYTE> m_currentPids;
    std::vector<LONG> m_freezeFrameDdps;
    std::vector<BYTE> m_freezeFramePids;
    TickClock m_tickClock;
    bool m_continuousRetrieval = false;
    CommandPtr m_runningCommand;
    DataSequence m_commandList;
    bool m_disconnectInProgress = false;
    // Set while the J2534 server has the disconnect itself (not a cancel first).
    bool m_disconnectSent = false;
    // A cancel of the running command was asked for; the server ends that
    // command (aborted) and then reports the cancel.
    bool m_cancelPending = false;
    // That command ended before the server took the cancel, so its end
    // reported the cancel to the client. The server's own report follows
    // as its very next event only when the cancel came in time; it is not
    // reported twice. Any other event of the server means it is not coming.
    std::atomic<bool> m_cancelAnswered{false};
    mutable ObjectLock m_objectLock;
};

} // namespace vehilink
