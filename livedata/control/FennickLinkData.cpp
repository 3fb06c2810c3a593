// The Fennick link's readers: the tester's identity and the current
// dataset's header, its trouble codes, its parameters, live samples and
// recorded samples, each turned into the exchange's header, items and infos.
#include "FennickLink.h"

#include "FennickLinkSupport.h"
#include "TesterStrings.h"

#include "kvcom/SafeArray.h"
#include "kvcom/Variant.h"
#include "kvlink/RecordTypes.h"
#include "kvlink/ValueTexts.h"

#include <algorithm>
#include <cwctype>

namespace kvlink {

namespace {

// Bounds the loop in ReadSamples: a dataset that reports 30000 samples is cut to its first 24000.
constexpr long kMaxSamples = 24000;
constexpr long kInterval = 100;

// The server's parameter types (IParameter::ParameterType).
enum : long { kServerSingle = 4, kServerDouble = 5, kServerString = 8, kServerBoolean = 11 };
// IParameter::ParameterFormat.
enum : long { kServerBinary = 1, kServerHexadecimal = 2 };

// Element `index` of an array variant, or the variant itself when it holds
// a single value (a freeze frame's).
HRESULT ElementOf(const VARIANT& values, long index, kvcom::unique_variant& out) {
    // The callers hand in the same variant again and again, so the value of the last call is freed
    // before a new one is stored.
    out.reset();
    if (!(values.vt & VT_ARRAY))
        return ::VariantCopy(out.put(), const_cast<VARIANT*>(&values));
    // The type bits can announce an array while the pointer is null, and the bound query below
    // needs a real one.
    if (!values.parray)
        return E_INVALIDARG;
    LONG lower = 0;
    HRESULT hr = ::SafeArrayGetLBound(values.parray, 1, &lower);
    if (FAILED(hr))
        return hr;
    // Callers count from zero whatever the array's own lower bound is. With a lower bound of 1,
    // index 0 reads element 1 and index 4 reads element 5.
    LONG at = lower + index;
    const VARTYPE type = static_cast<VARTYPE>(values.vt & VT_TYPEMASK);
    VARIANT* target = out.put();
    // An array of variants delivers a complete VARIANT, type included, so it is written over the
    // whole target. Other element types arrive as bare values and go through the path below.
    if (type == VT_VARIANT)
        return ::SafeArrayGetElement(values.parray, &at, target);
    // The members of the variant's union share one address, so the address of bVal serves for a
    // short, a double or a BSTR alike. SafeArrayGetElement copies a string element, so the output
    // variant owns its own copy.
    hr = ::SafeArrayGetElement(values.parray, &at, &target->bVal);
    // The type is set only once the value is there. After a failure the variant stays empty, and
    // clearing it can't free something that was never stored.
    if (SUCCEEDED(hr))
        target->vt = type;
    return hr;
}

// Never reports an error: text that is no number, or any other type that can't be converted,
// counts as 0.
double AsDouble(const VARIANT& value) {
    kvcom::unique_variant number;
    if (FAILED(::VariantChangeType(number.put(), const_cast<VARIANT*>(&value), 0, VT_R8)))
        return 0;
    return number.get()->dblVal;
}

unsigned char AsFlag(const VARIANT& value) {
    kvcom::unique_variant flag;
    if (FAILED(::VariantChangeType(flag.put(), const_cast<VARIANT*>(&value), 0, VT_BOOL)))
        return 0;
    // VARIANT_TRUE is -1, so true becomes 255 and false becomes 0. Test the result for nonzero,
    // not for 1.
    return static_cast<unsigned char>(flag.get()->boolVal);
}

// The seconds of a dataset's time stamp as a local date; 0 when there is none.
DATE DateOfSeconds(long seconds) {
    // -1 is the mark for no time stamp. 0 is a real one and gives the start of 1970, shifted to
    // local time.
    if (seconds == -1)
        return 0;
    // Seconds since 1970 as a file time (100 ns since 1601).
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(static_cast<unsigned long>(seconds)) + 11644473600ULL) *
        10000000ULL;
    // The 64-bit tick count is split into the two halves of a FILETIME. The cast to unsigned long
    // above keeps the sign of a large stamp from spreading into the upper half, so stamps past the
    // signed 32-bit range still count forward.
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local{};
    SYSTEMTIME time{};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &time))
        return 0;
    time.wMilliseconds = 0;
    DATE date = 0;
    if (!IsValidSystemTime(time) || !::SystemTimeToVariantTime(&time, &date))
        return 0;
    return date;
}

