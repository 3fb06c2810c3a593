// Every method of the generic OBD chain's interfaces, recorded by name
// into the stand-in's log: calls that hand in only values answer S_OK,
// calls with pointer arguments E_NOTIMPL unless a stand-in overrides them.
// Written out from the interfaces' headers; a change of an interface breaks
// the build here rather than a call going to the wrong slot.
#pragma once

#include "ObdControl.h"
#include "QM8800Comm.h"
#include "Vehilink.h"

#include <string>

namespace kvtest {

// The single point through which the recording classes below report: they hand over a call name
// and a proposed answer, and return whatever Record gives back to their own caller. The recorder
// therefore has the last word on each HRESULT and can turn a proposed S_OK into a failure without
// the method being overridden. The names passed here are string literals, so the pointers stay
// valid for the whole run, but they are best compared by text rather than by address.
class CallRecorder {
public:
    // Lets a concrete recorder be destroyed through a CallRecorder pointer. The recording classes
    // below never delete the one they are given, so its owner is whoever created it.
    virtual ~CallRecorder() = default;
    // Records the call; its answer (S_OK unless the test scripted a failure).
    virtual HRESULT Record(const char* call, HRESULT usual) = 0;
};

// Base is a parameter so that a test can put its own class, derived from the interface, underneath
// the overrides. Because that base is a dependent type, override is checked when the template is
// instantiated: a changed signature stops the build where the class is first used, not where the
// header is merely included. A method newly added to the interface as pure virtual leaves the
// class abstract. QueryInterface, AddRef and Release are not overridden here, so if Base leaves
// them pure the deriving class supplies them.
template <class Base = IObdControl> class RecordingObdControl : public Base {
public:
    // Keeps the bare pointer without a null check; each method dereferences it, so it must be
    // non-null and outlive this object. Base gets no arguments, so it needs a default constructor,
    // which rules out another of these recording classes as Base, since their only declared
    // constructor takes a log.
    explicit RecordingObdControl(CallRecorder* log) : m_log(log) {}
    // The out pointer is neither written nor checked, so the caller's variable keeps what it held
    // before the call. An override that answers S_OK has to store a string from SysAllocString,
    // since under COM rules the caller frees an out BSTR with SysFreeString.
    HRESULT STDMETHODCALLTYPE GetSystemID(BSTR* pbstrId) override {
        return m_log->Record("IObdControl::GetSystemID", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetDirectory(BSTR* pbstrDirectory) override {
        return m_log->Record("IObdControl::GetDirectory", E_NOTIMPL);
    }
    // A BSTR passed in counts as a value although it is technically a pointer, so this succeeds.
    // The text is neither copied nor freed, and the name alone reaches the log; a test that cares
    // which directory was set has to override the method.
    HRESULT STDMETHODCALLTYPE SetDirectory(BSTR bstrDirectory) override {
        return m_log->Record("IObdControl::SetDirectory", S_OK);
    }
    HRESULT STDMETHODCALLTYPE Initialize() override {
        return m_log->Record("IObdControl::Initialize", S_OK);
    }
    // An interface pointer falls on the E_NOTIMPL side, so linking the control to its data object
    // fails until a deriving class overrides this. pData is not kept and gets no AddRef here.
    HRESULT STDMETHODCALLTYPE SetVehicleInterface(IJ1979Data* pData) override {
        return m_log->Record("IObdControl::SetVehicleInterface", E_NOTIMPL);
    }
    // Answers S_OK with nothing to let go of, because SetVehicleInterface above keeps no pointer.
    // An override of that method which takes a reference needs a matching override here, or the
    // reference is never given back.
    HRESULT STDMETHODCALLTYPE ReleaseVehicleInterface() override {
        return m_log->Record("IObdControl::ReleaseVehicleInterface", S_OK);
    }
    // The setters hold no state. After put_LiveMode(TRUE), get_LiveMode still proposes E_NOTIMPL
    // and leaves *pVal alone, so a test that needs the value to come back must override both
    // halves and keep the value itself. The same goes for the other put and get pairs in this
    // class.
    HRESULT STDMETHODCALLTYPE put_LiveMode(BOOL newVal) override {
        return m_log->Record("IObdControl::put_LiveMode", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_LiveMode(BOOL* pVal) override {
        return m_log->Record("IObdControl::get_LiveMode", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_ReadOnlyMode(BOOL newVal) override {
        return m_log->Record("IObdControl::put_ReadOnlyMode", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_ReadOnlyMode(BOOL* pVal) override {
        return m_log->Record("IObdControl::get_ReadOnlyMode", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_SnaplistDirectory(BSTR newVal) override {
        return m_log->Record("IObdControl::put_SnaplistDirectory", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_SnaplistDirectory(BSTR* pVal) override {
        return m_log->Record("IObdControl::get_SnaplistDirectory", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_ReadinessTestWarningEnabled(BOOL newVal) override {
        return m_log->Record("IObdControl::put_ReadinessTestWarningEnabled", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_ReadinessTestWarningEnabled(BOOL* pVal) override {
        return m_log->Record("IObdControl::get_ReadinessTestWarningEnabled", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE ClearVehicleHistory() override {
        return m_log->Record("IObdControl::ClearVehicleHistory", S_OK);
    }
    // Eight arguments arrive and one name is logged, so two entries with different VINs look the
    // same in the record. The three BSTRs stay the caller's property; an override that wants them
    // after it returns has to copy them.
    HRESULT STDMETHODCALLTYPE AddVehicleHistory(BSTR bstrVIN, BSTR bstrVehicleDesc,
                                                BSTR bstrCustomerDesc, INT nProtocolID,
                                                INT nECUIDType, INT nBaudRate, BOOL bFastInit,
                                                DATE dtTimeStamp) override {
        return m_log->Record("IObdControl::AddVehicleHistory", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_MaxVehicleHistoryItems(LONG* pVal) override {
        return m_log->Record("IObdControl::get_MaxVehicleHistoryItems", E_NOTIMPL);
    }
    // Takes the same four protocol values, in the same order, as the middle of AddVehicleHistory,
    // but the two calls do not influence each other here: no history list or last protocol is
    // kept.
    HRESULT STDMETHODCALLTYPE SetMRUVehicleProtocol(INT nProtocolID, INT nECUIDType, INT nBaudRate,
                                                    BOOL bFastInit) override {
        return m_log->Record("IObdControl::SetMRUVehicleProtocol", S_OK);
    }
    // Connection state is not tracked. After a ConnectToVehicle that answered S_OK this still
    // proposes E_NOTIMPL, which a caller should see as a failed query and not as "disconnected",
    // since *pbConnected is left as it was.
    HRESULT STDMETHODCALLTYPE IsConnected(BOOL* pbConnected) override {
        return m_log->Record("IObdControl::IsConnected", E_NOTIMPL);
    }
    // Nothing is passed on to the data or communication layer. Those interfaces have a
    // ConnectToVehicle of their own, and the interface prefix in the recorded name is what tells
    // the three apart in one shared log.
    HRESULT STDMETHODCALLTYPE ConnectToVehicle() override {
        return m_log->Record("IObdControl::ConnectToVehicle", S_OK);
    }
    HRESULT STDMETHODCALLTYPE DisconnectFromVehicle() override {
        return m_log->Record("IObdControl::DisconnectFromVehicle", S_OK);
    }
    // Records just the control's own call; no RequestECUs on the data object follows from it. A
    // test that expects the scan to reach the next layer has to provide that forwarding in an
    // override.
    HRESULT STDMETHODCALLTYPE ScanECUs() override {
        return m_log->Record("IObdControl::ScanECUs", S_OK);
    }

protected:
    // Protected so that overrides in a deriving class can log through the same recorder; an
    // override that skips Record leaves no trace of its call. A deriving class that is itself a
    // template over a dependent base must write this->m_log, because unqualified names are not
    // looked up there.
    CallRecorder* m_log;
};

// Follows the same scheme as the control's class for the middle layer. Most operations here come
// as a Request call and one or more Get calls keyed by ECU. A Request without pointer arguments
// proposes S_OK while its Get proposes E_NOTIMPL, so by default a caller sees the request accepted
// and then fails to fetch the result. Tests normally override the Get side to supply data.
template <class Base = IJ1979Data> class RecordingJ1979Data : public Base {
public:
    // The log may be shared with the recorders of the other interfaces, which gives one sequence
    // across the layers. Calls reach it on whatever thread the caller uses and no lock is taken
    // here, so any serialising is up to the recorder.
    explicit RecordingJ1979Data(CallRecorder* log) : m_log(log) {}
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceName(BSTR* pbstr) override {
        return m_log->Record("IJ1979Data::GetInterfaceDeviceName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceMfgName(BSTR* pbstr) override {
        return m_log->Record("IJ1979Data::GetInterfaceDeviceMfgName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceID(BSTR* pbstr) override {
        return m_log->Record("IJ1979Data::GetInterfaceDeviceID", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE SetVehicleBrand(LONG enumOEM) override {
        return m_log->Record("IJ1979Data::SetVehicleBrand", S_OK);
    }
    // Takes the communication object, where the control's method of the same name takes the data
    // object. It refuses by default too, so each link of the chain needs its own override before
    // it can be joined.
    HRESULT STDMETHODCALLTYPE SetVehicleInterface(IJ1979Comm* pComm) override {
        return m_log->Record("IJ1979Data::SetVehicleInterface", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE ReleaseVehicleInterface() override {
        return m_log->Record("IJ1979Data::ReleaseVehicleInterface", S_OK);
    }
    HRESULT STDMETHODCALLTYPE ConnectToVehicle() override {
        return m_log->Record("IJ1979Data::ConnectToVehicle", S_OK);
    }
    // The flag is a VARIANT_BOOL here but a BOOL in the control and communication interfaces. An
    // override must store VARIANT_TRUE, which is -1 in 16 bits, and not TRUE, which is 1 in 32
    // bits; a caller comparing with VARIANT_TRUE would take a stored 1 for something else.
    HRESULT STDMETHODCALLTYPE IsConnected(VARIANT_BOOL* pVal) override {
        return m_log->Record("IJ1979Data::IsConnected", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetProtocolInfo(LONG* piProtocol, LONG* piECUIDType,
                                              VARIANT_BOOL* pbFastInit,
                                              LONG* pulBaudRate) override {
        return m_log->Record("IJ1979Data::GetProtocolInfo", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE SetAutoReconnect(VARIANT_BOOL bEnable) override {
        return m_log->Record("IJ1979Data::SetAutoReconnect", S_OK);
    }
    // The hint is dropped, so GetProtocolInfo does not give it back. The parameter types matter
    // for the override: LONG and VARIANT_BOOL here, int and BOOL in the communication interface.
    // LONG and int have the same size on Windows but are distinct types, so the signatures cannot
    // be swapped.
    HRESULT STDMETHODCALLTYPE SetProtocolHint(LONG iProtocolID, LONG iECUIDType,
                                              VARIANT_BOOL bFastInit, LONG iBaudRate) override {
        return m_log->Record("IJ1979Data::SetProtocolHint", S_OK);
    }
    HRESULT STDMETHODCALLTYPE DisconnectFromVehicle() override {
        return m_log->Record("IJ1979Data::DisconnectFromVehicle", S_OK);
    }
    HRESULT STDMETHODCALLTYPE RequestECUs() override {
        return m_log->Record("IJ1979Data::RequestECUs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetECUCount(LONG* pCount) override {
        return m_log->Record("IJ1979Data::GetECUCount", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetECUList(SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetECUList", E_NOTIMPL);
    }
    // An override that succeeds has three results to fill for the one ECU. The description must be
    // a freshly allocated BSTR, while the two LONGs are stored in place.
    HRESULT STDMETHODCALLTYPE GetECUInfo(ULONG ECUId, LONG* enumECUIdType, LONG* enumECUType,
                                         BSTR* bstrDescription) override {
        return m_log->Record("IJ1979Data::GetECUInfo", E_NOTIMPL);
    }
    // The array is input only, yet it is a pointer, so the rule gives E_NOTIMPL. A caller that
    // stops at the first failure gets no further than this unless the method is overridden or the
    // recorder answers otherwise.
    HRESULT STDMETHODCALLTYPE SetECUFilter(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Data::SetECUFilter", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE SetDDPScaleFactor(ULONG ECUId, LONG enumDDP,
                                                double dScalingPerBit) override {
        return m_log->Record("IJ1979Data::SetDDPScaleFactor", S_OK);
    }
    HRESULT STDMETHODCALLTYPE RequestCurrentDDPs() override {
        return m_log->Record("IJ1979Data::RequestCurrentDDPs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentDDPsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetCurrentDDPsByECU", E_NOTIMPL);
    }
    // Unlike RequestCurrentDDPs just above, the request itself fails by default, because it names
    // its items in a SAFEARRAY. Overriding the matching Get alone is thus not enough for a caller
    // that checks the request first.
    HRESULT STDMETHODCALLTYPE RequestCurrentDDPValues(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Data::RequestCurrentDDPValues", E_NOTIMPL);
    }
    // Switches nothing on: no values are fetched repeatedly and the mode is not remembered. A test
    // of continuous reading has to produce each new round of values itself.
    HRESULT STDMETHODCALLTYPE SetContinuousRetrievalMode(VARIANT_BOOL bContinuous) override {
        return m_log->Record("IJ1979Data::SetContinuousRetrievalMode", S_OK);
    }
    // Two arrays go back from one call, so an override that answers S_OK must set both pointers.
    // Under COM rules the caller then owns both and destroys them, so a fresh pair is needed for
    // each call.
    HRESULT STDMETHODCALLTYPE GetCurrentDDPValuesByECU(ULONG ECUId, SAFEARRAY** pbDDPStateList,
                                                       SAFEARRAY** pvDDPValueList) override {
        return m_log->Record("IJ1979Data::GetCurrentDDPValuesByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentDDPTickCount(LONG* pTickCount) override {
        return m_log->Record("IJ1979Data::GetCurrentDDPTickCount", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestFreezeFrameDDPs(unsigned char nFrameNumber) override {
        return m_log->Record("IJ1979Data::RequestFreezeFrameDDPs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetFreezeFrameDDPsByECU(ULONG ECUId, unsigned char nFrameNumber,
                                                      SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetFreezeFrameDDPsByECU", E_NOTIMPL);
    }
    // The frame number alone would make this an S_OK call, as in RequestFreezeFrameDDPs; the items
    // pointer moves it to E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE RequestFreezeFrameDDPValues(unsigned char nFrameNumber,
                                                          SAFEARRAY* items) override {
        return m_log->Record("IJ1979Data::RequestFreezeFrameDDPValues", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetFreezeFrameDDPValuesByECU(ULONG ECUId, unsigned char nFrameNumber,
                                                           SAFEARRAY** pbDDPStateList,
                                                           SAFEARRAY** pvDDPValueList) override {
        return m_log->Record("IJ1979Data::GetFreezeFrameDDPValuesByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestStoredDTCs() override {
        return m_log->Record("IJ1979Data::RequestStoredDTCs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetStoredDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetStoredDTCsByECU", E_NOTIMPL);
    }
    // Clears nothing. Trouble codes that an override of GetStoredDTCsByECU supplies stay the same
    // afterwards unless the test changes them when this call arrives.
    HRESULT STDMETHODCALLTYPE RequestClearEmissionsInfo() override {
        return m_log->Record("IJ1979Data::RequestClearEmissionsInfo", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetEmissionsClearStatus(ULONG ECUId, LONG* piEnumResult) override {
        return m_log->Record("IJ1979Data::GetEmissionsClearStatus", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestO2SensorTIDs(unsigned char uSensorFlags) override {
        return m_log->Record("IJ1979Data::RequestO2SensorTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetO2SensorTIDsByECU(ULONG ECUId, unsigned char uSensorLoc,
                                                   SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetO2SensorTIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestO2SensorTestResults(unsigned char uSensorFlags) override {
        return m_log->Record("IJ1979Data::RequestO2SensorTestResults", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetO2SensorTestResultsByECU(ULONG ECUId, unsigned char uTID,
                                                          unsigned char uSensorLoc,
                                                          unsigned short* value,
                                                          unsigned short* minValue,
                                                          unsigned short* maxValue) override {
        return m_log->Record("IJ1979Data::GetO2SensorTestResultsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOBDMonitoringTIDs() override {
        return m_log->Record("IJ1979Data::RequestOBDMonitoringTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetOBDMonitoringTIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOBDMonitoringTIDResults(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Data::RequestOBDMonitoringTIDResults", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringCIDListByECU(ULONG ECUId, unsigned char uTID,
                                                           SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetOBDMonitoringCIDListByECU", E_NOTIMPL);
    }
    // Five out pointers of three different widths: one LONG, three unsigned shorts and one byte.
    // An override must write each at its own width. The communication interface has the same call
    // under the shorter name GetOBDMonitoringResult, so the two recorded names differ by more than
    // their prefix.
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringResultByECU(ULONG ECUId, unsigned char uTID,
                                                          unsigned char componentId,
                                                          LONG* enumTestType, unsigned short* value,
                                                          unsigned short* minValue,
                                                          unsigned short* maxValue,
                                                          unsigned char* puScalingId) override {
        return m_log->Record("IJ1979Data::GetOBDMonitoringResultByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestPendingDTCs() override {
        return m_log->Record("IJ1979Data::RequestPendingDTCs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetPendingDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetPendingDTCsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOnboardControlTIDs() override {
        return m_log->Record("IJ1979Data::RequestOnboardControlTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOnboardControlTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Data::GetOnboardControlTIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOnboardControl(unsigned char testId) override {
        return m_log->Record("IJ1979Data::RequestOnboardControl", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOnboardControlResultsByECU(ULONG ECUId, unsigned char uTID,
                                                            LONG* piEnumResult,
                                                            unsigned char* puValue) override {
        return m_log->Record("IJ1979Data::GetOnboardControlResultsByECU", E_NOTIMPL);
    }
    // The communication interface calls its counterpart RequestVehicleInfoEnums. A test that
    // checks both layers has to look for two different method names.
    HRESULT STDMETHODCALLTYPE RequestVehicleInfoTypes() override {
        return m_log->Record("IJ1979Data::RequestVehicleInfoTypes", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetVehicleInfoEnumsByECU(ULONG ECUId,
                                                       SAFEARRAY** ppInfoEnumList) override {
        return m_log->Record("IJ1979Data::GetVehicleInfoEnumsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestVehicleInfoValues(SAFEARRAY* penumItems) override {
        return m_log->Record("IJ1979Data::RequestVehicleInfoValues", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetVehicleInfoValueByECU(ULONG ECUId, LONG enumVehInfo,
                                                       SAFEARRAY** ppValue) override {
        return m_log->Record("IJ1979Data::GetVehicleInfoValueByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetVIN(BSTR* pbstr) override {
        return m_log->Record("IJ1979Data::GetVIN", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE
    IsSupports20ElementIPT(VARIANT_BOOL* p_bSupports20ElementIPT) override {
        return m_log->Record("IJ1979Data::IsSupports20ElementIPT", E_NOTIMPL);
    }
    // The three sequence calls are independent here. Ending before starting, or starting twice,
    // proposes S_OK just the same, so a wrong order shows up in the recorded log and not in the
    // answers.
    HRESULT STDMETHODCALLTYPE InitializeDataSequence() override {
        return m_log->Record("IJ1979Data::InitializeDataSequence", S_OK);
    }
    HRESULT STDMETHODCALLTYPE StartDataSequence() override {
        return m_log->Record("IJ1979Data::StartDataSequence", S_OK);
    }
    HRESULT STDMETHODCALLTYPE EndDataSequence() override {
        return m_log->Record("IJ1979Data::EndDataSequence", S_OK);
    }
    // There is never a pending request to stop, because each Request method returns as soon as
    // Record does. The counterpart in the communication interface is named plain Cancel.
    HRESULT STDMETHODCALLTYPE CancelRequestInProgress() override {
        return m_log->Record("IJ1979Data::CancelRequestInProgress", S_OK);
    }
    // Describes one item through six out values, four of them BSTRs. An override must allocate
    // each string separately, since the caller frees them one by one.
    HRESULT STDMETHODCALLTYPE GetDDPInfo(LONG enumDDP, BSTR* bstrShortDescription,
                                         BSTR* bstrLongDescription, BSTR* bstrAcronym,
                                         LONG* enumDataType, unsigned char* nPID,
                                         BSTR* bstrValueError) override {
        return m_log->Record("IJ1979Data::GetDDPInfo", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetFloatDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                              LONG* nPrecisionDigits, double* dTolerance,
                                              double* dMinDisplayValue, double* dMaxDisplayValue,
                                              LONG* enumDisplayUoM) override {
        return m_log->Record("IJ1979Data::GetFloatDDPInfo", E_NOTIMPL);
    }
    // Limits and tolerance are doubles even for integer items. The order differs from
    // GetFloatDDPInfo: that one has a LONG* for precision digits as its third out value, where
    // this one already has the tolerance, and this one ends with an additional format.
    HRESULT STDMETHODCALLTYPE GetIntegerDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                                double* dTolerance, double* dMinDisplayValue,
                                                double* dMaxDisplayValue, LONG* enumDisplayUoM,
                                                LONG* enumFormat) override {
        return m_log->Record("IJ1979Data::GetIntegerDDPInfo", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetBooleanDDPInfo(LONG enumDDP, BSTR* bstrOnValue,
                                                BSTR* bstrOffValue) override {
        return m_log->Record("IJ1979Data::GetBooleanDDPInfo", E_NOTIMPL);
    }

protected:
    // Separate from the m_log of the other recording classes. A class that inherits from two of
    // them holds two pointers and must qualify the name, as an unqualified m_log would be
    // ambiguous.
    CallRecorder* m_log;
};

// Covers the device-specific side: which J2534 library is used and how the device describes
// itself. The properties are not linked to the similar getters of IJ1979Comm; a name set here does
// not appear in GetInterfaceDeviceName there.
template <class Base = IQM8800Comm> class RecordingQM8800Comm : public Base {
public:
    // One object that has to answer for both this interface and IJ1979Comm can inherit from the
    // two recording classes side by side, passing the same log to each constructor.
    explicit RecordingQM8800Comm(CallRecorder* log) : m_log(log) {}
    // No library is loaded and the path is not looked at, so a path that does not exist is
    // accepted as well. Version and path are also not stored for the J2534DLLVersion and
    // J2534DLLPath getters.
    HRESULT STDMETHODCALLTYPE LoadJ2534DLL(J2534_DLL_VERSION_ENUM enumDLLVersion,
                                           BSTR sPath) override {
        return m_log->Record("IQM8800Comm::LoadJ2534DLL", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceVersion(BSTR* sFirmwareVersion, BSTR* sDllVersion,
                                                  BSTR* sApiVersion) override {
        return m_log->Record("IQM8800Comm::GetInterfaceVersion", E_NOTIMPL);
    }
    // This concerns the device's own application log, which is a different thing from the
    // CallRecorder's. Switching it on or off does not affect what is recorded here, and
    // GetApplicationLog does not return the recorded calls.
    HRESULT STDMETHODCALLTYPE EnableApplicationLogging(BOOL bEnable) override {
        return m_log->Record("IQM8800Comm::EnableApplicationLogging", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetApplicationLog(SAFEARRAY** list) override {
        return m_log->Record("IQM8800Comm::GetApplicationLog", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE ClearApplicationLog() override {
        return m_log->Record("IQM8800Comm::ClearApplicationLog", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_J2534DLLPath(BSTR* pVal) override {
        return m_log->Record("IQM8800Comm::get_J2534DLLPath", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_J2534DLLPath(BSTR newVal) override {
        return m_log->Record("IQM8800Comm::put_J2534DLLPath", S_OK);
    }
    // The enum is a plain value in the put call, which succeeds, and a pointer in this one, which
    // does not. The same split runs through the device name, maker, ID and version properties
    // below.
    HRESULT STDMETHODCALLTYPE get_J2534DLLVersion(J2534_DLL_VERSION_ENUM* pVal) override {
        return m_log->Record("IQM8800Comm::get_J2534DLLVersion", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_J2534DLLVersion(J2534_DLL_VERSION_ENUM newVal) override {
        return m_log->Record("IQM8800Comm::put_J2534DLLVersion", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_DeviceName(BSTR* pVal) override {
        return m_log->Record("IQM8800Comm::get_DeviceName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_DeviceName(BSTR newVal) override {
        return m_log->Record("IQM8800Comm::put_DeviceName", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_DeviceMfgName(BSTR* pVal) override {
        return m_log->Record("IQM8800Comm::get_DeviceMfgName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_DeviceMfgName(BSTR newVal) override {
        return m_log->Record("IQM8800Comm::put_DeviceMfgName", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_DeviceID(BSTR* pVal) override {
        return m_log->Record("IQM8800Comm::get_DeviceID", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_DeviceID(BSTR newVal) override {
        return m_log->Record("IQM8800Comm::put_DeviceID", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_DeviceVersion(BSTR* pVal) override {
        return m_log->Record("IQM8800Comm::get_DeviceVersion", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE put_DeviceVersion(BSTR newVal) override {
        return m_log->Record("IQM8800Comm::put_DeviceVersion", S_OK);
    }

protected:
    CallRecorder* m_log;
};

// The lowest layer, shaped much like IJ1979Data but working with PIDs where that one has DDPs.
// Several signatures look alike yet differ in type or name, so an override copied from the data
// class often needs adjusting; the compiler reports a mismatch through override.
template <class Base = IJ1979Comm> class RecordingJ1979Comm : public Base {
public:
    explicit RecordingJ1979Comm(CallRecorder* log) : m_log(log) {}
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceName(BSTR* psResult) override {
        return m_log->Record("IJ1979Comm::GetInterfaceDeviceName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceMfgName(BSTR* psResult) override {
        return m_log->Record("IJ1979Comm::GetInterfaceDeviceMfgName", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceDeviceID(BSTR* psResult) override {
        return m_log->Record("IJ1979Comm::GetInterfaceDeviceID", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE ConnectToVehicle() override {
        return m_log->Record("IJ1979Comm::ConnectToVehicle", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetDeviceConnectionMethod(BSTR* psResult) override {
        return m_log->Record("IJ1979Comm::GetDeviceConnectionMethod", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE IsConnected(BOOL* pVal) override {
        return m_log->Record("IJ1979Comm::IsConnected", E_NOTIMPL);
    }
    // Shorter than DisconnectFromVehicle in the two upper interfaces, so a search of the log for
    // that name does not find this call.
    HRESULT STDMETHODCALLTYPE Disconnect() override {
        return m_log->Record("IJ1979Comm::Disconnect", S_OK);
    }
    HRESULT STDMETHODCALLTYPE SetAutoReconnect(BOOL bEnable) override {
        return m_log->Record("IJ1979Comm::SetAutoReconnect", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetProtocolInfo(LONG* piProtocolID, LONG* piECUIDType,
                                              BOOL* pbFastInit, LONG* piBaudRate) override {
        return m_log->Record("IJ1979Comm::GetProtocolInfo", E_NOTIMPL);
    }
    // Plain int and BOOL, unlike the LONG and VARIANT_BOOL of the data interface. Code passing a
    // flag down from there has to convert it: VARIANT_TRUE widens to -1, which is non-zero but not
    // equal to TRUE.
    HRESULT STDMETHODCALLTYPE SetProtocolHint(int iProtocolID, int iECUIDType, BOOL bFastInit,
                                              int iBaudRate) override {
        return m_log->Record("IJ1979Comm::SetProtocolHint", S_OK);
    }
    HRESULT STDMETHODCALLTYPE Cancel() override {
        return m_log->Record("IJ1979Comm::Cancel", S_OK);
    }
    HRESULT STDMETHODCALLTYPE RequestECUs() override {
        return m_log->Record("IJ1979Comm::RequestECUs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetECUCount(LONG* pCount) override {
        return m_log->Record("IJ1979Comm::GetECUCount", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetECUList(SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetECUList", E_NOTIMPL);
    }
    // The verdict travels in *bValid and the HRESULT says just whether the question was answered.
    // The default E_NOTIMPL therefore does not mean that the ECU is invalid.
    HRESULT STDMETHODCALLTYPE IsECUValid(ULONG nECUId, BOOL* bValid) override {
        return m_log->Record("IJ1979Comm::IsECUValid", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE SetECUFilter(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Comm::SetECUFilter", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestCurrentPIDs() override {
        return m_log->Record("IJ1979Comm::RequestCurrentPIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetCurrentPIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestCurrentPIDValues(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Comm::RequestCurrentPIDValues", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPIDValuesByECU(ULONG ECUId, SAFEARRAY** pbPIDStateList,
                                                       SAFEARRAY** pulValueList) override {
        return m_log->Record("IJ1979Comm::GetCurrentPIDValuesByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestFreezeFramePIDs(unsigned char uFFNumber) override {
        return m_log->Record("IJ1979Comm::RequestFreezeFramePIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetFreezeFramePIDsByECU(ULONG ECUId, unsigned char uFFNumber,
                                                      SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetFreezeFramePIDsByECU", E_NOTIMPL);
    }
    // The spelling has to match the interface's own, or override would not compile. The recorded
    // name carries the same spelling, so a test must look for exactly this text and not for the
    // form used by the neighbouring FreezeFrame methods.
    HRESULT STDMETHODCALLTYPE RequestFeezeFramePIDValues(unsigned char uFFNumber,
                                                         SAFEARRAY* items) override {
        return m_log->Record("IJ1979Comm::RequestFeezeFramePIDValues", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetFreezeFramePIDValuesByECU(ULONG ECUId, unsigned char uFFNumber,
                                                           SAFEARRAY** pbPIDStateList,
                                                           SAFEARRAY** pulValueList) override {
        return m_log->Record("IJ1979Comm::GetFreezeFramePIDValuesByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestStoredDTCs() override {
        return m_log->Record("IJ1979Comm::RequestStoredDTCs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetStoredDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetStoredDTCsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestClearEmissionsInfo() override {
        return m_log->Record("IJ1979Comm::RequestClearEmissionsInfo", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetEmissionsClearStatus(ULONG ECUId, LONG* piResultCode) override {
        return m_log->Record("IJ1979Comm::GetEmissionsClearStatus", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestO2SensorTIDs(unsigned char uSensorFlags) override {
        return m_log->Record("IJ1979Comm::RequestO2SensorTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetO2SensorTIDsByECU(ULONG ECUId, unsigned char uSensorLoc,
                                                   SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetO2SensorTIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestO2SensorTestResults(unsigned char uSensorFlags) override {
        return m_log->Record("IJ1979Comm::RequestO2SensorTestResults", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetO2SensorTestResultsByECU(ULONG ECUId, unsigned char uTID,
                                                          unsigned char uSensorLoc,
                                                          unsigned short* value,
                                                          unsigned short* minValue,
                                                          unsigned short* maxValue) override {
        return m_log->Record("IJ1979Comm::GetO2SensorTestResultsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOBDMonitoringTIDs() override {
        return m_log->Record("IJ1979Comm::RequestOBDMonitoringTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetOBDMonitoringTIDsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOBDMonitoringTIDResults(SAFEARRAY* items) override {
        return m_log->Record("IJ1979Comm::RequestOBDMonitoringTIDResults", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringCIDListByECU(ULONG ECUId, unsigned char uTID,
                                                           SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetOBDMonitoringCIDListByECU", E_NOTIMPL);
    }
    // Has no ByECU at the end although it takes an ECU id like the other Get methods; both the
    // override and the expected log entry depend on this exact name.
    HRESULT STDMETHODCALLTYPE GetOBDMonitoringResult(ULONG ECUId, unsigned char uTID,
                                                     unsigned char componentId, LONG* piTestType,
                                                     unsigned short* value,
                                                     unsigned short* minValue,
                                                     unsigned short* maxValue,
                                                     unsigned char* piScalingId) override {
        return m_log->Record("IJ1979Comm::GetOBDMonitoringResult", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestPendingDTCs() override {
        return m_log->Record("IJ1979Comm::RequestPendingDTCs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetPendingDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetPendingDTCsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestOnboardControlTIDs() override {
        return m_log->Record("IJ1979Comm::RequestOnboardControlTIDs", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOnboardControlTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        return m_log->Record("IJ1979Comm::GetOnboardControlTIDsByECU", E_NOTIMPL);
    }
    // No test is run on a component; the test id is dropped after the call. To answer
    // GetOnboardControlResultsByECU for the id that was requested, an override here has to
    // remember it.
    HRESULT STDMETHODCALLTYPE RequestOnboardControl(unsigned char testId) override {
        return m_log->Record("IJ1979Comm::RequestOnboardControl", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetOnboardControlResultsByECU(ULONG ECUId, unsigned char uTID,
                                                            LONG* piEnumResult,
                                                            unsigned char* pValue) override {
        return m_log->Record("IJ1979Comm::GetOnboardControlResultsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestVehicleInfoEnums() override {
        return m_log->Record("IJ1979Comm::RequestVehicleInfoEnums", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetVehicleInfoEnumsByECU(ULONG ECUId,
                                                       SAFEARRAY** ppInfoEnumList) override {
        return m_log->Record("IJ1979Comm::GetVehicleInfoEnumsByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE RequestVehicleInfoValues(SAFEARRAY* penumItems) override {
        return m_log->Record("IJ1979Comm::RequestVehicleInfoValues", E_NOTIMPL);
    }
    // The info selector is an int here and a LONG in the data interface, so the two overrides are
    // not interchangeable.
    HRESULT STDMETHODCALLTYPE GetVehicleInfoValueByECU(ULONG ECUId, int enumVehInfo,
                                                       SAFEARRAY** ppValue) override {
        return m_log->Record("IJ1979Comm::GetVehicleInfoValueByECU", E_NOTIMPL);
    }
    HRESULT STDMETHODCALLTYPE GetVIN(BSTR* pbstr) override {
        return m_log->Record("IJ1979Comm::GetVIN", E_NOTIMPL);
    }
    // Writes a 32-bit BOOL when overridden, where the data interface's method of the same name
    // expects a 16-bit VARIANT_BOOL. Handing the address of one to the other would write past the
    // variable or leave half of it unset.
    HRESULT STDMETHODCALLTYPE IsSupports20ElementIPT(BOOL* p_bSupports20ElementIPT) override {
        return m_log->Record("IJ1979Comm::IsSupports20ElementIPT", E_NOTIMPL);
    }

protected:
    // Set once in the constructor and not reassigned by this class, so calls keep going to the
    // same recorder for as long as the object lives.
    CallRecorder* m_log;
};

} // namespace kvtest
