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
    entries_.clear();
    entries_.shrink_to_fit();
    timeStamp = kNoValue;
    iterator_ = 0;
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
    entries_.reserve(other.entries_.size());
    for (const auto& [id, set] : other.entries_) {
        if (set) {
            entries_.emplace_back(id, CloneResultSet(*set));
        }
    }
}

void CResultFrame::AddEcuSet(std::uint32_t ecuId, std::unique_ptr<CEcuResultSet> set) {
    entries_.emplace_back(ecuId, std::move(set));
}

CEcuResultSet* CResultFrame::FindEcuEntry(std::uint32_t ecuId) const {
    for (const auto& [id, set] : entries_) {
        if (id == ecuId) {
            return set.get();
        }
    }
    return nullptr;
}

bool CResultFrame::GetFirstEcuId(std::uint32_t& ecuId) {
    if (entries_.empty()) {
        return false;
    }
    iterator_ = 0;
    ecuId = entries_[0].first;
    return true;
}

bool CResultFrame::GetNextEcuId(std::uint32_t& ecuId) {
    ++iterator_;
    if (iterator_ >= entries_.size()) {
        return false;
    }
    ecuId = entries_[iterator_].first;
    return true;
}

std::int32_t CResultFrame::GetKind() const {
    if (entries_.empty() || !entries_[0].second) {
        return kKindNone;
    }
    return entries_[0].second->GetKind();
}

void CResultFrame::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    if (!loading) {
        IoI32(s, false, timeStamp);
        std::uint32_t marker = note ? kNoteMarker : kNoNoteMarker;
        IoU32(s, false, marker);
        if (note) {
            note->Serialize(s, false, version);
        }
        std::uint32_t count = static_cast<std::uint32_t>(entries_.size());
        IoCount(s, false, count, kMinEntryBytes);
        for (auto& [id, set] : entries_) {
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
        entries_.emplace_back(ecuId, std::move(set));
    }
}

} // namespace obdcontrol
