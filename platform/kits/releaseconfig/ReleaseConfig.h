// Our stand-in for the outside release configuration class: it opens one of
// our release configuration files (ReleaseFile.h), checks every image's
// check value, lists the images as IVersionInfo items and hands out their
// bytes.
#pragma once

#include "DnvFennick.h"
#include "ReleaseFile.h"

#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"
#include "kvcom/InterfaceCollection.h"

namespace kvrelease {

extern const CLSID CLSID_ReleaseConfigStandIn;

class ReleaseConfig
    : public kvcom::ComObject<ReleaseConfig, kvcom::Dual<IReleaseConfig>,
                              kvcom::CInterfaceCollection<IVersionCollection, IVersionInfo>> {
public:
    using MainDispatch = IReleaseConfig;

    STDMETHODIMP Open(BSTR path, long flags) override;
    STDMETHODIMP Read(long image, long offset, long count, VARIANT* bytes) override;
    // The file was read whole at open: nothing is left to release.
    STDMETHODIMP Finish() override { return S_OK; }
    // The list comes from the file only.
    STDMETHODIMP Refresh() override { return E_NOTIMPL; }

private:
    std::vector<Image> m_images;
};

} // namespace kvrelease
