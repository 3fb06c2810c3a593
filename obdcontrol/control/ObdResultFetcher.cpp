/*
 * Asks the data server for OBD data and turns the COM arrays it returns into the control's own
 * records. Work is split in two: a Request method starts a query, and a matching Fetch method
 * later collects the answer ECU by ECU. Fetches that update ECU records walk the owner's EcuList,
 * while those that deliver values, codes or test results walk SavedEcuList and build a
 * CResultFrame for HandOver to queue. The freeze frame number, its DDP list and the vehicle info
 * types are remembered at request time, so those fetches depend on the request before them.
 */
#include "ObdResultFetcher.h"

#include "ObdControlIds.h"
#include "ObdResults.h"
#include "Vehilink.h"

#include "obdcore/EcuList.h"
#include "obdcore/FrameQueue.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/ResultFrame.h"
#include "obdcore/ResultSets.h"

#include "kvcom/SafeArray.h"
#include "obdshared/ComHelpers.h"

#include <cstring>
#include <new>

namespace obdcontrol {

namespace fetchrules {

// Accepts a one-dimensional array with at least one element. An empty vector has its upper bound
// one below the lower, such as 0 and -1, and is refused. The bounds are meant for use only when
// the result is true.
bool IsUsableVector(SAFEARRAY* array, LONG& lower, LONG& upper) {
    if (!array || ::SafeArrayGetDim(array) != 1)
        return false;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(::SafeArrayGetUBound(array, 1, &upper)))
        return false;
    return upper >= lower;
}

// Equal bounds, not just equal lengths, make one index mean the same item in both arrays. With
// bounds 0 to 4 in both, 4 - 0 + 1 = 5 must match the expected count. An expected count of 0 can't
// pass, since empty vectors are refused above.
bool ArePairedArrays(SAFEARRAY* states, SAFEARRAY* values, std::size_t expected) {
    LONG sl = 0, su = 0, vl = 0, vu = 0;
    if (!IsUsableVector(states, sl, su) || !IsUsableVector(values, vl, vu))
        return false;
    if (sl != vl || su != vu)
        return false;
    return static_cast<std::size_t>(su - sl + 1) == expected;
}

// Packs a value into one 32-bit word without its type, so a reader must know from elsewhere how to
// interpret the word. Types not listed give 0, which looks the same as a real zero.
std::uint32_t VariantBits(const VARIANT& v) {
    switch (v.vt) {
    case VT_I4:
        return static_cast<std::uint32_t>(v.lVal);
    case VT_R4: {
        std::uint32_t bits = 0;
        static_assert(sizeof(bits) == sizeof(v.fltVal));
        // Copies the raw bit pattern and does not convert the number: 1.0f becomes 0x3F800000, not
        // 1. A memcpy avoids the undefined behaviour of reading a float through an integer
        // pointer.
        std::memcpy(&bits, &v.fltVal, sizeof(bits));
        return bits;
    }
    case VT_BOOL:
        // VARIANT_TRUE is -1, so widening it through a signed type gives 0xFFFFFFFF; false gives
        // 0.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v.boolVal));
    default:
        return 0;
    }
}

// The detour over a signed 32-bit type keeps negative numbers negative: the bits 0xFFFFFFFE become
// -2, not 4294967294.
std::int64_t ElementNumber(const kvcom::SafeArrayElement& e) {
    return e.isVariant ? static_cast<std::int32_t>(VariantBits(*e.variant.get())) : e.number;
}

// Null tells the caller that the array held plain numbers and not VARIANTs. The pointer is
// borrowed from the element, so the element list must outlive it.
const VARIANT* ElementVariant(const kvcom::SafeArrayElement& e) {
    return e.isVariant ? e.variant.get() : nullptr;
}

// An empty array counts as a failure, just like an unreadable one. Callers therefore test for a
// null array first, which they accept as having no entries.
bool ReadNumbers(SAFEARRAY* array, std::vector<std::int64_t>& out) {
    out.clear();
    std::vector<kvcom::SafeArrayElement> elements;
    if (FAILED(kvcom::ReadSafeArray(array, elements)) || elements.empty())
        return false;
    out.reserve(elements.size());
    for (const kvcom::SafeArrayElement& e : elements)
        out.push_back(ElementNumber(e));
    return true;
}

// Fills both lists with equal lengths or leaves both empty, so a caller can index one by the
// other's size.
bool ReadStateValues(SAFEARRAY* states, SAFEARRAY* values,
                     std::vector<kvcom::SafeArrayElement>& stateList,
                     std::vector<kvcom::SafeArrayElement>& valueList) {
    if (FAILED(kvcom::ReadSafeArray(states, stateList)) ||
        FAILED(kvcom::ReadSafeArray(values, valueList)) || stateList.size() != valueList.size()) {
        stateList.clear();
        valueList.clear();
        return false;
    }
    return true;
}

} // namespace fetchrules

