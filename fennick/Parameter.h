// One parameter of a dataset: its values (one per sample, or the current
// one), units, display range and format. Once marked dirty it is stale: the
// guarded getters fail, setters and plain getters answer.
#pragma once

#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

class CParameter : public kvcom::ComObject<CParameter, kvcom::DerivedDual<IParameter2, IParameter>,
                                           kvcom::SupportErrorInfo<IParameter>> {
public:
    STDMETHODIMP get_Label(BSTR* out) override;
    STDMETHODIMP put_Label(BSTR value) override;
    STDMETHODIMP get_DatasetId(short* out) override;
    STDMETHODIMP put_DatasetId(short value) override;
    STDMETHODIMP get_ParameterId(short* out) override;
    STDMETHODIMP put_ParameterId(short value) override;
    STDMETHODIMP get_Values(VARIANT* out) override;
    STDMETHODIMP put_Values(VARIANT value) override;
    STDMETHODIMP get_BoolTrueUnit(BSTR* out) override;
    STDMETHODIMP put_BoolTrueUnit(BSTR value) override;
    STDMETHODIMP get_BoolFalseUnit(BSTR* out) override;
    STDMETHODIMP put_BoolFalseUnit(BSTR value) override;
    STDMETHODIMP get_Units(VARIANT* out) override;
    STDMETHODIMP put_Units(VARIANT value) override;
    STDMETHODIMP get_ParameterType(long* out) override;
    STDMETHODIMP put_ParameterType(long value) override;
    STDMETHODIMP SetValue(VARIANT v, long sampleIndex) override;
    STDMETHODIMP get_DirtyFlag(long* out) override;
    STDMETHODIMP put_DirtyFlag(long value) override;
    STDMETHODIMP SetNumericValue(VARIANT value, long index, BSTR units) override;
    STDMETHODIMP get_MinDisplayValue(float* out) override;
    STDMETHODIMP put_MinDisplayValue(float value) override;
    STDMETHODIMP get_MaxDisplayValue(float* out) override;
    STDMETHODIMP put_MaxDisplayValue(float value) override;
    STDMETHODIMP get_DecimalDigits(short* out) override;
    STDMETHODIMP put_DecimalDigits(short value) override;
    STDMETHODIMP get_NumericValueValidity(long* out) override;
    STDMETHODIMP put_NumericValueValidity(long value) override;
    STDMETHODIMP get_ParameterFormat(long* out) override;
    STDMETHODIMP put_ParameterFormat(int value) override;
    STDMETHODIMP get_MinDisplayValue2(double* out) override;
    STDMETHODIMP put_MinDisplayValue2(double value) override;
    STDMETHODIMP get_MaxDisplayValue2(double* out) override;
    STDMETHODIMP put_MaxDisplayValue2(double value) override;

private:
    HRESULT checkCurrent() const noexcept;

    kvcom::unique_bstr m_label;
    short m_datasetId = -1;
    short m_parameterId = -1;
    long m_valueType = 0;
    // Per-sample values; when held it answers Values with its own element type.
    kvcom::unique_safearray m_values;
    double m_number = 0;
    kvcom::unique_bstr m_text;
    bool m_flag = false;
    kvcom::unique_safearray m_units;
    kvcom::unique_bstr m_unit;
    kvcom::unique_bstr m_trueText, m_falseText;
    long m_dirty = 0;
    short m_decimalDigits = 0;
    long m_validity = 0;
    long m_format = 0;
    double m_minDisplay = 0, m_maxDisplay = 0;
};

} // namespace fennick
