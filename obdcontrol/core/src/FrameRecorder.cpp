/*
 * Records result frames in a ring around a trigger and later replays them. While live, AddFrame
 * merges each frame into the "latest" state and stores it; FixTrigger marks the window, and
 * AddFrame then completes it once enough frames or seconds have followed. EnterPlayback turns what
 * precedes the window into a starting state, after which the cursor methods rebuild the "latest"
 * state by applying ring frames in order. Cursor positions count from the trigger frame, which is
 * 0, with negative positions before it. The ring has to be allocated before anything can be
 * stored.
 */
#include "obdcore/FrameRecorder.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// Stands in wherever no trigger settings are attached, so the window calculations need no separate
// case for that.
const CTriggerSettings& DefaultSettings() {
    static const CTriggerSettings settings;
    return settings;
}

const CCurrentDataSet* AsCurrentData(const CEcuResultSet* set) {
    return dynamic_cast<const CCurrentDataSet*>(set);
}

} // namespace

CFrameRecorder::CFrameRecorder() {
    Reset();
}

bool CFrameRecorder::TimeFormat() const {
    return (m_triggerSettings ? *m_triggerSettings : DefaultSettings()).windowFormat == 1;
}

// Keeps results inside 32 bits and off kNoValue, so a computed limit can't be mistaken for "no
// value".
std::int32_t CFrameRecorder::Saturate(std::int64_t v) {
    if (v > INT32_MAX) {
        return INT32_MAX;
    }
    // One above the lowest, which is kNoValue.
    return v <= INT32_MIN ? INT32_MIN + 1 : static_cast<std::int32_t>(v);
}

// The trigger frame itself takes one place in the total: 100 frames with 40 after the trigger
// leave 59 before it. Widening to 64 bits first keeps the subtraction from overflowing.
std::int32_t CFrameRecorder::BeforeFrames() const {
    const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
    return Saturate(std::int64_t{t.totalFrames} - t.framesAfterTrigger - 1);
}

// A total of 30 seconds with 10 after the trigger gives 20000 ms.
std::int32_t CFrameRecorder::BeforeMs() const {
    const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
    return Saturate((std::int64_t{t.totalSeconds} - t.secondsAfterTrigger) * 1000);
}

std::int32_t CFrameRecorder::AfterMs() const {
    const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
    return Saturate(std::int64_t{t.secondsAfterTrigger} * 1000);
}

std::int32_t CFrameRecorder::Mod(std::int64_t i) const {
    if (m_ringSize <= 0) {
        return 0;
    }
    // The remainder takes the sign of i in C++, so going back from slot 0 needs the correction: in
    // a ring of 100, -1 becomes 99.
    std::int64_t m = i % m_ringSize;
    if (m < 0) {
        m += m_ringSize;
    }
    return static_cast<std::int32_t>(m);
}

// Returns null both for an index outside the ring and for an empty slot; TimeAt turns either into
// kNoValue.
const CResultFrame* CFrameRecorder::At(std::int32_t index) const {
    if (index < 0 || index >= m_ringSize) {
        return nullptr;
    }
    return m_ring[static_cast<std::size_t>(index)].get();
}

std::int32_t CFrameRecorder::TimeAt(std::int32_t index) const {
    const CResultFrame* f = At(index);
    return f ? f->timeStamp : kNoValue;
}

void CFrameRecorder::ClearFrames() {
    if (m_frameCount > 0) {
        for (std::int32_t i = 0, idx = m_oldest; i < m_frameCount; ++i, idx = Mod(idx + 1)) {
            if (idx < m_ringSize) {
                m_ring[static_cast<std::size_t>(idx)].reset();
            }
        }
    }
    for (auto& slot : m_ring) {
        slot.reset();
    }
}