namespace {

// The data server's answer for an ECU whose answer to this request was lost:
// that ECU has no result, the others' results stand.
constexpr HRESULT kHrDataNotRetrieved = OBD_E_NOT_RETRIEVED;

} // namespace

namespace {

using fetchrules::ArePairedArrays;
using fetchrules::ReadNumbers;

// Owns an array a data server call returned.
struct ArrayHolder {
    SAFEARRAY* array = nullptr;
    ArrayHolder() = default;
    // A copy would make two holders destroy the same array.
    ArrayHolder(const ArrayHolder&) = delete;
    ArrayHolder& operator=(const ArrayHolder&) = delete;
    ~ArrayHolder() { reset(); }
    // Frees the array held so far before handing out the address, so passing the holder to a
    // second call does not leak the first result.
    SAFEARRAY** put() {
        reset();
        return &array;
    }
    void reset() {
        if (array)
            ::SafeArrayDestroy(array);
        // Nulling the pointer keeps the destructor from destroying an array that reset has already
        // freed.
        array = nullptr;
    }
};

// The common exit for malformed answers and caught exceptions: it sets the general error text and
// gives back E_FAIL in one step.
HRESULT Fail102() {
    SetErrorFromResource(IDS_ERR_GENERAL);
    return E_FAIL;
}

// Without a data server (released meanwhile) nothing can be asked.
HRESULT NoServer() {
    SetErrorFromResource(IDS_ERR_BAD_STATE);
    return OBD_E_ABNORMAL_STATE;
}

// A one-dimensional array (lower bound 0) of the list, I4 or UI1 elements.
kvcom::unique_safearray MakeRequestArray(VARTYPE vt, const std::vector<std::int32_t>& list) {
    kvcom::unique_safearray array = kvcom::unique_safearray::vector(vt, list.size());
    // An empty holder means the allocation failed; the callers turn that into E_OUTOFMEMORY.
    if (!array)
        return array;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        // SafeArrayPutElement copies as many bytes as the element type has, so the local it reads
        // from must have exactly that size.
        if (vt == VT_UI1) {
            // Only the low 8 bits survive, so a list meant for VT_UI1 must hold values from 0 to
            // 255.
            BYTE b = static_cast<BYTE>(list[i]);
            ::SafeArrayPutElement(array.get(), &i, &b);
        } else {
            LONG l = list[i];
            ::SafeArrayPutElement(array.get(), &i, &l);
        }
    }
    return array;
}

} // namespace

// Starts the query only; FetchCurrentDDPs reads the lists once the answer is in.
HRESULT CObdResultFetcher::RequestCurrentDDPs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestCurrentDDPs();
}

// S_OK alone does not mean that an answer will follow. With no server or an empty list the method
// succeeds and leaves requested FALSE, so a caller has to look at both.
HRESULT CObdResultFetcher::RequestCurrentDDPValues(const std::vector<std::int32_t>& ddps,
                                                   BOOL* requested) {
    *requested = FALSE;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return S_OK; // nothing requested
    if (ddps.empty())
        return S_OK;
    kvcom::unique_safearray array = MakeRequestArray(VT_I4, ddps);
    if (!array)
        return E_OUTOFMEMORY;
    // A refused request is the caller's failure to show, not a request skipped.
    const HRESULT hr = data->RequestCurrentDDPValues(array.get());
    if (FAILED(hr))
        return hr;
    *requested = TRUE;
    return S_OK;
}

