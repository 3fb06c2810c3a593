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
    {
        auto hold = Store().Hold();
        Store().ClearInfoTypes();
        Store().ClearAnswered();
    }
    Log().LogId(IDS_REQ_MODE9_TYPES);
    return true;
}

EnumResult InfoTypesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu || response.length < 1 || response.data[0] != 0x49)
        return kResultOk;
    const size_t skip = can_ ? 1 : 2; // the byte after the type on non-CAN
    if (response.length < skip)
        return kResultOk;
    switch (DecodeRanges(response, (response.length - skip) / 5, can_ ? 5 : 6, skip,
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
    auto hold = Store().Hold();
    if (Store().AnyEcuAnswered() && NextRanges(request)) {
        *more = true;
        return kResultOk;
    }
    Store().ForEach([](EcuRecord& ecu) { ecu.info_types_valid = true; });
    Store().BuildInfoItems(can_);
    return kResultOk;
}

void InfoTypesRequest::Complete(EnumResult result) {
    Events().FireResult(kDispOnRequestInfoTypes, result);
}

// InfoValuesRequest ---------------------------------------------------------------

InfoValuesRequest::InfoValuesRequest(std::shared_ptr<EngineLink> link,
                                     std::vector<std::int32_t> items)
    : ServiceBase(std::move(link)), items_(std::move(items)) {
    {
        auto hold = Store().Hold();
        Store().RequestedInfoItems() = items_;
    }
    Reset();
}

void InfoValuesRequest::Reset() {
    position_ = 0;
    expected_any_ = took_any_ = false;
    auto hold = Store().Hold();
    Store().ClearInfoItems(items_);
    Store().ForEach([&](EcuRecord& ecu) {
        for (std::int32_t item : items_)
            ecu.info_missing[item] = false;
    });
    ClearTook();
}

void InfoValuesRequest::AskItem(J1979Request* request, bool count_step) {
    BeginRequest(request, 0x09);
    type_ = static_cast<std::uint8_t>(DataType(Current()) - (count_step ? 1 : 0));
    request->AddByte(type_);
    count_step_ = count_step;
    preamble_ = false;
}

void InfoValuesRequest::AskPreamble(J1979Request* request) {
    BeginRequest(request, 0x01);
    request->AddByte(0x00);
    preamble_ = true;
}

bool InfoValuesRequest::BuildRequest(J1979Request* request) {
    if (items_.empty())
        return false;
    position_ = 0;
    vin_high_first_ = false;
    expected_any_ = took_any_ = false;
    {
        auto hold = Store().Hold();
        ClearTook();
    }
    // The first request also fixes whether this protocol is CAN.
    BeginRequest(request, 0x09);
    AskItem(request, !can_);
    ClearAnswered();
    Log().LogId(IDS_REQ_MODE9_VALUES);
    return true;
}

EnumResult InfoValuesRequest::ParseResponse(const J1979Response& response) {
    auto hold = Store().Hold();
    EcuRecord* ecu = Store().FindEcu(response.ecu_id);
    if (!ecu)
        return kResultOk;
    if (preamble_) {
        if (response.length == 0)
            return kResultBadMessageCount;
        if (response.data[0] == 0x41)
            ecu->answered = true;
        return AnsweredResult();
    }
    if (response.length < 3)
        return kResultBadMessageCount;
    if (response.data[0] != 0x49 || response.data[1] != type_)
        return kResultOk;
    EnumResult r = can_          ? ParseCan(*ecu, response)
                   : count_step_ ? ParseCount(*ecu, response)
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
            link_->supports_20_element_ipt = true;
        } else {
            const std::uint32_t from = length == 34 ? 2 : 3;
            if (from + 32 > length)
                return kResultBadMessageCount; // never read past the message
            std::memcpy(ipt, data + from, 32);
            link_->supports_20_element_ipt = false;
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
        link_->supports_20_element_ipt = false;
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
                vin_high_first_ = true;
                std::memcpy(&a.vin[0], bytes, 4);
            } else {
                a.vin[0] = bytes[3]; // three fill bytes first
            }
        } else if (n >= 2 && n <= 4) {
            std::memcpy(&a.vin[(vin_high_first_ ? 4 : 1) + 4 * (n - 2)], bytes, 4);
        } else if (n == 5) {
            if (vin_high_first_)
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
        const bool expected =
            ecu.info_types_valid &&
            std::find(ecu.info_items.begin(), ecu.info_items.end(), item) != ecu.info_items.end();
        expected_any_ = expected_any_ || expected;
        took_any_ = took_any_ || ecu.took;
        if (expected && !ecu.took) {
            ecu.info_missing[item] = true;
            silent->push_back(ecu.ecu_id);
        }
        ecu.took = false;
    });
}

EnumResult InfoValuesRequest::Finished() const {
    return expected_any_ && !took_any_ ? kResultNoResponse : kResultOk;
}

EnumResult InfoValuesRequest::Advance(bool* more, J1979Request* request,
                                      std::vector<std::uint32_t>* silent) {
    auto hold = Store().Hold();
    const bool answered = Store().AnyEcuAnswered();
    auto next_item = [&](bool count_step) {
        ++position_;
        if (position_ >= items_.size())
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
    if (can_) {
        Store().SetInfoItemValid(Current());
        EndItem(silent);
        return next_item(false) ? kResultOk : Finished();
    }
    if (preamble_) {
        if (!answered)
            return kResultNoResponse;
        AskItem(request, true);
        *more = true;
        return kResultOk;
    }
    if (!answered) {
        EndItem(silent);
        if (position_ + 1 < items_.size()) {
            ++position_;
            AskPreamble(request);
            *more = true;
            return kResultOk;
        }
        Store().SetInfoItemValid(Current());
        return Finished();
    }
    if (count_step_) {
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
