#include "Mode09Services.h"

#include "StringIds.h"

#include <algorithm>
#include <cstring>

namespace qm8800 {

namespace {
// Data type (ISO 15765, and the second step elsewhere) of each item; the
// message-count type is the one before it.
std::uint8_t DataType(std::int32_t item) {
    return static_cast<std::uint8_t>(2 + 2 * item);
}
} // namespace

// InfoTypesRequest ---------------------------------------------------------------

void InfoTypesRequest::Reset() {
    ResetRanges();
}

bool InfoTypesRequest::BuildRequest(J1979Request* request) {
    BeginRanges(request, 0x09);
    ResetPresenceCheck();
    {
        auto hold = Store().Hold();
        Store().ClearInfoTypes();
        Store().ClearAnswered();
        ClearTook();
    }
    Log().LogId(IDS_REQ_MODE9_TYPES);
    return true;
}

EnumResult InfoTypesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    if (CheckingPresence())
        return ParsePresence(response);
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x49)
        return kResultOk;
    const size_t skip = m_can ? 1 : 2; // the byte after the type on non-CAN
    if (response.length < skip)
        return kResultOk;
    switch (DecodeRanges(response, (response.length - skip) / 5, m_can ? 5 : 6, skip,
                         &ecu->info_types)) {
    case RangeRecords::TooMany:
        return kResultBadMessageCount;
    case RangeRecords::Ignored:
        return kResultOk;
    case RangeRecords::Decoded:
        break;
    }
    return MarkAnswered(*ecu);
}

EnumResult InfoTypesRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    const bool checked = CheckingPresence();
    const EnumResult present = checked ? PresenceResult() : kResultOk;
    auto hold = Store().Hold();
    if (!checked && Store().AnyEcuAnswered() && NextRanges(request)) {
        *more = true;
        return kResultOk;
    }
    // No ECU answered the walk: a vehicle that answers the presence check
    // offers no item; for one that does not the types stay "not retrieved".
    if (!AnyTook()) {
        if (!PresenceChecked()) {
            hold.unlock();
            StartPresenceCheck(request);
            *more = true;
            return kResultOk;
        }
        if (present != kResultOk)
            return present;
    }
    Store().ForEach([](EcuRecord& ecu) { ecu.info_types_valid = true; });
    Store().BuildInfoItems(m_can);
    return kResultOk;
}

void InfoTypesRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestInfoTypes, result);
}

// InfoValuesRequest ---------------------------------------------------------------

InfoValuesRequest::InfoValuesRequest(std::shared_ptr<EngineLink> link,
                                     std::vector<std::int32_t> items)
    : ServiceBase(std::move(link)), m_items(std::move(items)) {
    {
        auto hold = Store().Hold();
        Store().RequestedInfoItems() = m_items;
    }
    Reset();
}

void InfoValuesRequest::Reset() {
    m_position = 0;
    m_took_any = false;
    auto hold = Store().Hold();
    Store().ClearInfoItems(m_items);
    Store().ForEach([&](EcuRecord& ecu) {
        for (std::int32_t item : m_items)
            ecu.info_missing[item] = false;
    });
    ClearTook();
}

void InfoValuesRequest::AskItem(J1979Request* request, bool count_step) {
    BeginRequest(request, 0x09);
    m_type = static_cast<std::uint8_t>(DataType(Current()) - (count_step ? 1 : 0));
    request->AddByte(m_type);
    m_count_step = count_step;
    m_preamble = false;
}

void InfoValuesRequest::AskPreamble(J1979Request* request) {
    BeginRequest(request, 0x01);
    request->AddByte(0x00);
    m_preamble = true;
}

bool InfoValuesRequest::BuildRequest(J1979Request* request) {
    if (m_items.empty())
        return false;
    m_position = 0;
    m_vin_high_first = false;
    m_took_any = false;
    {
        auto hold = Store().Hold();
        ClearTook();
    }
    // The first request also fixes whether this protocol is CAN.
    BeginRequest(request, 0x09);
    AskItem(request, !m_can);
    ClearAnswered();
    Log().LogId(IDS_REQ_MODE9_VALUES);
    return true;
}

