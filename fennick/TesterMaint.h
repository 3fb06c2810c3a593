// Tester maintenance: a tester's identity and memory card, reboot, the text
// monitor, erasing the flash card, the software checksum, the list of the
// software images the tester holds and the upload of new images.
#pragma once

#include "FennickProtocol.h"
#include "msg/MaintMessages.h"

#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/InterfaceCollection.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

class CTesterMaint
    : public kvcom::ComObject<CTesterMaint, kvcom::Dual<ITesterMaint>, CFennickProtocol,
                              kvcom::CInterfaceCollection<IVersionCollection, IVersionInfo>,
                              kvcom::ConnectionPointContainer<DIID_ITesterMaintEvents>,
                              kvcom::SupportErrorInfo<IVersionCollection, ITesterMaint>> {
public:
    using MainDispatch = ITesterMaint;

    CTesterMaint() noexcept;
    HRESULT FinalConstruct() noexcept;
    void FinalRelease() noexcept;

    // ITesterMaint
    STDMETHODIMP get_ProtocolID(short* out) override;
    STDMETHODIMP put_ProtocolID(short) override { return E_NOTIMPL; }
    STDMETHODIMP get_DeviceMemory(long* out) override;
    STDMETHODIMP put_DeviceMemory(long) override { return E_NOTIMPL; }
    STDMETHODIMP get_DeviceType(DnvDeviceTypes* out) override;
    STDMETHODIMP put_DeviceType(DnvDeviceTypes) override { return E_NOTIMPL; }
    STDMETHODIMP get_DeviceModel(BSTR* out) override;
    STDMETHODIMP put_DeviceModel(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_CardType(long* out) override;
    STDMETHODIMP get_CardSize(long* out) override;
    STDMETHODIMP get_CardManufacturer(BSTR* out) override;
    STDMETHODIMP Reboot(long sleepSecs) override;
    STDMETHODIMP SetMonitorMode() override;
    STDMETHODIMP Upload(BSTR path, long imageIndex) override;
    STDMETHODIMP RefreshProperties() override;
    STDMETHODIMP EraseCard() override;
    STDMETHODIMP CancelUpload() override;
    STDMETHODIMP get_LanguageID(DnvLanguageCodes* out) override;
    STDMETHODIMP get_OSDate(long* out) override;
    STDMETHODIMP get_OSDescription(BSTR* out) override;
    STDMETHODIMP get_OSVersionDescription(BSTR* out) override;
    STDMETHODIMP get_HardwareID(short* out) override;
    STDMETHODIMP get_IODate(long* out) override;
    STDMETHODIMP get_Checksum(long* out) override;
    STDMETHODIMP get_Destination(BSTR* out) override;
    STDMETHODIMP put_Destination(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_SerialNumber(long* out) override;
    STDMETHODIMP put_SerialNumber(long value) override;
    STDMETHODIMP get_DealerNumber(BSTR* out) override;
    STDMETHODIMP put_DealerNumber(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_CurrentImageIndex(short* out) override;
    STDMETHODIMP put_CurrentImageIndex(short value) override;

    // IVersionCollection (the rest is the collection's own)
    STDMETHODIMP Refresh() override;

protected:
    IUnknown* protocolIdentity() noexcept override { return identity(); }
    HRESULT HandleAppMessage(VARIANT message) override;
    HRESULT linkError(long error) override;

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM) noexcept;

    HRESULT failHere(HRESULT hr, UINT stringId) const noexcept;
    HRESULT failHere(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT failList(HRESULT hr, UINT stringId) const noexcept;
    HRESULT failList(HRESULT hr, const wchar_t* text) const noexcept;
    HRESULT ensureProtocol();
    HRESULT uploadGuard() const noexcept;
    // Device type known (identified when not), and the protocol mask it allows.
    HRESULT knowDevice();
    HRESULT monitorText(const char* command, long timeoutMs, std::string& reply);
    HRESULT refreshFromMonitor();
    HRESULT refreshFromDnvMode();
    HRESULT refreshListFromMonitor();
    HRESULT refreshListFromDnvMode();
    HRESULT addVersion(const CLSID& clsid, const msg::VersionEntry& e);
    // One image of a run, read whole and checked before anything is flashed.
    struct UploadImage {
        long address = 0;
        std::vector<std::uint8_t> bytes;
    };
    void runUpload(BSTR path, long imageIndex) noexcept;
    HRESULT planUpload(IReleaseConfig* config, BSTR path, long imageIndex,
                       std::vector<UploadImage>& plan);
    HRESULT flashImages(IReleaseConfig* config, const std::vector<UploadImage>& plan);
    void endUpload(HRESULT error) noexcept;
    void fireProgress(long sent, long total) noexcept;
    void fireError(HRESULT hr) noexcept;

    HWND m_window = nullptr;
    bool m_uploadInProgress = false;
    bool m_cancelRequested = false;
    kvcom::unique_bstr m_cardManufacturer, m_osDescription, m_osVersion, m_destination,
        m_dealerNumber;
    long m_cardSize = 0;
    long m_deviceMemory = 0;
    long m_osDate = 0;
    long m_ioDate = 0;
    DnvLanguageCodes m_language = DNV_LANGUAGE_INVALID;
    short m_protocolId = -1;
    short m_hardwareId = 0;
    long m_serialNumber = 0;
    short m_currentImage = 0;
};

} // namespace fennick
