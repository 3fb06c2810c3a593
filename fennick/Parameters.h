// The two parameter collections: `parameters` over IParameter and
// `ParametersExtended` over IParameter2, each with the samples' times.
#pragma once

#include "DnvFennick.h"

#include "kvcom/ComObject.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SafeArray.h"

namespace fennick {

// The collection with its SampleTimes: a VT_ARRAY of VT_I4, kept as a copy.
template <class Collection, class Item>
class SampledCollection : public kvcom::CInterfaceCollection<Collection, Item> {
public:
    STDMETHODIMP get_SampleTimes(VARIANT* out) override;
    STDMETHODIMP put_SampleTimes(VARIANT value) override;

private:
    kvcom::unique_safearray m_sampleTimes;
};

class CParameters
    : public kvcom::ComObject<CParameters, SampledCollection<IParameters, IParameter>> {};

class CParametersExtended
    : public kvcom::ComObject<CParametersExtended,
                              SampledCollection<IParametersExtended, IParameter2>> {};

} // namespace fennick
