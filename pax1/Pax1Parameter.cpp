#include "Pax1Parameter.h"

#include "Pax1Properties.h"

namespace pax1 {

STDMETHODIMP CDnvPax1Parameter::get_BSTRValue(BSTR* out) {
    return textOut(m_text, out);
}
STDMETHODIMP CDnvPax1Parameter::put_BSTRValue(BSTR value) {
    return kvcom::storeText(m_text, value);
}
STDMETHODIMP CDnvPax1Parameter::get_Units(BSTR* out) {
    return textOut(m_units, out);
}
STDMETHODIMP CDnvPax1Parameter::put_Units(BSTR value) {
    return kvcom::storeText(m_units, value);
}
STDMETHODIMP CDnvPax1Parameter::get_Name(BSTR* out) {
    return textOut(m_name, out);
}
STDMETHODIMP CDnvPax1Parameter::put_Name(BSTR value) {
    return kvcom::storeText(m_name, value);
}
STDMETHODIMP CDnvPax1Parameter::get_HasUnits(VARIANT_BOOL* out) {
    return kvcom::readValue(m_hasUnits, out);
}
STDMETHODIMP CDnvPax1Parameter::put_HasUnits(VARIANT_BOOL value) {
    m_hasUnits = value ? 1 : 0; // stored as 0 or 1
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_ScaleMinimum(float* out) {
    return kvcom::readValue(m_scaleMinimum, out);
}
STDMETHODIMP CDnvPax1Parameter::put_ScaleMinimum(float value) {
    m_scaleMinimum = value;
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_ScaleRange(float* out) {
    return kvcom::readValue(m_scaleRange, out);
}
STDMETHODIMP CDnvPax1Parameter::put_ScaleRange(float value) {
    m_scaleRange = value;
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_Type(short* out) {
    return kvcom::readValue(m_type, out);
}
STDMETHODIMP CDnvPax1Parameter::put_Type(short value) {
    m_type = value;
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_BOOLValue(VARIANT_BOOL* out) {
    return kvcom::readValue(m_bool, out);
}
STDMETHODIMP CDnvPax1Parameter::put_BOOLValue(VARIANT_BOOL value) {
    m_bool = value ? 1 : 0; // stored as 0 or 1
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_NUMERICValue(float* out) {
    return kvcom::readValue(m_number, out);
}
STDMETHODIMP CDnvPax1Parameter::put_NUMERICValue(float value) {
    m_number = value;
    return S_OK;
}
STDMETHODIMP CDnvPax1Parameter::get_BOOLTrueString(BSTR* out) {
    return textOut(m_trueText, out);
}
STDMETHODIMP CDnvPax1Parameter::put_BOOLTrueString(BSTR value) {
    return kvcom::storeText(m_trueText, value);
}
STDMETHODIMP CDnvPax1Parameter::get_BOOLFalseString(BSTR* out) {
    return textOut(m_falseText, out);
}
STDMETHODIMP CDnvPax1Parameter::put_BOOLFalseString(BSTR value) {
    return kvcom::storeText(m_falseText, value);
}
STDMETHODIMP CDnvPax1Parameter::get_DecimalDigits(short* out) {
    return kvcom::readValue(m_digits, out);
}
STDMETHODIMP CDnvPax1Parameter::put_DecimalDigits(short value) {
    m_digits = value;
    return S_OK;
}

} // namespace pax1