// The group text of a trouble code: the system letter of a five-character
// code, else "N/A".
UINT GroupTextOf(const std::wstring& code) {
    // The comparison is case-sensitive, so ReadDtcs passes the code in upper case. "P0301" has
    // five characters and gives the powertrain text; "P0301-1" has seven and falls through to the
    // last return, as does a five-character code with another first letter.
    if (code.size() == 5) {
        switch (code[0]) {
        case L'P':
            return IDS_DTC_GROUP_POWERTRAIN;
        case L'C':
            return IDS_DTC_GROUP_CHASSIS;
        case L'B':
            return IDS_DTC_GROUP_BODY;
        case L'U':
            return IDS_DTC_GROUP_NETWORK;
        default:
            break;
        }
    }
    return IDS_DTC_GROUP_NONE;
}

// Appends one status line with a blank type text. The list takes ownership of the entry, and its
// result goes back so that ReadDtcs can stop when the append fails.
HRESULT AddStatus(CDtcInfo& info, UINT text) {
    auto entry = std::make_unique<CDtcStatus>();
    entry->TypeText = Text(L"");
    entry->StatusText = RecordText(text);
    return info.Statuses.Append(std::move(entry));
}

} // namespace

// Converts on a copy, so the caller's string stays as the server delivered it and can be used
// again.
Text FromOem(const kvcom::unique_bstr& text) {
    kvcom::unique_bstr converted(text.c_str());
    // OemBstrToAnsi gets the address of the pointer and may put another string there. Ownership is
    // therefore given up before the call, and whatever raw holds afterwards is handed to a new
    // owner, so that nothing is freed twice or lost.
    BSTR raw = converted.release();
    OemBstrToAnsi(&raw);
    kvcom::unique_bstr owned;
    *owned.put() = raw;
    return Text(owned.str());
}

// Used for units and values alike, whatever type the server chose for them: strings are taken
// directly, other types are first converted to text.
Text VariantTextFromOem(const VARIANT& value) {
    kvcom::unique_bstr text;
    // A null BSTR is a valid empty string in COM, so it is replaced by a real empty one before it
    // is copied.
    if (value.vt == VT_BSTR) {
        text = kvcom::unique_bstr(value.bstrVal ? value.bstrVal : L"");
    } else {
        kvcom::unique_variant changed;
        if (SUCCEEDED(::VariantChangeType(changed.put(), const_cast<VARIANT*>(&value), 0, VT_BSTR)))
            text = kvcom::unique_bstr(changed.get()->bstrVal ? changed.get()->bstrVal : L"");
    }
    return FromOem(text);
}

// ---- Identity and header ---------------------------------------------------------

