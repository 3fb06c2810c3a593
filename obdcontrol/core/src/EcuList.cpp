/*
 * Owns the ECU records, keyed by ecuId, and answers questions that span all of them. Pointers
 * handed out stay the property of the list and die when it is cleared, assigned or loaded.
 * GetFirst, GetNext, GetFirstEx and GetNextOther move one shared cursor, so walks made with them
 * cannot be nested. The walk over included records has a cursor of its own and may run alongside.
 */
#include "obdcore/EcuList.h"

#include "obdcore/ReadinessTables.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// The least a record takes in a stream: fixed part, two empty strings, the
// four flags and the seven empty counts.
constexpr std::uint32_t kMinRecordBytes = 66 + 8 + 16 + 28;

} // namespace

// Makes its own copy of each record. The self test is needed because Clear would destroy the
// source before it is read.
CEcuList& CEcuList::operator=(const CEcuList& other) {
    if (this == &other) {
        return *this;
    }
    Clear();
    for (const auto& [id, record] : other.m_records) {
        auto copy = std::make_unique<CEcuRecord>();
        copy->CopyAllFrom(*record);
        m_records.emplace(id, std::move(copy));
    }
    return *this;
}

void CEcuList::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    std::uint32_t count = static_cast<std::uint32_t>(m_records.size());
    if (!loading) {
        IoCount(s, false, count, kMinRecordBytes);
        for (auto& [id, record] : m_records) {
            record->Serialize(s, false, version);
        }
        return;
    }
    // Old records go before the count is read, so a load that fails at once leaves an empty list.
    // If a later record fails, the whole ones before it are kept.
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
        m_records.emplace(id, std::move(record));
    }
}

// Returns false for an id already present and leaves that record untouched.
bool CEcuList::Add(std::uint32_t ecuId, std::int32_t ecuIdType, std::uint32_t ecuType,
                   const CWString& description) {
    if (m_records.count(ecuId)) {
        return false;
    }
    auto record = std::make_unique<CEcuRecord>();
    record->ecuId = ecuId;
    record->ecuIdType = ecuIdType;
    record->ecuType = ecuType;
    record->description = description;
    m_records.emplace(ecuId, std::move(record));
    return true;
}

CEcuRecord* CEcuList::Find(std::uint32_t ecuId) const {
    const auto it = m_records.find(ecuId);
    return it == m_records.end() ? nullptr : it->second.get();
}

CEcuRecord* CEcuList::GetFirst() {
    m_cursor = m_records.begin();
    m_cursorValid = m_cursor != m_records.end();
    m_beforeFirst = false;
    return m_cursorValid ? m_cursor->second.get() : nullptr;
}

CEcuRecord* CEcuList::GetNext() {
    if (!m_cursorValid) {
        return nullptr;
    }
    // After GetFirstEx the cursor stands on a first record not yet returned, so this call must
    // hand it out without stepping on, or it would be skipped.
    if (m_beforeFirst) {
        m_beforeFirst = false;
    } else {
        ++m_cursor;
    }
    if (m_cursor == m_records.end()) {
        // Marking the cursor invalid keeps the next call from stepping past the end.
        m_cursorValid = false;
        return nullptr;
    }
    return m_cursor->second.get();
}

CEcuRecord* CEcuList::GetFirstIncluded() {
    m_includedCursor = m_records.begin();
    while (m_includedCursor != m_records.end() && !m_includedCursor->second->includedInViews) {
        ++m_includedCursor;
    }
    m_includedCursorValid = m_includedCursor != m_records.end();
    return m_includedCursorValid ? m_includedCursor->second.get() : nullptr;
}

CEcuRecord* CEcuList::GetNextIncluded() {
    if (!m_includedCursorValid) {
        return nullptr;
    }
    do {
        ++m_includedCursor;
    } while (m_includedCursor != m_records.end() && !m_includedCursor->second->includedInViews);
    m_includedCursorValid = m_includedCursor != m_records.end();
    return m_includedCursorValid ? m_includedCursor->second.get() : nullptr;
}

// Picks the primary ECU and prepares a walk over the rest. A record of type 1 wins, then one of
// type 3, then simply the first. With types 2, 3 and 1 the last is primary, and GetNextOther then
// returns the other two. An empty list gives null.
CEcuRecord* CEcuList::GetFirstEx() {
    CEcuRecord* primary = nullptr;
    for (std::uint32_t wanted : {1u, 3u}) {
        for (auto& [id, record] : m_records) {
            if (record->ecuType == wanted) {
                primary = record.get();
                break;
            }
        }
        if (primary) {
            break;
        }
    }
    if (!primary && !m_records.empty()) {
        primary = m_records.begin()->second.get();
    }
    m_cursor = m_records.begin();
    m_cursorValid = m_cursor != m_records.end();
    m_beforeFirst = true;
    if (primary) {
        m_primaryEcuId = primary->ecuId;
    }
    return primary;
}

// Belongs after GetFirstEx, which sets both the cursor and the id to skip. Plain GetNext would
// return the primary record a second time.
CEcuRecord* CEcuList::GetNextOther() {
    CEcuRecord* r = GetNext();
    while (r && r->ecuId == m_primaryEcuId) {
        r = GetNext();
    }
    return r;
}

void CEcuList::IncludeAll() {
    for (auto& [id, record] : m_records) {
        record->includedInViews = 1;
    }
}

bool CEcuList::AnyHasDdp(std::int32_t ddp) const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const auto& e) { return e.second->HasDdp(ddp); });
}

bool CEcuList::AnySupportsMonitorDdp(int monitor) const {
    return AnyHasDdp(GetMonitorSupportedDdp(monitor));
}

bool CEcuList::AnyHasFreezeFrame() const {
    return std::any_of(m_records.begin(), m_records.end(),
                       [](const auto& e) { return e.second->hasFreezeFrame != 0; });
}

// A bit is set when at least one ECU reports it: 0x03 and 0x30 combine to 0x33. An empty list
// gives 0.
std::uint8_t CEcuList::GetO2TidLocations() const {
    std::uint8_t mask = 0;
    for (const auto& [id, record] : m_records) {
        mask |= record->GetO2TidLocations();
    }
    return mask;
}

// Replaces the contents of types with the supported numbers from 0 to 3, each once and in the
// order found. If the first record supports 2 and the second 0 and 2, the result is 2, 0.
void CEcuList::CollectVehicleInfoTypes(std::vector<std::int32_t>& types) const {
    types.clear();
    for (const auto& [id, record] : m_records) {
        for (int n = 0; n < 4; ++n) {
            if (record->IsVehicleInfoSupported(n) &&
                std::find(types.begin(), types.end(), n) == types.end()) {
                types.push_back(n);
            }
        }
    }
}

void CEcuList::Clear() {
    m_records.clear();
    // The cursors still refer to erased records, so both flags must drop to stop the GetNext calls
    // from using them.
    m_cursorValid = false;
    m_includedCursorValid = false;
    m_beforeFirst = false;
}

// The vector is a snapshot of plain pointers: records added later are absent, and it must not
// outlive the records.
std::vector<CEcuRecord*> CEcuList::Records() const {
    std::vector<CEcuRecord*> out;
    out.reserve(m_records.size());
    for (const auto& [id, record] : m_records) {
        out.push_back(record.get());
    }
    return out;
}

} // namespace obdcontrol
