#include "Pax1Dtc.h"

#include "Pax1Properties.h"

namespace pax1 {

CDnvPax1DTC::~CDnvPax1DTC() {
    // The entries go with the code, even where a client still holds the collection.
    if (m_status)
        m_status->RemoveAll();
}

STDMETHODIMP CDnvPax1DTC::get_SystemCode(BSTR* out) {
    return textOut(m_systemCode, out);
}
STDMETHODIMP CDnvPax1DTC::put_SystemCode(BSTR value) {
    return kvcom::storeText(m_systemCode, value);
}
STDMETHODIMP CDnvPax1DTC::get_TCDescriptor(BSTR* out) {
    return textOut(m_descriptor, out);
}
STDMETHODIMP CDnvPax1DTC::put_TCDescriptor(BSTR value) {
    return kvcom::storeText(m_descriptor, value);
}
STDMETHODIMP CDnvPax1DTC::get_CodeNumber(BSTR* out) {
    return textOut(m_codeNumber, out);
}
STDMETHODIMP CDnvPax1DTC::put_CodeNumber(BSTR value) {
    return kvcom::storeText(m_codeNumber, value);
}
STDMETHODIMP CDnvPax1DTC::get_Group(BSTR* out) {
    return textOut(m_group, out);
}
STDMETHODIMP CDnvPax1DTC::put_Group(BSTR value) {
    return kvcom::storeText(m_group, value);
}
STDMETHODIMP CDnvPax1DTC::get_Status(IDnvPax1DTCStatusCollection** out) {
    if (!out)
        return E_POINTER;
    *out = m_status.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}
STDMETHODIMP CDnvPax1DTC::put_Status(IDnvPax1DTCStatusCollection* value) {
    if (value)
        value->AddRef();
    m_status.attach(value); // the earlier collection is released
    return S_OK;
}
STDMETHODIMP CDnvPax1DTC::get_Symptom(BSTR* out) {
    return textOut(m_symptom, out);
}
STDMETHODIMP CDnvPax1DTC::put_Symptom(BSTR value) {
    return kvcom::storeText(m_symptom, value);
}

STDMETHODIMP CDnvPax1DTCStatus::get_Status(BSTR* out) {
    return textOut(m_status, out);
}
STDMETHODIMP CDnvPax1DTCStatus::put_Status(BSTR value) {
    return kvcom::storeText(m_status, value);
}
STDMETHODIMP CDnvPax1DTCStatus::get_Type(BSTR* out) {
    return textOut(m_type, out);
}
STDMETHODIMP CDnvPax1DTCStatus::put_Type(BSTR value) {
    return kvcom::storeText(m_type, value);
}

} // namespace pax1
