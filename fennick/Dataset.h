// One tester dataset: header and vehicle fields, its parameter id list and
// its trouble codes (the object is also their collection). Once marked dirty
// it is stale: the guarded getters fail, setters and plain getters answer.
#pragma once

#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

// Combines the dataset's own dual interface with a collection of IDTC2 objects, so the trouble
// codes are added to the dataset itself. CFennick::refreshOneDataset creates it, sets the fields,
// adds the codes and then puts the finished object among its own items. The error support names
// IDataset, the same interface that checkCurrent reports.
class CDataset : public kvcom::ComObject<CDataset, kvcom::Dual<IDataset>,
                                         kvcom::CInterfaceCollection<IDTCsExtended, IDTC2>,
                                         kvcom::SupportErrorInfo<IDataset>> {
public:
    STDMETHODIMP get_DatasetId(short* out) override;
    STDMETHODIMP put_DatasetId(short value) override;
    STDMETHODIMP get_DatasetType(DnvDatasetType* out) override;
    STDMETHODIMP put_DatasetType(DnvDatasetType value) override;
    STDMETHODIMP get_SystemType(DnvSystemType* out) override;
    STDMETHODIMP put_SystemType(DnvSystemType value) override;
    STDMETHODIMP get_SampleCount(long* out) override;
    STDMETHODIMP put_SampleCount(long value) override;
    STDMETHODIMP get_TriggerIndex(long* out) override;
    STDMETHODIMP put_TriggerIndex(long value) override;
    STDMETHODIMP get_SampleInterval(long* out) override;
    STDMETHODIMP put_SampleInterval(long value) override;
    STDMETHODIMP get_EcuId(BSTR* out) override;
    STDMETHODIMP put_EcuId(BSTR value) override;
    STDMETHODIMP get_Timestamp(long* out) override;
    STDMETHODIMP put_Timestamp(long value) override;
    STDMETHODIMP get_VIN(BSTR* out) override;
    STDMETHODIMP put_VIN(BSTR value) override;
    STDMETHODIMP get_EngineType(BSTR* out) override;
    STDMETHODIMP put_EngineType(BSTR value) override;
    STDMETHODIMP get_ModelYear(BSTR* out) override;
    STDMETHODIMP put_ModelYear(BSTR value) override;
    STDMETHODIMP get_ModelName(BSTR* out) override;
    STDMETHODIMP put_ModelName(BSTR value) override;
    STDMETHODIMP get_Odometer(BSTR* out) override;
    STDMETHODIMP put_Odometer(BSTR value) override;
    STDMETHODIMP get_VehicleOptions(BSTR* out) override;
    STDMETHODIMP put_VehicleOptions(BSTR value) override;
    STDMETHODIMP get_TransType(BSTR* out) override;
    STDMETHODIMP put_TransType(BSTR value) override;
    STDMETHODIMP get_TesterMode(BSTR* out) override;
    STDMETHODIMP put_TesterMode(BSTR value) override;
    // Zero means current. CFennick writes 1 here just before it drops a dataset from its items,
    // which makes the guarded getters fail for clients that still hold it.
    STDMETHODIMP get_DirtyFlag(long* out) override;
    STDMETHODIMP put_DirtyFlag(long value) override;
    STDMETHODIMP get_ParameterList(VARIANT* out) override;
    // Takes an array of VT_I2, or VT_EMPTY to remove the list; other types give E_INVALIDARG.
    STDMETHODIMP put_ParameterList(VARIANT value) override;
    STDMETHODIMP get_DTCCollectionMode(BSTR* out) override;
    STDMETHODIMP put_DTCCollectionMode(BSTR value) override;
    STDMETHODIMP get_VehicleMake(BSTR* out) override;
    STDMETHODIMP put_VehicleMake(BSTR value) override;
    STDMETHODIMP get_SystemName(BSTR* out) override;
    STDMETHODIMP put_SystemName(BSTR value) override;

private:
    // The stale object's failure, or S_OK while it is current.
    HRESULT checkCurrent() const noexcept;
    // Used for the plain values. On failure the caller's variable is not written, while
    // guardedText and get_ParameterList reset theirs first.
    template <class T> HRESULT guarded(const T& field, T* out) const noexcept;
    HRESULT guardedText(const kvcom::unique_bstr& field, BSTR* out) const noexcept;

    // Starts at -1 because 0 is a real id: CFennick treats dataset 0 as the live one.
    short m_datasetId = -1;
    DnvDatasetType m_datasetType = DatasetTypeInvalid;
    DnvSystemType m_systemType = SystemTypeInvalid;
    // CFennick stores the timestamp as seconds since 1970, with 0 also standing for a date that
    // could not be converted.
    long m_sampleCount = 0, m_triggerIndex = 0, m_sampleInterval = 0, m_timestamp = 0;
    long m_dirty = 0;
    // Of these texts, m_collectionMode, m_vehicleMake and m_systemName have getters without the
    // stale check; the other nine are guarded.
    kvcom::unique_bstr m_ecuId, m_vin, m_engineType, m_modelYear, m_modelName, m_odometer,
        m_vehicleOptions, m_transType, m_testerMode, m_collectionMode, m_vehicleMake, m_systemName;
    // Holds VT_I2 elements or nothing. It is empty after a refresh and is filled when CFennick
    // reads the dataset's parameters.
    kvcom::unique_safearray m_parameterList;
};

} // namespace fennick