HRESULT CObdResultFetcher::RequestFreezeFrameDDPs(std::uint8_t frame) {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    // Stored before the query goes out, because the answer arrives on another thread and the
    // freeze frame fetches compare their frame number with this one.
    m_freezeFrameNumber = frame;
    return data->RequestFreezeFrameDDPs(frame);
}

HRESULT CObdResultFetcher::RequestFreezeFrameDDPValues(std::uint8_t frame,
                                                       const std::vector<std::int32_t>& ddps,
                                                       BOOL* requested) {
    *requested = FALSE;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return S_OK; // nothing requested
    // The answer holds states and values by position without DDP numbers, so the list must be kept
    // to name them later. It is replaced even when it is empty and nothing is sent.
    m_freezeFrameDdps = ddps;
    m_freezeFrameNumber = frame;
    if (ddps.empty())
        return S_OK;
    kvcom::unique_safearray array = MakeRequestArray(VT_I4, ddps);
    if (!array)
        return E_OUTOFMEMORY;
    const HRESULT hr = data->RequestFreezeFrameDDPValues(frame, array.get());
    if (FAILED(hr))
        return hr;
    *requested = TRUE;
    return S_OK;
}

// The answer is collected by FetchDTCs with mode 3.
HRESULT CObdResultFetcher::RequestStoredDTCs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestStoredDTCs();
}

// The answer is collected by FetchDTCs with a mode other than 3, by convention 7.
HRESULT CObdResultFetcher::RequestPendingDTCs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestPendingDTCs();
}

HRESULT CObdResultFetcher::RequestO2SensorTIDs(std::uint8_t flags) {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestO2SensorTIDs(flags);
}

HRESULT CObdResultFetcher::RequestO2SensorTestResults(BOOL* requested) {
    *requested = FALSE;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    CObdDataSet* set = m_owner->ActiveDataSet();
    // The selection only decides whether to ask at all; the locations sent come from the ECU
    // list's mask below.
    if (!set || set->o2Selection == 0)
        return S_OK;
    const std::uint8_t mask = m_owner->EcuList().GetO2TidLocations();
    // Without a location in the mask there is nothing to test, which is a success with requested
    // left FALSE.
    if (mask == 0)
        return S_OK;
    HRESULT hr = data->RequestO2SensorTestResults(mask);
    if (FAILED(hr))
        return hr;
    *requested = TRUE;
    return S_OK;
}

HRESULT CObdResultFetcher::RequestOBDMonitoringTIDs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestOBDMonitoringTIDs();
}

HRESULT CObdResultFetcher::RequestOBDMonitoringTIDResults(BOOL* requested) {
    *requested = FALSE;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return S_OK; // nothing requested
    CObdDataSet* set = m_owner->ActiveDataSet();
    if (!set || set->monitorTids.empty())
        return S_OK;
    // Copied into 32-bit numbers because MakeRequestArray takes that list type; it narrows them to
    // bytes again for the VT_UI1 array.
    std::vector<std::int32_t> tids(set->monitorTids.begin(), set->monitorTids.end());
    kvcom::unique_safearray array = MakeRequestArray(VT_UI1, tids);
    if (!array)
        return E_OUTOFMEMORY;
    const HRESULT hr = data->RequestOBDMonitoringTIDResults(array.get());
    if (FAILED(hr))
        return hr;
    *requested = TRUE;
    return S_OK;
}

HRESULT CObdResultFetcher::RequestVehicleInfoTypes() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    return data->RequestVehicleInfoTypes();
}