// Starts a new recording but keeps the ring's size, the trigger settings and the set of tracked
// DDPs; only the contents of their ranges are reset. Clear goes further and releases the ring.
void CFrameRecorder::Reset() {
    ClearFrames();
    for (auto& [id, range] : m_valueRanges) {
        range = CValueRange();
    }
    m_live = 1;
    m_triggered = 0;
    for (CResultFrame* f :
         {&m_latestCurrentData, &m_latestFreezeFrame, &m_latestStoredDtcs, &m_latestO2Tests,
          &m_latestMonitorTests, &m_latestPendingDtcs, &m_latestInUseCounters, &m_startCurrentData,
          &m_startStoredDtcs, &m_startPendingDtcs, &m_firstCurrentData, &m_firstStoredDtcs,
          &m_firstPendingDtcs}) {
        f->Clear();
    }
    m_heldMinusOne = m_started = m_triggerFixed = m_complete = 0;
    m_triggerTime = m_firstStoredTime = m_windowStartTime = kNoValue;
    m_frameCount = m_oldest = m_newest = 0;
    m_iterator = -1;
    m_windowFirst = m_triggerIndex = m_windowLast = 0;
    m_cursor = kNoValue;
    m_cursorMin = m_cursorMax = 0;
    m_wantCurrentData = m_wantStoredDtcs = m_wantPendingDtcs = m_wantDtcs = m_alwaysValid = 0;
    m_haveFirstCurrentData = m_haveFirstStoredDtcs = m_haveFirstPendingDtcs = 0;
}

void CFrameRecorder::Clear() {
    Reset();
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_ringSize = 0;
}

// Discards stored frames. With n of zero or less there is no ring, and AddFrame then still updates
// the latest state but stores nothing.
void CFrameRecorder::AllocateRing(std::int32_t n) {
    ClearFrames();
    m_frameCount = m_oldest = m_newest = 0;
    m_ring.clear();
    m_ringSize = n > 0 ? n : 0;
    m_ring.resize(static_cast<std::size_t>(m_ringSize));
}

// Asking for everything to count as valid switches off the waiting for first DTC frames.
// m_wantDtcs covers both DTC kinds, so requesting one of them makes AddFrame hold back the first
// frame of the other as well.
void CFrameRecorder::SetRequestedKinds(bool currentData, bool allValid, bool stored, bool pending) {
    m_wantCurrentData = currentData;
    m_alwaysValid = allValid;
    m_wantStoredDtcs = stored && !allValid;
    m_wantPendingDtcs = pending && !allValid;
    m_wantDtcs = !allValid && (m_wantStoredDtcs || m_wantPendingDtcs);
}

// Returns true when the ring has taken the frame, which leaves the caller's pointer empty. On
// false the caller still owns it, though its contents may already have been merged into the latest
// state.
bool CFrameRecorder::AddFrame(std::unique_ptr<CResultFrame>& frame) {
    if (!frame || !m_live || (m_started && m_complete)) {
        return false;
    }
    // Kind and time are saved now because the frame may be moved away before they are needed
    // again.
    const std::int32_t kind = frame->GetKind();
    const std::int32_t time = frame->timeStamp;
    bool store = false;
    switch (kind) {
    case kKindCurrentData:
        MergeCurrentData(m_latestCurrentData, *frame);
        // The first frame becomes the baseline from which EnterPlayback starts, so it is kept
        // apart and does not use a ring slot.
        if (!m_haveFirstCurrentData) {
            m_haveFirstCurrentData = 1;
            m_firstCurrentData.CopyFrom(*frame);
        } else {
            store = true;
        }
        break;
    case kKindStoredDtcs:
    case kKindPendingDtcs: {
        const bool stored = kind == kKindStoredDtcs;
        MergeDtcs(stored ? m_latestStoredDtcs : m_latestPendingDtcs, *frame);
        std::int32_t& haveFirst = stored ? m_haveFirstStoredDtcs : m_haveFirstPendingDtcs;
        if (m_wantDtcs && !haveFirst) {
            haveFirst = 1;
            (stored ? m_firstStoredDtcs : m_firstPendingDtcs).CopyFrom(*frame);
        } else {
            store = true;
        }
        break;
    }
    case kKindFreezeFrame:
        m_latestFreezeFrame.CopyFrom(*frame);
        store = true;
        break;
    case kKindMonitorTests:
        m_latestMonitorTests.CopyFrom(*frame);
        store = true;
        break;
    case kKindInUseCounters:
        m_latestInUseCounters.CopyFrom(*frame);
        store = true;
        break;
    case kKindO2Tests:
        m_latestO2Tests.CopyFrom(*frame);
        store = true;
        break;
    default:
        break;
    }
    // Without a ring nothing can be stored.
    if (store && m_ringSize <= 0) {
        store = false;
    }
    if (store) {
        if (m_frameCount == 0) {
            m_frameCount = 1;
            m_oldest = m_newest = 0;
        } else {
            m_newest = Mod(m_newest + 1);
            // Meeting the oldest slot means the ring is full, so that frame is released and the
            // oldest index moves on while the count stays the same.
            if (m_newest == m_oldest) {
                m_ring[static_cast<std::size_t>(m_oldest)].reset();
                m_oldest = Mod(m_oldest + 1);
            } else {
                ++m_frameCount;
            }
        }
        m_ring[static_cast<std::size_t>(m_newest)] = std::move(frame);
        if (m_started) {
            // Counts stored frames less one: the first store sets 0, and the value stops at the
            // ring size less one.
            if (m_heldMinusOne < m_ringSize - 1) {
                ++m_heldMinusOne;
            }
        } else {
            m_started = 1;
            m_firstStoredTime = time;
            m_heldMinusOne = 0;
        }
    }
    const bool noInfo = !m_ddpInfoMap || m_ddpInfoMap->empty();
    // Past the trigger, the window end follows the newest slot and the frame is tested for
    // completion. Some kinds count here even if they were not stored, so time can run out without
    // a new slot being filled.
    if (m_triggered && (kind == kKindCurrentData || kind == kKindFreezeFrame || noInfo || store)) {
        m_windowLast = m_newest;
        const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
        if (TimeFormat()) {
            const double elapsed = (static_cast<double>(time) - m_triggerTime) * 0.001;
            // The cast drops fractions: with 10 seconds wanted, 9999 ms counts as 9 and recording
            // goes on, while 10000 ms completes it.
            if (static_cast<std::int32_t>(elapsed) >= t.secondsAfterTrigger) {
                m_complete = 1;
            }
        } else if (Dist(m_newest, m_triggerIndex) >= t.framesAfterTrigger) {
            m_complete = 1;
        }
    }
    return store;
}

