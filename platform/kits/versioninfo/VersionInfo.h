// Our stand-in for the outside software-version class "VersionInfo.VersionInfo":
// one software image's description as IVersionInfo declares it (the tester
// server's type library), every property stored as it is set.
#pragma once

#include "DnvFennick.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"

namespace kvversioninfo {

extern const CLSID CLSID_VersionInfoStandIn;

class VersionInfo : public kvcom::ComObject<VersionInfo, kvcom::Dual<IVersionInfo>> {
public:
    using MainDispatch = IVersionInfo;

    STDMETHODIMP get_TargetDevice(DnvDeviceTypes* v) override { return get(m_device, v); }
    STDMETHODIMP put_TargetDevice(DnvDeviceTypes v) override { return put(m_device, v); }
    STDMETHODIMP get_OEMCode(DnvOEMCodes* v) override { return get(m_oem, v); }
    STDMETHODIMP put_OEMCode(DnvOEMCodes v) override { return put(m_oem, v); }
    STDMETHODIMP get_ProductCode(short* v) override { return get(m_product, v); }
    STDMETHODIMP put_ProductCode(short v) override { return put(m_product, v); }
    STDMETHODIMP get_ProductVersion(short* v) override { return get(m_version, v); }
    STDMETHODIMP put_ProductVersion(short v) override { return put(m_version, v); }
    STDMETHODIMP get_ReleaseNumber(short* v) override { return get(m_release, v); }
    STDMETHODIMP put_ReleaseNumber(short v) override { return put(m_release, v); }
    STDMETHODIMP get_Timestamp(long* v) override { return get(m_timestamp, v); }
    STDMETHODIMP put_Timestamp(long v) override { return put(m_timestamp, v); }
    STDMETHODIMP get_LanguageCode(DnvLanguageCodes* v) override { return get(m_language, v); }
    STDMETHODIMP put_LanguageCode(DnvLanguageCodes v) override { return put(m_language, v); }
    STDMETHODIMP get_ProductDescription(BSTR* v) override { return getText(m_productText, v); }
    STDMETHODIMP put_ProductDescription(BSTR v) override { return putText(m_productText, v); }
    STDMETHODIMP get_VersionDescription(BSTR* v) override { return getText(m_versionText, v); }
    STDMETHODIMP put_VersionDescription(BSTR v) override { return putText(m_versionText, v); }
    STDMETHODIMP get_ImageSizeBytes(long* v) override { return get(m_size, v); }
    STDMETHODIMP put_ImageSizeBytes(long v) override { return put(m_size, v); }
    STDMETHODIMP get_LoadAddress(long* v) override { return get(m_address, v); }
    STDMETHODIMP put_LoadAddress(long v) override { return put(m_address, v); }
    STDMETHODIMP get_ReleaseType(DnvReleaseTypes* v) override { return get(m_releaseType, v); }
    STDMETHODIMP put_ReleaseType(DnvReleaseTypes v) override { return put(m_releaseType, v); }
    STDMETHODIMP get_EngineerMode(long* v) override { return get(m_engineer, v); }
    STDMETHODIMP put_EngineerMode(long v) override { return put(m_engineer, v); }
    STDMETHODIMP get_OEMConfiguration(long* v) override { return get(m_config, v); }
    STDMETHODIMP put_OEMConfiguration(long v) override { return put(m_config, v); }
    STDMETHODIMP get_HelpID(long* v) override { return get(m_help, v); }
    STDMETHODIMP put_HelpID(long v) override { return put(m_help, v); }
    STDMETHODIMP get_ValidState(long* v) override { return get(m_valid, v); }
    STDMETHODIMP put_ValidState(long v) override { return put(m_valid, v); }
    STDMETHODIMP Compare(IVersionInfo* other, RCFCompareTypes* result) override;

private:
    template <class T> static HRESULT get(const T& field, T* out) noexcept {
        if (!out)
            return E_POINTER;
        *out = field;
        return S_OK;
    }
    template <class T> static HRESULT put(T& field, T value) noexcept {
        field = value;
        return S_OK;
    }
    static HRESULT getText(const kvcom::unique_bstr& field, BSTR* out) noexcept;
    static HRESULT putText(kvcom::unique_bstr& field, BSTR value) noexcept;

    DnvDeviceTypes m_device = DNV_DEVICE_INVALID;
    DnvOEMCodes m_oem = DNV_OEM_INVALID;
    short m_product = 0, m_version = 0, m_release = 0;
    long m_timestamp = 0;
    DnvLanguageCodes m_language = DNV_LANGUAGE_INVALID;
    kvcom::unique_bstr m_productText, m_versionText;
    long m_size = 0, m_address = 0;
    DnvReleaseTypes m_releaseType = DNV_RELEASE_INVALID;
    long m_engineer = 0, m_config = 0, m_help = 0;
    // An item is current until its list says otherwise.
    long m_valid = 1;
};

} // namespace kvversioninfo