HRESULT CObdResultFetcher::RequestVehicleInfoValues(const std::vector<std::int32_t>& types) {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    // FetchVehicleInfoValues walks this list to know which types to collect, so it is set before
    // the query can be answered.
    m_vehicleInfoTypes = types;
    kvcom::unique_safearray array = MakeRequestArray(VT_I4, types);
    if (!array)
        return E_OUTOFMEMORY;
    return data->RequestVehicleInfoValues(array.get());
}

// Gives null both without an owner and when the owner has no data server. Callers take the pointer
// once at the start, test it and use it for their whole loop.
kvcom::com_ptr<IJ1979Data> CObdResultFetcher::Server() const {
    return kvcom::com_ptr<IJ1979Data>(m_owner ? m_owner->DataServer() : nullptr);
}

std::int32_t CObdResultFetcher::GetProtocol() const {
    return m_owner->Protocol();
}

// The time stamp is optional: when the tick count can't be read, the frame keeps its default stamp
// and the results are still delivered.
std::unique_ptr<CResultFrame> CObdResultFetcher::NewFrame(IJ1979Data* data) {
    auto frame = std::make_unique<CResultFrame>();
    LONG tick = 0;
    if (SUCCEEDED(data->GetCurrentDDPTickCount(&tick)))
        frame->timeStamp = tick;
    return frame;
}

// Takes over the frame. A null frame or one without entries is simply discarded, so callers may
// pass whatever they ended up with.
void CObdResultFetcher::HandOver(std::unique_ptr<CResultFrame> frame) {
    // Without a window nobody would ever take the frame from the queue.
    if (!frame || frame->EntryCount() == 0 || !m_owner->Window())
        return;
    CFrameQueue& queue = m_owner->FrameQueue();
    bool wasEmpty = false;
    {
        // The count and the push need one lock, otherwise the queue could be emptied or filled
        // between them and wasEmpty would be out of date.
        std::lock_guard<std::recursive_mutex> guard(queue.Lock());
        wasEmpty = queue.Count() == 0;
        queue.Push(frame);
    }
    // One message announces a whole run of frames: the first into an empty queue posts it, a
    // fourth behind three waiting ones does not. The receiver must therefore drain the queue, or
    // the remaining frames stay without a notice. The post is made after the lock has been
    // released.
    if (wasEmpty)
        m_owner->PostPrivate(WM_OBD_NEW_FRAMES, 0, 0);
}

// Replaces the supported DDP list of the ECU records one by one. When it fails midway, the ECUs
// already read keep their new lists.
HRESULT CObdResultFetcher::FetchCurrentDDPs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
            ArrayHolder items;
            HRESULT hr = data->GetCurrentDDPsByECU(ecu->ecuId, items.put());
            // Cleared before the result is looked at, so an ECU that gives no answer does not keep
            // a list from an earlier query.
            ecu->supportedDdps.clear();
            // An ECU that did not answer has no list; the others' lists count.
            if (hr == kHrDataNotRetrieved)
                continue;
            if (FAILED(hr))
                return hr;
            // Success without an array means that this ECU has no DDPs to list; the cleared list
            // stands.
            if (!items.array)
                continue;
            std::vector<std::int64_t> numbers;
            if (!ReadNumbers(items.array, numbers))
                return Fail102();
            for (const std::int64_t v : numbers) {
                ecu->supportedDdps.push_back(static_cast<std::int32_t>(v));
            }
        }
    } catch (...) {
        // A failed allocation while the lists grow ends here as an error code and does not unwind
        // into the caller.
        return Fail102();
    }
    return S_OK;
}

