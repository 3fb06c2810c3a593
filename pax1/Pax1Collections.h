// The three collections of the server over the one collection template; the
// parameter collection also keeps the trigger sample of the last snapshot.
#pragma once

#include "DnvPax1Comm.h"

#include "kvcom/ComObject.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SupportErrorInfo.h"

namespace pax1 {

class CDnvPax1ParameterCollection
    : public kvcom::ComObject<
          CDnvPax1ParameterCollection,
          kvcom::CInterfaceCollection<IDnvPax1ParameterCollection, IDnvPax1Parameter>,
          kvcom::SupportErrorInfo<IDnvPax1ParameterCollection>> {
public:
    STDMETHODIMP get_TriggerSample(long* out) override {
        if (!out)
            return E_POINTER;
        *out = m_triggerSample;
        return S_OK;
    }
    STDMETHODIMP put_TriggerSample(long value) override {
        m_triggerSample = value;
        return S_OK;
    }

private:
    long m_triggerSample = 0;
};

class CDnvPax1DTCCollection
    : public kvcom::ComObject<CDnvPax1DTCCollection,
                              kvcom::CInterfaceCollection<IDnvPax1DTCCollection, IDnvPax1DTC>,
                              kvcom::SupportErrorInfo<IDnvPax1DTCCollection>> {};

class CDnvPax1DTCStatusCollection
    : public kvcom::ComObject<
          CDnvPax1DTCStatusCollection,
          kvcom::CInterfaceCollection<IDnvPax1DTCStatusCollection, IDnvPax1DTCStatus>,
          kvcom::SupportErrorInfo<IDnvPax1DTCStatusCollection>> {};

} // namespace pax1
