/*
 * Reads datasets, type lists and sampled parameters from a vehicle tester and presents them as COM
 * objects and events. A call sends a request, checks and decodes the reply, and then builds
 * objects from it; datasets become this collection's items, while units and type lists are cached.
 * A hidden window's timers drive live polling and delayed tester messages. Counters of waiting
 * requests keep that timer work from starting a request inside another one. Live polling needs the
 * collection that GetParameters keeps for dataset 0, so that call must come before
 * SetLiveParameterList.
 */
#include "Fennick.h"

#include "Dataset.h"
#include "Dtc.h"
#include "FennickErrors.h"
#include "Parameter.h"
#include "Parameters.h"
#include "PropertyHelpers.h"
#include "StringIds.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/Module.h"
#include "kvcom/SafeArray.h"
#include "kvcom/TextConversion.h"
#include "kvcom/Variant.h"

#include <algorithm>
#include <ctime>

namespace fennick {

namespace {

// Both timers belong to the same window and liveWindowProc tells them apart by id, so the two
// numbers must differ.
constexpr UINT_PTR kLiveTimer = 69;
// Retries the tester messages that came while a request was waiting on this
// thread, until no request waits.
constexpr UINT_PTR kPendingTimer = 70;
constexpr UINT kPendingRetryMs = 10;
constexpr wchar_t kLiveWindowClass[] = L"KvFennickLiveData";
// The time limits are in milliseconds. Each kind of request has its own.
constexpr long kListTimeoutMs = 4000;
constexpr long kSystemTypesTimeoutMs = 5000;
constexpr long kDefinitionTimeoutMs = 2000;
constexpr long kSampleTimeoutMs = 2000;
constexpr long kLiveTimeoutMs = 4000;
constexpr WORD kProtocolTimeout = 779;
constexpr WORD kAppMsgTimeout = 805;

// These numbers are the event ids that client sinks receive, so they must stay equal to those in
// the type library.
enum : DISPID {
    kOnDatasetChange = 1,
    kOnVehicleChange = 2,
    kOnFnkError = 4,
    kOnLiveData = 5,
    kOnDTCChange = 7,
    kOnSnapshotStatus = 8,
};

// Takes the code part out of an HRESULT, for successes and failures alike: 0x8004030B gives
// 0x030B, which is 779.
WORD low16(HRESULT hr) noexcept {
    return static_cast<WORD>(static_cast<unsigned>(hr) & 0xFFFF);
}

// The last system error as an HRESULT; never a success when there is none.
HRESULT lastSystemError() noexcept {
    const DWORD e = GetLastError();
    return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

// Tester texts are single-byte characters of the ANSI code page.
kvcom::unique_bstr toBstr(const std::string& text) {
    return kvcom::unique_bstr(kvcom::toWide(text));
}

// The setter comes as a member pointer so that one helper serves the text properties. A null BSTR
// is a valid empty text in COM, so it counts as lack of memory only when the source text was not
// empty.
HRESULT putText(IDataset* d, HRESULT (STDMETHODCALLTYPE IDataset::*put)(BSTR),
                const std::string& text) {
    kvcom::unique_bstr b = toBstr(text);
    if (!b.get() && !text.empty())
        return E_OUTOFMEMORY;
    return (d->*put)(b.get());
}

// Local date and time of the tester as seconds since 1970 UTC.
long timestampOf(const msg::DatasetHeader& h) noexcept {
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. With
    // tm_isdst at -1, mktime decides about summer time by the time zone of this computer. A date
    // it cannot convert gives 0.
    std::tm t{};
    t.tm_year = h.year - 1900;
    t.tm_mon = h.month - 1;
    t.tm_mday = h.day;
    t.tm_hour = h.hour;
    t.tm_min = h.minute;
    t.tm_sec = h.second;
    t.tm_isdst = -1;
    const std::time_t v = std::mktime(&t);
    return v == static_cast<std::time_t>(-1) ? 0 : static_cast<long>(v);
}

HRESULT arrayOfLength(VARTYPE vt, ULONG n, kvcom::unique_safearray& out) noexcept {
    out = kvcom::unique_safearray::vector(vt, n);
    return out ? S_OK : E_OUTOFMEMORY;
}

// For numbers the value is the address of the element, but for VT_BSTR it is the BSTR itself. The
// array stores its own copy of a string, so the caller still frees the one it passed.
HRESULT putElement(SAFEARRAY* a, LONG i, void* value) noexcept {
    return SafeArrayPutElement(a, &i, value);
}

// Hands the array over to the variant and leaves a empty. The old content of out is overwritten
// without being freed, so out must not own anything when this is called.
void moveArrayInto(kvcom::unique_safearray& a, VARTYPE vt, VARIANT* out) noexcept {
    VariantInit(out);
    out->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    out->parray = a.release();
}

bool registerLiveWindowClass() noexcept {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class starts with the default procedure because messages already arrive while the window
    // is being created, before it knows its object. FinalConstruct puts in liveWindowProc
    // afterwards.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = kvcom::Module::instance();
    wc.lpszClassName = kLiveWindowClass;
    if (RegisterClassExW(&wc))
        return true;
    // A second object in the process finds the class already registered, which is as good as
    // registering it.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Stores one decoded sample value into its parameter at `index`.
HRESULT storeValue(IParameter2* p, const msg::SampleValue& v, long index) {
    VARIANT value;
    VariantInit(&value);
    switch (v.type) {
    case VT_BOOL:
        value.vt = VT_BOOL;
        value.boolVal = v.flag ? VARIANT_TRUE : VARIANT_FALSE;
        return p->SetValue(value, index);
    case VT_BSTR: {
        // The variant only borrows this string. It must not be cleared, since text frees the
        // string when the block ends.
        kvcom::unique_bstr text = toBstr(v.text);
        value.vt = VT_BSTR;
        value.bstrVal = text.get();
        return p->SetValue(value, index);
    }
    case VT_R4:
    case VT_R8: {
        if (v.type == VT_R4) {
            value.vt = VT_R4;
            value.fltVal = static_cast<float>(v.number);
        } else {
            value.vt = VT_R8;
            value.dblVal = v.number;
        }
        kvcom::unique_bstr unit = toBstr(v.unit);
        HRESULT hr = p->SetNumericValue(value, index, unit.get());
        // The value goes in together with its unit, then the digits, but only if this sample
        // carries them, and the validity last. The first failure ends the chain, so a parameter
        // can be left with a new value and its former validity.
        if (SUCCEEDED(hr) && v.setsDigits)
            hr = p->put_DecimalDigits(v.digits);
        if (SUCCEEDED(hr))
            hr = p->put_NumericValueValidity(v.validity);
        return hr;
    }
    // Other types are skipped and reported as success, so one such parameter does not end the
    // reading of a whole sample.
    default:
        return S_OK;
    }
}

} // namespace

CFennick::CFennick() noexcept {
    initProtocol(CLSID_Fennick, L"DnvFennick.Fennick.1", DNVProtocol);
}

HRESULT CFennick::FinalConstruct() noexcept {
    if (!registerLiveWindowClass())
        return lastSystemError();
    // A message-only window: it only carries the live timer, and needs no display.
    m_liveWindow = CreateWindowExW(0, kLiveWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   kvcom::Module::instance(), nullptr);
    if (!m_liveWindow)
        return lastSystemError();
    // The object's address is stored before the procedure that reads it is put in place.
    SetWindowLongPtrW(m_liveWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(m_liveWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&liveWindowProc));
    return S_OK;
}

void CFennick::FinalRelease() noexcept {
    stopLive();
    if (m_liveWindow)
        KillTimer(m_liveWindow, kPendingTimer);
    if (m_liveWindow) {
        // The address is removed before the window is destroyed, because DestroyWindow sends
        // messages at once. They then find no object and go to the default procedure.
        SetWindowLongPtrW(m_liveWindow, GWLP_USERDATA, 0);
        DestroyWindow(m_liveWindow);
        m_liveWindow = nullptr;
    }
    finalReleaseProtocol();
    m_units.clear();
    m_systemTypes.clear();
    m_datasetTypes.clear();
    if (m_liveCollection) {
        m_liveCollection->RemoveAll();
        m_liveCollection.reset();
    }
    RemoveAll();
}

LRESULT CALLBACK CFennick::liveWindowProc(HWND h, UINT message, WPARAM w, LPARAM l) noexcept {
    // Null once FinalRelease has cut the window from its object.
    auto* self = reinterpret_cast<CFennick*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self && message == WM_TIMER) {
        // A sink may let go of the object while its event runs.
        kvcom::com_ptr<CFennick> hold(self);
        if (w == kLiveTimer)
            self->pollLiveData();
        else if (w == kPendingTimer)
            self->runPendingMessages();
        return 0;
    }
    return DefWindowProcW(h, message, w, l);
}

HRESULT CFennick::failHere(HRESULT hr, UINT stringId) const noexcept {
    return reportError(hr, stringId, IID_IFennick, m_sourceName);
}

HRESULT CFennick::failHere(HRESULT hr, const wchar_t* text) const noexcept {
    return reportError(hr, text, IID_IFennick, m_sourceName);
}

// ---- checks every reading call starts with ----

HRESULT CFennick::ensureProtocol() {
    // A protocol found earlier is kept, so detection costs time only on the first call.
    if (m_protocol != ProtocolUndefined)
        return S_OK;
    const HRESULT hr = AutoDetectProtocol(0);
    if (FAILED(hr))
        return hr;
    // Detection tells its outcome in the low word of a success code. A success with a code other
    // than these three therefore still ends as no response.
    const WORD w = low16(hr);
    if (w == SuccessDefaultMode || w == SuccessMonitorMode || w == SuccessDnvProtocol) {
        // Both values are bit masks: the detected protocol must share a bit with the supported
        // ones.
        if ((m_supported & m_protocol) != 0)
            return S_OK;
        return fail(failure(ErrDnvWrongProtocol), IDS_NOT_IMPLEMENTED_IN_MODE);
    }
    return fail(failure(ErrDnvNoResponse), IDS_NO_RESPONSE);
}

// The argument selects the error for a device of another kind. E_FAIL is returned as it is,
// without an error text, as RefreshDataset wants it; another code is reported with a message, as
// for RefreshDatasets. The device is identified only while its type is unknown.
HRESULT CFennick::identifyTester(HRESULT otherDevice) {
    if (m_deviceType == DNV_DEVICE_INVALID) {
        DnvDeviceTypes type = DNV_DEVICE_INVALID;
        const HRESULT hr = IdentifyDevice(&type);
        if (FAILED(hr))
            return hr;
    }
    if (m_deviceType != DNV_DEVICE_FENNICK) {
        if (otherDevice == E_FAIL)
            return E_FAIL;
        return failHere(otherDevice, IDS_TESTER_NOT_SUPPORTED);
    }
    m_supported = DNVProtocol;
    return S_OK;
}

// ---- type lists and units ----

HRESULT CFennick::refreshVehicleSystemTypes() {
    // Emptied before the request, so after a failure the list is empty and not outdated, and
    // GetSystemTypes will ask the tester again.
    m_systemTypes.clear();
    std::vector<std::uint8_t> payload;
    HRESULT hr =
        ExchangeAppMessage(msg::kSystemTypes, 0xFFFF, -1, nullptr, payload, kSystemTypesTimeoutMs);
    if (FAILED(hr))
        return hr;
    std::vector<msg::TypeEntry> entries;
    const msg::Decode why = msg::decodeSystemTypes(payload, entries);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    m_systemTypes = std::move(entries);
    return S_OK;
}

HRESULT CFennick::refreshDatasetTypes() {
    m_datasetTypes.clear();
    std::vector<std::uint8_t> payload;
    HRESULT hr =
        ExchangeAppMessage(msg::kDatasetTypes, 0xFFFF, -1, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    std::vector<msg::TypeEntry> entries;
    const msg::Decode why = msg::decodeDatasetTypes(payload, entries);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    m_datasetTypes = std::move(entries);
    return S_OK;
}

HRESULT CFennick::refreshUnitsList(std::uint16_t datasetId) {
    // Drops the units of this dataset and keeps the others. If entries for datasets 0 and 3 are
    // held and 3 is refreshed, those for 0 stay; should the request then fail, 3 has no units
    // until the next refresh.
    std::erase_if(m_units, [&](const msg::UnitEntry& u) { return u.datasetId == datasetId; });
    std::vector<std::uint8_t> payload;
    HRESULT hr =
        ExchangeAppMessage(msg::kUnitList, datasetId, -1, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    std::vector<msg::UnitEntry> entries;
    const msg::Decode why = msg::decodeUnitList(payload, datasetId, entries);
    // A reply for another dataset gets its own message here, so it is caught before the general
    // decoding errors.
    if (why == msg::Decode::WrongResponse)
        return failHere(failure(ErrAppMsgWrongResponse),
                        L"RefreshUnitsList error: DatasetId mismatch.");
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    m_units.insert(m_units.end(), entries.begin(), entries.end());
    return S_OK;
}

// ---- datasets ----

HRESULT CFennick::datasetIds(std::vector<std::uint16_t>& ids) {
    ids.clear();
    std::vector<std::uint8_t> payload;
    HRESULT hr = ExchangeAppMessage(msg::kDatasetIds, 0xFFFF, -1, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    const msg::Decode why = msg::decodeDatasetIds(payload, ids);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    return S_OK;
}

// Walks the items and asks each one for its id. If at is given it receives the position counted
// from 1, as Remove and get_Item expect: index 0 gives 1. When nothing matches, the result is
// empty and at is not written.
kvcom::com_ptr<IDataset> CFennick::findDataset(short id, long* at) const {
    const auto& all = items();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].vt != VT_DISPATCH || !all[i].pdispVal)
            continue;
        kvcom::com_ptr<IDataset> d;
        if (FAILED(
                all[i].pdispVal->QueryInterface(IID_IDataset, reinterpret_cast<void**>(d.put()))))
            continue;
        short have = 0;
        // The id getter fails on a stale dataset, so an item that was marked dirty is never found,
        // whatever id it carries.
        if (SUCCEEDED(d->get_DatasetId(&have)) && have == id) {
            if (at)
                *at = static_cast<long>(i + 1);
            return d;
        }
    }
    return {};
}

STDMETHODIMP CFennick::RefreshDatasets() {
    try {
        HRESULT hr = ensureProtocol();
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = identifyTester(failure(ErrFnkUnsupportedDevice))))
            return hr;
        // The && and || chain stops at the first failure, which hr then holds. Both type lists are
        // read anew even if cached.
        if (FAILED(hr = refreshVehicleSystemTypes()) || FAILED(hr = refreshDatasetTypes()))
            return hr;
        std::vector<std::uint16_t> ids;
        if (FAILED(hr = datasetIds(ids)))
            return hr;
        // The datasets are replaced one at a time. If the third of five fails, the first two are
        // already new and the other three are as before.
        for (std::uint16_t id : ids)
            if (FAILED(hr = refreshOneDataset(static_cast<short>(id))))
                return hr;
        return S_OK;
    } catch (...) {
        // Exceptions must not pass through a COM method, so they become an error code here.
        return failHere(E_OUTOFMEMORY, L"Error in RefreshDatasets.");
    }
}