// Shared by current data and freeze frames, which differ in the server call and the set type. The
// frame is handed over after the last ECU, so an error on the way drops it whole and no partial
// frame is queued.
HRESULT CObdResultFetcher::FetchValueFrame(bool freeze, std::uint8_t frameNumber) {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    CObdDataSet* set = m_owner->ActiveDataSet();
    // This is a copy, so the list indexed below stays the same while the frame is built. Without
    // an active data set it is empty, and an ECU that does return arrays then fails the pairing
    // check.
    const std::vector<std::int32_t> ddps =
        freeze ? m_freezeFrameDdps : (set ? set->requestedDdps : std::vector<std::int32_t>{});
    try {
        std::unique_ptr<CResultFrame> frame = NewFrame(data.get());
        for (CEcuRecord* ecu : m_owner->SavedEcuList().Records()) {
            ArrayHolder states, values;
            HRESULT hr =
                freeze ? data->GetFreezeFrameDDPValuesByECU(ecu->ecuId, frameNumber, states.put(),
                                                            values.put())
                       : data->GetCurrentDDPValuesByECU(ecu->ecuId, states.put(), values.put());
            if (FAILED(hr))
                return hr;
            // An ECU without arrays adds no set to the frame, and the others go on.
            if (!states.array || !values.array)
                continue;
            // The loop below uses ddps[i] without a range check, so the answer must be exactly as
            // long as the requested list.
            if (!ArePairedArrays(states.array, values.array, ddps.size()))
                return Fail102();
            std::unique_ptr<CCurrentDataSet> result;
            if (freeze) {
                auto ff =
                    std::make_unique<CFreezeFrameSet>(static_cast<std::uint32_t>(ddps.size()));
                // Set while the pointer still has the derived type; after the move the code below
                // sees just the common base.
                ff->frameNumber = frameNumber;
                result = std::move(ff);
            } else {
                result = std::make_unique<CCurrentDataSet>(static_cast<std::uint32_t>(ddps.size()));
            }
            std::vector<kvcom::SafeArrayElement> stateList, valueList;
            if (!fetchrules::ReadStateValues(states.array, values.array, stateList, valueList))
                return Fail102();
            for (std::size_t i = 0; i < stateList.size(); ++i) {
                // State 0 marks an item without a value. With DDPs 12, 13, 14 and states 1, 0, 1,
                // the set gets 12 and 14, and the position still picks the right number for 14.
                if (fetchrules::ElementNumber(stateList[i]) == 0)
                    continue;
                const VARIANT* value = fetchrules::ElementVariant(valueList[i]);
                // Values must arrive as VARIANTs, because a plain number would not tell whether
                // its bits are an integer or a float.
                if (!value)
                    return Fail102();
                result->Add(ddps[i], fetchrules::VariantBits(*value));
            }
            frame->AddEcuSet(ecu->ecuId, std::move(result));
        }
        HandOver(std::move(frame));
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

HRESULT CObdResultFetcher::FetchCurrentDDPValues() {
    // The frame number is not used for current data, so 0 is just a filler.
    return FetchValueFrame(false, 0);
}

HRESULT CObdResultFetcher::FetchFreezeFrameDDPValues(std::uint8_t frame) {
    // An answer for any frame but the one requested last is refused, because the remembered DDP
    // list belongs to that last request. After requests for frame 0 and then 1, a late answer for
    // 0 gets E_FAIL here, without an error text.
    if (frame != m_freezeFrameNumber)
        return E_FAIL;
    return FetchValueFrame(true, frame);
}

HRESULT CObdResultFetcher::FetchFreezeFrameDDPs(std::uint8_t frame) {
    // The same check as for the values: just the frame requested last is accepted.
    if (frame != m_freezeFrameNumber)
        return E_FAIL;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
            ArrayHolder items;
            HRESULT hr = data->GetFreezeFrameDDPsByECU(ecu->ecuId, frame, items.put());
            if (FAILED(hr))
                return hr;
            // Cleared after the failure check, so an ECU whose query fails keeps the list it had.
            ecu->freezeFrameDdps.clear();
            if (!items.array)
                continue;
            std::vector<std::int64_t> numbers;
            if (!ReadNumbers(items.array, numbers))
                return Fail102();
            for (const std::int64_t v : numbers) {
                ecu->freezeFrameDdps.push_back(static_cast<std::int32_t>(v));
            }
        }
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

// Takes the trouble code that belongs to the freeze frame from the first value of the answer. The
// preceding request must therefore have listed the DDP with the code first. The code goes straight
// into the ECU record and no frame is queued.
HRESULT CObdResultFetcher::FetchFreezeFrameDtc(std::uint8_t frame) {
    if (frame != m_freezeFrameNumber)
        return E_FAIL;
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
        ArrayHolder states, values;
        HRESULT hr =
            data->GetFreezeFrameDDPValuesByECU(ecu->ecuId, frame, states.put(), values.put());
        if (FAILED(hr))
            return hr;
        if (!states.array || !values.array)
            continue;
        if (!ArePairedArrays(states.array, values.array, m_freezeFrameDdps.size()))
            return Fail102();
        std::vector<kvcom::SafeArrayElement> stateList, valueList;
        // The emptiness check protects the front() calls below.
        if (!fetchrules::ReadStateValues(states.array, values.array, stateList, valueList) ||
            stateList.empty())
            return Fail102();
        // State 0 means no value was delivered, so the code already in the record is left as it
        // is.
        if (fetchrules::ElementNumber(stateList.front()) == 0)
            continue;
        const VARIANT* value = fetchrules::ElementVariant(valueList.front());
        if (!value)
            return Fail102();
        // A trouble code has 16 bits, so the upper half of the word is cut off: 0x00010123 is
        // stored as 0x0123.
        ecu->SetFreezeFrameDtc(
            static_cast<std::uint16_t>(fetchrules::VariantBits(*value) & 0xFFFF));
    }
    return S_OK;
}

// Mode 3 reads stored codes; any other mode reads pending ones and is labelled 7 in the set.
HRESULT CObdResultFetcher::FetchDTCs(int mode) {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        std::unique_ptr<CResultFrame> frame = NewFrame(data.get());
        for (CEcuRecord* ecu : m_owner->SavedEcuList().Records()) {
            ArrayHolder codes;
            HRESULT hr = mode == 3 ? data->GetStoredDTCsByECU(ecu->ecuId, codes.put())
                                   : data->GetPendingDTCsByECU(ecu->ecuId, codes.put());
            // No set, not an empty one: an empty set would read as no codes.
            if (hr == kHrDataNotRetrieved)
                continue;
            if (FAILED(hr))
                return hr;
            auto set = std::make_unique<CDtcSet>(mode == 3 ? 3 : 7);
            // Success without an array leaves the set empty and it is still added, which tells the
            // reader that this ECU answered and has no codes.
            if (codes.array) {
                std::vector<std::int64_t> numbers;
                if (!ReadNumbers(codes.array, numbers))
                    return Fail102();
                for (const std::int64_t v : numbers) {
                    // Keeps the low 16 bits, so a code that arrives as the negative number -16093
                    // still ends up as 0xC123.
                    set->codes.push_back(static_cast<std::uint16_t>(v));
                }
            }
            frame->AddEcuSet(ecu->ecuId, std::move(set));
        }
        HandOver(std::move(frame));
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

HRESULT CObdResultFetcher::FetchO2SensorTIDs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    CObdDataSet* set = m_owner->ActiveDataSet();
    // Without an active data set no location is selected, so there is nothing to read and that is
    // no error.
    if (!set)
        return S_OK;
    for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
        for (int n = 0; n < 8; ++n) {
            // A location is one bit of a byte: n = 0 gives 0x01, n = 2 gives 0x04 and n = 7 gives
            // 0x80. The same bit is the key under which the TIDs are stored and later looked up.
            const std::uint8_t location = static_cast<std::uint8_t>(1u << n);
            if (!(set->o2Selection & location))
                continue;
            ArrayHolder tids;
            HRESULT hr = data->GetO2SensorTIDsByECU(ecu->ecuId, location, tids.put());
            // Concerns a single location, so the ECU's other locations are still asked.
            if (hr == kHrDataNotRetrieved)
                continue;
            if (FAILED(hr))
                return hr;
            if (!tids.array)
                continue;
            std::vector<std::int64_t> numbers;
            if (!ReadNumbers(tids.array, numbers))
                return Fail102();
            for (const std::int64_t v : numbers) {
                ecu->AddO2SensorTid(location, static_cast<std::uint8_t>(v));
            }
        }
    }
    return S_OK;
}