EnumResult InfoValuesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu)
        return kResultOk;
    if (m_preamble) {
        if (response.length == 0)
            return kResultBadMessageCount;
        if (response.data[0] == 0x41)
            ecu->answered = true;
        return AnsweredResult();
    }
    if (response.length < 3)
        return kResultBadMessageCount;
    if (response.data[0] != 0x49 || response.data[1] != m_type)
        return kResultOk;
    EnumResult r = m_can          ? ParseCan(*ecu, response)
                   : m_count_step ? ParseCount(*ecu, response)
                                  : ParseData(*ecu, response);
    if (r == kResultBadMessageCount) {
        // One ECU's broken answer is dropped; it counts as answered (nothing
        // more will come) but its item is not retrieved.
        ecu->answered = true;
        hold.unlock();
        LogMalformed(response.ecu_id);
        hold.lock();
    } else if (r != kResultOk) {
        return r;
    }
    return AnsweredResult();
}

EnumResult InfoValuesRequest::ParseCan(EcuRecord& ecu, const J1979Response& response) {
    const std::uint32_t length = response.length;
    const std::uint8_t* data = response.data.data();
    const std::uint32_t count = data[2];
    switch (Current()) {
    case kInfoVin:
        if (count == 1 && length >= 20)
            ecu.SetVin(data + 3);
        else if (count != 0)
            return kResultBadMessageCount;
        break;
    case kInfoCalid:
        if (length < count * EcuRecord::kCalidSize + 3)
            return kResultBadMessageCount;
        for (std::uint32_t i = 0; i < count; ++i)
            ecu.AddCalid(data + 3 + i * EcuRecord::kCalidSize);
        break;
    case kInfoCvn:
        if (length < count * EcuRecord::kCvnSize + 3)
            return kResultBadMessageCount;
        for (std::uint32_t i = 0; i < count; ++i)
            ecu.AddCvn(data + 3 + i * EcuRecord::kCvnSize);
        break;
    case kInfoIpt: {
        std::uint8_t ipt[EcuRecord::kIptSize] = {};
        if (length == 43 && count >= 16) {
            std::memcpy(ipt, data + 3, 40);
            m_link->supports_20_element_ipt = true;
        } else {
            const std::uint32_t from = length == 34 ? 2 : 3;
            if (from + 32 > length)
                return kResultBadMessageCount; // never read past the message
            std::memcpy(ipt, data + from, 32);
            m_link->supports_20_element_ipt = false;
        }
        ecu.SetIpt(ipt);
        break;
    }
    default:
        return kResultBadMessageCount;
    }
    ecu.answered = true;
    ecu.took = true;
    return kResultOk;
}

EnumResult InfoValuesRequest::ParseCount(EcuRecord& ecu, const J1979Response& response) {
    const std::uint8_t count = response.data[2];
    bool valid = false;
    switch (Current()) {
    case kInfoVin:
        valid = count > 4;
        break;
    case kInfoCalid:
        valid = count != 0 && count % 4 == 0;
        break;
    case kInfoCvn:
        valid = count != 0;
        break;
    case kInfoIpt:
        valid = count >= 8;
        m_link->supports_20_element_ipt = false;
        break;
    default:
        break;
    }
    if (!valid)
        return kResultBadMessageCount;
    ecu.info_assembly.expected_messages = count;
    ecu.answered = true;
    return kResultOk;
}

