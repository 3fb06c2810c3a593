// Every method of IJ1979Data answering S_OK with empty outputs: the base of
// the stand-in data servers of the control tests, which override what a
// test needs.
#pragma once

#include "Vehilink.h"

namespace obdtest {

class DataServerStub : public IJ1979Data {
public:
    virtual ~DataServerStub() = default;

    // IDispatch: the control calls the interface directly.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        Zero(count);
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }

    STDMETHODIMP GetInterfaceDeviceName(BSTR* pbstr) override {
        Zero(pbstr);
        return S_OK;
    }
    STDMETHODIMP GetInterfaceDeviceMfgName(BSTR* pbstr) override {
        Zero(pbstr);
        return S_OK;
    }
    STDMETHODIMP GetInterfaceDeviceID(BSTR* pbstr) override {
        Zero(pbstr);
        return S_OK;
    }
    STDMETHODIMP SetVehicleBrand(LONG enumOEM) override { return S_OK; }
    STDMETHODIMP SetVehicleInterface(IJ1979Comm* pComm) override { return S_OK; }
    STDMETHODIMP ReleaseVehicleInterface() override { return S_OK; }
    STDMETHODIMP ConnectToVehicle() override { return S_OK; }
    STDMETHODIMP IsConnected(VARIANT_BOOL* pVal) override {
        Zero(pVal);
        return S_OK;
    }
    STDMETHODIMP GetProtocolInfo(LONG* piProtocol, LONG* piECUIDType, VARIANT_BOOL* pbFastInit,
                                 LONG* pulBaudRate) override {
        Zero(piProtocol);
        Zero(piECUIDType);
        Zero(pbFastInit);
        Zero(pulBaudRate);
        return S_OK;
    }
    STDMETHODIMP SetAutoReconnect(VARIANT_BOOL bEnable) override { return S_OK; }
    STDMETHODIMP SetProtocolHint(LONG iProtocolID, LONG iECUIDType, VARIANT_BOOL bFastInit,
                                 LONG iBaudRate) override {
        return S_OK;
    }
    STDMETHODIMP DisconnectFromVehicle() override { return S_OK; }
    STDMETHODIMP RequestECUs() override { return S_OK; }
    STDMETHODIMP GetECUCount(LONG* pCount) override {
        Zero(pCount);
        return S_OK;
    }
    STDMETHODIMP GetECUList(SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP GetECUInfo(ULONG ECUId, LONG* enumECUIdType, LONG* enumECUType,
                            BSTR* bstrDescription) override {
        Zero(enumECUIdType);
        Zero(enumECUType);
        Zero(bstrDescription);
        return S_OK;
    }
    STDMETHODIMP SetECUFilter(SAFEARRAY* items) override { return S_OK; }
    STDMETHODIMP SetDDPScaleFactor(ULONG ECUId, LONG enumDDP, double dScalingPerBit) override {
        return S_OK;
    }
    STDMETHODIMP RequestCurrentDDPs() override { return S_OK; }
    STDMETHODIMP GetCurrentDDPsByECU(ULONG ECUId, SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestCurrentDDPValues(SAFEARRAY* items) override { return S_OK; }
    STDMETHODIMP SetContinuousRetrievalMode(VARIANT_BOOL bContinuous) override { return S_OK; }
    STDMETHODIMP GetCurrentDDPValuesByECU(ULONG ECUId, SAFEARRAY** pbDDPStateList,
                                          SAFEARRAY** pvDDPValueList) override {
        Zero(pbDDPStateList);
        Zero(pvDDPValueList);
        return S_OK;
    }
    STDMETHODIMP GetCurrentDDPTickCount(LONG* pTickCount) override {
        Zero(pTickCount);
        return S_OK;
    }
    STDMETHODIMP RequestFreezeFrameDDPs(unsigned char nFrameNumber) override { return S_OK; }
    STDMETHODIMP GetFreezeFrameDDPsByECU(ULONG ECUId, unsigned char nFrameNumber,
                                         SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestFreezeFrameDDPValues(unsigned char nFrameNumber,
                                             SAFEARRAY* items) override {
        return S_OK;
    }
    STDMETHODIMP GetFreezeFrameDDPValuesByECU(ULONG ECUId, unsigned char nFrameNumber,
                                              SAFEARRAY** pbDDPStateList,
                                              SAFEARRAY** pvDDPValueList) override {
        Zero(pbDDPStateList);
        Zero(pvDDPValueList);
        return S_OK;
    }
    STDMETHODIMP RequestStoredDTCs() override { return S_OK; }
    STDMETHODIMP GetStoredDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestClearEmissionsInfo() override { return S_OK; }
    STDMETHODIMP GetEmissionsClearStatus(ULONG ECUId, LONG* piEnumResult) override {
        Zero(piEnumResult);
        return S_OK;
    }
    STDMETHODIMP RequestO2SensorTIDs(unsigned char uSensorFlags) override { return S_OK; }
    STDMETHODIMP GetO2SensorTIDsByECU(ULONG ECUId, unsigned char uSensorLoc,
                                      SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestO2SensorTestResults(unsigned char uSensorFlags) override { return S_OK; }
    STDMETHODIMP GetO2SensorTestResultsByECU(ULONG ECUId, unsigned char uTID,
                                             unsigned char uSensorLoc, unsigned short* value,
                                             unsigned short* minValue,
                                             unsigned short* maxValue) override {
        Zero(value);
        Zero(minValue);
        Zero(maxValue);
        return S_OK;
    }
    STDMETHODIMP RequestOBDMonitoringTIDs() override { return S_OK; }
    STDMETHODIMP GetOBDMonitoringTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestOBDMonitoringTIDResults(SAFEARRAY* items) override { return S_OK; }
    STDMETHODIMP GetOBDMonitoringCIDListByECU(ULONG ECUId, unsigned char uTID,
                                              SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP GetOBDMonitoringResultByECU(ULONG ECUId, unsigned char uTID,
                                             unsigned char componentId, LONG* enumTestType,
                                             unsigned short* value, unsigned short* minValue,
                                             unsigned short* maxValue,
                                             unsigned char* puScalingId) override {
        Zero(enumTestType);
        Zero(value);
        Zero(minValue);
        Zero(maxValue);
        Zero(puScalingId);
        return S_OK;
    }
    STDMETHODIMP RequestPendingDTCs() override { return S_OK; }
    STDMETHODIMP GetPendingDTCsByECU(ULONG ECUId, SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestOnboardControlTIDs() override { return S_OK; }
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG ECUId, SAFEARRAY** items) override {
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP RequestOnboardControl(unsigned char testId) override { return S_OK; }
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG ECUId, unsigned char uTID, LONG* piEnumResult,
                                               unsigned char* puValue) override {
        Zero(piEnumResult);
        Zero(puValue);
        return S_OK;
    }
    STDMETHODIMP RequestVehicleInfoTypes() override { return S_OK; }
    STDMETHODIMP GetVehicleInfoEnumsByECU(ULONG ECUId, SAFEARRAY** ppInfoEnumList) override {
        Zero(ppInfoEnumList);
        return S_OK;
    }
    STDMETHODIMP RequestVehicleInfoValues(SAFEARRAY* penumItems) override { return S_OK; }
    STDMETHODIMP GetVehicleInfoValueByECU(ULONG ECUId, LONG enumVehInfo,
                                          SAFEARRAY** ppValue) override {
        Zero(ppValue);
        return S_OK;
    }
    STDMETHODIMP GetVIN(BSTR* pbstr) override {
        Zero(pbstr);
        return S_OK;
    }
    STDMETHODIMP IsSupports20ElementIPT(VARIANT_BOOL* p_bSupports20ElementIPT) override {
        Zero(p_bSupports20ElementIPT);
        return S_OK;
    }
    STDMETHODIMP InitializeDataSequence() override { return S_OK; }
    STDMETHODIMP StartDataSequence() override { return S_OK; }
    STDMETHODIMP EndDataSequence() override { return S_OK; }
    STDMETHODIMP CancelRequestInProgress() override { return S_OK; }
    STDMETHODIMP GetDDPInfo(LONG enumDDP, BSTR* bstrShortDescription, BSTR* bstrLongDescription,
                            BSTR* bstrAcronym, LONG* enumDataType, unsigned char* nPID,
                            BSTR* bstrValueError) override {
        Zero(bstrShortDescription);
        Zero(bstrLongDescription);
        Zero(bstrAcronym);
        Zero(enumDataType);
        Zero(nPID);
        Zero(bstrValueError);
        return S_OK;
    }
    STDMETHODIMP GetFloatDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                 LONG* nPrecisionDigits, double* dTolerance,
                                 double* dMinDisplayValue, double* dMaxDisplayValue,
                                 LONG* enumDisplayUoM) override {
        Zero(dMinValue);
        Zero(dMaxValue);
        Zero(nPrecisionDigits);
        Zero(dTolerance);
        Zero(dMinDisplayValue);
        Zero(dMaxDisplayValue);
        Zero(enumDisplayUoM);
        return S_OK;
    }
    STDMETHODIMP GetIntegerDDPInfo(LONG enumDDP, double* dMinValue, double* dMaxValue,
                                   double* dTolerance, double* dMinDisplayValue,
                                   double* dMaxDisplayValue, LONG* enumDisplayUoM,
                                   LONG* enumFormat) override {
        Zero(dMinValue);
        Zero(dMaxValue);
        Zero(dTolerance);
        Zero(dMinDisplayValue);
        Zero(dMaxDisplayValue);
        Zero(enumDisplayUoM);
        Zero(enumFormat);
        return S_OK;
    }
    STDMETHODIMP GetBooleanDDPInfo(LONG enumDDP, BSTR* bstrOnValue, BSTR* bstrOffValue) override {
        Zero(bstrOnValue);
        Zero(bstrOffValue);
        return S_OK;
    }

protected:
    template <class T> static void Zero(T* p) {
        if (p)
            *p = T{};
    }
};

} // namespace obdtest
