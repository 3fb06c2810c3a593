/*
 * Stores and returns the fields of one trouble code. CFennick::refreshOneDataset fills a new
 * object through the setters and adds it to a dataset; getters then read the fields directly, so a
 * code stays readable after its dataset has gone stale.
 */
#include "Dtc.h"

#include "PropertyHelpers.h"

namespace fennick {

STDMETHODIMP CDTC::get_Code(BSTR* out) {
    return m_code.copy_to(out);
}
STDMETHODIMP CDTC::put_Code(BSTR value) {
    return storeText(m_code, value);
}
STDMETHODIMP CDTC::get_Description(BSTR* out) {
    return m_description.copy_to(out);
}
STDMETHODIMP CDTC::put_Description(BSTR value) {
    return storeText(m_description, value);
}
STDMETHODIMP CDTC::get_FreezeFrameFlag(long* out) {
    return readValue(m_freezeFrame, out);
}
STDMETHODIMP CDTC::put_FreezeFrameFlag(long value) {
    m_freezeFrame = value;
    return S_OK;
}
STDMETHODIMP CDTC::get_FailureType(long* out) {
    return readValue(m_failureType, out);
}
// The setter takes an int and the getter returns a long; the field is a long to suit the getter.
STDMETHODIMP CDTC::put_FailureType(int value) {
    m_failureType = value;
    return S_OK;
}
STDMETHODIMP CDTC::get_Status(unsigned char* out) {
    return readValue(m_status, out);
}
STDMETHODIMP CDTC::put_Status(unsigned char value) {
    m_status = value;
    return S_OK;
}
STDMETHODIMP CDTC::get_Symptom(BSTR* out) {
    return m_symptom.copy_to(out);
}
STDMETHODIMP CDTC::put_Symptom(BSTR value) {
    return storeText(m_symptom, value);
}

} // namespace fennick