HRESULT CFennickLink::ReadTesterInfo(ITesterMaint* maint, IVersionCollection* versions) {
    // Serves as scratch space: the numbers are read into it and the texts into local strings. The
    // shared header is written only after every call has succeeded, so a failure halfway leaves
    // the header as it was.
    CDataContent info;
    kvcom::unique_bstr os, osVersion, destination, dealer;
    kvcom::unique_bstr version, product;
    long osDate = 0, ioDate = 0, timestamp = 0;
    short imageIndex = 0;
    DnvLanguageCodes imageLanguage = DNV_LANGUAGE_INVALID, language = DNV_LANGUAGE_INVALID;
    kvcom::com_ptr<IVersionInfo> image;
    HRESULT hr = S_OK;
    // The chain stops at the first failing call, and hr then holds that call's error. The current
    // image must come last here because the second chain reads from it.
    if (FAILED(hr = maint->get_DeviceMemory(&info.DeviceMemory)) ||
        FAILED(hr = maint->get_HardwareID(&info.HardwareId)) ||
        FAILED(hr = maint->get_OSDescription(os.put())) ||
        FAILED(hr = maint->get_OSVersionDescription(osVersion.put())) ||
        FAILED(hr = maint->get_OSDate(&osDate)) || FAILED(hr = maint->get_IODate(&ioDate)) ||
        FAILED(hr = maint->get_CardSize(&info.CardSize)) ||
        FAILED(hr = maint->get_CurrentImageIndex(&imageIndex)) ||
        FAILED(hr = versions->get_Item(imageIndex + 1, image.put())))
        return hr;
    // A call can succeed and still deliver no object, so the pointer is checked apart from hr.
    if (!image)
        return E_POINTER;
    if (FAILED(hr = image->get_Timestamp(&timestamp)) ||
        FAILED(hr = image->get_VersionDescription(version.put())) ||
        FAILED(hr = image->get_ProductDescription(product.put())) ||
        FAILED(hr = image->get_ImageSizeBytes(&info.ImageSizeBytes)) ||
        FAILED(hr = image->get_LoadAddress(&info.ImageLoadAddress)) ||
        FAILED(hr = image->get_OEMConfiguration(&info.ImageOemConfiguration)) ||
        FAILED(hr = image->get_ProductCode(&info.ImageProductCode)) ||
        FAILED(hr = image->get_ProductVersion(&info.ImageProductVersion)) ||
        FAILED(hr = image->get_ReleaseNumber(&info.ImageReleaseNumber)) ||
        FAILED(hr = image->get_LanguageCode(&imageLanguage)) ||
        FAILED(hr = maint->get_Destination(destination.put())) ||
        FAILED(hr = maint->get_SerialNumber(&info.SerialNumber)) ||
        FAILED(hr = maint->get_DealerNumber(dealer.put())) ||
        FAILED(hr = maint->get_ProtocolID(&info.ProtocolId)) ||
        FAILED(hr = maint->get_LanguageID(&language)))
        return hr;
    // No server call happens between lock and unlock, so the lock is held only while values are
    // copied and texts converted. There is also no early return in between that could leave the
    // header locked.
    CDataContent& header = Exchange().LockHeader();
    header.DeviceMemory = info.DeviceMemory;
    header.HardwareId = info.HardwareId;
    header.OsDescription = FromOem(os);
    header.OsVersionDescription = FromOem(osVersion);
    header.OsDate = osDate;
    header.IoDate = ioDate;
    header.CardSize = info.CardSize;
    header.ImageTimestamp = timestamp;
    header.ImageVersionDescription = FromOem(version);
    header.ImageProductDescription = FromOem(product);
    header.ImageSizeBytes = info.ImageSizeBytes;
    header.ImageLoadAddress = info.ImageLoadAddress;
    header.ImageOemConfiguration = info.ImageOemConfiguration;
    header.ImageProductCode = info.ImageProductCode;
    header.ImageProductVersion = info.ImageProductVersion;
    header.ImageReleaseNumber = info.ImageReleaseNumber;
    header.ImageLanguageCode = imageLanguage;
    header.Destination = FromOem(destination);
    header.SerialNumber = info.SerialNumber;
    header.DealerNumber = FromOem(dealer);
    header.ProtocolId = info.ProtocolId;
    header.LanguageId = language;
    Exchange().UnlockHeader();
    return S_OK;
}