// Depends on the TIDs that FetchO2SensorTIDs recorded, and asks for one result per location and
// TID.
HRESULT CObdResultFetcher::FetchO2SensorTestResults() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        std::unique_ptr<CResultFrame> frame = NewFrame(data.get());
        HRESULT last = S_OK;
        for (CEcuRecord* ecu : m_owner->SavedEcuList().Records()) {
            std::unique_ptr<CTestResultSet> set;
            for (int n = 0; n < 8; ++n) {
                const std::uint8_t location = static_cast<std::uint8_t>(1u << n);
                // A location without recorded TIDs has no entry in the map. Using find avoids
                // creating an empty one, as operator[] would.
                auto it = ecu->o2SensorTids.find(location);
                if (it == ecu->o2SensorTids.end())
                    continue;
                for (std::uint8_t tid : it->second) {
                    USHORT value = 0, minimum = 0, maximum = 0;
                    last = data->GetO2SensorTestResultsByECU(ecu->ecuId, tid, location, &value,
                                                             &minimum, &maximum);
                    if (FAILED(last))
                        break;
                    // Created with the first result, so an ECU without results adds no set to the
                    // frame.
                    if (!set)
                        set = std::make_unique<CTestResultSet>(1);
                    // The location and TID fill the places that the TID and CID have in the
                    // monitoring results. This server call returns neither a scaling nor a test
                    // type, so fixed values are passed for both.
                    set->AddResult(location, tid, 0, value, minimum, maximum, 2);
                }
            }
            if (set)
                frame->AddEcuSet(ecu->ecuId, std::move(set));
        }
        if (FAILED(last))
            return Fail102();
        HandOver(std::move(frame));
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

