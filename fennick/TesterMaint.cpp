#include "TesterMaint.h"

#include "FennickErrors.h"
#include "PropertyHelpers.h"
#include "StringIds.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Module.h"
#include "kvcom/TextConversion.h"
#include "kvcom/Variant.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace fennick {

namespace {

constexpr UINT kRunUpload = WM_USER + 20;
constexpr UINT kTesterMessage = WM_USER + 21;
constexpr UINT kBrokerChangeProtocol = WM_USER + 1;
constexpr UINT kBrokerExclusive = WM_USER + 4;
constexpr wchar_t kWindowClass[] = L"KvTesterMaint";
constexpr long kPropertiesTimeoutMs = 3000;
constexpr long kPropertiesRetryMs = 2000;
constexpr long kChecksumTimeoutMs = 15000;
constexpr long kEraseTimeoutMs = 80000;
constexpr long kReportTimeoutMs = 3000;
constexpr DWORD kRebootWaitMs = 1000;
constexpr DISPID kOnUploadProgress = 1;
constexpr DISPID kOnError = 2;
// Monitor errors (low 16 bits).
constexpr WORD kMonitorUnknownCommand = 790;
constexpr WORD kMonitorTimeout = 791;
constexpr WORD kMonitorFlash = 794;
constexpr WORD kMonitorFlashErase = 795;
constexpr WORD kMonitorFlashWrite = 796;
const CLSID kClsidReleaseConfig = {
    0x3280ACE8, 0x0FFA, 0x11D2, {0xA8, 0x4B, 0x00, 0xA0, 0xC9, 0x5F, 0xC1, 0x20}};

WORD low16(HRESULT hr) noexcept {
    return static_cast<WORD>(static_cast<unsigned>(hr) & 0xFFFF);
}

HRESULT lastSystemError() noexcept {
    const DWORD e = GetLastError();
    return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

HRESULT copyText(const kvcom::unique_bstr& field, BSTR* out) noexcept {
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(field.get(), SysStringLen(field.get()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Tester texts are single-byte characters of the ANSI code page.
HRESULT setText(kvcom::unique_bstr& field, const std::string& text) noexcept {
    try {
        kvcom::unique_bstr b(kvcom::toWide(text));
        if (!b.get())
            return E_OUTOFMEMORY;
        field = std::move(b);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The tester's local date and time as seconds since 1970.
long timeOf(const msg::DateTime& d) noexcept {
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    t.tm_isdst = -1;
    const std::time_t v = std::mktime(&t);
    return v == static_cast<std::time_t>(-1) ? 0 : static_cast<long>(v);
}

bool registerWindowClass() noexcept {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = kvcom::Module::instance();
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HRESULT textToArray(const char* text, VARIANT* out) {
    const std::string s(text);
    return bytesToVariant(std::vector<std::uint8_t>(s.begin(), s.end()), out);
}

} // namespace

CTesterMaint::CTesterMaint() noexcept {
    initProtocol(CLSID_TesterMaint, L"DnvFennick.TesterMaint.1", DNVProtocol | MonitorModeProtocol);
}

HRESULT CTesterMaint::FinalConstruct() noexcept {
    for (kvcom::unique_bstr* t :
         {&m_cardManufacturer, &m_osDescription, &m_osVersion, &m_destination, &m_dealerNumber}) {
        if (FAILED(setText(*t, "UNKNOWN")))
            return E_OUTOFMEMORY;
    }
    if (!registerWindowClass())
        return lastSystemError();
    // A message-only window: it only carries posted work, and needs no display
    // (a script or service without a desktop still gets the object).
    SetLastError(0); // a failure reports its own cause, not an earlier call's
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               kvcom::Module::instance(), nullptr);
    if (!m_window)
        return lastSystemError();
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProc));
    return S_OK;
}

void CTesterMaint::FinalRelease() noexcept {
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        // Queued work dies with the window: free what its messages carry.
        MSG m;
        while (PeekMessageW(&m, m_window, kRunUpload, kTesterMessage, PM_REMOVE)) {
            if (m.message == kRunUpload)
                SysFreeString(reinterpret_cast<BSTR>(m.wParam));
            else
                CoTaskMemFree(reinterpret_cast<void*>(m.wParam));
        }
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    finalReleaseProtocol();
    RemoveAll();
}

LRESULT CALLBACK CTesterMaint::windowProc(HWND h, UINT message, WPARAM w, LPARAM l) noexcept {
    auto* self = reinterpret_cast<CTesterMaint*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (message == kRunUpload) {
        kvcom::unique_bstr path;
        path.attach(reinterpret_cast<BSTR>(w));
        if (self) {
            kvcom::com_ptr<CTesterMaint> hold(self);
            self->runUpload(path.get(), static_cast<long>(l));
        }
        return 0;
    }
    if (message == kTesterMessage) {
        auto* block = reinterpret_cast<std::uint8_t*>(w);
        if (self && block && ((block[0] << 8) | block[1]) == msg::kHostIdentification) {
            kvcom::com_ptr<CTesterMaint> hold(self);
            self->SendHostIdentification();
        }
        CoTaskMemFree(block);
        return 0;
    }
    return DefWindowProcW(h, message, w, l);
}

// ---- error information ----

HRESULT CTesterMaint::failHere(HRESULT hr, UINT stringId) const noexcept {
    return reportError(hr, stringId, IID_ITesterMaint, m_sourceName);
}
HRESULT CTesterMaint::failHere(HRESULT hr, const wchar_t* text) const noexcept {
    return reportError(hr, text, IID_ITesterMaint, m_sourceName);
}
HRESULT CTesterMaint::failList(HRESULT hr, UINT stringId) const noexcept {
    return reportError(hr, stringId, IID_IVersionCollection, m_sourceName);
}
HRESULT CTesterMaint::failList(HRESULT hr, const wchar_t* text) const noexcept {
    return reportError(hr, text, IID_IVersionCollection, m_sourceName);
}

// ---- checks ----

HRESULT CTesterMaint::ensureProtocol() {
    if (m_protocol != ProtocolUndefined)
        return S_OK;
    const HRESULT hr = AutoDetectProtocol(0);
    if (FAILED(hr))
        return hr;
    const WORD w = low16(hr);
    if (w == SuccessDefaultMode || w == SuccessMonitorMode || w == SuccessDnvProtocol) {
        if ((m_supported & m_protocol) != 0)
            return S_OK;
        return fail(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    }
    return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
}

HRESULT CTesterMaint::uploadGuard() const noexcept {
    return m_uploadInProgress ? failHere(failure(ErrDnvUploadInProgress), IDS_UPLOAD_IN_PROGRESS)
                              : S_OK;
}

HRESULT CTesterMaint::knowDevice() {
    if (m_deviceType == DNV_DEVICE_INVALID) {
        if (!m_monitor && !m_dnvMode)
            return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
        DnvDeviceTypes type = DNV_DEVICE_INVALID;
        const HRESULT hr = IdentifyDevice(&type);
        if (FAILED(hr))
            return hr;
    }
    if (m_deviceType == DNV_DEVICE_FENNICK)
        m_supported = DNVProtocol | MonitorModeProtocol;
    else if (m_deviceType == DNV_DEVICE_GAS_ANALYZER)
        m_supported = MonitorModeProtocol;
    else
        return failHere(failure(ErrDnvDeviceMismatch), IDS_DEVICE_MISMATCH);
    return S_OK;
}

HRESULT CTesterMaint::monitorText(const char* command, long timeoutMs, std::string& reply) {
    kvcom::unique_variant request, answer;
    HRESULT hr = textToArray(command, request.put());
    if (FAILED(hr))
        return hr;
    hr = m_monitor->Write(*request.get(), timeoutMs, '>', answer.put());
    if (FAILED(hr))
        return hr;
    std::vector<std::uint8_t> bytes;
    variantToBytes(*answer.get(), bytes);
    reply.assign(bytes.begin(), bytes.end());
    return S_OK;
}

// ---- getters ----

STDMETHODIMP CTesterMaint::get_ProtocolID(short* out) {
    return readValue(m_protocolId, out);
}

STDMETHODIMP CTesterMaint::get_DeviceMemory(long* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = ensureProtocol();
    return FAILED(hr) ? hr : readValue(m_deviceMemory, out);
}

STDMETHODIMP CTesterMaint::get_DeviceType(DnvDeviceTypes* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = ensureProtocol();
    return FAILED(hr) ? hr : readValue(m_deviceType, out);
}

STDMETHODIMP CTesterMaint::get_DeviceModel(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = ensureProtocol();
    if (FAILED(hr))
        return hr;
    // The tester names no model: an empty text, never an unwritten one.
    *out = SysAllocString(L"");
    return *out ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CTesterMaint::get_CardType(long* out) {
    if (!out)
        return E_POINTER;
    *out = 0;
    return ensureProtocol();
}

STDMETHODIMP CTesterMaint::get_CardSize(long* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = ensureProtocol();
    return FAILED(hr) ? hr : readValue(m_cardSize, out);
}

STDMETHODIMP CTesterMaint::get_CardManufacturer(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = ensureProtocol();
    return FAILED(hr) ? hr : copyText(m_cardManufacturer, out);
}

STDMETHODIMP CTesterMaint::get_LanguageID(DnvLanguageCodes* out) {
    return readValue(m_language, out);
}
STDMETHODIMP CTesterMaint::get_OSDate(long* out) {
    return readValue(m_osDate, out);
}
STDMETHODIMP CTesterMaint::get_OSDescription(BSTR* out) {
    return copyText(m_osDescription, out);
}
STDMETHODIMP CTesterMaint::get_OSVersionDescription(BSTR* out) {
    return copyText(m_osVersion, out);
}
STDMETHODIMP CTesterMaint::get_HardwareID(short* out) {
    return readValue(m_hardwareId, out);
}
STDMETHODIMP CTesterMaint::get_IODate(long* out) {
    return readValue(m_ioDate, out);
}
STDMETHODIMP CTesterMaint::get_Destination(BSTR* out) {
    return copyText(m_destination, out);
}
STDMETHODIMP CTesterMaint::get_SerialNumber(long* out) {
    return readValue(m_serialNumber, out);
}
STDMETHODIMP CTesterMaint::put_SerialNumber(long value) {
    m_serialNumber = value;
    return S_OK;
}
STDMETHODIMP CTesterMaint::get_DealerNumber(BSTR* out) {
    return copyText(m_dealerNumber, out);
}
STDMETHODIMP CTesterMaint::get_CurrentImageIndex(short* out) {
    return readValue(m_currentImage, out);
}
STDMETHODIMP CTesterMaint::put_CurrentImageIndex(short value) {
    m_currentImage = value;
    return S_OK;
}

// ---- operations ----

STDMETHODIMP CTesterMaint::Reboot(long sleepSecs) {
    HRESULT hr = uploadGuard();
    if (SUCCEEDED(hr))
        hr = ensureProtocol();
    if (FAILED(hr))
        return hr;
    if (!m_monitor)
        return S_OK;
    if (const HWND broker = brokerWindow()) {
        const LPARAM l = static_cast<LPARAM>(1 + sleepSecs * 65536L);
        const LRESULT r = SendMessageW(broker, kBrokerChangeProtocol,
                                       reinterpret_cast<WPARAM>(protocolIdentity()), l);
        return r ? failHere(failure(ErrDnvReboot), L"Reboot failed.") : S_OK;
    }
    kvcom::unique_variant command;
    if (FAILED(textToArray("RS\r", command.put())))
        return failHere(E_OUTOFMEMORY, L"OnChangeProtocol. Memory allocation error.");
    // The tester restarts on the command and may never answer it.
    for (int i = 0; i < 2; ++i) {
        kvcom::unique_variant ignored;
        m_monitor->Write(*command.get(), 0, 0, ignored.put());
    }
    Sleep(kRebootWaitMs);
    hr = m_monitor->Close();
    m_monitor.reset();
    m_protocol = ProtocolUndefined;
    return FAILED(hr) ? failHere(failure(ErrDnvReboot), L"Reboot failed.") : S_OK;
}

STDMETHODIMP CTesterMaint::SetMonitorMode() {
    HRESULT hr = uploadGuard();
    if (SUCCEEDED(hr))
        hr = ensureProtocol();
    if (FAILED(hr))
        return hr;
    if (m_monitor)
        return S_OK;
    if (!m_dnvMode)
        return failHere(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    if (const HWND broker = brokerWindow()) {
        const LRESULT r = SendMessageW(broker, kBrokerChangeProtocol,
                                       reinterpret_cast<WPARAM>(protocolIdentity()), 2);
        return static_cast<HRESULT>(r) < 0 ? static_cast<HRESULT>(r) : S_OK;
    }
    m_dnvMode->Close();
    m_dnvMode.reset();
    m_protocol = ProtocolUndefined;
    return OpenMonitorMode(0);
}

STDMETHODIMP CTesterMaint::RefreshProperties() {
    HRESULT hr = uploadGuard();
    if (SUCCEEDED(hr))
        hr = ensureProtocol();
    if (SUCCEEDED(hr))
        hr = knowDevice();
    if (FAILED(hr))
        return hr;
    try {
        if (m_monitor)
            return refreshFromMonitor();
        if (m_dnvMode)
            return refreshFromDnvMode();
        return S_OK;
    } catch (...) {
        return failHere(E_OUTOFMEMORY, IDS_MISSING_PROTOCOL);
    }
}

HRESULT CTesterMaint::refreshFromMonitor() {
    std::string reply;
    const HRESULT hr = monitorText("FI\r", kReportTimeoutMs, reply);
    if (FAILED(hr)) {
        switch (low16(hr)) {
        case kMonitorUnknownCommand:
            return failHere(failure(ErrDnvNotSupported), IDS_UNSUPPORTED_OPERATION);
        case kMonitorTimeout:
            return failHere(failure(ErrDnvTimeout), IDS_OPERATION_TIMED_OUT);
        case kMonitorFlash:
            return failHere(failure(ErrDnvFlash), IDS_FLASH_CARD_ERROR);
        default:
            return failFromPeer(hr, L"RefreshProperties");
        }
    }
    msg::CardReport card;
    if (!msg::parseCardReport(reply, card))
        return S_OK;
    if (card.hasSize)
        m_cardSize = static_cast<long>(card.sizeBytes);
    if (card.hasManufacturer) {
        const HRESULT set =
            setText(m_cardManufacturer, msg::cardManufacturerName(card.manufacturer));
        if (FAILED(set))
            return failHere(set, IDS_MISSING_PROTOCOL);
    }
    return S_OK;
}

HRESULT CTesterMaint::refreshFromDnvMode() {
    std::vector<std::uint8_t> payload;
    HRESULT hr = ExchangeAppMessage(msg::kTesterProperties, 0xFFFF, -1, nullptr, payload,
                                    kPropertiesTimeoutMs);
    if (FAILED(hr))
        hr = ExchangeAppMessage(msg::kTesterProperties, 0xFFFF, -1, nullptr, payload,
                                kPropertiesRetryMs);
    if (FAILED(hr))
        return hr;
    msg::TesterProperties p;
    if (msg::decodeTesterProperties(payload, p) != msg::Decode::Ok)
        return decodeFailure(msg::Decode::Truncated, IID_ITesterMaint, m_sourceName);
    std::vector<std::uint8_t> ownerPayload;
    hr = ExchangeAppMessage(msg::kTesterOwner, 0xFFFF, -1, nullptr, ownerPayload,
                            kPropertiesTimeoutMs);
    if (FAILED(hr))
        return hr;
    msg::TesterOwner o;
    if (msg::decodeTesterOwner(ownerPayload, o) != msg::Decode::Ok)
        return decodeFailure(msg::Decode::Truncated, IID_ITesterMaint, m_sourceName);
    // Both replies read whole: only now does anything change.
    m_protocolId = p.protocolId;
    m_language = static_cast<DnvLanguageCodes>(p.language);
    m_deviceType = static_cast<DnvDeviceTypes>(p.deviceType);
    m_cardSize = static_cast<long>(p.cardSize);
    m_deviceMemory = static_cast<long>(p.memoryBytes);
    m_osDate = timeOf(p.osDate);
    m_hardwareId = static_cast<short>(p.hardwareId);
    m_ioDate = timeOf(p.ioDate);
    m_currentImage = p.currentImage;
    m_serialNumber = static_cast<long>(o.serialNumber);
    const std::pair<kvcom::unique_bstr*, const std::string*> texts[] = {
        {&m_osDescription, &p.osDescription},
        {&m_osVersion, &p.osVersion},
        {&m_destination, &o.destination},
        {&m_dealerNumber, &o.dealerNumber}};
    for (const auto& t : texts)
        if (!t.second->empty() && FAILED(setText(*t.first, *t.second)))
            return E_OUTOFMEMORY;
    return S_OK;
}

STDMETHODIMP CTesterMaint::EraseCard() {
    HRESULT hr = uploadGuard();
    if (FAILED(hr))
        return hr;
    if (!m_monitor)
        return failHere(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    if (m_cardSize == 0) {
        hr = RefreshProperties();
        if (FAILED(hr))
            return hr;
    }
    const unsigned long start = m_deviceType == DNV_DEVICE_GAS_ANALYZER ? 0x10000 : 0x400000;
    char command[48];
    std::snprintf(command, sizeof command, "FE %lX %lX\r", start,
                  static_cast<unsigned long>(m_cardSize));
    std::string reply;
    hr = monitorText(command, kEraseTimeoutMs, reply);
    if (FAILED(hr)) {
        switch (low16(hr)) {
        case kMonitorTimeout:
            return failHere(failure(ErrDnvTimeout), IDS_OPERATION_TIMED_OUT);
        case kMonitorFlash:
        case kMonitorFlashErase:
        case kMonitorFlashWrite:
            return failHere(failure(ErrDnvFlashErase), IDS_ERASE_FAILED);
        default:
            return failFromPeer(hr, L"EraseCard");
        }
    }
    return S_OK;
}

STDMETHODIMP CTesterMaint::get_Checksum(long* out) {
    if (!out)
        return E_POINTER;
    if (m_monitor)
        return failHere(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    if (!m_dnvMode)
        return failHere(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    *out = 0;
    std::vector<std::uint8_t> payload;
    const HRESULT hr = ExchangeAppMessage(msg::kSoftwareChecksum, 0xFFFF, -1, nullptr, payload,
                                          kChecksumTimeoutMs);
    if (FAILED(hr))
        return hr;
    *out = 1;
    return S_OK;
}

// ---- the version list ----

STDMETHODIMP CTesterMaint::Refresh() {
    HRESULT hr = uploadGuard();
    if (SUCCEEDED(hr))
        hr = ensureProtocol();
    if (SUCCEEDED(hr))
        hr = knowDevice();
    if (FAILED(hr))
        return hr;
    // Clients still holding items see from ValidState that they are stale.
    for (const VARIANT& v : items()) {
        kvcom::com_ptr<IVersionInfo> item;
        if (v.vt == VT_DISPATCH && v.pdispVal &&
            SUCCEEDED(v.pdispVal->QueryInterface(IID_IVersionInfo, item.put_void())))
            item->put_ValidState(0);
    }
    RemoveAll();
    try {
        if (m_monitor)
            return refreshListFromMonitor();
        if (m_dnvMode)
            return refreshListFromDnvMode();
    } catch (...) {
        return failList(E_OUTOFMEMORY, IDS_REFRESH_FAILED);
    }
    return failList(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
}

HRESULT CTesterMaint::addVersion(const CLSID& clsid, const msg::VersionEntry& e) {
    kvcom::com_ptr<IVersionInfo> item;
    HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVersionInfo, item.put_void());
    if (FAILED(hr))
        return failList(hr, L"Unable to create CLSID_VersionInfo.");
    kvcom::unique_bstr product, version;
    if (FAILED(setText(product, e.productDescription)) ||
        FAILED(setText(version, e.versionDescription)))
        return failList(E_OUTOFMEMORY, IDS_REFRESH_FAILED);
    const HRESULT steps[] = {
        item->put_TargetDevice(m_deviceType),
        item->put_OEMCode(static_cast<DnvOEMCodes>(e.oem)),
        item->put_ProductCode(static_cast<short>(e.product)),
        item->put_ProductVersion(static_cast<short>(e.version)),
        item->put_ReleaseNumber(static_cast<short>(e.release)),
        item->put_Timestamp(timeOf(e.time)),
        item->put_LanguageCode(static_cast<DnvLanguageCodes>(e.language)),
        item->put_ProductDescription(product.get()),
        item->put_VersionDescription(version.get()),
        item->put_ImageSizeBytes(static_cast<long>(e.imageSize)),
        item->put_LoadAddress(static_cast<long>(e.loadAddress)),
        item->put_ReleaseType(static_cast<DnvReleaseTypes>(e.releaseType)),
        item->put_EngineerMode(static_cast<long>(e.engineerMode)),
        item->put_OEMConfiguration(static_cast<long>(e.configuration)),
        item->put_HelpID(static_cast<long>(e.helpId)),
    };
    for (HRESULT step : steps)
        if (FAILED(step))
            return failList(step, IDS_REFRESH_FAILED);
    hr = Add(item.get());
    return FAILED(hr) ? failList(hr, IDS_REFRESH_FAILED) : S_OK;
}

HRESULT CTesterMaint::refreshListFromMonitor() {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(L"VersionInfo.VersionInfo", &clsid);
    if (FAILED(hr))
        return reportError(hr, L"Refresh: CLSIDFromProgID failed", IID_IVersionInfo, m_sourceName);
    std::string reply;
    hr = monitorText("VI\r", kReportTimeoutMs, reply);
    if (FAILED(hr))
        return low16(hr) == kMonitorTimeout
                   ? failList(failure(ErrDnvTimeout), IDS_OPERATION_TIMED_OUT)
                   : failFromPeer(hr, L"Refresh");
    std::vector<msg::VersionEntry> entries;
    const msg::VersionReportStatus status = msg::parseVersionReport(reply, entries);
    // A report without a count is an empty list; entries read are kept even
    // when a later one fails.
    for (const msg::VersionEntry& e : entries) {
        hr = addVersion(clsid, e);
        if (FAILED(hr))
            return hr;
    }
    if (status == msg::VersionReportStatus::MissingEntry)
        return decodeFailure(msg::Decode::Truncated, IID_IVersionCollection, m_sourceName);
    return S_OK;
}

HRESULT CTesterMaint::refreshListFromDnvMode() {
    std::vector<std::uint8_t> payload;
    HRESULT hr = ExchangeAppMessage(msg::kTesterProperties, 0xFFFF, -1, nullptr, payload,
                                    kPropertiesTimeoutMs);
    if (FAILED(hr))
        return hr;
    msg::TesterProperties p;
    if (msg::decodeTesterProperties(payload, p) != msg::Decode::Ok)
        return decodeFailure(msg::Decode::Truncated, IID_IVersionCollection, m_sourceName);
    m_deviceType = static_cast<DnvDeviceTypes>(p.deviceType);
    if (p.imageCount == 0)
        return S_OK;
    CLSID clsid;
    hr = CLSIDFromProgID(L"VersionInfo.VersionInfo", &clsid);
    if (FAILED(hr))
        return failList(hr, L"CTesterMaint::Refresh. CLSIDFromProgID failed.");
    for (unsigned i = 0; i < p.imageCount; ++i) {
        std::uint16_t status = 0;
        std::vector<std::uint8_t> image;
        hr = ExchangeAppMessage(msg::kSoftwareImage, 0xFFFF, static_cast<std::int32_t>(i), &status,
                                image, kReportTimeoutMs);
        if (status != 0)
            return failList(
                failure(static_cast<ErrDnvTesterMaint>(ErrAppMsgWrongResponse + status)),
                IDS_APP_MESSAGE_ERROR);
        if (FAILED(hr))
            return failList(hr, IDS_REFRESH_FAILED);
        // The decoder reads the reply from its function code.
        image.insert(image.begin(), {0x03, 0xEF, 0x00, 0x00});
        msg::VersionEntry e;
        if (msg::decodeSoftwareImage(image, e) != msg::Decode::Ok)
            return decodeFailure(msg::Decode::Truncated, IID_IVersionCollection, m_sourceName);
        hr = addVersion(clsid, e);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// ---- upload ----

STDMETHODIMP CTesterMaint::CancelUpload() {
    m_cancelRequested = true;
    return S_OK;
}

STDMETHODIMP CTesterMaint::Upload(BSTR path, long imageIndex) {
    if (!m_monitor)
        return failHere(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    HRESULT hr = uploadGuard();
    if (FAILED(hr))
        return hr;
    // Images go into the tester's flash: only an absolute path on a local drive.
    const UINT length = SysStringLen(path);
    const bool local =
        length >= 3 &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    if (!local)
        return failHere(E_INVALIDARG, IDS_UPLOAD_PATH);
    if (const HWND broker = brokerWindow()) {
        if (SendMessageW(broker, kBrokerExclusive, reinterpret_cast<WPARAM>(protocolIdentity()),
                         1) == 0)
            return failHere(failure(ErrDnvExclusiveAccess), IDS_EXCLUSIVE_ACCESS);
    }
    BSTR copy = SysAllocStringLen(path, length);
    if (!copy)
        return failHere(E_OUTOFMEMORY, IDS_UPLOAD_PATH);
    m_uploadInProgress = true;
    if (!PostMessageW(m_window, kRunUpload, reinterpret_cast<WPARAM>(copy), imageIndex)) {
        // The run never starts: nothing stays marked as running.
        SysFreeString(copy);
        endUpload(S_OK);
        return failHere(lastSystemError(), IDS_UPLOAD_PATH);
    }
    return S_OK;
}

namespace {

constexpr long kBlockTimeoutMs = 2000;
constexpr long kBlockBytes = 128;
constexpr long kProgressEvery = 64;
constexpr WORD kMonitorBadArgument = 792;
constexpr WORD kMonitorChecksum = 793;

// The block on the wire: the 128 bytes and the two's complement of their
// 16-bit big-endian word sum, so that all 65 words sum to 0.
std::vector<std::uint8_t> flashBlock(const std::uint8_t* data, bool spoil) {
    std::vector<std::uint8_t> block(data, data + kBlockBytes);
    std::uint16_t sum = 0;
    for (long i = 0; i < kBlockBytes; i += 2)
        sum = static_cast<std::uint16_t>(sum + ((data[i] << 8) | data[i + 1]));
    std::uint16_t check = static_cast<std::uint16_t>(0u - sum);
    if (spoil)
        ++check;
    block.push_back(static_cast<std::uint8_t>(check >> 8));
    block.push_back(static_cast<std::uint8_t>(check));
    return block;
}

HRESULT uploadError(HRESULT hr) noexcept {
    switch (low16(hr)) {
    case kMonitorTimeout:
        return failure(ErrDnvTimeout);
    case kMonitorBadArgument:
        return failure(ErrDnvProtocolUnknown);
    case kMonitorChecksum:
        return failure(ErrDnvProtocolChecksum);
    case kMonitorFlash:
    case kMonitorFlashWrite:
        return failure(ErrDnvFlashWrite);
    default:
        return hr;
    }
}

// A block's prompt: '>' ends a command's blocks, '!' asks for the next.
HRESULT writeBytes(IMonitorMode* monitor, const std::vector<std::uint8_t>& bytes, short prompt) {
    kvcom::unique_variant request, reply;
    HRESULT hr = bytesToVariant(bytes, request.put());
    if (FAILED(hr))
        return hr;
    return monitor->Write(*request.get(), kBlockTimeoutMs, prompt, reply.put());
}

HRESULT writeCommand(IMonitorMode* monitor, unsigned long address, unsigned long count) {
    char command[48];
    std::snprintf(command, sizeof command, "FLB %lX %lX\r", address, count);
    const std::string s(command);
    return writeBytes(monitor, std::vector<std::uint8_t>(s.begin(), s.end()), '!');
}

} // namespace

void CTesterMaint::runUpload(BSTR path, long imageIndex) noexcept {
    try {
        kvcom::com_ptr<IReleaseConfig> config;
        HRESULT hr = CoCreateInstance(kClsidReleaseConfig, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IReleaseConfig, config.put_void());
        if (FAILED(hr)) {
            failHere(hr, L"Unable to create CLSID_ReleaseConfig.");
            endUpload(hr);
            return;
        }
        m_cancelRequested = false;
        // Everything is read and checked before the first flash command, so a
        // bad file or image writes nothing.
        std::vector<UploadImage> plan;
        hr = planUpload(config.get(), path, imageIndex, plan);
        if (FAILED(hr)) {
            config->Finish();
            endUpload(hr);
            return;
        }
        hr = flashImages(config.get(), plan);
        if (FAILED(hr)) {
            config->Finish();
            endUpload(m_cancelRequested ? failure(ErrDnvUploadCancelled) : uploadError(hr));
            return;
        }
        endUpload(S_OK);
    } catch (...) {
        endUpload(E_OUTOFMEMORY);
    }
}

HRESULT CTesterMaint::planUpload(IReleaseConfig* config, BSTR path, long imageIndex,
                                 std::vector<UploadImage>& plan) {
    HRESULT hr = config->Open(path, 0);
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IVersionCollection> images;
    hr = config->QueryInterface(IID_IVersionCollection, images.put_void());
    if (FAILED(hr))
        return hr;
    long count = 0;
    hr = images->get_Count(&count);
    if (FAILED(hr))
        return hr;
    long first = imageIndex, last = imageIndex;
    if (imageIndex == -1) {
        first = 1;
        last = count;
    }
    if (first < 1 || last > count || first > last)
        return failHere(E_INVALIDARG, IDS_UPLOAD_IMAGE);
    DnvDeviceTypes device = DNV_DEVICE_INVALID;
    hr = IdentifyDevice(&device);
    if (FAILED(hr))
        return hr;
    for (long n = first; n <= last; ++n) {
        kvcom::com_ptr<IVersionInfo> item;
        long address = 0, size = 0;
        DnvDeviceTypes target = DNV_DEVICE_INVALID;
        hr = images->get_Item(n, item.put());
        if (SUCCEEDED(hr))
            hr = item->get_LoadAddress(&address);
        if (SUCCEEDED(hr))
            hr = item->get_ImageSizeBytes(&size);
        if (SUCCEEDED(hr))
            hr = item->get_TargetDevice(&target);
        if (FAILED(hr))
            return hr;
        if (target != device)
            return failHere(failure(ErrDnvDeviceMismatch), IDS_DEVICE_MISMATCH);
        // The monitor takes whole 128-byte blocks after a 128-byte head.
        if (size < kBlockBytes || size % kBlockBytes != 0)
            return failHere(E_INVALIDARG, IDS_UPLOAD_IMAGE);
        kvcom::unique_variant bytes;
        hr = config->Read(n, 0, size, bytes.put());
        if (FAILED(hr))
            return hr;
        UploadImage image;
        image.address = address;
        if (!variantToBytes(*bytes.get(), image.bytes) ||
            image.bytes.size() != static_cast<std::size_t>(size))
            return failHere(E_UNEXPECTED, IDS_UPLOAD_IMAGE);
        plan.push_back(std::move(image));
    }
    return S_OK;
}

HRESULT CTesterMaint::flashImages(IReleaseConfig* config, const std::vector<UploadImage>& plan) {
    // The monitor stays this run's even if a client lets go of the protocol.
    const kvcom::com_ptr<IMonitorMode> monitor = m_monitor.copy();
    if (!monitor)
        return failHere(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    long total = 0;
    for (const UploadImage& image : plan)
        total += static_cast<long>(image.bytes.size());
    long sent = 0;
    for (const UploadImage& image : plan) {
        const long size = static_cast<long>(image.bytes.size());
        const unsigned long address = static_cast<unsigned long>(image.address);
        HRESULT hr = writeCommand(monitor.get(), address + kBlockBytes,
                                  static_cast<unsigned long>(size - kBlockBytes));
        if (FAILED(hr))
            return hr;
        const long blocks = (size - kBlockBytes) / kBlockBytes;
        for (long j = 0; j < blocks; ++j) {
            // Calls such as CancelUpload run between blocks.
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
            const auto block =
                flashBlock(image.bytes.data() + kBlockBytes * (j + 1), m_cancelRequested);
            sent += kBlockBytes;
            hr = writeBytes(monitor.get(), block, j == blocks - 1 ? '>' : '!');
            if (FAILED(hr))
                return hr;
            if (j % kProgressEvery == 0 || j == blocks - 1)
                fireProgress(sent, total);
        }
        // The head goes last, so a tester never starts an image written in part.
        hr = writeCommand(monitor.get(), address, kBlockBytes);
        if (SUCCEEDED(hr))
            hr = writeBytes(monitor.get(), flashBlock(image.bytes.data(), false), '>');
        if (FAILED(hr))
            return hr;
        sent += kBlockBytes;
        fireProgress(sent, total);
        config->Finish();
    }
    return S_OK;
}

void CTesterMaint::endUpload(HRESULT error) noexcept {
    m_uploadInProgress = false;
    if (const HWND broker = brokerWindow())
        PostMessageW(broker, kBrokerExclusive, reinterpret_cast<WPARAM>(protocolIdentity()), 2);
    if (FAILED(error))
        fireError(error);
}

// ---- tester messages and link errors ----

HRESULT CTesterMaint::HandleAppMessage(VARIANT message) {
    std::vector<std::uint8_t> bytes;
    if (variantToBytes(message, bytes) && bytes.size() >= 2 &&
        ((bytes[0] << 8) | bytes[1]) == msg::kHostIdentification)
        SendHostIdentification();
    return S_OK;
}

HRESULT CTesterMaint::linkError(long error) {
    HRESULT mapped;
    switch (low16(error)) {
    case 768:
        mapped = failure(ErrDnvLinkMaxFrame);
        break;
    case 772:
        mapped = failure(ErrDnvSerialPort);
        break;
    case 775:
        mapped = failure(ErrDnvProtocolMaxPacket);
        break;
    case 776:
        mapped = failure(ErrDnvProtocolSeq);
        break;
    case 778:
        mapped = failure(ErrDnvTimeout);
        break;
    case 777:
        return S_OK;
    default:
        mapped = failure(ErrDnvProtocolUnknown);
        break;
    }
    fireError(mapped);
    return S_OK;
}

void CTesterMaint::fireProgress(long sent, long total) noexcept {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4;
    args[0].lVal = sent;
    args[1].vt = VT_I4;
    args[1].lVal = total;
    point().fire(kOnUploadProgress, args, 2);
}

void CTesterMaint::fireError(HRESULT hr) noexcept {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = hr;
    point().fire(kOnError, &arg, 1);
}

} // namespace fennick
