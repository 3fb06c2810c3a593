// A trouble code with its texts and its status entries, and one status
// entry. Plain property holders.
#pragma once

#include "DnvPax1Comm.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

namespace pax1 {

class CDnvPax1DTC : public kvcom::ComObject<CDnvPax1DTC, kvcom::Dual<IDnvPax1DTC>,
                                            kvcom::SupportErrorInfo<IDnvPax1DTC>> {
public:
    ~CDnvPax1DTC();

    STDMETHODIMP get_SystemCode(BSTR* out) override;
    STDMETHODIMP put_SystemCode(BSTR value) override;
    STDMETHODIMP get_TCDescriptor(BSTR* out) override;
    STDMETHODIMP put_TCDescriptor(BSTR value) override;
    STDMETHODIMP get_CodeNumber(BSTR* out) override;
    STDMETHODIMP put_CodeNumber(BSTR value) override;
    STDMETHODIMP get_Group(BSTR* out) override;
    STDMETHODIMP put_Group(BSTR value) override;
    // The status collection follows the COM rules both ways: put keeps a
    // reference of its own, get hands out one for the caller.
    STDMETHODIMP get_Status(IDnvPax1DTCStatusCollection** out) override;
    STDMETHODIMP put_Status(IDnvPax1DTCStatusCollection* value) override;
    STDMETHODIMP get_Symptom(BSTR* out) override;
    STDMETHODIMP put_Symptom(BSTR value) override;

private:
    kvcom::unique_bstr m_systemCode, m_descriptor, m_codeNumber, m_group, m_symptom;
    kvcom::com_ptr<IDnvPax1DTCStatusCollection> m_status;
};

class CDnvPax1DTCStatus : public kvcom::ComObject<CDnvPax1DTCStatus, kvcom::Dual<IDnvPax1DTCStatus>,
                                                  kvcom::SupportErrorInfo<IDnvPax1DTCStatus>> {
public:
    STDMETHODIMP get_Status(BSTR* out) override;
    STDMETHODIMP put_Status(BSTR value) override;
    STDMETHODIMP get_Type(BSTR* out) override;
    STDMETHODIMP put_Type(BSTR value) override;

private:
    kvcom::unique_bstr m_status, m_type;
};

} // namespace pax1