// Merges per ECU, so ECUs missing from the frame keep their last values. Each merged value also
// goes to UpdateValueRange, in recording and playback alike.
void CFrameRecorder::MergeCurrentData(CResultFrame& latest, const CResultFrame& frame) {
    latest.timeStamp = frame.timeStamp;
    const std::uint32_t capacity =
        m_ddpInfoMap ? static_cast<std::uint32_t>(m_ddpInfoMap->size()) : 0;
    for (const auto& [ecuId, set] : frame.Entries()) {
        const CCurrentDataSet* source = AsCurrentData(set.get());
        if (!source) {
            continue;
        }
        // Ids and values are paired by position, so the shorter of the two lists sets the limit.
        const std::uint32_t n = std::min(source->IdCount(), source->ValueCount());
        auto* target = dynamic_cast<CCurrentDataSet*>(latest.FindEcuEntry(ecuId));
        if (!target) {
            auto created = std::make_unique<CCurrentDataSet>(capacity);
            for (std::uint32_t i = 0; i < n; ++i) {
                created->Add(source->Ids()[i], source->Values()[i]);
                UpdateValueRange(source->Ids()[i], source->Values()[i]);
            }
            latest.AddEcuSet(ecuId, std::move(created));
            continue;
        }
        // The set at the cursor may be a copy sized to what it held; a
        // parameter first answered later must still find room in it.
        target->EnsureCapacity(capacity);
        // The held set is stale if it contains an id the new set lacks: holding 5, 12 and 13
        // against an answer of 5 and 12 makes 13 the stale one. An answer without ids counts as
        // stale from the outset.
        bool stale = source->IdCount() == 0;
        for (std::int32_t id : target->Ids()) {
            if (std::find(source->Ids().begin(), source->Ids().end(), id) == source->Ids().end()) {
                stale = true;
                break;
            }
        }
        if (stale) {
            target->RetainOnly(*source);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::int32_t id = source->Ids()[i];
            const std::uint32_t value = source->Values()[i];
            if (!target->ReplaceValue(id, value)) {
                target->Add(id, value);
            }
            UpdateValueRange(id, value);
        }
    }
}