// Finds the server's current dataset, keeps it in m_currentDataset, and fills the header and the
// trouble code list from it. ReadDtcList and ReadSamples work on that same pointer, so this has to
// run before them for them to deliver anything.
HRESULT CFennickLink::ReadDatasetHeader() {
    if (!m_fennick)
        return S_OK;
    DnvDatasetType type = DatasetTypeInvalid;
    long currentId = 0;
    // Both refreshes come before the current id is asked for and the collection is searched, so
    // that the id and the entries belong to the same refreshed state.
    HRESULT hr = m_fennick->RefreshDataset(0);
    if (SUCCEEDED(hr))
        hr = m_fennick->RefreshDatasets();
    if (SUCCEEDED(hr))
        hr = m_fennick->GetCurrentDataSetID(&currentId, &type);
    // The collection is another interface of the server object. It is asked for once and then kept
    // for later calls.
    if (SUCCEEDED(hr) && !m_datasets)
        hr = m_fennick.query(m_datasets);
    if (FAILED(hr))
        return hr;
    long count = 0;
    if (FAILED(hr = m_datasets->get_Count(&count)))
        return hr;
    bool found = false;
    // The collection counts from 1. The loop ends at the first entry whose id matches the current
    // one.
    for (long i = 1; i <= count && !found; ++i) {
        kvcom::com_ptr<IDataset> dataset;
        if (FAILED(hr = m_datasets->get_Item(i, dataset.put())))
            return hr;
        m_currentDataset = std::move(dataset);
        short id = -1;
        // An empty entry, or one that can't tell its id, is passed over and does not end the
        // search.
        if (m_currentDataset && SUCCEEDED(m_currentDataset->get_DatasetId(&id)) && id == currentId)
            found = true;
    }
    if (!found || !m_currentDataset)
        return S_OK;

    IDataset* d = m_currentDataset.get();
    short datasetId = 0;
    DnvSystemType systemType{};
    long timestamp = 0, interval = 0, trigger = 0;
    kvcom::unique_bstr ecu, engine, vin, mode, model, year, odometer, options, trans, make,
        collection, system;
    // As with the tester's identity, everything is read into locals first: one failing property
    // returns before the header is touched, so it never mixes values of two datasets.
    if (FAILED(hr = d->get_DatasetId(&datasetId)) || FAILED(hr = d->get_SystemType(&systemType)) ||
        FAILED(hr = d->get_EcuId(ecu.put())) || FAILED(hr = d->get_Timestamp(&timestamp)) ||
        FAILED(hr = d->get_SampleInterval(&interval)) ||
        FAILED(hr = d->get_TriggerIndex(&trigger)) ||
        FAILED(hr = d->get_EngineType(engine.put())) || FAILED(hr = d->get_VIN(vin.put())) ||
        FAILED(hr = d->get_TesterMode(mode.put())) || FAILED(hr = d->get_ModelName(model.put())) ||
        FAILED(hr = d->get_ModelYear(year.put())) || FAILED(hr = d->get_Odometer(odometer.put())) ||
        FAILED(hr = d->get_VehicleOptions(options.put())) ||
        FAILED(hr = d->get_TransType(trans.put())) || FAILED(hr = d->get_VehicleMake(make.put())) ||
        FAILED(hr = d->get_DTCCollectionMode(collection.put())) ||
        FAILED(hr = d->get_SystemName(system.put())))
        return hr;
    {
        CDataContent& header = Exchange().LockHeader();
        header.DatasetId = datasetId;
        header.SystemType = systemType;
        header.EcuId = FromOem(ecu);
        header.DatasetTimestamp = DateOfSeconds(timestamp);
        header.SampleInterval = interval;
        header.TriggerIndex = trigger;
        header.EngineType = FromOem(engine);
        header.VIN = FromOem(vin);
        header.TesterMode = FromOem(mode);
        header.ModelName = FromOem(model);
        header.ModelYear = FromOem(year);
        header.Odometer = FromOem(odometer);
        header.VehicleOptions = FromOem(options);
        header.TransType = FromOem(trans);
        header.VehicleMake = FromOem(make);
        header.DtcCollectionMode = FromOem(collection);
        header.SystemName = FromOem(system);
        Exchange().UnlockHeader();
    }
    // The header must be complete by now, since ReadDtcs takes the mode and category of each code
    // from it. ReadDtcs locks the header while the code list is locked here, so code that needs
    // both locks should keep that order.
    OwnedList<CDtcInfo>& codes = Exchange().LockDtcs();
    codes.clear();
    // The result is kept, not returned at once, so that the list is unlocked on failure too. Codes
    // read before the failure remain in the list.
    hr = ReadDtcs(codes);
    Exchange().UnlockDtcs();
    return hr;
}

// ---- Trouble codes -------------------------------------------------------------------

