/*
 * Keeps the display choices of the views (visible columns, widths, sort orders, column layouts and
 * format lists) and moves them to and from a byte stream. CViewState combines a CSubviewState with
 * the current data layout, and CSubviewState in turn passes each call on to its layouts and format
 * groups. A Serialize method serves both directions, so its field order is the stored format.
 * There are two levels of reset: one empties everything, the other keeps standard formats and the
 * freeze frame groups for use with new data.
 */
#include "obdcore/ViewSettings.h"

namespace obdcontrol {

void CViewSettings::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    // Walking a list of pointers keeps reading and writing in the same order. New fields inserted
    // in the middle would shift the ones stored after them.
    for (std::int32_t* v :
         {&showDetail, &showUnsupported, &showEcuIdColumn, &showEcuTypeColumn, &extraValue1,
          &extraValue2, &ecuIdWidthSet, &ecuTypeWidthSet, &ecuIdWidth, &ecuTypeWidth,
          &primarySortKey, &secondarySortKey, &sortOrder[0], &sortOrder[1], &sortOrder[2]}) {
        IoI32(s, loading, *v);
    }
}

// Returns the new state, whereas SetShowUnsupported returns whether the state changed.
bool CViewSettings::ToggleShowUnsupported() {
    showUnsupported = showUnsupported ? 0 : 1;
    return showUnsupported != 0;
}

bool CViewSettings::SetShowUnsupported(bool value) {
    const std::int32_t v = value ? 1 : 0;
    // Must be worked out before the assignment below. Any nonzero stored number counts as shown,
    // so going from 5 to true is no change, though the field becomes 1.
    const bool changed = (showUnsupported != 0) != value;
    showUnsupported = v;
    return changed;
}

// Turning detail on shows both ECU columns. Turning it off hides the id column but keeps the type
// column if there are several ECUs. The result tells whether the type column is shown.
bool CViewSettings::ToggleShowDetail(bool multipleEcus) {
    showDetail = showDetail ? 0 : 1;
    showEcuIdColumn = showDetail;
    showEcuTypeColumn = (showDetail || multipleEcus) ? 1 : 0;
    return showEcuTypeColumn != 0;
}

void CViewSettings::GetEcuColumnWidths(std::int32_t& idWidth, std::int32_t& typeWidth,
                                       std::int32_t& idSet, std::int32_t& typeSet) const {
    idWidth = ecuIdWidth;
    typeWidth = ecuTypeWidth;
    idSet = ecuIdWidthSet;
    typeSet = ecuTypeWidthSet;
}

void CViewSettings::SetEcuColumnWidths(std::int32_t idWidth, std::int32_t typeWidth,
                                       std::int32_t idSet, std::int32_t typeSet) {
    ecuIdWidth = idWidth;
    ecuTypeWidth = typeWidth;
    ecuIdWidthSet = idSet;
    ecuTypeWidthSet = typeSet;
}

std::int32_t CViewSettings::GetPrimarySortOrder() const {
    // Keys count from 1 while the array counts from 0; a key outside 1 to 3 means no sorting
    // column and gives 0.
    return (primarySortKey >= 1 && primarySortKey <= 3) ? sortOrder[primarySortKey - 1] : 0;
}

std::int32_t CViewSettings::GetSecondarySortOrder() const {
    return (secondarySortKey >= 1 && secondarySortKey <= 3) ? sortOrder[secondarySortKey - 1] : 0;
}

namespace {

template <std::size_t N, std::size_t M>
void IoValues(CByteStream& s, bool loading, std::array<std::int32_t, N>& values,
              const std::array<int, M>& order) {
    // The order array decides which elements are streamed and in what sequence. It may be shorter
    // than values, but each index must be below N.
    for (int index : order) {
        IoI32(s, loading, values[static_cast<std::size_t>(index)]);
    }
}

// Gives M consecutive indices starting at first: Sequence<12, 11>(1) is 1 to 11. To stay inside
// the layout, first + M must not exceed N.
template <std::size_t N, std::size_t M = N> constexpr std::array<int, M> Sequence(int first) {
    std::array<int, M> a{};
    for (std::size_t i = 0; i < M; ++i) {
        a[i] = first + static_cast<int>(i);
    }
    return a;
}

} // namespace

void CCurrentDataColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoValues(s, loading, values, Sequence<12, 11>(1));
    // Element 0 is not in the stream, so it is set to 1 after a successful load. After a failed
    // one it keeps its old value.
    if (loading && !s.Failed()) {
        values[0] = 1;
    }
}

void CVehicleInfoColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoValues(s, loading, values, Sequence<7, 6>(1));
    if (loading && !s.Failed()) {
        values[0] = 1;
    }
}

void CDtcColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    // Stored order differs from index order: element 14 comes second and 4 comes before 3. Each of
    // the 15 indices appears exactly once.
    static constexpr std::array<int, 15> kOrder = {0, 14, 1, 2,  4,  3,  5, 6,
                                                   7, 8,  9, 10, 11, 12, 13};
    IoValues(s, loading, values, kOrder);
}

void CEvaluationColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoValues(s, loading, values, Sequence<14>(0));
}

void CResultsColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    // Streams elements 0 to 18 only; loading leaves element 19 as it was.
    IoValues(s, loading, values, Sequence<20, 19>(0));
}

void CTrackingColumnLayout::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoValues(s, loading, values, Sequence<14>(0));
}

CSubviewState& CSubviewState::operator=(const CSubviewState& other) {
    // Required for correctness: the map is cleared before the groups are copied, so
    // self-assignment would lose them all.
    if (this == &other) {
        return *this;
    }
    subviewFlags = other.subviewFlags;
    currentDataFormats = other.currentDataFormats;
    driveInfoFormats = other.driveInfoFormats;
    dtcLayout.values = other.dtcLayout.values;
    evaluationLayout.values = other.evaluationLayout.values;
    resultsLayoutA.values = other.resultsLayoutA.values;
    resultsLayoutB.values = other.resultsLayoutB.values;
    trackingLayout.values = other.trackingLayout.values;
    freezeFrameFormats.clear();
    for (const auto& [id, group] : other.freezeFrameFormats) {
        // Each group is cloned, so the two states never share one. Pointers obtained earlier from
        // FindFreezeFrameFormats on this object no longer hold after the assignment.
        freezeFrameFormats.emplace(id, std::make_unique<CFormatItemLists>(*group));
    }
    return *this;
}

void CSubviewState::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    for (std::int32_t& flag : subviewFlags) {
        IoI32(s, loading, flag);
    }
    currentDataFormats.Serialize(s, loading, version);
    dtcLayout.Serialize(s, loading, version);
    driveInfoFormats.Serialize(s, loading, version);
    evaluationLayout.Serialize(s, loading, version);
    resultsLayoutA.Serialize(s, loading, version);
    resultsLayoutB.Serialize(s, loading, version);
    trackingLayout.Serialize(s, loading, version);
    // A group takes at least its selected value and eight empty lists.
    constexpr std::uint32_t kMinGroupBytes = 4 + 4 + 8 * 12 + 4;
    std::uint32_t count = static_cast<std::uint32_t>(freezeFrameFormats.size());
    if (!loading) {
        IoCount(s, false, count, kMinGroupBytes);
        for (auto& [id, group] : freezeFrameFormats) {
            // Map keys are const, so a copy is handed to the stream function.
            std::uint32_t ecuId = id;
            IoU32(s, false, ecuId);
            group->Serialize(s, false, version);
        }
        return;
    }
    freezeFrameFormats.clear();
    // The minimum works out to 4 + 4 + 96 + 4 = 108 bytes per group. If the count can't be read,
    // the map stays empty because it was cleared first.
    if (!IoCount(s, true, count, kMinGroupBytes)) {
        return;
    }
    for (std::uint32_t i = 0; i < count && !s.Failed(); ++i) {
        std::uint32_t ecuId = 0;
        IoU32(s, true, ecuId);
        auto group = std::make_unique<CFormatItemLists>();
        group->Serialize(s, true, version);
        // A group is stored only if it was read completely; groups read before the failure remain.
        // If an id occurs twice, the later group replaces the earlier one.
        if (!s.Failed()) {
            freezeFrameFormats[ecuId] = std::move(group);
        }
    }
}

void CSubviewState::Reset() {
    subviewFlags.fill(0);
    currentDataFormats.ResetAll();
    driveInfoFormats.ResetAll();
    dtcLayout.Reset();
    evaluationLayout.Reset();
    resultsLayoutA.Reset();
    resultsLayoutB.Reset();
    trackingLayout.Reset();
    freezeFrameFormats.clear();
}

// Unlike Reset, this leaves subviewFlags alone and keeps the freeze frame groups in the map,
// clearing only their non-standard content.
void CSubviewState::ResetForNewData() {
    currentDataFormats.ClearAllButStandard();
    driveInfoFormats.ClearAllButStandard();
    dtcLayout.Reset();
    evaluationLayout.Reset();
    resultsLayoutA.Reset();
    resultsLayoutB.Reset();
    trackingLayout.Reset();
    for (auto& [id, group] : freezeFrameFormats) {
        group->ClearAllButStandard();
    }
}

// Returns null for an unknown ECU. The map keeps ownership, so the pointer is valid only until
// that group is replaced or removed by an assignment, a load or Reset.
CFormatItemLists* CSubviewState::FindFreezeFrameFormats(std::uint32_t ecuId) const {
    const auto it = freezeFrameFormats.find(ecuId);
    return it == freezeFrameFormats.end() ? nullptr : it->second.get();
}

void CViewState::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    subviewState.Serialize(s, loading, version);
    currentDataLayout.Serialize(s, loading, version);
}

void CViewState::Reset() {
    subviewState.Reset();
    currentDataLayout.Reset();
}

// The column layout is reset completely here as well; only the subview state treats the two resets
// differently.
void CViewState::ResetForNewData() {
    subviewState.ResetForNewData();
    currentDataLayout.Reset();
}

} // namespace obdcontrol