// Replaces an ECU's codes only if they differ, and moves the time stamp only then. The time
// therefore tells when the codes last changed, not when they were last received. ECUs absent from
// the frame keep their codes.
bool CFrameRecorder::MergeDtcs(CResultFrame& latest, const CResultFrame& frame) const {
    bool changed = false;
    for (const auto& [ecuId, set] : frame.Entries()) {
        const auto* source = dynamic_cast<const CDtcSet*>(set.get());
        if (!source) {
            continue;
        }
        auto* target = dynamic_cast<CDtcSet*>(latest.FindEcuEntry(ecuId));
        if (!target) {
            auto copy = std::make_unique<CDtcSet>();
            copy->CopyFrom(*source);
            latest.AddEcuSet(ecuId, std::move(copy));
            changed = true;
        } else if (!target->Equals(*source)) {
            target->CopyFrom(*source);
            changed = true;
        }
    }
    if (changed) {
        latest.timeStamp = frame.timeStamp;
    }
    return changed;
}

// Repeats the latest-state updates of AddFrame for playback, without storing anything. Null is
// accepted because At returns it for empty slots.
void CFrameRecorder::ApplyFrame(const CResultFrame* frame) {
    if (!frame) {
        return;
    }
    switch (frame->GetKind()) {
    case kKindCurrentData:
        MergeCurrentData(m_latestCurrentData, *frame);
        break;
    case kKindStoredDtcs:
        MergeDtcs(m_latestStoredDtcs, *frame);
        break;
    case kKindPendingDtcs:
        MergeDtcs(m_latestPendingDtcs, *frame);
        break;
    case kKindFreezeFrame:
        m_latestFreezeFrame.CopyFrom(*frame);
        break;
    case kKindMonitorTests:
        m_latestMonitorTests.CopyFrom(*frame);
        break;
    case kKindInUseCounters:
        m_latestInUseCounters.CopyFrom(*frame);
        break;
    case kKindO2Tests:
        m_latestO2Tests.CopyFrom(*frame);
        break;
    default:
        break;
    }
}

// Outside live recording the data counts as valid at once. While live, each requested kind must
// have delivered its first frame and the ring must hold at least three. If only current data
// arrives, that takes four frames, as the first one goes to the baseline.
bool CFrameRecorder::IsDataValid() const {
    if (!m_live || m_alwaysValid) {
        return true;
    }
    if ((m_wantCurrentData && !m_haveFirstCurrentData) ||
        (m_wantStoredDtcs && !m_haveFirstStoredDtcs) ||
        (m_wantPendingDtcs && !m_haveFirstPendingDtcs)) {
        return false;
    }
    return m_frameCount > 2;
}

