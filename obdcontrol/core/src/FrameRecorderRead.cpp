// The reading side of the frame recorder: lookups, time searches, the plot
// windows of the strip charts, the recording indicator and the stream.
#include "obdcore/FrameRecorder.h"

#include "obdcore/ValueTexts.h"

#include <algorithm>

namespace obdcontrol {

namespace {

// A null pointer gives one shared set of default values, so callers can read the settings without
// a check.
const CTriggerSettings& Settings(const CTriggerSettings* t) {
    static const CTriggerSettings defaults;
    return t ? *t : defaults;
}

} // namespace

// Returns the offset from 'from' of the first frame that satisfies atOrAfter, or count if none
// does. The predicate must stay true once it turns true. For times 0, 100, 200, 300, 400 and a
// target of 250, lo/hi go 0/5, 3/5, 3/4, 3/3, giving 3.
template <class Pred>
std::int32_t CFrameRecorder::SearchForward(std::int32_t from, std::int32_t count,
                                           Pred atOrAfter) const {
    // Binary search over ring offsets; times ascend along the ring.
    std::int32_t lo = 0, hi = count;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (atOrAfter(TimeAt(Mod(std::int64_t{from} + mid)))) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// Kinds 1, 5 and 9 share the current data frame. Null means an unknown kind or a frame whose time
// stamp is still kNoValue; otherwise the result points at a member, not a copy.
const CResultFrame* CFrameRecorder::GetFrameOfKind(std::int32_t kind) const {
    const CResultFrame* f = nullptr;
    switch (kind) {
    case 1:
    case 5:
    case 9:
        f = &m_latestCurrentData;
        break;
    case 2:
        f = &m_latestStoredDtcs;
        break;
    case 3:
        f = &m_latestPendingDtcs;
        break;
    case 4:
        f = &m_latestFreezeFrame;
        break;
    case 6:
        f = &m_latestMonitorTests;
        break;
    case 7:
        f = &m_latestInUseCounters;
        break;
    case 8:
        f = &m_latestO2Tests;
        break;
    default:
        return nullptr;
    }
    return f->timeStamp == kNoValue ? nullptr : f;
}

// Stricter than GetFrameOfKind: a frame that arrived without ECU entries also counts as absent.
std::int32_t CFrameRecorder::GetTickOfKind(std::int32_t kind) const {
    const CResultFrame* f = GetFrameOfKind(kind);
    if (!f || f->EntryCount() == 0) {
        return kNoValue;
    }
    return f->timeStamp;
}

// Any nonzero raw value counts as on. If the ECU or the ddp is not found, 'on' keeps the caller's
// value, so the result must be checked first.
bool CFrameRecorder::GetCurrentValue(std::uint32_t ecuId, std::int32_t ddp, bool& on) const {
    const auto* set = dynamic_cast<const CCurrentDataSet*>(m_latestCurrentData.FindEcuEntry(ecuId));
    std::uint32_t raw = 0;
    if (!set || !set->Lookup(ddp, raw)) {
        return false;
    }
    on = raw != 0;
    return true;
}

void CFrameRecorder::GetStoredDtcs(std::uint32_t ecuId, std::vector<std::uint16_t>& codes) const {
    codes.clear();
    if (const auto* set = dynamic_cast<const CDtcSet*>(m_latestStoredDtcs.FindEcuEntry(ecuId))) {
        codes = set->codes;
    }
}

void CFrameRecorder::GetPendingDtcs(std::uint32_t ecuId, std::vector<std::uint16_t>& codes) const {
    codes.clear();
    if (const auto* set = dynamic_cast<const CDtcSet*>(m_latestPendingDtcs.FindEcuEntry(ecuId))) {
        codes = set->codes;
    }
}

// Starts a walk from oldest to newest that GetNextFrame continues. The place is kept in
// m_iterator, so two walks over one recorder at once would disturb each other.
const CResultFrame* CFrameRecorder::GetFirstFrame() {
    if (m_frameCount <= 0) {
        return nullptr;
    }
    m_iterator = m_oldest;
    return At(m_iterator);
}

const CResultFrame* CFrameRecorder::GetNextFrame() {
    // The iterator stays on the newest frame, so further calls return null instead of wrapping
    // round to the oldest.
    if (m_frameCount <= 0 || m_iterator < 0 || m_iterator == m_newest) {
        return nullptr;
    }
    m_iterator = Mod(m_iterator + 1);
    return At(m_iterator);
}

const CResultFrame* CFrameRecorder::GetFrameAt(std::int32_t position) const {
    return At(PosToIndex(position));
}

// Turns a time relative to the trigger into a position relative to it. With 10 frames and the
// trigger 3 after the oldest, a match at offset 7 gives 4; no match clamps offset 10 to 9 and
// gives 6.
std::int32_t CFrameRecorder::FindFrameByTime(std::int32_t relativeTime) const {
    if (m_frameCount <= 0) {
        return 0;
    }
    const std::int64_t target = std::int64_t{m_triggerTime} + relativeTime;
    const std::int32_t offset =
        SearchForward(m_oldest, m_frameCount, [&](std::int32_t t) { return t >= target; });
    // The newest frame when none is at or after the target.
    const std::int32_t hiOffset = std::min(offset, m_frameCount - 1);
    return hiOffset - Dist(m_triggerIndex, m_oldest);
}

bool CFrameRecorder::GetCursorPosition(std::int32_t& position) const {
    if (m_cursor == kNoValue) {
        return false;
    }
    position = m_cursor;
    return true;
}

std::int32_t CFrameRecorder::GetCursorTime() const {
    if (m_cursor == kNoValue) {
        return kNoValue;
    }
    return TimeSince(PosToIndex(m_cursor), m_triggerTime);
}

// Playback shows a range around the cursor. While recording, the axis is first laid out for the
// planned length, up to a limit, so the traces grow into a fixed window before it starts to
// scroll. Returns false with w untouched if live recording has not started.
bool CFrameRecorder::GetPlotWindow(PlotWindow& w) const {
    const CTriggerSettings& t = Settings(m_triggerSettings);
    // B counts the window's frames before the trigger and A those after it, so valid positions run
    // from -B to A.
    const std::int32_t B = Dist(m_triggerIndex, m_windowFirst);
    const std::int32_t A = Dist(m_windowLast, m_triggerIndex);
    constexpr std::int32_t kFrames = 300;
    constexpr std::int32_t kMs = 60000;
    if (!m_live) {
        w.currentPos = m_cursor;
        w.currentTime = TimeSince(PosToIndex(m_cursor), m_triggerTime);
        std::int32_t lo, hi;
        // A window longer than 300 frames follows the cursor but is held at both ends. With B =
        // 200 and A = 400, cursor 100 shows -49 to 250, cursor 300 shows 101 to 400, and cursor
        // -100 shows -200 to 99.
        if (A + B + 1 <= kFrames) {
            lo = -B;
            hi = A;
        } else if (m_cursor > A - 150) {
            hi = A;
            lo = std::max(A - 299, -B);
        } else if (m_cursor < -B + 150) {
            lo = -B;
            hi = std::min(-B + 299, A);
        } else {
            hi = std::min(m_cursor + 150, A);
            lo = std::max(hi - 299, -B);
        }
        w.firstPos = lo;
        w.lastPos = hi;
        w.startIndex = PosToIndex(lo);
        w.endIndex = PosToIndex(hi);
        w.startTime = TimeSince(w.startIndex, m_triggerTime);
        w.endTime = TimeSince(w.endIndex, m_triggerTime);
        return true;
    }
    if (!m_started) {
        return false;
    }
    const std::int32_t tN = TimeAt(m_newest);
    if (m_triggered) {
        std::int64_t lo, hi;
        // A plan that fits gets its full width at once, with room for frames still to come.
        // Otherwise the range ends at A: with B = 100, A = 250 and 500 frames planned after the
        // trigger, it is -49 to 250. It is pinned at -B while it would start earlier.
        if (std::int64_t{t.framesAfterTrigger} + B + 1 <= kFrames) {
            lo = -B;
            hi = t.framesAfterTrigger;
        } else {
            hi = A;
            lo = A - 299;
            if (lo < -B) {
                lo = -B;
                hi = std::min<std::int64_t>(-B + 300, t.framesAfterTrigger);
            }
        }
        const std::int64_t D = std::int64_t{m_triggerTime} - m_windowStartTime;
        const std::int64_t cur = std::int64_t{tN} - m_triggerTime;
        std::int64_t loT, hiT;
        // The same rule in milliseconds, limited to one minute. With D = 20000, cur = 10000 and
        // 90000 planned after the trigger, loT would be -50000, so it is pinned at -20000 and hiT
        // becomes 40000.
        if (D + AfterMs() <= kMs) {
            loT = -D;
            hiT = AfterMs();
        } else {
            hiT = cur;
            loT = cur - kMs;
            if (loT < -D) {
                loT = -D;
                hiT = std::min<std::int64_t>(-D + kMs, AfterMs());
            }
        }
        if (TimeFormat()) {
            const std::int32_t before = B + 1; // windowFirst .. triggerIndex
            // Frames need not be evenly spaced, so time limits are turned into indexes by
            // searching. The trigger frame is the start when no frame up to it reaches loT.
            const std::int32_t s = SearchForward(m_windowFirst, before, [&](std::int32_t time) {
                return std::int64_t{time} - m_triggerTime >= loT;
            });
            w.startIndex = s < before ? Mod(std::int64_t{m_windowFirst} + s) : m_triggerIndex;
            const std::int32_t after = A + 1; // triggerIndex .. windowLast
            const std::int32_t e = SearchForward(m_triggerIndex, after, [&](std::int32_t time) {
                return std::int64_t{time} - m_triggerTime > hiT;
            });
            w.endIndex = Mod(std::int64_t{m_triggerIndex} + std::max(e - 1, 0));
        } else {
            w.startIndex = Mod(std::int64_t{m_triggerIndex} + lo);
            // hi can lie ahead of the newest frame while the planned range fills, which is why
            // GetPlotSeries also stops at m_newest.
            w.endIndex = Mod(std::int64_t{m_triggerIndex} + hi);
        }
        // Live positions are one higher than trigger offsets, so the trigger is 1 here but 0 in
        // the playback branch.
        w.firstPos = Saturate(lo + 1);
        w.lastPos = Saturate(hi + 1);
        w.currentPos = A + 1;
        w.startTime = Saturate(loT);
        w.endTime = Saturate(hiT);
        w.currentTime = Saturate(cur);
        return true;
    }
    if (TimeFormat()) {
        const std::int64_t beforeMs = BeforeMs();
        const std::int64_t winMs = std::min<std::int64_t>(std::int64_t{t.totalSeconds} * 1000, kMs);
        // Zero is the moment when the wanted pre-trigger time has been gathered. With 10000 ms
        // wanted before the trigger, 30 seconds in total and 3000 ms recorded, cur is -7000 and
        // the axis runs from -10000 to 20000. At cur = 25000 it has scrolled to -5000 to 25000.
        auto measure = [&](std::int32_t time) {
            return std::int64_t{time} - m_firstStoredTime - beforeMs;
        };
        const std::int64_t cur = measure(tN);
        const std::int64_t hiT = std::max(cur, winMs - beforeMs);
        const std::int64_t loT = std::max(-beforeMs, hiT - winMs);
        const std::int32_t s = SearchForward(
            m_oldest, m_frameCount, [&](std::int32_t time) { return measure(time) >= loT; });
        w.startIndex = Mod(std::int64_t{m_oldest} + std::min(s, m_frameCount - 1));
        w.endIndex = m_newest;
        w.firstPos = Dist(w.startIndex, m_oldest) + 1;
        w.lastPos = Dist(m_newest, m_oldest) + 1;
        w.currentPos = m_heldMinusOne + 1;
        w.startTime = Saturate(loT);
        w.endTime = Saturate(hiT);
        w.currentTime = Saturate(cur);
        return true;
    }
    const std::int64_t before = BeforeFrames();
    const std::int64_t width = t.totalFrames >= kFrames ? 299 : std::int64_t{t.totalFrames} - 1;
    // g is negative while pre-trigger frames are still being gathered. With 100 frames in total,
    // 30 before the trigger and m_heldMinusOne = 10, g is -20 and the range -30 to 68; at 120, g
    // is 90 and the range -8 to 90.
    const std::int64_t g = m_heldMinusOne - before;
    const std::int64_t hi = std::max(g, width - before - 1);
    const std::int64_t lo = std::max(-before, hi - width + 1);
    w.startIndex = Mod(std::int64_t{m_newest} - g + lo);
    w.endIndex = m_newest;
    w.firstPos = Saturate(lo + 1);
    w.lastPos = Saturate(hi + 1);
    w.currentPos = Saturate(g + 1);
    // These are raw frame times, unlike the offsets from a zero point that the other branches
    // report.
    w.startTime = TimeAt(w.startIndex);
    w.endTime = tN;
    w.currentTime = tN;
    return true;
}

bool CFrameRecorder::GetFrameAxis(std::int32_t& first, std::int32_t& last,
                                  std::int32_t& current) const {
    PlotWindow w;
    if (!GetPlotWindow(w)) {
        return false;
    }
    first = w.firstPos;
    last = w.lastPos;
    current = w.currentPos;
    return true;
}

bool CFrameRecorder::GetTimeAxis(std::int32_t& start, std::int32_t& end,
                                 std::int32_t& current) const {
    PlotWindow w;
    if (!GetPlotWindow(w)) {
        return false;
    }
    start = w.startTime;
    end = w.endTime;
    current = w.currentTime;
    return true;
}

// Writes one point for each current data frame that holds the ddp for this ECU. Both arrays must
// have room for capacity values; further points are dropped. Kinds 4 and 9 are treated as 1, and
// other kinds leave count at 0.
void CFrameRecorder::GetPlotSeries(std::uint32_t ecuId, std::int32_t ddp, std::int32_t kind,
                                   double* x, double* y, std::int32_t capacity,
                                   std::int32_t& count) const {
    count = 0;
    if (kind == 4 || kind == 9) {
        kind = 1;
    }
    if (kind != 1 || !x || !y || capacity <= 0 || !m_ddpInfoMap || m_frameCount <= 0) {
        return;
    }
    std::int32_t startIndex, endIndex, position, reference;
    if (m_live) {
        PlotWindow w;
        if (!GetPlotWindow(w)) {
            return;
        }
        startIndex = w.startIndex;
        endIndex = w.endIndex;
        reference = m_triggered ? m_triggerTime : BeforeMs();
        position = w.firstPos;
    } else {
        // Playback returns the whole recorded window, not just the range GetPlotWindow shows.
        // Starting at -B puts the trigger at 0.
        startIndex = m_windowFirst;
        endIndex = m_windowLast;
        reference = m_triggerTime;
        position = -Dist(m_triggerIndex, m_windowFirst);
    }
    const auto info = m_ddpInfoMap->find(ddp);
    if (info == m_ddpInfoMap->end() || !info->second) {
        return;
    }
    const bool timeFormat = TimeFormat();
    // The limit of m_ringSize turns ends the walk even if the end index is not met. Position also
    // advances over frames without a value, so a missing sample leaves a gap instead of shifting
    // later points.
    for (std::int32_t i = 0, idx = startIndex; i < m_ringSize;
         ++i, idx = Mod(idx + 1), ++position) {
        const CResultFrame* f = At(idx);
        if (f && f->GetKind() == kKindCurrentData) {
            const auto* set = dynamic_cast<const CCurrentDataSet*>(f->FindEcuEntry(ecuId));
            if (set) {
                bool found = false;
                std::uint32_t raw = 0;
                double value = 0;
                FormatItemValueText(ddp, set, *info->second, found, raw, nullptr, value);
                if (found && count < capacity) {
                    x[count] = timeFormat ? static_cast<double>(f->timeStamp) - reference
                                          : static_cast<double>(position);
                    y[count] = value;
                    ++count;
                }
            }
        }
        if (idx == m_newest || idx == endIndex) {
            break;
        }
    }
}

// Before the trigger, the progress value for the chosen format rises from negative to zero as the
// pre-trigger part fills. A false result sets only timeFormat, triggered and ready.
bool CFrameRecorder::GetRecordingStatus(RecordingStatus& s) const {
    const CTriggerSettings& t = Settings(m_triggerSettings);
    s.timeFormat = TimeFormat() ? 1 : 0;
    const std::int32_t B = Dist(m_triggerIndex, m_windowFirst);
    const std::int32_t A = Dist(m_windowLast, m_triggerIndex);
    if (m_triggered) {
        s.triggered = 1;
        s.ready = 1;
        s.progress = A;
        if (s.timeFormat) {
            s.progressTime = TimeSince(m_windowLast, m_triggerTime);
            s.windowEnd = AfterMs();
            s.windowStart = Saturate(std::int64_t{m_windowStartTime} - m_triggerTime);
        } else {
            s.windowEnd = t.framesAfterTrigger;
            s.windowStart = -B;
            s.progressTime = TimeAt(m_windowLast);
        }
        return true;
    }
    s.triggered = 0;
    s.ready = 0;
    if (!m_started) {
        return false;
    }
    if (s.timeFormat) {
        s.windowStart = -BeforeMs();
        s.windowEnd = AfterMs();
        // e is the pre-trigger time still missing. With 5000 ms wanted and frames from 1000 to
        // 4000, e is 2000 and progressTime -2000. At exactly 5000 ms progressTime is 0, but ready
        // still stays 0.
        const std::int64_t e = std::int64_t{BeforeMs()} + TimeAt(m_oldest) - TimeAt(m_newest);
        if (e < 0) {
            s.ready = 1;
            s.progressTime = 0;
        } else {
            s.progressTime = Saturate(-e);
        }
        s.progress = m_heldMinusOne + 1;
    } else {
        s.windowEnd = t.framesAfterTrigger;
        s.windowStart = -BeforeFrames();
        const std::int32_t e = Dist(m_newest, m_oldest);
        // Here reaching the count is enough: with 20 frames wanted, a distance of 12 gives
        // progress -8 and 20 gives ready.
        if (e < BeforeFrames()) {
            s.progress = e - BeforeFrames();
        } else {
            s.ready = 1;
            s.progress = 0;
        }
        s.progressTime = TimeAt(m_newest);
    }
    return true;
}

// The saving and loading halves must handle the same fields in the same order. Only the window is
// saved, not the whole ring, so indexes are rebuilt from 0 on loading.
void CFrameRecorder::Serialize(CByteStream& s, bool loading, std::uint32_t version) {
    constexpr std::uint32_t kMinFrameBytes = 12;
    // One range takes two 32-bit numbers and six doubles: 4 + 4 + 6 * 8 = 56.
    constexpr std::uint32_t kRangeBytes = 56;
    if (!loading) {
        std::uint32_t n = m_frameCount > 0
                              ? static_cast<std::uint32_t>(Dist(m_windowLast, m_windowFirst)) + 1
                              : 0;
        IoCount(s, false, n, kMinFrameBytes);
        for (std::uint32_t i = 0, idx = static_cast<std::uint32_t>(m_windowFirst); i < n;
             ++i, idx = static_cast<std::uint32_t>(Mod(idx + 1))) {
            // An empty slot still needs a frame in the stream, because the loader reads as many as
            // the count written before.
            if (const CResultFrame* f = At(static_cast<std::int32_t>(idx))) {
                const_cast<CResultFrame*>(f)->Serialize(s, false, version);
            } else {
                CResultFrame empty;
                empty.Serialize(s, false, version);
            }
        }
        std::uint32_t m = static_cast<std::uint32_t>(m_valueRanges.size());
        IoCount(s, false, m, kRangeBytes);
        for (auto& [id, r] : m_valueRanges) {
            std::uint32_t ddp = static_cast<std::uint32_t>(id);
            std::uint32_t valid = static_cast<std::uint32_t>(r.valid);
            IoU32(s, false, ddp);
            IoU32(s, false, valid);
            for (double* d :
                 {&r.minimum, &r.maximum, &r.minimum2, &r.maximum2, &r.spare1, &r.spare2}) {
                IoF64(s, false, *d);
            }
        }
        for (std::int32_t* v : {&m_cursor, &m_cursorMin, &m_cursorMax, &m_triggerTime,
                                &m_firstStoredTime, &m_windowStartTime}) {
            IoI32(s, false, *v);
        }
        // Ring indexes do not survive loading, so the trigger is saved as its distance from the
        // window start. In a ring of 1000 with the window at 990 and the trigger at 5, that is 15.
        std::uint32_t ordinal =
            n ? static_cast<std::uint32_t>(Dist(m_triggerIndex, m_windowFirst)) : 0;
        IoU32(s, false, ordinal);
        for (CResultFrame* f :
             {&m_startCurrentData, &m_startStoredDtcs, &m_startPendingDtcs, &m_latestFreezeFrame,
              &m_latestO2Tests, &m_latestMonitorTests, &m_latestInUseCounters}) {
            f->Serialize(s, false, version);
        }
        return;
    }

    std::uint32_t n = 0;
    if (!IoCount(s, true, n, kMinFrameBytes)) {
        return;
    }
    if (n == 0) {
        Clear();
    } else {
        Reset();
        // The ring gets exactly n slots. Frame count and end indexes are set only after the frames
        // were read without error.
        AllocateRing(static_cast<std::int32_t>(n));
        for (std::uint32_t i = 0; i < n && !s.Failed(); ++i) {
            auto frame = std::make_unique<CResultFrame>();
            frame->Serialize(s, true, version);
            m_ring[i] = std::move(frame);
        }
        if (s.Failed()) {
            return;
        }
        m_frameCount = static_cast<std::int32_t>(n);
        m_oldest = 0;
        m_newest = static_cast<std::int32_t>(n) - 1;
    }
    std::uint32_t m = 0;
    if (!IoCount(s, true, m, kRangeBytes)) {
        return;
    }
    m_valueRanges.clear();
    for (std::uint32_t i = 0; i < m && !s.Failed(); ++i) {
        std::uint32_t ddp = 0, valid = 0;
        CValueRange r;
        IoU32(s, true, ddp);
        IoU32(s, true, valid);
        for (double* d : {&r.minimum, &r.maximum, &r.minimum2, &r.maximum2, &r.spare1, &r.spare2}) {
            IoF64(s, true, *d);
        }
        r.valid = static_cast<std::int32_t>(valid);
        if (!s.Failed()) {
            // Only a completely read range is stored; a repeated ddp replaces the earlier one.
            m_valueRanges[static_cast<std::int32_t>(ddp)] = r;
        }
    }
    std::int32_t cursor = 0, cursorMin = 0, cursorMax = 0;
    IoI32(s, true, cursor);
    IoI32(s, true, cursorMin);
    IoI32(s, true, cursorMax);
    IoI32(s, true, m_triggerTime);
    IoI32(s, true, m_firstStoredTime);
    IoI32(s, true, m_windowStartTime);
    std::uint32_t ordinal = 0;
    IoU32(s, true, ordinal);
    if (s.Failed()) {
        return;
    }
    // Positions must stay inside the loaded window, so that every cursor walk
    // is bounded by the frames that are there.
    const std::int64_t first = -static_cast<std::int64_t>(ordinal);
    // Signed 64-bit values are used because ordinal is unsigned and would wrap below zero. With n
    // = 5 and ordinal = 2, positions may run from -2 to 2; an empty recording allows only 0.
    const std::int64_t last = static_cast<std::int64_t>(n ? n - 1 : 0) - ordinal;
    const bool cursorOk = cursor == kNoValue || (cursor >= cursorMin && cursor <= cursorMax);
    if ((n > 0 && ordinal >= n) || (n == 0 && ordinal != 0) || cursorMin < first ||
        cursorMax > last || cursorMin > cursorMax || !cursorOk) {
        s.SetError(kStreamFail);
        return;
    }
    m_cursor = cursor;
    m_cursorMin = cursorMin;
    m_cursorMax = cursorMax;
    m_triggerIndex = static_cast<std::int32_t>(ordinal);
    m_windowFirst = 0;
    m_windowLast = n ? static_cast<std::int32_t>(n) - 1 : 0;
    m_live = 0;
    // The order must match the list on the saving side. The latest current data, stored and
    // pending DTC frames are not in the stream.
    for (CResultFrame* f :
         {&m_startCurrentData, &m_startStoredDtcs, &m_startPendingDtcs, &m_latestFreezeFrame,
          &m_latestO2Tests, &m_latestMonitorTests, &m_latestInUseCounters}) {
        f->Serialize(s, true, version);
    }
}

} // namespace obdcontrol
