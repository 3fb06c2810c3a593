#include "kvcom/ClassFactory.h"

namespace kvcom {

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!m_create)
        return E_UNEXPECTED;
    return m_create(iid, out);
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
    if (lock)
        Module::lock();
    else
        Module::unlock();
    return S_OK;
}

} // namespace kvcom
