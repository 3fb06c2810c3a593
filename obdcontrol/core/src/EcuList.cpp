#include "obdcore/EcuList.h"

#include "obdcore/ReadinessTables.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// The least a record takes in a stream: fixed part, two empty strings, the
// four flags and the seven empty counts.
constexpr std::uint32_t kMinRecordBytes = 66 + 8 + 16 + 28;

} // namespace

CEcuList& CEcuList::operator=(const CEcuList& other) {
    if (this == &other) {
        return *this;
    }
    Clear();
    for (const auto& [id, record] : other.records_) {
        auto copy = std::make_unique<CEcuRecord>();
        copy->CopyAllFrom(*record);
        records_.emplace(id, std::move(copy));
    }
    return *this;
}

void CEcuList::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    std::uint32_t count = static_cast<std::uint32_t>(records_.size());
    if (!loading) {
        IoCount(s, false, count, kMinRecordBytes);
        for (auto& [id, record] : records_) {
            record->Serialize(s, false, version);
        }
        return;
    }
    Clear();
    if (!IoCount(s, true, count, kMinRecordBytes)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        auto record = std::make_unique<CEcuRecord>();
        record->Serialize(s, true, version);
        if (s.Failed()) {
            break;
        }
        // A damaged stream may repeat an id: the first record stays.
        const std::uint32_t id = record->ecuId;
        records_.emplace(id, std::move(record));
    }
}

bool CEcuList::Add(std::uint32_t ecuId, std::int32_t ecuIdType, std::uint32_t ecuType,
                   const CWString& description) {
    if (records_.count(ecuId)) {
        return false;
    }
    auto record = std::make_unique<CEcuRecord>();
    record->ecuId = ecuId;
    record->ecuIdType = ecuIdType;
    record->ecuType = ecuType;
    record->description = description;
    records_.emplace(ecuId, std::move(record));
    return true;
}

CEcuRecord* CEcuList::Find(std::uint32_t ecuId) const {
    const auto it = records_.find(ecuId);
    return it == records_.end() ? nullptr : it->second.get();
}

CEcuRecord* CEcuList::GetFirst() {
    cursor_ = records_.begin();
    cursorValid_ = cursor_ != records_.end();
    beforeFirst_ = false;
    return cursorValid_ ? cursor_->second.get() : nullptr;
}

CEcuRecord* CEcuList::GetNext() {
    if (!cursorValid_) {
        return nullptr;
    }
    if (beforeFirst_) {
        beforeFirst_ = false;
    } else {
        ++cursor_;
    }
    if (cursor_ == records_.end()) {
        cursorValid_ = false;
        return nullptr;
    }
    return cursor_->second.get();
}

CEcuRecord* CEcuList::GetFirstIncluded() {
    includedCursor_ = records_.begin();
    while (includedCursor_ != records_.end() && !includedCursor_->second->includedInViews) {
        ++includedCursor_;
    }
    includedCursorValid_ = includedCursor_ != records_.end();
    return includedCursorValid_ ? includedCursor_->second.get() : nullptr;
}

CEcuRecord* CEcuList::GetNextIncluded() {
    if (!includedCursorValid_) {
        return nullptr;
    }
    do {
        ++includedCursor_;
    } while (includedCursor_ != records_.end() && !includedCursor_->second->includedInViews);
    includedCursorValid_ = includedCursor_ != records_.end();
    return includedCursorValid_ ? includedCursor_->second.get() : nullptr;
}

CEcuRecord* CEcuList::GetFirstEx() {
    CEcuRecord* primary = nullptr;
    for (std::uint32_t wanted : {1u, 3u}) {
        for (auto& [id, record] : records_) {
            if (record->ecuType == wanted) {
                primary = record.get();
                break;
            }
        }
        if (primary) {
            break;
        }
    }
    if (!primary && !records_.empty()) {
        primary = records_.begin()->second.get();
    }
    cursor_ = records_.begin();
    cursorValid_ = cursor_ != records_.end();
    beforeFirst_ = true;
    if (primary) {
        primaryEcuId_ = primary->ecuId;
    }
    return primary;
}

CEcuRecord* CEcuList::GetNextOther() {
    CEcuRecord* r = GetNext();
    while (r && r->ecuId == primaryEcuId_) {
        r = GetNext();
    }
    return r;
}

void CEcuList::IncludeAll() {
    for (auto& [id, record] : records_) {
        record->includedInViews = 1;
    }
}

bool CEcuList::AnyHasDdp(std::int32_t ddp) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const auto& e) { return e.second->HasDdp(ddp); });
}

bool CEcuList::AnySupportsMonitorDdp(int monitor) const {
    return AnyHasDdp(GetMonitorSupportedDdp(monitor));
}

bool CEcuList::AnyHasFreezeFrame() const {
    return std::any_of(records_.begin(), records_.end(),
                       [](const auto& e) { return e.second->hasFreezeFrame != 0; });
}

std::uint8_t CEcuList::GetO2TidLocations() const {
    std::uint8_t mask = 0;
    for (const auto& [id, record] : records_) {
        mask |= record->GetO2TidLocations();
    }
    return mask;
}

void CEcuList::CollectVehicleInfoTypes(std::vector<std::int32_t>& types) const {
    types.clear();
    for (const auto& [id, record] : records_) {
        for (int n = 0; n < 4; ++n) {
            if (record->IsVehicleInfoSupported(n) &&
                std::find(types.begin(), types.end(), n) == types.end()) {
                types.push_back(n);
            }
        }
    }
}

void CEcuList::Clear() {
    records_.clear();
    cursorValid_ = false;
    includedCursorValid_ = false;
    beforeFirst_ = false;
}

std::vector<CEcuRecord*> CEcuList::Records() const {
    std::vector<CEcuRecord*> out;
    out.reserve(records_.size());
    for (const auto& [id, record] : records_) {
        out.push_back(record.get());
    }
    return out;
}

} // namespace obdcontrol
