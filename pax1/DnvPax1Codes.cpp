// The tester object's trouble-code read: the header, the table read in
// chunks, each record taken apart by the plain table reader and turned into a
// DTC with its statuses, group and the texts asked of the tester.
#include "DnvPax1.h"

#include "PortErrors.h"
#include "StringIds.h"

#include "kvcom/Bstr.h"
#include "kvcom/ErrorInfo.h"
#include "pax1/DtcTable.h"

#include <cstring>

namespace pax1 {
namespace {

// The attempt number starts at 0 and is compared with this after a failed read, so a table that
// keeps failing is read 21 times with 20 pauses between, ten seconds of waiting besides the
// exchanges themselves.
constexpr int kDtcRetries = 20;
constexpr DWORD kDtcRetryMs = 500;
// The header request, the memory chunks and the text requests are all answered under this one
// identifier, so a reply does not tell by it which request it belongs to.
constexpr std::uint8_t kMemoryReply = 0xE6;

// Converts from the system's ANSI code page in two calls, the first only measuring. The length is
// passed explicitly, so n counts no terminator; empty text gives n = 0 and an empty string. The
// last step goes through a plain pointer, so text with an embedded null ends there.
kvcom::unique_bstr wide(const std::string& text) {
    const int n =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
    return kvcom::unique_bstr(w.c_str());
}

kvcom::unique_bstr textOf(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return kvcom::unique_bstr(text.c_str());
}

template <class I> HRESULT create(REFCLSID clsid, REFIID iid, kvcom::com_ptr<I>& out) {
    return ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out.put_void());
}

// 0 stands for no known group; addCode then leaves the group text empty and the code without its
// letter.
UINT groupText(DtcGroup group) {
    switch (group) {
    case DtcGroup::Powertrain:
        return IDS_POWERTRAIN;
    case DtcGroup::Chassis:
        return IDS_CHASSIS;
    case DtcGroup::Body:
        return IDS_BODY;
    case DtcGroup::Network:
        return IDS_NETWORK;
    default:
        return 0;
    }
}

struct StatusTexts {
    UINT status, type;
};
// Four statuses count as current; whatever else arrives is shown as history.
StatusTexts statusTexts(DtcStatus s) {
    switch (s) {
    case DtcStatus::MilRequest:
        return {IDS_MILREQUEST, IDS_CURRENT};
    case DtcStatus::FailedThisIgnition:
        return {IDS_FAILEDTHISIGNITION, IDS_CURRENT};
    case DtcStatus::LastTestFailed:
        return {IDS_LASTTESTFAILED, IDS_CURRENT};
    case DtcStatus::TestFailedScc:
        return {IDS_TESTFAILEDSCC, IDS_CURRENT};
    default:
        return {IDS_STATUSHISTORY, IDS_HISTORY};
    }
}

} // namespace

// Fault::None gives S_OK, so callers test the fault first and return this only for a real one. A
// fault without its own case becomes the general tester response error.
HRESULT faultError(Fault fault) {
    switch (fault) {
    case Fault::None:
        return S_OK;
    case Fault::WrongMode:
        return pax1Error(DNVERR_WRONGMODE);
    case Fault::NoSnapshot:
        return pax1Error(DNVERR_NOSNAPSHOT);
    case Fault::Dtc:
        return pax1Error(DNVERR_DTC);
    case Fault::NoCodes:
        return pax1Error(DNVERR_NOTROUBLECODES);
    default:
        return pax1Error(DNVERR_TESTERRESPONSEERROR);
    }
}

// Appends each chunk's payload to the block in order and does not clear it first, so callers pass
// an empty one. On failure the chunks already read stay in it.
HRESULT CDnvPax1::readMemory(std::uint8_t hi, std::uint8_t lo, std::size_t total, Bytes& block) {
    for (const MemoryChunk& chunk : memoryChunks(hi, lo, total)) {
        Bytes reply;
        const HRESULT hr =
            exchange(memoryRead(chunk.hi, chunk.lo, chunk.count), kMemoryReply, reply, 0);
        if (FAILED(hr))
            return hr;
        const Reply data = payloadOf(reply);
        block.insert(block.end(), data.begin(), data.end());
    }
    return S_OK;
}

