// ISupportErrorInfo answering S_OK for the listed interfaces and S_FALSE for
// any other:  kvcom::SupportErrorInfo<IThing, IUnknown>
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvcom {

template <class... Interfaces> class SupportErrorInfo : public ISupportErrorInfo {
public:
    using Interface = ISupportErrorInfo;

    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override {
        return (IsEqualIID(iid, __uuidof(Interfaces)) || ...) ? S_OK : S_FALSE;
    }
};

} // namespace kvcom