HRESULT CFennickLink::ReadDtcs(OwnedList<CDtcInfo>& list) {
    // Without a dataset the list stays as the caller passed it, and that counts as success.
    if (!m_currentDataset)
        return S_OK;
    kvcom::com_ptr<IDTCsExtended> codes;
    if (FAILED(m_currentDataset.query(codes)) || !codes)
        return E_FAIL;
    long count = 0;
    HRESULT hr = codes->get_Count(&count);
    if (FAILED(hr))
        return hr;
    Text mode, category;
    {
        // Copies the two texts once and gives the lock back before the loop, so the header isn't
        // held while the server is asked for each code.
        const CDataContent& header = Exchange().LockHeader();
        mode = header.TesterMode;
        category = header.SystemName;
        Exchange().UnlockHeader();
    }
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IDTC2> code;
        if (FAILED(hr = codes->get_Item(i, code.put())))
            return hr;
        if (!code)
            return E_FAIL;
        kvcom::unique_bstr number, description, symptom;
        long freeze = 0, failure = 0;
        unsigned char status = 0;
        if (FAILED(hr = code->get_Code(number.put())) ||
            FAILED(hr = code->get_Description(description.put())))
            return hr;
        // An entry with neither code nor description is skipped, before its other properties are
        // read, so a failure in those can't end the whole read for an empty slot.
        if (number.length() == 0 && description.length() == 0)
            continue;
        if (FAILED(hr = code->get_FreezeFrameFlag(&freeze)) ||
            FAILED(hr = code->get_Symptom(symptom.put())) ||
            FAILED(hr = code->get_FailureType(&failure)) || FAILED(hr = code->get_Status(&status)))
            return hr;
        auto info = std::make_unique<CDtcInfo>();
        // Upper case is needed before the group is chosen, because GroupTextOf knows only capital
        // letters; the same text then becomes the displayed code.
        std::wstring upper = TextOr(FromOem(number));
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
        info->Group = RecordText(GroupTextOf(upper));
        info->Code = Text(std::move(upper));
        info->Description = FromOem(description);
        info->FreezeFrame = freeze;
        info->Primary = i == 1 ? 1 : 0;
        info->Mode = mode;
        info->Category = category;
        info->Symptom = FromOem(symptom);
        info->FailureType = failure;
        info->StatusByte = status;
        // Each bit adds its own line, in this order, so one code can carry several. A status of
        // 0x82 gives the MIL request and the last test failed; a status of 0 leaves the list
        // empty.
        if ((status & 0x80) && FAILED(hr = AddStatus(*info, IDS_DTC_MIL_REQUEST)))
            return hr;
        if ((status & 0x40) && FAILED(hr = AddStatus(*info, IDS_DTC_FAILED_THIS_IGNITION)))
            return hr;
        if ((status & 0x08) && FAILED(hr = AddStatus(*info, IDS_DTC_TEST_FAILED_SCC)))
            return hr;
        // A failed test takes precedence over a test not run. 0x0C has both bits and adds only the
        // failed line above; 0x04 alone adds this one.
        if ((status & 0x04) && !(status & 0x08) &&
            FAILED(hr = AddStatus(*info, IDS_DTC_NOT_RUN_SCC)))
            return hr;
        if ((status & 0x02) && FAILED(hr = AddStatus(*info, IDS_DTC_LAST_TEST_FAILED)))
            return hr;
        if (FAILED(hr = list.Append(std::move(info))))
            return hr;
    }
    return S_OK;
}

// Sends the codes of m_currentDataset to the control as an item of their own, apart from the
// shared list that ReadDatasetHeader fills. It doesn't look for the current dataset again.
HRESULT CFennickLink::ReadDtcList() {
    if (!Exchange().IsActive() || !m_currentDataset)
        return S_OK;
    auto item = std::make_unique<TesterItem>();
    const HRESULT hr = ReadDtcs(item->Dtcs);
    if (FAILED(hr))
        return hr;
    // The kind is set before the item is queued and the message posted, so the control finds it in
    // place when it handles the message. If the queue refuses the item, no message goes out, and
    // the caller still gets success.
    Exchange().SetKind(kKindDtcs);
    if (SUCCEEDED(Exchange().Enqueue(std::move(item))))
        PostToControl(kMsgData, 0, 0);
    return S_OK;
}

// ---- Parameters and samples ------------------------------------------------------------

