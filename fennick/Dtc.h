// One trouble code of a dataset: plain properties, no stale check.
#pragma once

#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

// Implements IDTC2, which derives from IDTC, so one set of methods serves both interfaces.
// Datasets collect these objects as IDTC2, while the error support names the base interface IDTC.
class CDTC : public kvcom::ComObject<CDTC, kvcom::DerivedDual<IDTC2, IDTC>,
                                     kvcom::SupportErrorInfo<IDTC>> {
public:
    STDMETHODIMP get_Code(BSTR* out) override;
    STDMETHODIMP put_Code(BSTR value) override;
    STDMETHODIMP get_Description(BSTR* out) override;
    STDMETHODIMP put_Description(BSTR value) override;
    STDMETHODIMP get_FreezeFrameFlag(long* out) override;
    STDMETHODIMP put_FreezeFrameFlag(long value) override;
    STDMETHODIMP get_FailureType(long* out) override;
    STDMETHODIMP put_FailureType(int value) override;
    STDMETHODIMP get_Status(unsigned char* out) override;
    STDMETHODIMP put_Status(unsigned char value) override;
    STDMETHODIMP get_Symptom(BSTR* out) override;
    STDMETHODIMP put_Symptom(BSTR value) override;

private:
    // Null until set.
    kvcom::unique_bstr m_code, m_description, m_symptom;
    // The numbers start at zero, so a code that was never filled cannot be told by them from one
    // whose values are really zero.
    long m_freezeFrame = 0;
    long m_failureType = 0;
    unsigned char m_status = 0;
};

} // namespace fennick
