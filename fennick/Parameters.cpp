#include "Parameters.h"

#include "PropertyHelpers.h"

namespace fennick {

template <class C, class I> STDMETHODIMP SampledCollection<C, I>::get_SampleTimes(VARIANT* out) {
    return arrayToVariant(m_sampleTimes, out);
}

template <class C, class I> STDMETHODIMP SampledCollection<C, I>::put_SampleTimes(VARIANT value) {
    // Read back as VT_ARRAY | VT_I4: only such an array goes in.
    SAFEARRAY* times = arrayOf(value, VT_I4);
    if (!times) {
        if (value.vt != VT_EMPTY)
            return E_INVALIDARG;
        m_sampleTimes.reset();
        return S_OK;
    }
    return copyArray(times, m_sampleTimes);
}

template class SampledCollection<IParameters, IParameter>;
template class SampledCollection<IParametersExtended, IParameter2>;

} // namespace fennick