HRESULT CFennickLink::ReadParameterInfos(long datasetId) {
    // The old collection is dropped first. If GetParameters then fails, ReadLiveSample finds no
    // collection and does nothing, instead of reading parameters of an earlier dataset.
    m_liveParameters.reset();
    if (!m_fennick) {
        Exchange().LockParameterInfos().clear();
        Exchange().UnlockParameterInfos();
        return S_OK;
    }
    // The server reads a recorded dataset's samples here: outside the lock,
    // so the control never waits for the tester.
    HRESULT hr = m_fennick->GetParameters(static_cast<short>(datasetId), m_liveParameters.put());
    if (FAILED(hr))
        return hr;
    if (!m_liveParameters)
        return E_FAIL;
    long count = 0;
    if (FAILED(hr = m_liveParameters->get_Count(&count)))
        return hr;
    // Collected aside and swapped in at the end, so the control sees either the old list or the
    // complete new one.
    OwnedList<CParameterInfo> read;
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IParameter2> p;
        // A missing parameter fails the whole read and isn't skipped: entry k of the infos has to
        // describe item k + 1 of the collection, which is how ReadLiveSample pairs them.
        if (FAILED(m_liveParameters->get_Item(i, p.put())) || !p)
            return E_FAIL;
        auto info = std::make_unique<CParameterInfo>();
        short id = 0;
        long type = 0, format = 0;
        kvcom::unique_bstr label;
        if (FAILED(hr = p->get_ParameterId(&id)) || FAILED(hr = p->get_Label(label.put())) ||
            FAILED(hr = p->get_ParameterType(&type)) ||
            FAILED(hr = p->get_ParameterFormat(&format)))
            return hr;
        info->ParamId = id;
        info->Label = FromOem(label);
        if (type == kServerSingle || type == kServerDouble) {
            double minimum = 0, maximum = 0;
            if (FAILED(hr = p->get_MinDisplayValue2(&minimum)) ||
                FAILED(hr = p->get_MaxDisplayValue2(&maximum)))
                return hr;
            info->ParamType = PARAM_TYPE_NUMERIC;
            info->PlotMin = minimum;
            info->PlotMax = maximum;
            // A maximum that isn't above the minimum is replaced. A minimum of 5 gives 10, while a
            // minimum of 0 gives 1.0, since doubling zero would leave the range without any
            // height.
            if (maximum <= minimum)
                info->PlotMax = (minimum <= -0.1 || minimum >= 0.1) ? 2 * minimum : 1.0;
        } else if (type == kServerString) {
            info->ParamType = PARAM_TYPE_STRING;
        } else if (type == kServerBoolean) {
            kvcom::unique_bstr yes, no;
            if (FAILED(hr = p->get_BoolTrueUnit(yes.put())) ||
                FAILED(hr = p->get_BoolFalseUnit(no.put())))
                return hr;
            info->ParamType = PARAM_TYPE_BOOLEAN;
            info->PlotMax = 1.0;
            info->TrueText = FromOem(yes);
            info->FalseText = FromOem(no);
        }
        // The displayed range starts out equal to the plot range, so this has to follow the type
        // branches that set it.
        info->DisplayMin = info->PlotMin;
        info->DisplayMax = info->PlotMax;
        // Any format other than binary or hexadecimal is shown as decimal.
        info->FormatType = format == kServerBinary        ? FORMAT_TYPE_BINARY
                           : format == kServerHexadecimal ? FORMAT_TYPE_HEXADECIMAL
                                                          : FORMAT_TYPE_DECIMAL;
        if (FAILED(hr = read.Append(std::move(info))))
            return hr;
    }
    // With the reading done, the lock covers just this move.
    OwnedList<CParameterInfo>& infos = Exchange().LockParameterInfos();
    infos = std::move(read);
    Exchange().UnlockParameterInfos();
    return S_OK;
}

