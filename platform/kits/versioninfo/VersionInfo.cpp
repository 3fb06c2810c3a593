#include "VersionInfo.h"

namespace kvversioninfo {

const CLSID CLSID_VersionInfoStandIn = {
    0x998C252D, 0x59D7, 0x4D7C, {0x8A, 0xFA, 0x27, 0x95, 0x0D, 0x90, 0x6F, 0xAA}};

HRESULT VersionInfo::getText(const kvcom::unique_bstr& field, BSTR* out) noexcept {
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(field.get(), SysStringLen(field.get()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT VersionInfo::putText(kvcom::unique_bstr& field, BSTR value) noexcept {
    BSTR copy = SysAllocStringLen(value, SysStringLen(value));
    if (!copy)
        return E_OUTOFMEMORY;
    field.attach(copy);
    return S_OK;
}

// The first difference that matters for an install, in the order a shop's
// user would ask: maker, product, device, version, then the release.
STDMETHODIMP VersionInfo::Compare(IVersionInfo* other, RCFCompareTypes* result) {
    if (!result)
        return E_POINTER;
    *result = RcfCompareUnknownError;
    if (!other)
        return E_INVALIDARG;
    DnvOEMCodes oem = DNV_OEM_INVALID;
    short product = 0, version = 0, release = 0;
    DnvDeviceTypes device = DNV_DEVICE_INVALID;
    long config = 0;
    HRESULT hr = other->get_OEMCode(&oem);
    if (SUCCEEDED(hr))
        hr = other->get_ProductCode(&product);
    if (SUCCEEDED(hr))
        hr = other->get_TargetDevice(&device);
    if (SUCCEEDED(hr))
        hr = other->get_ProductVersion(&version);
    if (SUCCEEDED(hr))
        hr = other->get_ReleaseNumber(&release);
    if (SUCCEEDED(hr))
        hr = other->get_OEMConfiguration(&config);
    if (FAILED(hr))
        return hr;
    if (oem != m_oem)
        *result = RcfCompareOemMismatch;
    else if (product != m_product)
        *result = RcfCompareProductMismatch;
    else if (device != m_device)
        *result = RcfCompareDeviceMismatch;
    else if (version != m_version)
        *result = RcfCompareVersionMismatch;
    else if (release > m_release)
        *result = RcfCompareLaterRelease;
    else if (release < m_release)
        *result = RcfCompareEarlierRelease;
    else if (config != m_config)
        *result = RcfCompareConfigMismatch;
    else
        *result = RcfCompareOk;
    return S_OK;
}

} // namespace kvversioninfo
