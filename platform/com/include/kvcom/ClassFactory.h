// The one class factory: makes objects through a class table's creator.
// No aggregation. The factory itself does not hold the module; LockServer does.
#pragma once

#include "kvcom/ComObject.h"

namespace kvcom {

class ClassFactory : public ComObject<ClassFactory, IClassFactory> {
public:
    static constexpr bool kHoldsModule = false;

    void setCreator(CreatorFn create) noexcept { m_create = create; }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    STDMETHODIMP LockServer(BOOL lock) override;

private:
    CreatorFn m_create = nullptr;
};

} // namespace kvcom