// Makes the server send live values for every parameter of the current dataset. The infos are
// renewed first, because the id list is built from them. m_fennick must be set, as it is used here
// without a check.
HRESULT CFennickLink::StartLiveParameters() {
    long id = 0;
    DnvDatasetType type = DatasetTypeInvalid;
    HRESULT hr = m_fennick->GetCurrentDataSetID(&id, &type);
    if (FAILED(hr))
        return hr;
    if (FAILED(ReadParameterInfos(id)))
        return E_FAIL;
    kvcom::unique_safearray ids;
    {
        const OwnedList<CParameterInfo>& infos = Exchange().LockParameterInfos();
        ids = kvcom::unique_safearray::vector(VT_I2, static_cast<ULONG>(infos.size()));
        // If the array can't be allocated the loop doesn't run, and the error is returned only
        // after the unlock below, so the lock is released on both paths.
        for (LONG i = 0; ids.get() && i < static_cast<LONG>(infos.size()); ++i) {
            short parameter = static_cast<short>(infos[static_cast<size_t>(i)].ParamId);
            ::SafeArrayPutElement(ids.get(), &i, &parameter);
        }
        Exchange().UnlockParameterInfos();
    }
    if (!ids.get())
        return E_OUTOFMEMORY;
    // A plain VARIANT that only borrows the array. ids still owns and frees it, so list must not
    // be cleared; that would destroy the array twice.
    VARIANT list;
    ::VariantInit(&list);
    list.vt = VT_ARRAY | VT_I2;
    list.parray = ids.get();
    return m_fennick->SetLiveParameterList(list, kInterval);
}

// Builds one sample from the collection that ReadParameterInfos left in m_liveParameters. When the
// exchange is inactive or there is no collection, the sample is ignored without an error.
HRESULT CFennickLink::ReadLiveSample(long sampleTime) {
    if (!Exchange().IsActive() || !m_liveParameters)
        return S_OK;
    auto sample = std::make_unique<CSample>();
    sample->Time = sampleTime;
    {
        const OwnedList<CParameterInfo>& infos = Exchange().LockParameterInfos();
        for (size_t k = 0; k < infos.size(); ++k) {
            kvcom::com_ptr<IParameter2> p;
            // Values are matched to infos by position, so a gap can't be stepped over. If the
            // fourth parameter is missing, the sample goes out with the first three values.
            if (FAILED(m_liveParameters->get_Item(static_cast<long>(k + 1), p.put())) || !p)
                break;
            CSampleValue value;
            kvcom::unique_variant values;
            p->get_Values(values.put());
            if (infos[k].IsString()) {
                value.ValueText = VariantTextFromOem(*values.get());
            } else if (infos[k].ParamType == PARAM_TYPE_BOOLEAN) {
                value.Flags = AsFlag(*values.get());
            } else {
                kvcom::unique_variant units;
                p->get_Units(units.put());
                value.ValueText = VariantTextFromOem(*units.get());
                value.Value = AsDouble(*values.get());
                short digits = 0;
                long validity = 0;
                p->get_DecimalDigits(&digits);
                p->get_NumericValueValidity(&validity);
                // For a valid number Flags holds the decimal digits, limited to 0 to 7 by the
                // mask, so it can't collide with 255, the mark for an invalid number. A boolean
                // uses 255 for true, so the parameter's type must be known before Flags is read.
                value.Flags = validity == 1 ? static_cast<unsigned char>(digits & 7) : 255;
            }
            sample->Values.Append(std::move(value));
        }
        Exchange().UnlockParameterInfos();
    }
    auto item = std::make_unique<TesterItem>();
    // A sample that can't be stored is dropped and reported as success, so the caller doesn't see
    // one lost sample as an error.
    if (FAILED(item->Samples.Append(std::move(sample))))
        return S_OK;
    // Only a live request keeps the live kind; samples that arrive under any other request kind
    // are marked as OBD monitor data.
    Exchange().SetKind(m_requestKind != kKindLive ? kKindObdMonitor : kKindLive);
    if (SUCCEEDED(Exchange().Enqueue(std::move(item))))
        PostToControl(kMsgData, 0, 0);
    return S_OK;
}

