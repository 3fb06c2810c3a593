// One parameter of a frame: its definition's texts and ranges and the value
// of the last frame decoded. A plain property holder.
#pragma once

#include "DnvPax1Comm.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

namespace pax1 {

class CDnvPax1Parameter : public kvcom::ComObject<CDnvPax1Parameter, kvcom::Dual<IDnvPax1Parameter>,
                                                  kvcom::SupportErrorInfo<IDnvPax1Parameter>> {
public:
    STDMETHODIMP get_BSTRValue(BSTR* out) override;
    STDMETHODIMP put_BSTRValue(BSTR value) override;
    STDMETHODIMP get_Units(BSTR* out) override;
    STDMETHODIMP put_Units(BSTR value) override;
    STDMETHODIMP get_Name(BSTR* out) override;
    STDMETHODIMP put_Name(BSTR value) override;
    STDMETHODIMP get_HasUnits(VARIANT_BOOL* out) override;
    STDMETHODIMP put_HasUnits(VARIANT_BOOL value) override;
    STDMETHODIMP get_ScaleMinimum(float* out) override;
    STDMETHODIMP put_ScaleMinimum(float value) override;
    STDMETHODIMP get_ScaleRange(float* out) override;
    STDMETHODIMP put_ScaleRange(float value) override;
    STDMETHODIMP get_Type(short* out) override;
    STDMETHODIMP put_Type(short value) override;
    STDMETHODIMP get_BOOLValue(VARIANT_BOOL* out) override;
    STDMETHODIMP put_BOOLValue(VARIANT_BOOL value) override;
    STDMETHODIMP get_NUMERICValue(float* out) override;
    STDMETHODIMP put_NUMERICValue(float value) override;
    STDMETHODIMP get_BOOLTrueString(BSTR* out) override;
    STDMETHODIMP put_BOOLTrueString(BSTR value) override;
    STDMETHODIMP get_BOOLFalseString(BSTR* out) override;
    STDMETHODIMP put_BOOLFalseString(BSTR value) override;
    STDMETHODIMP get_DecimalDigits(short* out) override;
    STDMETHODIMP put_DecimalDigits(short value) override;

private:
    kvcom::unique_bstr m_text, m_units, m_name, m_trueText, m_falseText;
    VARIANT_BOOL m_hasUnits = 0, m_bool = 0;
    float m_scaleMinimum = 0, m_scaleRange = 0, m_number = 0;
    short m_type = 0, m_digits = 0;
};

} // namespace pax1