// Asks the tester for a text once per key and then answers from the cache. Only the three key
// bytes are compared, not the kind, so each kind needs a cache of its own. A failed exchange
// stores nothing, and the next call asks again.
HRESULT CDnvPax1::keyText(std::vector<KeyText>& cache, const std::uint8_t* key, std::uint8_t kind,
                          std::string& text) {
    for (const KeyText& k : cache)
        if (std::memcmp(k.key, key, 3) == 0) {
            text = k.text;
            return S_OK;
        }
    Bytes reply;
    const HRESULT hr = exchange(textRequest(key, kind), kMemoryReply, reply, 0);
    if (FAILED(hr))
        return hr;
    KeyText k{};
    std::memcpy(k.key, key, 3);
    k.text = replyText(reply);
    text = k.text;
    cache.push_back(std::move(k));
    return S_OK;
}

// One attempt at the whole table. The text caches start empty each time, so texts are asked for
// anew on a retry. The first byte is read alone because the count in it decides how long the full
// read from the same address must be.
HRESULT CDnvPax1::readCodes(const DtcHeader& header) {
    m_systemTexts.clear();
    m_descriptorTexts.clear();
    Bytes first;
    HRESULT hr = readMemory(header.hi, header.lo, 1, first);
    if (FAILED(hr))
        return hr;
    if (first.empty())
        return pax1Error(DNVERR_TESTERRESPONSEERROR);
    const std::uint8_t count = first[0];
    if (const Fault f = dtcCount(count); f != Fault::None)
        return faultError(f);
    const DtcFormat format(header.format);
    // Sixteen bits and more: a long table keeps all its records.
    Bytes block;
    hr = readMemory(header.hi, header.lo, format.tableLength(count), block);
    if (FAILED(hr))
        return hr;
    std::vector<DtcRecord> records;
    if (const Fault f = dtcRecords(format, count, block, records); f != Fault::None) {
        // Only a response error drops the state to idle; other faults leave it as it was.
        if (f == Fault::ResponseError)
            m_state = Idle;
        return faultError(f);
    }
    // The collection object is kept between calls and refilled, so a client still holding it from
    // an earlier GetDTC sees its contents change.
    if (!m_codes) {
        hr = create(CLSID_DnvPax1DTCCollection, IID_IDnvPax1DTCCollection, m_codes);
        if (FAILED(hr))
            return hr;
    } else {
        m_codes->RemoveAll();
    }
    for (const DtcRecord& rec : records) {
        hr = addCode(format, rec);
        if (FAILED(hr)) {
            // A client never sees a partly filled collection.
            m_codes->RemoveAll();
            return hr;
        }
    }
    m_state = Codes;
    return S_OK;
}