// Refreshes the TID lists that FetchOBDMonitoringResults walks later, so it has to run before that
// method.
HRESULT CObdResultFetcher::FetchOBDMonitoringTIDs() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
        ArrayHolder tids;
        HRESULT hr = data->GetOBDMonitoringTIDsByECU(ecu->ecuId, tids.put());
        if (hr == kHrDataNotRetrieved) {
            // An ECU whose answer was lost ends with an empty list, so no results are asked of it
            // with old TIDs.
            ecu->monitoringTids.clear();
            continue;
        }
        if (FAILED(hr))
            return hr;
        ecu->monitoringTids.clear();
        if (!tids.array)
            continue;
        std::vector<std::int64_t> numbers;
        if (!ReadNumbers(tids.array, numbers))
            return Fail102();
        for (const std::int64_t v : numbers) {
            ecu->monitoringTids.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return S_OK;
}

// Works on three levels: for each ECU the recorded TIDs, for each TID the CIDs the server lists,
// and for each CID one result. An error in reading a CID list abandons the frame for all ECUs.
HRESULT CObdResultFetcher::FetchOBDMonitoringResults() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        std::unique_ptr<CResultFrame> frame = NewFrame(data.get());
        for (CEcuRecord* ecu : m_owner->SavedEcuList().Records()) {
            std::unique_ptr<CTestResultSet> set;
            for (std::uint8_t tid : ecu->monitoringTids) {
                ArrayHolder cids;
                if (FAILED(data->GetOBDMonitoringCIDListByECU(ecu->ecuId, tid, cids.put())))
                    return Fail102();
                // A TID without a CID list is skipped, and the ECU's next TID is tried.
                if (!cids.array)
                    continue;
                std::vector<std::int64_t> numbers;
                if (!ReadNumbers(cids.array, numbers))
                    return Fail102();
                for (const std::int64_t cid : numbers) {
                    LONG testType = 0;
                    USHORT value = 0, minimum = 0, maximum = 0;
                    BYTE scaling = 0;
                    if (FAILED(data->GetOBDMonitoringResultByECU(
                            ecu->ecuId, tid, static_cast<BYTE>(cid), &testType, &value, &minimum,
                            &maximum, &scaling)))
                        break;
                    // As with the sensor tests, the set comes into being with the first result;
                    // the 0 here and the 1 there set the two kinds apart.
                    if (!set)
                        set = std::make_unique<CTestResultSet>(0);
                    set->AddResult(tid, static_cast<std::uint8_t>(cid), scaling, value, minimum,
                                   maximum, testType);
                }
            }
            if (set)
                frame->AddEcuSet(ecu->ecuId, std::move(set));
        }
        HandOver(std::move(frame));
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