EnumResult InfoValuesRequest::ParseData(EcuRecord& ecu, const J1979Response& response) {
    if (response.length < 7)
        return kResultBadMessageCount;
    const std::uint8_t* bytes = &response.data[3];
    InfoAssembly& a = ecu.info_assembly;
    const unsigned n = a.next_message;
    switch (Current()) {
    case kInfoVin:
        if (n == 1) {
            if (bytes[0] != 0) {
                m_vin_high_first = true;
                std::memcpy(&a.vin[0], bytes, 4);
            } else {
                a.vin[0] = bytes[3]; // three fill bytes first
            }
        } else if (n >= 2 && n <= 4) {
            std::memcpy(&a.vin[(m_vin_high_first ? 4 : 1) + 4 * (n - 2)], bytes, 4);
        } else if (n == 5) {
            if (m_vin_high_first)
                a.vin[16] = bytes[0];
            else
                std::memcpy(&a.vin[13], bytes, 4);
            ecu.SetVin(a.vin.data());
            ecu.answered = true;
            ecu.took = true;
        }
        break;
    case kInfoCalid:
        if (n >= 1) {
            std::memcpy(&a.calid[((n - 1) % 4) * 4], bytes, 4);
            if ((n - 1) % 4 == 3)
                ecu.AddCalid(a.calid.data());
        }
        if (n == a.expected_messages)
            ecu.answered = ecu.took = true;
        break;
    case kInfoCvn:
        ecu.AddCvn(bytes);
        if (n == a.expected_messages)
            ecu.answered = ecu.took = true;
        break;
    case kInfoIpt:
        if (n >= 1 && n <= 8)
            std::memcpy(&a.ipt[4 * (n - 1)], bytes, 4);
        if (n == 8) {
            std::uint8_t ipt[EcuRecord::kIptSize] = {};
            std::memcpy(ipt, a.ipt.data(), 32);
            ecu.SetIpt(ipt);
            ecu.answered = ecu.took = true;
        }
        break;
    default:
        break;
    }
    a.next_message = static_cast<std::uint8_t>(n + 1);
    return kResultOk;
}

EnumResult InfoValuesRequest::Continue(bool* more, J1979Request* request) {
    *more = false;
    std::vector<std::uint32_t> silent;
    const EnumResult result = Advance(more, request, &silent);
    for (std::uint32_t id : silent)
        LogNoAnswer(id);
    if (result == kResultNoResponse)
        Log().LogId(IDS_VEHICLE_NO_RESPONSE);
    return result;
}

void InfoValuesRequest::EndItem(std::vector<std::uint32_t>* silent) {
    // An ECU that lists the item and gave no usable answer has it "not
    // retrieved", not empty.
    const std::int32_t item = Current();
    Store().ForEach([&](EcuRecord& ecu) {
        // An ECU whose types are unknown may hold the item too.
        const bool expected =
            !ecu.info_types_valid ||
            std::find(ecu.info_items.begin(), ecu.info_items.end(), item) != ecu.info_items.end();
        m_took_any = m_took_any || ecu.took;
        if (expected && !ecu.took) {
            ecu.info_missing[item] = true;
            silent->push_back(ecu.ecu_id);
        }
        ecu.took = false;
    });
}

EnumResult InfoValuesRequest::Finished() const {
    // Nothing read from any ECU is no data, as for the PID and DTC services.
    return m_took_any ? kResultOk : kResultNoResponse;
}

EnumResult InfoValuesRequest::Advance(bool* more, J1979Request* request,
                                      std::vector<std::uint32_t>* silent) {
    auto hold = Store().Hold();
    const bool answered = Store().AnyEcuAnswered();
    auto next_item = [&](bool count_step) {
        ++m_position;
        if (m_position >= m_items.size())
            return false;
        AskItem(request, count_step);
        *more = true;
        return true;
    };
    // Each new request starts with no ECU answered.
    struct ClearOnMore {
        bool* more;
        EcuStore& store;
        ~ClearOnMore() {
            if (*more)
                store.ClearAnswered();
        }
    } clear_on_more{more, Store()};
    if (m_can) {
        Store().SetInfoItemValid(Current());
        EndItem(silent);
        return next_item(false) ? kResultOk : Finished();
    }
    if (m_preamble) {
        if (!answered)
            return kResultNoResponse;
        AskItem(request, true);
        *more = true;
        return kResultOk;
    }
    if (!answered) {
        EndItem(silent);
        if (m_position + 1 < m_items.size()) {
            ++m_position;
            AskPreamble(request);
            *more = true;
            return kResultOk;
        }
        Store().SetInfoItemValid(Current());
        return Finished();
    }
    if (m_count_step) {
        Store().ForEach([](EcuRecord& ecu) { ecu.info_assembly.next_message = 1; });
        AskItem(request, false);
        *more = true;
        return kResultOk;
    }
    Store().SetInfoItemValid(Current());
    EndItem(silent);
    return next_item(true) ? kResultOk : Finished();
}

void InfoValuesRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestInfoValues, result);
}

} // namespace qm8800