HRESULT CDnvPax1::addCode(const DtcFormat& format, const DtcRecord& rec) {
    kvcom::com_ptr<IDnvPax1DTC> dtc;
    kvcom::com_ptr<IDnvPax1DTCStatusCollection> statuses;
    HRESULT hr;
    if (FAILED(hr = create(CLSID_DnvPax1DTC, IID_IDnvPax1DTC, dtc)) ||
        FAILED(hr = create(CLSID_DnvPax1DTCStatusCollection, IID_IDnvPax1DTCStatusCollection,
                           statuses)))
        return hr;
    dtc->put_Status(statuses.get());
    // This first entry carries a type but no status, and stays only if the status byte below does
    // not replace it.
    if (rec.hasCode) {
        kvcom::com_ptr<IDnvPax1DTCStatus> entry;
        if (FAILED(hr = create(CLSID_DnvPax1DTCStatus, IID_IDnvPax1DTCStatus, entry)))
            return hr;
        statuses->Add(entry.get());
        if (format.typed) {
            const std::string* type = m_decoder.Table().keyedText(0, rec.typeNibble);
            entry->put_Type(wide(type ? *type : std::string()).get());
        } else {
            entry->put_Type(textOf(IDS_CODE).get());
        }
    }
    // Settled before the group letter is worked out further down, which needs the final system
    // text, whether it came from the record or from the tester.
    std::string system = rec.systemChars;
    if (rec.systemKeyed &&
        FAILED(hr = keyText(m_systemTexts, rec.systemKey.data(), kTextSystemCode, system))) {
        m_state = Idle;
        return hr;
    }
    if (format.systemBytes)
        dtc->put_SystemCode(wide(system).get());
    if (rec.hasDescriptor) {
        std::string text;
        if (FAILED(
                hr = keyText(m_descriptorTexts, rec.descriptorKey.data(), kTextDescriptor, text))) {
            m_state = Idle;
            return hr;
        }
        dtc->put_TCDescriptor(wide(text).get());
    }
    // The status byte replaces the first entry with one entry for each status it yields.
    if (rec.hasStatus && !keepsCodeEntry(rec.status)) {
        statuses->RemoveAll();
        for (DtcStatus s : dtcStatuses(rec.status)) {
            kvcom::com_ptr<IDnvPax1DTCStatus> entry;
            if (FAILED(hr = create(CLSID_DnvPax1DTCStatus, IID_IDnvPax1DTCStatus, entry)))
                return hr;
            const StatusTexts texts = statusTexts(s);
            entry->put_Status(textOf(texts.status).get());
            entry->put_Type(textOf(texts.type).get());
            statuses->Add(entry.get());
        }
    }
    // symptomB selects the table and symptomA the entry in it; an entry without text gives an
    // empty symptom.
    if (rec.hasSymptom) {
        if (FAILED(hr = m_decoder.LoadKeyedTable(m_location, rec.symptomB))) {
            m_state = Idle;
            return hr;
        }
        const std::string* symptom = m_decoder.Table().keyedText(rec.symptomB, rec.symptomA);
        dtc->put_Symptom(wide(symptom ? *symptom : std::string()).get());
    }
    // The letter goes in front only when its group is known: with P as a known letter, 0123
    // becomes P0123.
    std::string code = rec.code;
    const char letter = dtcGroupLetter(rec, system);
    const UINT group = groupText(dtcGroup(letter));
    if (group)
        code.insert(code.begin(), letter);
    dtc->put_Group(group ? textOf(group).get() : kvcom::unique_bstr(L"").get());
    dtc->put_CodeNumber(wide(code).get());
    return m_codes->Add(dtc.get());
}

// Success can come with a null collection: that is how a tester without trouble codes is reported,
// so clients must check the pointer as well as the result.
STDMETHODIMP CDnvPax1::GetDTC(IDnvPax1DTCCollection** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Loaded before live data is stopped, so a failure here leaves the tester undisturbed.
    HRESULT hr = m_decoder.LoadKeyedTable(m_location, 0);
    if (FAILED(hr))
        return hr;
    if (FAILED(StopLiveData()))
        return pax1Error(DNVERR_DTC);
    ::Sleep(kSettleMs);
    clearPort();
    Bytes reply;
    hr = exchange(requests::kDtcHeader, kMemoryReply, reply, 0);
    if (FAILED(hr))
        return hr;
    DtcHeader header;
    if (const Fault f = dtcHeader(reply, header); f != Fault::None)
        return faultError(f);
    for (int read = 0;; ++read) {
        hr = readCodes(header);
        if (SUCCEEDED(hr))
            break;
        // Only these two errors are worth another read; any other ends the call at once.
        const bool retry = hr == hrOf(DNVERR_DTC) || hr == hrOf(DNVERR_NOTROUBLECODES);
        if (!retry)
            return hr;
        if (read == kDtcRetries) {
            if (hr == hrOf(DNVERR_DTC))
                return hr;
            // Releases the collection of an earlier read, so old codes do not outlive a result of
            // none.
            m_codes.reset();
            m_state = Codes;
            // The failed attempts left error information behind, which must not accompany S_OK.
            kvcom::clearErrorInfo();
            return S_OK;
        }
        ::Sleep(kDtcRetryMs);
    }
    // The caller owns what it gets.
    *out = m_codes.get();
    (*out)->AddRef();
    kvcom::clearErrorInfo();
    return S_OK;
}

} // namespace pax1
