#include "obdcore/ResultFrame.h"

namespace obdcontrol {

namespace {

constexpr std::uint32_t kNoteMarker = 1;
constexpr std::uint32_t kNoNoteMarker = 255;
// An entry holds at least its id, kind and a four-byte set.
constexpr std::uint32_t kMinEntryBytes = 12;

} // namespace

void CResultFrame::Clear() {
    note.reset();
    m_entries.clear();
    m_entries.shrink_to_fit();
    timeStamp = kNoValue;
    m_iterator = 0;
}

void CResultFrame::CopyFrom(const CResultFrame& other) {
    if (this == &other) {
        return;
    }
    Clear();
    timeStamp = other.timeStamp;
    if (other.note) {
        note = std::make_unique<CFrameNote>(*other.note);
    }
    m_entries.reserve(other.m_entries.size());
    for (const auto& [id, set] : other.m_entries) {
        if (set) {
            m_entries.emplace_back(id, CloneResultSet(*set));
        }
    }
}

void CResultFrame::AddEcuSet(std::uint32_t ecuId, std::unique_ptr<CEcuResultSet> set) {
    m_entries.emplace_back(ecuId, std::move(set));
}

CEcuResultSet* CResultFrame::FindEcuEntry(std::uint32_t ecuId) const {
    for (const auto& [id, set] : m_entries) {
        if (id == ecuId) {
            return set.get();
        }
    }
    return nullptr;
}

bool CResultFrame::GetFirstEcuId(std::uint32_t& ecuId) {
    if (m_entries.empty()) {
        return false;
    }
    m_iterator = 0;
    ecuId = m_entries[0].first;
    return true;
}

bool CResultFrame::GetNextEcuId(std::uint32_t& ecuId) {
    ++m_iterator;
    if (m_iterator >= m_entries.size()) {
        return false;
    }
    ecuId = m_entries[m_iterator].first;
    return true;
}

std::int32_t CResultFrame::GetKind() const {
    if (m_entries.empty() || !m_entries[0].second) {
        return kKindNone;
    }
    return m_entries[0].second->GetKind();
}

void CResultFrame::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    if (!loading) {
        IoI32(s, false, timeStamp);
        std::uint32_t marker = note ? kNoteMarker : kNoNoteMarker;
        IoU32(s, false, marker);
        if (note) {
            note->Serialize(s, false, version);
        }
        std::uint32_t count = static_cast<std::uint32_t>(m_entries.size());
        IoCount(s, false, count, kMinEntryBytes);
        for (auto& [id, set] : m_entries) {
            std::uint32_t ecuId = id;
            std::uint32_t kind = static_cast<std::uint32_t>(set->GetKind());
            IoU32(s, false, ecuId);
            IoU32(s, false, kind);
            set->Serialize(s, false, version);
        }
        return;
    }
    Clear();
    IoI32(s, true, timeStamp);
    std::uint32_t marker = kNoNoteMarker;
    IoU32(s, true, marker);
    if (s.Failed()) {
        return;
    }
    if (marker != kNoNoteMarker) {
        note = std::make_unique<CFrameNote>();
        note->Serialize(s, true, version);
    }
    std::uint32_t count = 0;
    if (!IoCount(s, true, count, kMinEntryBytes)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        std::uint32_t ecuId = 0, kind = 0;
        IoU32(s, true, ecuId);
        IoU32(s, true, kind);
        if (s.Failed()) {
            return;
        }
        std::unique_ptr<CEcuResultSet> set = CreateResultSet(static_cast<std::int32_t>(kind));
        if (!set) {
            // A kind without a known layout: its length cannot be known.
            s.SetError(kStreamFail);
            return;
        }
        set->Serialize(s, true, version);
        if (s.Failed()) {
            return;
        }
        m_entries.emplace_back(ecuId, std::move(set));
    }
}

} // namespace obdcontrol