// Sends a recorded dataset as one item. It first copies every parameter's units and values into
// columns, then turns these columns into one row per sample. m_fennick must be set.
HRESULT CFennickLink::ReadSamples(bool freezeFrame) {
    if (!Exchange().IsActive())
        return S_OK;
    long id = 0;
    DnvDatasetType type = DatasetTypeInvalid;
    HRESULT hr = m_fennick->GetCurrentDataSetID(&id, &type);
    if (FAILED(hr))
        return hr;
    if (FAILED(ReadParameterInfos(id)))
        return E_FAIL;
    long count = 0;
    // Without a current dataset the count stays 0, and the method ends below with success and no
    // message, though the parameter infos have already been renewed.
    if (m_currentDataset && FAILED(hr = m_currentDataset->get_SampleCount(&count)))
        return hr;
    // A negative count becomes 0, so the loop limit is always from 0 to kMaxSamples. A freeze
    // frame is then cut to one sample at most.
    count = std::clamp(count, 0L, kMaxSamples);
    if (freezeFrame)
        count = std::min(count, 1L);
    if (count == 0)
        return S_OK;

    kvcom::unique_variant times;
    long parameters = 0;
    if (FAILED(hr = m_liveParameters->get_SampleTimes(times.put())) ||
        FAILED(hr = m_liveParameters->get_Count(&parameters)))
        return hr;
    struct Column {
        long type = 0;
        long validity = 0;
        short digits = 0;
        kvcom::unique_variant units, values;
    };
    // One column per parameter, filled once before the sample loop. The server is thus asked once
    // for each property, not once for each sample; with 20 parameters and 1000 samples that saves
    // thousands of calls.
    std::vector<Column> columns(static_cast<size_t>(std::max(parameters, 0L)));
    for (long k = 0; k < parameters; ++k) {
        kvcom::com_ptr<IParameter2> p;
        if (FAILED(m_liveParameters->get_Item(k + 1, p.put())) || !p)
            return E_FAIL;
        Column& c = columns[static_cast<size_t>(k)];
        if (FAILED(hr = p->get_ParameterType(&c.type)) ||
            FAILED(hr = p->get_Units(c.units.put())) ||
            FAILED(hr = p->get_Values(c.values.put())) ||
            FAILED(hr = p->get_DecimalDigits(&c.digits)) ||
            FAILED(hr = p->get_NumericValueValidity(&c.validity)))
            return hr;
    }
    auto item = std::make_unique<TesterItem>();
    kvcom::unique_variant element;
    for (long s = 0; s < count; ++s) {
        auto sample = std::make_unique<CSample>();
        // If the array holds fewer times than the dataset's sample count, the element read fails
        // and the whole item is discarded, so the control never gets a partial recording from
        // here.
        if (FAILED(hr = ElementOf(*times.get(), s, element)))
            return hr;
        // The time goes through a double and loses its fraction: 1200.7 becomes 1200.
        sample->Time = static_cast<long>(AsDouble(*element.get()));
        if (!sample->Values.Reserve(columns.size()))
            return E_OUTOFMEMORY;
        for (const Column& c : columns) {
            CSampleValue value;
            if (c.type == kServerSingle || c.type == kServerDouble) {
                // The same element variant is used for units and then for the value, so the unit
                // text has to be taken out before the next ElementOf call resets it.
                if (FAILED(hr = ElementOf(*c.units.get(), s, element)))
                    return hr;
                value.ValueText = VariantTextFromOem(*element.get());
                if (FAILED(hr = ElementOf(*c.values.get(), s, element)))
                    return hr;
                value.Value = AsDouble(*element.get());
                value.Flags = c.validity == 1 ? static_cast<unsigned char>(c.digits & 7) : 255;
            } else if (c.type == kServerString) {
                if (FAILED(hr = ElementOf(*c.values.get(), s, element)))
                    return hr;
                value.ValueText = VariantTextFromOem(*element.get());
            } else if (c.type == kServerBoolean) {
                if (FAILED(hr = ElementOf(*c.values.get(), s, element)))
                    return hr;
                value.Flags = AsFlag(*element.get());
            }
            // Appended even for a type that none of the branches handles, so that value k of each
            // sample still belongs to parameter k.
            if (FAILED(hr = sample->Values.Append(std::move(value))))
                return hr;
        }
        if (FAILED(hr = item->Samples.Append(std::move(sample))))
            return hr;
    }
    // Reached only when all samples are complete; the kind again goes in before the item and its
    // message.
    Exchange().SetKind(freezeFrame ? kKindFreezeFrame : kKindSnapshot);
    if (SUCCEEDED(Exchange().Enqueue(std::move(item))))
        PostToControl(kMsgData, 0, 0);
    return S_OK;
}

} // namespace kvlink