HRESULT CObdResultFetcher::FetchVehicleInfoTypes() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    for (CEcuRecord* ecu : m_owner->EcuList().Records()) {
        ArrayHolder types;
        HRESULT hr = data->GetVehicleInfoEnumsByECU(ecu->ecuId, types.put());
        if (hr == kHrDataNotRetrieved) {
            // A lost answer counts as no supported types, so flags from an earlier query do not
            // linger.
            ecu->ClearVehicleInfoSupported();
            continue;
        }
        if (FAILED(hr))
            return hr;
        ecu->ClearVehicleInfoSupported();
        if (!types.array)
            continue;
        std::vector<std::int64_t> numbers;
        if (!ReadNumbers(types.array, numbers))
            return Fail102();
        for (const std::int64_t v : numbers) {
            // Types outside 0 to 3 are ignored and are not an error, so a longer list from the
            // server still yields the known ones.
            if (v >= 0 && v <= 3)
                ecu->SetVehicleInfoSupported(static_cast<int>(v));
        }
    }
    return S_OK;
}

// Builds one frame for each requested type and queues it before the next type is read. When a
// later type fails, the frames of the earlier ones are already on their way.
HRESULT CObdResultFetcher::FetchVehicleInfoValues() {
    const kvcom::com_ptr<IJ1979Data> data = Server();
    if (!data)
        return NoServer();
    try {
        for (std::int32_t type : m_vehicleInfoTypes) {
            // Stays null until an ECU delivers data. A type that no ECU answers reaches HandOver
            // as null and is dropped there.
            std::unique_ptr<CResultFrame> frame;
            for (CEcuRecord* ecu : m_owner->SavedEcuList().Records()) {
                ArrayHolder bytes;
                if (FAILED(data->GetVehicleInfoValueByECU(ecu->ecuId, type, bytes.put())))
                    return Fail102();
                if (!bytes.array)
                    continue;
                std::vector<std::int64_t> numbers;
                // Type 3 is the one whose bytes are decoded here; data for another type is
                // reported as a failure.
                if (type != 3 || !ReadNumbers(bytes.array, numbers))
                    return Fail102();
                const std::size_t count = numbers.size();
                if (count < 32)
                    return Fail102();
                // Two bytes make one counter, so 32 bytes give 16 counters and 40 give 20. Lengths
                // in between, such as 36, are read as 16 counters and the extra bytes are ignored.
                const int counters = count >= 40 ? 20 : 16;
                auto set = std::make_unique<CInUseCountersSet>();
                for (int j = 0; j < counters; ++j) {
                    // The high byte comes first: 0x01 and 0x2C give 1 * 256 + 44 = 300. The masks
                    // also undo a sign extension, so a byte that arrives as -1 counts as 255.
                    const std::int64_t high = numbers[2 * j], low = numbers[2 * j + 1];
                    set->counters[j] =
                        static_cast<std::uint16_t>((high & 0xFF) * 256 + (low & 0xFF));
                }
                // The time stamp is thus taken when the first ECU's data has been read, and the
                // later ECUs of this type share it.
                if (!frame)
                    frame = NewFrame(data.get());
                frame->AddEcuSet(ecu->ecuId, std::move(set));
            }
            HandOver(std::move(frame));
        }
    } catch (...) {
        return Fail102();
    }
    return S_OK;
}

} // namespace obdcontrol