STDMETHODIMP CFennick::RefreshDataset(short id) {
    try {
        HRESULT hr = ensureProtocol();
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = identifyTester(E_FAIL)))
            return hr;
        return refreshOneDataset(id);
    } catch (...) {
        return failHere(lastSystemError(), L"System error in RefreshDataset.");
    }
}

// The new dataset is read whole before the old one is marked and replaced, so
// a failed read leaves what the client had.
HRESULT CFennick::refreshOneDataset(short id) {
    // Clients use a signed id and the tester an unsigned one with the same bits: 0xFFFE on the
    // wire is -2 here.
    const auto wire = static_cast<std::uint16_t>(id);
    std::vector<std::uint8_t> payload;
    HRESULT hr =
        ExchangeAppMessage(msg::kDatasetHeader, wire, -1, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    msg::DatasetHeader header;
    msg::Decode why = msg::decodeDatasetHeader(payload, m_testerProtocolId, header);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);

    kvcom::com_ptr<CDataset> dataset;
    if (FAILED(hr = CDataset::Create(dataset)))
        return failHere(hr, L"Unable to create a Dataset or DTC collection object");
    IDataset* d = dataset.get();
    // The results of these setters are not checked because they only store a number and return
    // S_OK. The text setters below can run out of memory and are checked.
    d->put_DatasetId(static_cast<short>(header.datasetId));
    d->put_SystemType(static_cast<DnvSystemType>(header.systemType));
    d->put_DatasetType(static_cast<DnvDatasetType>(header.datasetType));
    d->put_SampleCount(static_cast<long>(header.sampleCount));
    d->put_TriggerIndex(static_cast<long>(header.triggerIndex));
    d->put_SampleInterval(static_cast<long>(header.sampleInterval));
    d->put_Timestamp(timestampOf(header));
    // Without an ECU id in the header the property stays null.
    if (header.hasEcuId && FAILED(hr = putText(d, &IDataset::put_EcuId, header.ecuId)))
        return hr;
    for (size_t i = 0; i < header.troubleCodes.size(); ++i) {
        const msg::TroubleCode& t = header.troubleCodes[i];
        kvcom::com_ptr<CDTC> dtc;
        if (FAILED(hr = CDTC::Create(dtc)))
            return failHere(hr, i == 0 ? L"Unable to create a DTC2 object"
                                       : L"Unable to create additional DTCs");
        kvcom::unique_bstr code = toBstr(t.code), text = toBstr(t.description),
                           symptom = toBstr(t.symptom);
        dtc->put_Code(code.get());
        dtc->put_Description(text.get());
        dtc->put_FailureType(t.failureType);
        dtc->put_Symptom(symptom.get());
        dtc->put_Status(t.status);
        dtc->put_FreezeFrameFlag(t.freezeFrameFlag);
        if (FAILED(hr = dataset->Add(static_cast<IDTC2*>(dtc.get()))))
            return hr;
    }
    if (FAILED(hr = putText(d, &IDataset::put_DTCCollectionMode, header.collectionMode)) ||
        FAILED(hr = putText(d, &IDataset::put_SystemName, header.systemName)))
        return hr;

    // The second request reuses payload; what is needed from the first one is already in header
    // and the new object. A failure here simply releases the new dataset, as it has not been added
    // yet.
    if (FAILED(
            hr = ExchangeAppMessage(msg::kVehicleInfo, wire, -1, nullptr, payload, kListTimeoutMs)))
        return hr;
    msg::VehicleInfo vehicle;
    if ((why = msg::decodeVehicleInfo(payload, vehicle)) != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    if (FAILED(hr = putText(d, &IDataset::put_TesterMode, vehicle.testerMode)) ||
        FAILED(hr = putText(d, &IDataset::put_VIN, vehicle.vin)) ||
        FAILED(hr = putText(d, &IDataset::put_ModelName, vehicle.modelName)) ||
        FAILED(hr = putText(d, &IDataset::put_ModelYear, vehicle.modelYear)) ||
        FAILED(hr = putText(d, &IDataset::put_Odometer, vehicle.odometer)) ||
        FAILED(hr = putText(d, &IDataset::put_EngineType, vehicle.engineType)) ||
        FAILED(hr = putText(d, &IDataset::put_TransType, vehicle.transType)) ||
        FAILED(hr = putText(d, &IDataset::put_VehicleOptions, vehicle.vehicleOptions)) ||
        FAILED(hr = putText(d, &IDataset::put_VehicleMake, vehicle.vehicleMake)))
        return hr;

    // Only now does the old one go stale and leave the items.
    long at = 0;
    // The flag is set before removal because a client may still hold the old object and must be
    // told that it has expired. The position is used at once, since adding or removing items could
    // make it wrong. The first reading of a dataset finds no old one and just adds.
    if (kvcom::com_ptr<IDataset> old = findDataset(id, &at)) {
        old->put_DirtyFlag(1);
        Remove(at);
    }
    return Add(d);
}

// ---- type lists for the client ----

STDMETHODIMP CFennick::GetSystemTypes(VARIANT* ids, VARIANT* descriptions, VARIANT* abbreviations) {
    // Returns three arrays that run in parallel: element i of each describes the same system type.
    // They are built in local variables, so the caller's variants stay VT_EMPTY unless everything
    // succeeds.
    if (!ids || !descriptions || !abbreviations)
        return E_POINTER;
    VariantInit(ids);
    VariantInit(descriptions);
    VariantInit(abbreviations);
    try {
        HRESULT hr = ensureProtocol();
        if (FAILED(hr))
            return hr;
        // The tester is asked only while the cache is empty. If it answers with no types, the next
        // call asks again.
        if (m_systemTypes.empty() && FAILED(hr = refreshVehicleSystemTypes()))
            return hr;
        const auto n = static_cast<ULONG>(m_systemTypes.size());
        kvcom::unique_safearray a, b, c;
        if (FAILED(arrayOfLength(VT_I2, n, a)) || FAILED(arrayOfLength(VT_BSTR, n, b)) ||
            FAILED(arrayOfLength(VT_BSTR, n, c)))
            return failHere(E_OUTOFMEMORY, L"System error in GetSystemTypes.");
        for (ULONG i = 0; i < n; ++i) {
            const msg::TypeEntry& e = m_systemTypes[i];
            // Copied into a short because putElement needs the address of a value as wide as
            // VT_I2.
            short id = static_cast<short>(e.id);
            kvcom::unique_bstr text = toBstr(e.description), abbreviation = toBstr(e.abbreviation);
            if (FAILED(hr = putElement(a.get(), static_cast<LONG>(i), &id)) ||
                FAILED(hr = putElement(b.get(), static_cast<LONG>(i), text.get())) ||
                FAILED(hr = putElement(c.get(), static_cast<LONG>(i), abbreviation.get())))
                return failHere(hr, L"Error in GetSystemTypes.");
        }
        // Nothing can fail from here on, so the caller gets all three arrays or none. The variants
        // own the arrays afterwards.
        moveArrayInto(a, VT_I2, ids);
        moveArrayInto(b, VT_BSTR, descriptions);
        moveArrayInto(c, VT_BSTR, abbreviations);
        return S_OK;
    } catch (...) {
        return failHere(E_OUTOFMEMORY, L"System error in GetSystemTypes.");
    }
}

STDMETHODIMP CFennick::GetDatasetTypes(VARIANT* ids, VARIANT* descriptions) {
    if (!ids || !descriptions)
        return E_POINTER;
    VariantInit(ids);
    VariantInit(descriptions);
    try {
        HRESULT hr = ensureProtocol();
        if (FAILED(hr))
            return hr;
        // Shares its cache with RefreshDatasets, which fills it anew, so a later call here needs
        // no request of its own.
        if (m_datasetTypes.empty() && FAILED(hr = refreshDatasetTypes()))
            return hr;
        const auto n = static_cast<ULONG>(m_datasetTypes.size());
        kvcom::unique_safearray a, b;
        if (FAILED(arrayOfLength(VT_I2, n, a)) || FAILED(arrayOfLength(VT_BSTR, n, b)))
            return failHere(E_OUTOFMEMORY, L"Error in GetDatasetTypes.");
        for (ULONG i = 0; i < n; ++i) {
            short id = static_cast<short>(m_datasetTypes[i].id);
            kvcom::unique_bstr text = toBstr(m_datasetTypes[i].description);
            if (FAILED(hr = putElement(a.get(), static_cast<LONG>(i), &id)) ||
                FAILED(hr = putElement(b.get(), static_cast<LONG>(i), text.get())))
                return failHere(hr, L"Error in GetDatasetTypes.");
        }
        moveArrayInto(a, VT_I2, ids);
        moveArrayInto(b, VT_BSTR, descriptions);
        return S_OK;
    } catch (...) {
        return failHere(E_OUTOFMEMORY, L"Error in GetDatasetTypes.");
    }
}

STDMETHODIMP CFennick::GetCurrentDataSetID(long* datasetId, DnvDatasetType* type) {
    if (!datasetId || !type)
        return E_POINTER;
    *datasetId = -1;
    *type = DatasetTypeInvalid;
    // The outputs already hold -1 and the invalid type, and they keep these if the exchange or the
    // decoding fails.
    std::vector<std::uint8_t> payload;
    HRESULT hr =
        ExchangeAppMessage(msg::kCurrentDataset, 0xFFFF, -1, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    msg::CurrentDataset current;
    const msg::Decode why = msg::decodeCurrentDataset(payload, current);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    *datasetId = current.id;
    *type = static_cast<DnvDatasetType>(current.type);
    return S_OK;
}

STDMETHODIMP CFennick::get_TesterProtocolId(long* out) {
    if (!out)
        return E_POINTER;
    *out = m_testerProtocolId;
    return S_OK;
}

STDMETHODIMP CFennick::put_TesterProtocolId(int value) {
    // The decoders for dataset headers and parameter definitions take this value, so a change
    // affects later reads and not the datasets already held.
    m_testerProtocolId = value;
    return S_OK;
}

// ---- parameters ----

HRESULT CFennick::request(const msg::Bytes& message, long timeoutMs, msg::Bytes& payload) {
    // Sends one complete message and returns the payload of its reply. The payload is emptied
    // first, so after a failure a caller that reuses its buffer does not see the former reply.
    payload.clear();
    if (!m_dnvMode)
        return fail(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    kvcom::unique_variant in, reply;
    HRESULT hr = bytesToVariant(message, in.put());
    if (FAILED(hr))
        return hr;
    {
        // Counts the request as waiting for the time of the send only. Tester messages and timer
        // ticks can arrive on this thread during the wait, and pollLiveData and HandleAppMessage
        // look at the counters to hold back.
        const RequestScope inFlight(m_requestsInFlight);
        hr = m_dnvMode->SendAppMessage(*in.get(), timeoutMs, reply.put());
    }
    if (FAILED(hr))
        return hr;
    msg::Bytes bytes;
    msg::Reply parsed;
    if (!variantToBytes(*reply.get(), bytes))
        return decodeFailure(msg::Decode::Truncated, IID_IFennick, m_sourceName);
    const msg::Decode why = msg::splitReply(bytes, parsed);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    // The tester's own status is looked at before the code, so a refusal is reported as such and
    // not as a wrong reply.
    if (parsed.status != 0)
        return appMessageStatus(parsed.status, IID_IFennick, m_sourceName);
    // The reply must carry the code of the request, whose first two bytes hold it high byte first:
    // 0x0B 0xB8 is 3000.
    if (parsed.code != ((message[0] << 8) | message[1]))
        return decodeFailure(msg::Decode::WrongResponse, IID_IFennick, m_sourceName);
    payload = std::move(parsed.payload);
    return S_OK;
}

HRESULT CFennick::buildParameters(short datasetId, kvcom::com_ptr<IParametersExtended>& out) {
    out.reset();
    // An id that is not among the items fails before a request is sent. The error record is
    // cleared, so the caller gets the bare code and no text from an earlier failure.
    if (!findDataset(datasetId)) {
        kvcom::clearErrorInfo();
        return failure(ErrFnkInvalidDatasetId);
    }
    kvcom::com_ptr<CParametersExtended> collection;
    HRESULT hr = CParametersExtended::Create(collection);
    if (FAILED(hr))
        return hr;
    try {
        hr = buildParametersInner(datasetId, collection.get());
    } catch (...) {
        hr = failHere(lastSystemError(), L"System error.");
    }
    if (FAILED(hr)) {
        // What was added before the failure is dropped; the caller gets a complete collection or
        // none.
        collection->RemoveAll();
        const WORD code = low16(hr);
        if (code == ErrAppMsgWrongResponse)
            // A wrong reply is a failure, never an empty success.
            return hr;
        // Either timeout, 779 or 805, reaches the client as the same error.
        if (code == kProtocolTimeout || code == kAppMsgTimeout)
            return failHere(failure(ErrDnvTimeout), IDS_OPERATION_TIMED_OUT);
        return hr;
    }
    out = kvcom::com_ptr<IParametersExtended>(static_cast<IParametersExtended*>(collection.get()));
    return S_OK;
}

// Reads in a fixed order: parameter ids, units, one definition for each id, then one request for
// each sample. Ten ids and 50 samples take 1 + 1 + 10 + 50 = 62 requests. The units come before
// the definitions because these name a unit by number only, and the definitions come before the
// samples because decoding a sample needs each parameter's type.
HRESULT CFennick::buildParametersInner(short datasetId, IParametersExtended* collection) {
    const auto wire = static_cast<std::uint16_t>(datasetId);
    kvcom::com_ptr<IDataset> dataset = findDataset(datasetId);
    if (!dataset)
        return failHere(failure(ErrFnkInvalidDatasetId), IDS_INVALID_DATASET_ID);

    // The parameter list, kept by the dataset.
    std::vector<std::uint8_t> payload;
    HRESULT hr = ExchangeAppMessage(msg::kParameterIds, wire, 0, nullptr, payload, kListTimeoutMs);
    if (FAILED(hr))
        return hr;
    std::vector<std::int16_t> ids;
    msg::Decode why = msg::decodeParameterIds(payload, wire, ids);
    if (why == msg::Decode::WrongResponse)
        return failHere(failure(ErrAppMsgWrongResponse),
                        L"GetParameterList error: DatasetId mismatch");
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    {
        kvcom::unique_safearray list;
        if (FAILED(hr = arrayOfLength(VT_I2, static_cast<ULONG>(ids.size()), list)))
            return hr;
        for (size_t i = 0; i < ids.size(); ++i)
            if (FAILED(hr = putElement(list.get(), static_cast<LONG>(i), &ids[i])))
                return hr;
        kvcom::unique_variant v;
        moveArrayInto(list, VT_I2, v.put());
        if (FAILED(hr = dataset->put_ParameterList(*v.get())))
            return hr;
    }
    if (FAILED(hr = refreshUnitsList(wire)))
        return hr;
    long samples = 0;
    // This getter is guarded, so it also fails if the dataset was marked stale while the requests
    // above were waiting.
    if (FAILED(hr = dataset->get_SampleCount(&samples)))
        return failHere(hr, IDS_OBJECT_EXPIRED);
    // A negative count would become a huge array length below: -1 turns into 4294967295.
    if (samples < 0)
        samples = 0;
    const auto n = static_cast<ULONG>(samples);
    // Dataset 0 is the live one. Its parameters hold a single value that polling overwrites, while
    // those of other datasets hold an array with one element per sample.
    const bool live = datasetId == 0;

    // m_units mixes the units of several datasets, so both the dataset and the unit number must
    // match. An unknown number gives an empty text.
    auto unitText = [&](std::uint16_t unit) {
        for (const msg::UnitEntry& u : m_units)
            if (u.datasetId == wire && u.id == unit)
                return toBstr(u.text);
        return kvcom::unique_bstr(L"");
    };

    // Both lists keep the order of ids. The decoder reads value i of a sample by types[i], and
    // that value goes into made[i].
    std::vector<long> types;
    std::vector<kvcom::com_ptr<CParameter>> made;
    for (std::int16_t id : ids) {
        if (FAILED(
                hr = request(msg::parameterDefinitionRequest(wire, static_cast<std::uint16_t>(id)),
                             kDefinitionTimeoutMs, payload)))
            return hr;
        msg::ParameterDefinition def;
        why = msg::decodeParameterDefinition(payload, wire, static_cast<std::uint16_t>(id),
                                             m_testerProtocolId, def);
        if (why != msg::Decode::Ok)
            return decodeFailure(why, IID_IFennick, m_sourceName);
        kvcom::com_ptr<CParameter> p;
        if (FAILED(hr = CParameter::Create(p)))
            return hr;
        if (def.hasLabel) {
            kvcom::unique_bstr label = toBstr(def.label);
            p->put_Label(label.get());
        }
        p->put_ParameterFormat(def.format);
        p->put_ParameterType(def.parameterType);
        p->put_DatasetId(datasetId);
        p->put_ParameterId(id);
        if (def.parameterType == VT_BOOL) {
            kvcom::unique_bstr t = unitText(def.trueUnit), f = unitText(def.falseUnit);
            p->put_BoolTrueUnit(t.get());
            p->put_BoolFalseUnit(f.get());
        } else if (def.parameterType == VT_R4 || def.parameterType == VT_R8) {
            p->put_MinDisplayValue2(def.minDisplay);
            p->put_MaxDisplayValue2(def.maxDisplay);
            p->put_NumericValueValidity(def.validity);
        }
        // Numeric parameters have a unit for each sample. Booleans got their two texts above, and
        // strings have none, so for a stored dataset only numeric ones receive a units array.
        const bool numeric = def.parameterType == VT_R4 || def.parameterType == VT_R8;
        kvcom::unique_variant values, units;
        if (live) {
            // A live value starts out with the parameter's type and a zero or a placeholder text,
            // which stand until the first reading replaces them.
            VARIANT* v = values.put();
            v->vt = static_cast<VARTYPE>(def.parameterType);
            if (def.parameterType == VT_BSTR)
                v->bstrVal = SysAllocString(L"Initialized");
            else
                v->dblVal = 0; // zero fills every scalar of the union
            if (def.parameterType == VT_R4)
                v->fltVal = 0;
            units->vt = VT_BSTR;
            units->bstrVal = SysAllocString(L"Initialized");
        } else {
            kvcom::unique_safearray a;
            // The array gets its full length now; the sample loop then writes element s through
            // storeValue.
            if (FAILED(hr = arrayOfLength(static_cast<VARTYPE>(def.parameterType), n, a)))
                return hr;
            moveArrayInto(a, static_cast<VARTYPE>(def.parameterType), values.put());
            if (numeric) {
                kvcom::unique_safearray u;
                if (FAILED(hr = arrayOfLength(VT_BSTR, n, u)))
                    return hr;
                moveArrayInto(u, VT_BSTR, units.put());
            }
        }
        if (FAILED(hr = p->put_Values(*values.get())))
            return hr;
        if ((live || numeric) && FAILED(hr = p->put_Units(*units.get())))
            return hr;
        if (FAILED(hr = collection->Add(static_cast<IParameter2*>(p.get()))))
            return hr;
        types.push_back(def.parameterType);
        made.push_back(std::move(p));
    }

    kvcom::unique_safearray times;
    if (FAILED(hr = arrayOfLength(VT_I4, n, times)))
        return hr;
    for (ULONG s = 0; s < n; ++s) {
        // The empty id list asks for the whole sample, while pollOnce names the ids it wants.
        if (FAILED(hr = request(msg::sampleRequest(wire, s, {}), kSampleTimeoutMs, payload)))
            return hr;
        msg::Sample sample;
        why = msg::decodeSample(payload, wire, s, msg::SampleUse::Build, types, sample);
        if (why != msg::Decode::Ok)
            return decodeFailure(why, IID_IFennick, m_sourceName);
        LONG time = static_cast<LONG>(sample.time);
        if (FAILED(hr = putElement(times.get(), static_cast<LONG>(s), &time)))
            return hr;
        for (size_t i = 0; i < made.size(); ++i)
            if (FAILED(hr = storeValue(made[i].get(), sample.values[i], static_cast<long>(s))))
                return hr;
        // Reports progress after each stored sample, counted from 1: with four samples the client
        // sees 1, 2, 3 and 4 of 4. With no samples the event does not fire.
        fireSnapshotStatus(static_cast<long>(n), static_cast<long>(s + 1));
    }
    kvcom::unique_variant v;
    moveArrayInto(times, VT_I4, v.put());
    return collection->put_SampleTimes(*v.get());
}

STDMETHODIMP CFennick::GetParameters(short datasetId, IParametersExtended** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    HRESULT hr = ensureProtocol();
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IParametersExtended> built;
    if (FAILED(hr = buildParameters(datasetId, built)))
        return hr;
    // For dataset 0 this object keeps a reference to the collection it returns, so values polled
    // later appear in the objects the client holds. A new call replaces the kept collection.
    if (datasetId == 0)
        m_liveCollection = built.copy();
    *out = built.release();
    return S_OK;
}

STDMETHODIMP CFennick::GetParameters(short datasetId, IParameters** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    HRESULT hr = ensureProtocol();
    if (FAILED(hr))
        return hr;
    kvcom::com_ptr<IParametersExtended> built;
    if (FAILED(hr = buildParameters(datasetId, built)))
        return hr;
    // Polling writes into this kept collection. The client gets separate parameter objects made
    // below, which hold the values of the moment they were copied.
    if (datasetId == 0)
        m_liveCollection = built.copy();
    long count = 0;
    built->get_Count(&count);
    // A dataset without parameters succeeds with a null result, so the caller must test the
    // pointer and not just the return code.
    if (count <= 0)
        return S_OK;
    kvcom::com_ptr<CParameters> copies;
    if (FAILED(hr = CParameters::Create(copies)))
        return hr;
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IParameter2> from;
        if (FAILED(hr = built->get_Item(i, from.put())))
            return hr;
        kvcom::com_ptr<CParameter> to;
        if (FAILED(hr = CParameter::Create(to)))
            return hr;
        long format = 0, validity = 0, dirty = 0, type = 0;
        short digits = 0, parameterId = 0, setId = 0;
        double maxValue = 0, minValue = 0;
        kvcom::unique_bstr falseText, trueText, label;
        kvcom::unique_variant units, values;
        from->get_ParameterFormat(&format);
        from->get_NumericValueValidity(&validity);
        from->get_DecimalDigits(&digits);
        from->get_MaxDisplayValue2(&maxValue);
        from->get_MinDisplayValue2(&minValue);
        from->get_DirtyFlag(&dirty);
        from->get_ParameterType(&type);
        from->get_Units(units.put());
        from->get_BoolFalseUnit(falseText.put());
        from->get_BoolTrueUnit(trueText.put());
        from->get_Values(values.put());
        from->get_ParameterId(&parameterId);
        from->get_DatasetId(&setId);
        from->get_Label(label.put());
        to->put_ParameterFormat(static_cast<int>(format));
        to->put_NumericValueValidity(validity);
        to->put_DecimalDigits(digits);
        // The older interface takes a float, so the display limits lose precision on the way from
        // double.
        to->put_MaxDisplayValue(static_cast<float>(maxValue));
        to->put_MinDisplayValue(static_cast<float>(minValue));
        to->put_DirtyFlag(dirty);
        to->put_ParameterType(type);
        to->put_Units(*units.get());
        to->put_BoolFalseUnit(falseText.get());
        to->put_BoolTrueUnit(trueText.get());
        to->put_Values(*values.get());
        to->put_ParameterId(parameterId);
        to->put_DatasetId(setId);
        to->put_Label(label.get());
        if (FAILED(hr = copies->Add(static_cast<IParameter*>(to.get()))))
            return hr;
    }
    kvcom::unique_variant times;
    built->get_SampleTimes(times.put());
    copies->put_SampleTimes(*times.get());
    *out = static_cast<IParameters*>(copies.release());
    return S_OK;
}

// ---- live data ----

void CFennick::stopLive() noexcept {
    // KillTimer does not take back a WM_TIMER that is already queued. Clearing the ids covers that
    // case, because pollLiveData does nothing when the list is empty.
    if (m_liveTimer && m_liveWindow)
        KillTimer(m_liveWindow, kLiveTimer);
    m_liveTimer = 0;
    m_liveIds.clear();
}

STDMETHODIMP CFennick::SetLiveParameterList(VARIANT parameters, long interval) {
    try {
        HRESULT hr = ensureProtocol();
        if (FAILED(hr))
            return hr;
        // The old polling ends before the new list is looked at. An argument that is not a
        // one-dimensional VT_I2 array, or an empty array, then returns S_OK with polling off, so
        // passing an empty list is the way to stop it.
        stopLive();
        if (!m_liveCollection)
            return failHere(failure(ErrDnvNoSelectedVehicle), IDS_NO_SELECTED_VEHICLE);
        SAFEARRAY* list = arrayOf(parameters, VT_I2);
        if (!list || SafeArrayGetDim(list) != 1)
            return S_OK;
        // The bounds come from the array, whose first index need not be 0. These starting values
        // describe an empty array, so a failed bounds call ends as an empty list.
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(list, 1, &lo);
        SafeArrayGetUBound(list, 1, &hi);
        if (hi < lo)
            return S_OK;
        std::vector<std::uint16_t> ids;
        for (LONG i = lo; i <= hi; ++i) {
            short id = 0;
            if (FAILED(hr = SafeArrayGetElement(list, &i, &id)))
                return hr;
            ids.push_back(static_cast<std::uint16_t>(id));
        }
        // A negative interval becomes 0, and Windows raises very short intervals to its own
        // minimum of 10 ms. Ticks arrive through the message loop, so none can come between this
        // call and the two assignments after it.
        if (!SetTimer(m_liveWindow, kLiveTimer, static_cast<UINT>(interval > 0 ? interval : 0),
                      nullptr))
            return failHere(lastSystemError(), L"System error.");
        m_liveIds = std::move(ids);
        m_liveTimer = kLiveTimer;
        return S_OK;
    } catch (...) {
        stopLive();
        return E_OUTOFMEMORY;
    }
}

HRESULT CFennick::pollOnce(long& sampleTime) {
    if (!m_dnvMode || !m_liveCollection)
        return fail(failure(ErrDnvNoProtocol), IDS_MISSING_PROTOCOL);
    // Each live id's parameter decides how its value reads.
    long count = 0;
    m_liveCollection->get_Count(&count);
    std::vector<kvcom::com_ptr<IParameter2>> targets;
    std::vector<long> types;
    // targets and types are built in the order of m_liveIds, which is also the order in which the
    // request names the ids. An id without a parameter in the live collection fails the whole
    // poll.
    for (std::uint16_t id : m_liveIds) {
        kvcom::com_ptr<IParameter2> found;
        for (long i = 1; i <= count && !found; ++i) {
            kvcom::com_ptr<IParameter2> p;
            short have = 0;
            if (SUCCEEDED(m_liveCollection->get_Item(i, p.put())) &&
                SUCCEEDED(p->get_ParameterId(&have)) && static_cast<std::uint16_t>(have) == id)
                found = std::move(p);
        }
        if (!found)
            return failHere(failure(ErrDnvNotFound), L"GetLiveParamObject: .");
        long type = 0;
        found->get_ParameterType(&type);
        types.push_back(type);
        targets.push_back(std::move(found));
    }
    kvcom::unique_variant in, reply;
    // A single request covers all live ids, always for dataset 0 and sample 0.
    HRESULT hr = bytesToVariant(msg::sampleRequest(0, 0, m_liveIds), in.put());
    if (FAILED(hr))
        return hr;
    {
        const RequestScope inFlight(m_requestsInFlight);
        hr = m_dnvMode->SendAppMessage(*in.get(), kLiveTimeoutMs, reply.put());
    }
    if (FAILED(hr)) {
        // The transport's own code, told as ours.
        kvcom::com_ptr<IErrorInfo> info;
        kvcom::unique_bstr text;
        // Taking the error object also removes it from the thread. Its text has to be fetched
        // before failHere reports an error of its own in its place.
        if (GetErrorInfo(0, info.put()) == S_OK && info)
            info->GetDescription(text.put());
        return failHere(hr, text.c_str());
    }
    msg::Bytes bytes;
    msg::Reply parsed;
    if (!variantToBytes(*reply.get(), bytes))
        return decodeFailure(msg::Decode::Truncated, IID_IFennick, m_sourceName);
    msg::Decode why = msg::splitReply(bytes, parsed);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    if (parsed.status != 0)
        return appMessageStatus(parsed.status, IID_IFennick, m_sourceName);
    if (parsed.code != msg::kSample)
        return decodeFailure(msg::Decode::WrongResponse, IID_IFennick, m_sourceName);
    msg::Sample sample;
    why = msg::decodeSample(parsed.payload, 0, 0, msg::SampleUse::Live, types, sample);
    if (why != msg::Decode::Ok)
        return decodeFailure(why, IID_IFennick, m_sourceName);
    // A live parameter holds one value, so the index is always 0.
    for (size_t i = 0; i < targets.size(); ++i)
        if (FAILED(hr = storeValue(targets[i].get(), sample.values[i], 0)))
            return hr;
    sampleTime = static_cast<long>(sample.time);
    return S_OK;
}

void CFennick::pollLiveData() noexcept {
    // One poll at a time per object, and none inside another request waiting
    // on this thread (its own or another object's): the next tick polls.
    if (m_polling || m_requestsInFlight > 0 || threadRequestsInFlight() > 0 || m_liveIds.empty())
        return;
    m_polling = true;
    HRESULT hr = S_OK;
    long sampleTime = 0;
    try {
        hr = pollOnce(sampleTime);
    } catch (...) {
        hr = failHere(lastSystemError(), L"System error.");
    }
    if (SUCCEEDED(hr)) {
        // Cleared before the event fires, because a sink may run a message loop and a tick
        // arriving there may poll again.
        m_polling = false;
        fireLong(kOnLiveData, sampleTime);
        return;
    }
    m_polling = false;
    // Having no vehicle data for now is not a reason to stop: the error record is dropped, no
    // event fires and the timer goes on.
    if (low16(hr) == ErrAppMsgNoVehData) {
        kvcom::clearErrorInfo();
        return;
    }
    // Polling ends before the client hears of the error, so a sink that calls SetLiveParameterList
    // from the event starts afresh and is not stopped again afterwards.
    stopLive();
    kvcom::com_ptr<IErrorInfo> info;
    // Without an error record the event still fires, with a null object.
    if (GetErrorInfo(0, info.put()) != S_OK)
        info.reset();
    fireError(hr, info.get());
}

// ---- the tester's own messages ----

HRESULT CFennick::HandleAppMessage(VARIANT message) {
    // Only the message code matters here, in the first two bytes with the high byte first: 0x0B
    // 0xBC is 3004. Shorter messages are ignored.
    std::vector<std::uint8_t> bytes;
    if (!variantToBytes(message, bytes) || bytes.size() < 2)
        return S_OK;
    const auto code = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    // These two are the messages whose handling sends a request. The others only stop polling and
    // fire an event, so they run at once even while a request waits.
    const bool needsRequest = code == msg::kHostIdentification || code == 3004;
    if (needsRequest && threadRequestsInFlight() > 0) {
        // A request of its own now would be refused or starve the one that
        // waits: answer once no request waits on this thread.
        try {
            m_pendingMessages.push_back(code);
        } catch (...) {
            return S_OK;
        }
        // Setting a timer with the same id again restarts it and adds no second one, so several
        // delayed messages share one timer.
        SetTimer(m_liveWindow, kPendingTimer, kPendingRetryMs, nullptr);
        return S_OK;
    }
    runTesterMessage(code);
    return S_OK;
}

void CFennick::runPendingMessages() noexcept {
    // The timer is left running, so the next tick, about 10 ms later, tries again.
    if (threadRequestsInFlight() > 0)
        return;
    KillTimer(m_liveWindow, kPendingTimer);
    std::vector<std::uint16_t> codes;
    // The list is taken over before it is walked. Handling a message may send a request, and a
    // tester message that arrives during that wait is added to m_pendingMessages and sets the
    // timer again.
    codes.swap(m_pendingMessages);
    for (std::uint16_t code : codes)
        runTesterMessage(code);
}

// For the four change messages polling stops first, so the live ids are gone when the client hears
// of the change and it must set them again. The vehicle event carries the code, which lets the
// client tell 3000 from 3001.
void CFennick::runTesterMessage(std::uint16_t code) noexcept {
    switch (code) {
    case msg::kHostIdentification:
        SendHostIdentification();
        break;
    case 3000:
    case 3001:
        stopLive();
        fireLong(kOnVehicleChange, code);
        break;
    case 3004: {
        stopLive();
        HRESULT hr = E_FAIL;
        try {
            hr = syncDatasetList();
        } catch (...) {
            hr = E_OUTOFMEMORY;
        }
        if (FAILED(hr))
            fireError(hr, nullptr);
        break;
    }
    case 3005:
        stopLive();
        fireLong(kOnDTCChange, code);
        break;
    default:
        break;
    }
}

// Brings the items in line with the tester's list by at most one removal and one addition for each
// message. With 1 and 2 held and 2 and 3 listed, it marks and removes 1, fires a change 2, then
// reads 3 and fires a change 1. An empty list drops everything with a single change 3 and the id
// -1.
HRESULT CFennick::syncDatasetList() {
    std::vector<std::uint16_t> ids;
    HRESULT hr = datasetIds(ids);
    if (FAILED(hr))
        return hr;
    if (ids.empty()) {
        for (const VARIANT& v : items())
            if (v.vt == VT_DISPATCH && v.pdispVal) {
                kvcom::com_ptr<IDataset> d;
                if (SUCCEEDED(v.pdispVal->QueryInterface(IID_IDataset,
                                                         reinterpret_cast<void**>(d.put()))))
                    d->put_DirtyFlag(1);
            }
        RemoveAll();
        fireDatasetChange(3, -1);
        return S_OK;
    }
    auto listed = [&](short id) {
        return std::find(ids.begin(), ids.end(), static_cast<std::uint16_t>(id)) != ids.end();
    };
    long count = 0;
    get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IDataset> d;
        short id = 0;
        if (FAILED(get_Item(i, d.put())) || FAILED(d->get_DatasetId(&id)) || listed(id))
            continue;
        d->put_DirtyFlag(1);
        Remove(i);
        fireDatasetChange(2, id);
        // Removing an item shifts the ones behind it and makes count too large, so the loop must
        // not go on.
        break;
    }
    for (std::uint16_t id : ids) {
        if (findDataset(static_cast<short>(id)))
            continue;
        refreshOneDataset(static_cast<short>(id));
        fireDatasetChange(1, static_cast<short>(id));
        break;
    }
    return S_OK;
}

// ---- events ----

void CFennick::fireDatasetChange(long change, short id) noexcept {
    // The change is 1 for a dataset that was added, 2 for one removed and 3 when all were dropped,
    // in which case the id is -1.
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4;
    args[0].lVal = change;
    args[1].vt = VT_I2;
    args[1].iVal = id;
    point().fire(kOnDatasetChange, args, 2);
}

void CFennick::fireLong(DISPID id, long value) noexcept {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = value;
    point().fire(id, &arg, 1);
}

void CFennick::fireError(HRESULT hr, IUnknown* info) noexcept {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4;
    args[0].lVal = hr;
    args[1].vt = VT_UNKNOWN;
    // The event only borrows the error object: no reference is added and the variant is not
    // cleared. The caller must keep its own reference until fire returns, as pollLiveData does.
    args[1].punkVal = info;
    point().fire(kOnFnkError, args, 2);
}

void CFennick::fireSnapshotStatus(long total, long current) noexcept {
    // Both numbers are plain VT_I4 values, so the variants hold nothing that would need freeing.
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_I4;
    args[0].lVal = total;
    args[1].vt = VT_I4;
    args[1].lVal = current;
    point().fire(kOnSnapshotStatus, args, 2);
}

} // namespace fennick
