/*
 * Keeps the properties of one dataset and hands them out through COM getters and setters. Most
 * getters go through guarded or guardedText, which ask checkCurrent first and fail once the dirty
 * flag is set. Setters store without that check, so an object can be filled or marked in any
 * order. CFennick fills a new object completely before it marks the one it replaces, and a client
 * that still holds the old one then gets an error instead of outdated values.
 */
#include "Dataset.h"

#include "FennickErrors.h"
#include "PropertyHelpers.h"
#include "StringIds.h"

namespace fennick {

// Compares with zero only, so a nonzero flag of either sign makes the object stale.
HRESULT CDataset::checkCurrent() const noexcept {
    if (m_dirty == 0)
        return S_OK;
    return reportError(failure(ErrDnvObjectExpired), IDS_OBJECT_EXPIRED, IID_IDataset, L"Dataset");
}

// Checks the pointer before the stale state, so a null out gives E_POINTER even on a stale object.
// On a stale object the caller's variable is left as it was. The template can be defined here
// because its uses are all in this file.
template <class T> HRESULT CDataset::guarded(const T& field, T* out) const noexcept {
    if (!out)
        return E_POINTER;
    const HRESULT hr = checkCurrent();
    if (FAILED(hr))
        return hr;
    *out = field;
    return S_OK;
}

// Unlike guarded, this clears the result before the stale check, so a failed call leaves a null
// BSTR that the caller may free without harm.
HRESULT CDataset::guardedText(const kvcom::unique_bstr& field, BSTR* out) const noexcept {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = checkCurrent();
    return FAILED(hr) ? hr : field.copy_to(out);
}

STDMETHODIMP CDataset::get_DatasetId(short* out) {
    return guarded(m_datasetId, out);
}
STDMETHODIMP CDataset::put_DatasetId(short value) {
    m_datasetId = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_DatasetType(DnvDatasetType* out) {
    return guarded(m_datasetType, out);
}
STDMETHODIMP CDataset::put_DatasetType(DnvDatasetType value) {
    m_datasetType = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_SystemType(DnvSystemType* out) {
    return guarded(m_systemType, out);
}
STDMETHODIMP CDataset::put_SystemType(DnvSystemType value) {
    m_systemType = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_SampleCount(long* out) {
    return guarded(m_sampleCount, out);
}
STDMETHODIMP CDataset::put_SampleCount(long value) {
    m_sampleCount = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_TriggerIndex(long* out) {
    return guarded(m_triggerIndex, out);
}
STDMETHODIMP CDataset::put_TriggerIndex(long value) {
    m_triggerIndex = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_SampleInterval(long* out) {
    return guarded(m_sampleInterval, out);
}
STDMETHODIMP CDataset::put_SampleInterval(long value) {
    m_sampleInterval = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_EcuId(BSTR* out) {
    return guardedText(m_ecuId, out);
}
STDMETHODIMP CDataset::put_EcuId(BSTR value) {
    return storeText(m_ecuId, value);
}
STDMETHODIMP CDataset::get_Timestamp(long* out) {
    return guarded(m_timestamp, out);
}
STDMETHODIMP CDataset::put_Timestamp(long value) {
    m_timestamp = value;
    return S_OK;
}
STDMETHODIMP CDataset::get_VIN(BSTR* out) {
    return guardedText(m_vin, out);
}
STDMETHODIMP CDataset::put_VIN(BSTR value) {
    return storeText(m_vin, value);
}
STDMETHODIMP CDataset::get_EngineType(BSTR* out) {
    return guardedText(m_engineType, out);
}
STDMETHODIMP CDataset::put_EngineType(BSTR value) {
    return storeText(m_engineType, value);
}
STDMETHODIMP CDataset::get_ModelYear(BSTR* out) {
    return guardedText(m_modelYear, out);
}
STDMETHODIMP CDataset::put_ModelYear(BSTR value) {
    return storeText(m_modelYear, value);
}
STDMETHODIMP CDataset::get_ModelName(BSTR* out) {
    return guardedText(m_modelName, out);
}
STDMETHODIMP CDataset::put_ModelName(BSTR value) {
    return storeText(m_modelName, value);
}
STDMETHODIMP CDataset::get_Odometer(BSTR* out) {
    return guardedText(m_odometer, out);
}
STDMETHODIMP CDataset::put_Odometer(BSTR value) {
    return storeText(m_odometer, value);
}
STDMETHODIMP CDataset::get_VehicleOptions(BSTR* out) {
    return guardedText(m_vehicleOptions, out);
}
STDMETHODIMP CDataset::put_VehicleOptions(BSTR value) {
    return storeText(m_vehicleOptions, value);
}
STDMETHODIMP CDataset::get_TransType(BSTR* out) {
    return guardedText(m_transType, out);
}
STDMETHODIMP CDataset::put_TransType(BSTR value) {
    return storeText(m_transType, value);
}
STDMETHODIMP CDataset::get_TesterMode(BSTR* out) {
    return guardedText(m_testerMode, out);
}
STDMETHODIMP CDataset::put_TesterMode(BSTR value) {
    return storeText(m_testerMode, value);
}
// Has no stale check: this is how a client that was refused elsewhere can still ask whether the
// object is stale.
STDMETHODIMP CDataset::get_DirtyFlag(long* out) {
    return readValue(m_dirty, out);
}
// Storing 0 makes the guarded getters answer again, since nothing else is recorded when an object
// goes stale. The fields keep their values throughout.
STDMETHODIMP CDataset::put_DirtyFlag(long value) {
    m_dirty = value;
    return S_OK;
}

STDMETHODIMP CDataset::get_ParameterList(VARIANT* out) {
    if (!out)
        return E_POINTER;
    // Set to VT_EMPTY before the stale check, so the caller can clear the variant after a failure
    // too.
    VariantInit(out);
    const HRESULT hr = checkCurrent();
    return FAILED(hr) ? hr : arrayToVariant(m_parameterList, out);
}

STDMETHODIMP CDataset::put_ParameterList(VARIANT value) {
    // The list is read back as VT_ARRAY | VT_I2: only such an array goes in.
    SAFEARRAY* ids = arrayOf(value, VT_I2);
    // No VT_I2 array was found. VT_EMPTY is the way to remove the list; another type is refused
    // and the list already held stays.
    if (!ids) {
        if (value.vt != VT_EMPTY)
            return E_INVALIDARG;
        m_parameterList.reset();
        return S_OK;
    }
    return copyArray(ids, m_parameterList);
}

// From here on the getters read their field directly, so the collection mode, vehicle make and
// system name can still be read from a stale object.
STDMETHODIMP CDataset::get_DTCCollectionMode(BSTR* out) {
    return m_collectionMode.copy_to(out);
}
STDMETHODIMP CDataset::put_DTCCollectionMode(BSTR value) {
    return storeText(m_collectionMode, value);
}
STDMETHODIMP CDataset::get_VehicleMake(BSTR* out) {
    return m_vehicleMake.copy_to(out);
}
STDMETHODIMP CDataset::put_VehicleMake(BSTR value) {
    return storeText(m_vehicleMake, value);
}
STDMETHODIMP CDataset::get_SystemName(BSTR* out) {
    return m_systemName.copy_to(out);
}
STDMETHODIMP CDataset::put_SystemName(BSTR value) {
    return storeText(m_systemName, value);
}

} // namespace fennick