// Only reports whether the condition holds; the caller has to fix the trigger. Condition 2 is met
// by a code of either kind from one of the ECUs, condition 3 only by a code listed in the
// settings, so an empty list never fires. Once the trigger is fixed the answer stays false.
bool CFrameRecorder::CheckDtcTrigger() const {
    if (!IsDataValid() || m_triggerFixed) {
        return false;
    }
    const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
    if (t.condition != 2 && t.condition != 3) {
        return false;
    }
    for (const CResultFrame* latest : {&m_latestStoredDtcs, &m_latestPendingDtcs}) {
        for (const auto& [ecuId, set] : latest->Entries()) {
            const auto* dtcs = dynamic_cast<const CDtcSet*>(set.get());
            if (!dtcs) {
                continue;
            }
            if (t.condition == 2 && !dtcs->codes.empty()) {
                return true;
            }
            if (t.condition == 3) {
                for (std::uint16_t wanted : t.dtcCodes) {
                    if (std::find(dtcs->codes.begin(), dtcs->codes.end(), wanted) !=
                        dtcs->codes.end()) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

// The newest stored frame becomes the trigger, and the window start is searched backwards in time
// or frames from it. Later calls do nothing, so the first trigger stands until Reset.
void CFrameRecorder::FixTrigger() {
    if (m_triggerFixed) {
        return;
    }
    const CTriggerSettings& t = m_triggerSettings ? *m_triggerSettings : DefaultSettings();
    m_triggerIndex = m_newest;
    m_triggerTime = TimeAt(m_newest);
    if (TimeFormat()) {
        m_windowFirst = m_triggerIndex;
        const std::int32_t before = BeforeMs();
        // Scans from the oldest frame and stops at the first one recent enough. With the trigger
        // at 50000 ms and 20000 ms before it, that is the first frame stamped 30000 or later. The
        // 64-bit subtraction stays in range even if a time is kNoValue.
        for (std::int32_t i = 0, idx = m_oldest; i < m_frameCount; ++i, idx = Mod(idx + 1)) {
            if (std::int64_t{m_triggerTime} - TimeAt(idx) <= before) {
                m_windowFirst = idx;
                break;
            }
        }
    } else {
        const std::int32_t d = Dist(m_newest, m_oldest);
        // Uses the oldest frame if fewer are held than wanted. Otherwise it counts back across the
        // ring's edge: newest 5 and 59 frames before it in a ring of 100 give slot 46.
        m_windowFirst =
            d < BeforeFrames() ? m_oldest : Mod(std::int64_t{m_newest} - BeforeFrames());
    }
    m_triggerFixed = 1;
    m_windowStartTime = TimeAt(m_windowFirst);
    m_complete = 0;
    m_triggered = 1;
    m_windowLast = m_triggerIndex;
    // With nothing to record after the trigger, the window is already full. Waiting for AddFrame
    // to notice would let in one more frame.
    if ((TimeFormat() && t.secondsAfterTrigger == 0) ||
        (!TimeFormat() && t.framesAfterTrigger == 0)) {
        m_complete = 1;
    }
}

// If no trigger came, the newest frame serves as one, so that the window has bounds before
// playback.
void CFrameRecorder::StopRecording() {
    if (!m_triggered || !m_triggerFixed) {
        FixTrigger();
    }
    m_complete = 1;
}

// AddFrame refuses frames only when both flags are set, so completing a recording that stored
// nothing needs m_started too.
void CFrameRecorder::MarkComplete() {
    m_started = 1;
    m_complete = 1;
}

// Must follow FixTrigger or StopRecording, since it relies on the window indexes. Frames older
// than the window are folded into the start state and released: with oldest 0 and window start 3,
// slots 0 to 2 go. What they reported is then still part of the picture at the first cursor
// position.
void CFrameRecorder::EnterPlayback() {
    m_startCurrentData.CopyFrom(m_firstCurrentData);
    m_startStoredDtcs.CopyFrom(m_firstStoredDtcs);
    m_startPendingDtcs.CopyFrom(m_firstPendingDtcs);
    while (m_frameCount > 1 && m_oldest != m_windowFirst) {
        auto& slot = m_ring[static_cast<std::size_t>(m_oldest)];
        if (slot) {
            switch (slot->GetKind()) {
            case kKindCurrentData:
            case 5:
                MergeCurrentData(m_startCurrentData, *slot);
                break;
            case kKindStoredDtcs:
                MergeDtcs(m_startStoredDtcs, *slot);
                break;
            case kKindPendingDtcs:
                MergeDtcs(m_startPendingDtcs, *slot);
                break;
            default:
                break;
            }
        }
        slot.reset();
        m_oldest = Mod(m_oldest + 1);
        --m_frameCount;
    }
    // From here AddFrame refuses frames and IsDataValid returns true.
    m_live = 0;
    // With window start 3, trigger 8 and window end 10, the cursor may run from -5 to 2.
    m_cursorMin = -Dist(m_triggerIndex, m_windowFirst);
    m_cursorMax = Dist(m_windowLast, m_triggerIndex);
    // Makes sure MoveCursorToStart doesn't take the cursor as already in place and skip loading
    // the start state.
    m_cursor = kNoValue;
    MoveCursorToStart();
}

// Only DDPs registered here are tracked. Registering one again keeps the range it has gathered.
void CFrameRecorder::AddValueRange(std::int32_t ddp) {
    m_valueRanges.try_emplace(ddp);
}

// Needs the DDP's entry in the info map to convert the raw value; without it the value is ignored.
// The first value sets both ends of the range, later ones can only widen it. A DDP has one range,
// shared by the ECUs that report it.
void CFrameRecorder::UpdateValueRange(std::int32_t ddp, std::uint32_t raw) {
    const auto it = m_valueRanges.find(ddp);
    if (it == m_valueRanges.end() || !m_ddpInfoMap) {
        return;
    }
    const auto info = m_ddpInfoMap->find(ddp);
    if (info == m_ddpInfoMap->end() || !info->second) {
        return;
    }
    const double value = info->second->RawToValue(raw);
    CValueRange& r = it->second;
    if (!r.valid) {
        r.valid = 1;
        r.minimum = r.maximum = r.minimum2 = r.maximum2 = value;
        return;
    }
    if (!(value >= r.minimum)) {
        r.minimum = value;
    } else if (value > r.maximum) {
        r.maximum = value;
    }
    if (!(value >= r.minimum2)) {
        r.minimum2 = value;
    } else if (value > r.maximum2) {
        r.maximum2 = value;
    }
}

void CFrameRecorder::ResetValueRanges() {
    for (auto& [id, range] : m_valueRanges) {
        range = CValueRange();
    }
}

// Starts the ranges over from the values in the latest state, so earlier merges, including those
// made by EnterPlayback, leave no trace.
void CFrameRecorder::ReseedValueRanges() {
    ResetValueRanges();
    for (auto& [id, range] : m_valueRanges) {
        for (const auto& [ecuId, set] : m_latestCurrentData.Entries()) {
            std::uint32_t raw = 0;
            const CCurrentDataSet* cd = AsCurrentData(set.get());
            if (cd && cd->Lookup(id, raw)) {
                UpdateValueRange(id, raw);
            }
        }
    }
}

// True means the DDP is registered, not that a value has arrived for it.
bool CFrameRecorder::GetValueRange(std::int32_t ddp, double& minimum, double& maximum) const {
    const auto it = m_valueRanges.find(ddp);
    if (it == m_valueRanges.end()) {
        return false;
    }
    minimum = it->second.minimum;
    maximum = it->second.maximum;
    return true;
}

// Returns false if the cursor is already there. Otherwise it loads the start state and applies the
// first window frame on top, because the start state covers only what came before that frame.
bool CFrameRecorder::MoveCursorToStart() {
    const std::int32_t a = Dist(m_triggerIndex, m_windowFirst);
    if (m_cursor == -a) {
        return false;
    }
    m_cursor = -a;
    m_latestCurrentData.CopyFrom(m_startCurrentData);
    m_latestStoredDtcs.CopyFrom(m_startStoredDtcs);
    m_latestPendingDtcs.CopyFrom(m_startPendingDtcs);
    ApplyFrame(At(m_windowFirst));
    ReseedValueRanges();
    return true;
}

bool CFrameRecorder::MoveCursorToEnd() {
    if (m_cursor == kNoValue) {
        return false;
    }
    bool moved = false;
    // Applies each frame on the way, since a frame may hold only some ECUs or kinds and the final
    // picture depends on them all.
    while (m_cursor < m_cursorMax) {
        ++m_cursor;
        ApplyFrame(At(PosToIndex(m_cursor)));
        moved = true;
    }
    return moved;
}

bool CFrameRecorder::StepCursorForward() {
    if (m_cursor == kNoValue || m_cursor >= m_cursorMax) {
        return false;
    }
    ++m_cursor;
    ApplyFrame(At(PosToIndex(m_cursor)));
    return true;
}

// A merge can't be undone, so going back replays the window from its start; the cost grows with
// the distance from there. Stepping forward needs just one more frame.
bool CFrameRecorder::StepCursorBack() {
    if (m_cursor == kNoValue || m_cursorMin >= m_cursor) {
        return false;
    }
    --m_cursor;
    RebuildAtCursor();
    return true;
}

// Positions outside the window are refused, not clamped. The state is rebuilt from the window
// start even when jumping forward.
bool CFrameRecorder::SetCursor(std::int32_t position) {
    if (position == m_cursor || position < m_cursorMin || position > m_cursorMax) {
        return false;
    }
    m_cursor = position;
    RebuildAtCursor();
    return true;
}

void CFrameRecorder::RebuildAtCursor() {
    m_latestCurrentData.CopyFrom(m_startCurrentData);
    m_latestStoredDtcs.CopyFrom(m_startStoredDtcs);
    m_latestPendingDtcs.CopyFrom(m_startPendingDtcs);
    if (m_cursor == kNoValue || m_ringSize <= 0) {
        return;
    }
    // The extra one includes the frame at the cursor. With window start 3 and the cursor on slot
    // 6, the four frames 3, 4, 5 and 6 are applied.
    const std::int32_t count = Dist(PosToIndex(m_cursor), m_windowFirst) + 1;
    for (std::int32_t i = 0, idx = m_windowFirst; i < count; ++i, idx = Mod(idx + 1)) {
        ApplyFrame(At(idx));
    }
}

// Clears first, so nothing of the target's earlier recording remains, then clones the frames. The
// copy owns its frames and can outlive the source's ring.
void CFrameRecorder::CopyFrom(const CFrameRecorder& o) {
    if (this == &o) {
        return;
    }
    Clear();
    m_live = o.m_live;
    m_ddpInfoMap = o.m_ddpInfoMap;
    m_valueRanges = o.m_valueRanges;
    m_triggerSettings = o.m_triggerSettings;
    m_triggered = o.m_triggered;
    m_latestCurrentData.CopyFrom(o.m_latestCurrentData);
    m_latestFreezeFrame.CopyFrom(o.m_latestFreezeFrame);
    m_latestStoredDtcs.CopyFrom(o.m_latestStoredDtcs);
    m_latestO2Tests.CopyFrom(o.m_latestO2Tests);
    m_latestMonitorTests.CopyFrom(o.m_latestMonitorTests);
    m_latestPendingDtcs.CopyFrom(o.m_latestPendingDtcs);
    m_latestInUseCounters.CopyFrom(o.m_latestInUseCounters);
    m_heldMinusOne = o.m_heldMinusOne;
    m_started = o.m_started;
    m_triggerFixed = o.m_triggerFixed;
    m_complete = o.m_complete;
    m_triggerTime = o.m_triggerTime;
    m_firstStoredTime = o.m_firstStoredTime;
    m_windowStartTime = o.m_windowStartTime;
    m_cursor = o.m_cursor;
    m_cursorMax = o.m_cursorMax;
    m_cursorMin = o.m_cursorMin;
    m_iterator = 0;
    m_wantCurrentData = o.m_wantCurrentData;
    m_wantStoredDtcs = o.m_wantStoredDtcs;
    m_wantPendingDtcs = o.m_wantPendingDtcs;
    m_wantDtcs = o.m_wantDtcs;
    m_alwaysValid = o.m_alwaysValid;
    m_haveFirstCurrentData = o.m_haveFirstCurrentData;
    m_haveFirstStoredDtcs = o.m_haveFirstStoredDtcs;
    m_haveFirstPendingDtcs = o.m_haveFirstPendingDtcs;
    m_firstCurrentData.CopyFrom(o.m_firstCurrentData);
    m_firstStoredDtcs.CopyFrom(o.m_firstStoredDtcs);
    m_firstPendingDtcs.CopyFrom(o.m_firstPendingDtcs);
    // A source without frames leaves the copy with no ring, whatever size the source had
    // allocated. AllocateRing must be called before the copy can store frames.
    if (o.m_frameCount <= 0) {
        m_frameCount = m_ringSize = m_oldest = m_newest = m_windowFirst = m_triggerIndex =
            m_windowLast = 0;
        return;
    }
    m_ringSize = o.m_ringSize;
    m_ring.resize(static_cast<std::size_t>(m_ringSize));
    for (std::int32_t i = 0, idx = o.m_oldest; i < o.m_frameCount; ++i, idx = o.Mod(idx + 1)) {
        if (const CResultFrame* f = o.At(idx)) {
            auto copy = std::make_unique<CResultFrame>();
            copy->CopyFrom(*f);
            // Frames keep their slot numbers, which is why the window, oldest and newest indexes
            // can be taken over unchanged.
            m_ring[static_cast<std::size_t>(idx)] = std::move(copy);
        }
    }
    m_windowFirst = o.m_windowFirst;
    m_triggerIndex = o.m_triggerIndex;
    m_windowLast = o.m_windowLast;
    m_oldest = o.m_oldest;
    m_newest = o.m_newest;
    m_frameCount = o.m_frameCount;
}

} // namespace obdcontrol
