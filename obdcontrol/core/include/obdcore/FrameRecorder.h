// What a data set has received: the latest frame of every kind, a ring of
// stored frames with the trigger of a recording, playback snapshots and
// cursor, value ranges per DDP and the windows the strip charts draw.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "obdcore/DdpInfo.h"
#include "obdcore/ResultFrame.h"
#include "obdcore/TriggerSettings.h"

namespace obdcontrol {

using CDdpInfoMap = std::map<std::int32_t, std::unique_ptr<CDdpInfo>>;

struct CValueRange {
    std::int32_t valid = 0;
    double minimum = 0, maximum = 0, minimum2 = 0, maximum2 = 0, spare1 = 0, spare2 = 0;
};

struct PlotWindow {
    std::int32_t firstPos = 0, lastPos = 0, currentPos = 0;
    std::int32_t startTime = 0, endTime = 0, currentTime = 0;
    std::int32_t startIndex = 0, endIndex = 0;
};

struct RecordingStatus {
    std::int32_t timeFormat = 0, windowStart = 0, windowEnd = 0, progress = 0, progressTime = 0,
                 ready = 0, triggered = 0;
};

// Stored frames live in a ring addressed by slot index, while readers use positions counted from
// the trigger frame; PosToIndex translates between them. Separate merged frames hold the latest
// state of each kind. The playback cursor and the frame walk keep their own state, so one does not
// move the other.
class CFrameRecorder : public CSerializable {
public:
    static constexpr std::int32_t kRecordingRing = 25000;

    CFrameRecorder();
    // The ring owns its frames through unique_ptr and the two source pointers are borrowed, so a
    // copy has to be requested explicitly with CopyFrom.
    CFrameRecorder(const CFrameRecorder&) = delete;
    CFrameRecorder& operator=(const CFrameRecorder&) = delete;

    // Set-up.
    void SetSources(CDdpInfoMap* ddpInfoMap, CTriggerSettings* settings) {
        // Both pointers are stored without taking ownership. The map and the settings must outlive
        // the recorder or be replaced by another call; until the first call both are null.
        m_ddpInfoMap = ddpInfoMap;
        m_triggerSettings = settings;
    }
    void Reset();
    void Clear();
    void AllocateRing(std::int32_t n);
    void SetRequestedKinds(bool currentData, bool allValid, bool stored, bool pending);
    void CopyFrom(const CFrameRecorder& other);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    // Recording. AddFrame empties `frame` when it keeps it.
    bool AddFrame(std::unique_ptr<CResultFrame>& frame);
    // Takes a plain pointer, so the caller keeps ownership, unlike AddFrame, which can take the
    // frame over.
    void ApplyFrame(const CResultFrame* frame);
    bool CheckDtcTrigger() const;
    void FixTrigger();
    void StopRecording();
    void MarkComplete();
    void EnterPlayback();
    bool IsDataValid() const;
    bool IsComplete() const { return m_complete != 0; }
    bool IsLive() const { return m_live != 0; }

    // Value ranges.
    void AddValueRange(std::int32_t ddp);
    void UpdateValueRange(std::int32_t ddp, std::uint32_t raw);
    void ResetValueRanges();
    void ReseedValueRanges();
    bool GetValueRange(std::int32_t ddp, double& minimum, double& maximum) const;

    // Reading.
    const CResultFrame* GetFrameOfKind(std::int32_t kind) const;
    std::int32_t GetTickOfKind(std::int32_t kind) const;
    bool GetCurrentValue(std::uint32_t ecuId, std::int32_t ddp, bool& on) const;
    void GetStoredDtcs(std::uint32_t ecuId, std::vector<std::uint16_t>& codes) const;
    void GetPendingDtcs(std::uint32_t ecuId, std::vector<std::uint16_t>& codes) const;
    // The walk keeps its place in m_iterator, so only one can run at a time. GetFrameAt is const
    // and reads by position without touching it.
    const CResultFrame* GetFirstFrame();
    const CResultFrame* GetNextFrame();
    const CResultFrame* GetFrameAt(std::int32_t position) const;
    // The frame itself, to attach its note to.
    CResultFrame* GetFrameAt(std::int32_t position) {
        // as_const selects the const overload; without it this function would call itself without
        // end. Removing const is valid because the ring holds its frames as non-const objects, and
        // a null result stays null through the cast.
        return const_cast<CResultFrame*>(std::as_const(*this).GetFrameAt(position));
    }
    std::int32_t FindFrameByTime(std::int32_t relativeTime) const;
    bool GetCursorPosition(std::int32_t& position) const;
    std::int32_t GetCursorTime() const;
    // The limits are inclusive. When both are equal, for example 0 and 0 with the cursor at 0,
    // this and IsCursorAtEnd are true together.
    bool IsCursorAtStart() const { return m_cursor == m_cursorMin; }
    bool IsCursorAtEnd() const { return m_cursor == m_cursorMax; }
    bool GetPlotWindow(PlotWindow& w) const;
    bool GetFrameAxis(std::int32_t& first, std::int32_t& last, std::int32_t& current) const;
    bool GetTimeAxis(std::int32_t& start, std::int32_t& end, std::int32_t& current) const;
    // At most `capacity` points go into x and y.
    void GetPlotSeries(std::uint32_t ecuId, std::int32_t ddp, std::int32_t kind, double* x,
                       double* y, std::int32_t capacity, std::int32_t& count) const;
    bool GetRecordingStatus(RecordingStatus& s) const;

    // Playback cursor: TRUE when the cursor moved.
    bool MoveCursorToStart();
    bool MoveCursorToEnd();
    bool StepCursorForward();
    bool StepCursorBack();
    bool SetCursor(std::int32_t position);
    void RebuildAtCursor();

    // State for the data set, the views and the tests.
    std::int32_t FrameCount() const { return m_frameCount; }
    std::int32_t RingSize() const { return m_ringSize; }
    std::int32_t Oldest() const { return m_oldest; }
    std::int32_t Newest() const { return m_newest; }
    std::int32_t WindowFirst() const { return m_windowFirst; }
    std::int32_t WindowLast() const { return m_windowLast; }
    std::int32_t TriggerIndex() const { return m_triggerIndex; }
    std::int32_t CursorMin() const { return m_cursorMin; }
    std::int32_t CursorMax() const { return m_cursorMax; }
    bool IsTriggered() const { return m_triggered != 0; }
    // Refers to the recorder's own member, so the contents can change as the recorder does. Copy
    // the frame to keep a fixed state.
    const CResultFrame& FirstCurrentData() const { return m_firstCurrentData; }
    const CResultFrame& LatestCurrentData() const { return m_latestCurrentData; }
    const std::map<std::int32_t, CValueRange>& ValueRanges() const { return m_valueRanges; }

private:
    // Times and settings come from stored streams: their differences are
    // taken in 64 bits and held to the 32-bit range.
    static std::int32_t Saturate(std::int64_t v);
    // Widening before the subtraction avoids signed overflow. A time of 2000000000 against a
    // reference of -2000000000 gives 4000000000, which is then held to 2147483647.
    std::int32_t TimeSince(std::int32_t index, std::int32_t reference) const {
        return Saturate(std::int64_t{TimeAt(index)} - reference);
    }
    bool TimeFormat() const;
    std::int32_t BeforeFrames() const;
    std::int32_t BeforeMs() const;
    std::int32_t AfterMs() const;
    std::int32_t Mod(std::int64_t i) const;
    // Counts the steps forward from b to a around the ring, so the order of the arguments matters.
    // In a ring of 10, a = 2 and b = 8 give -6, which has to wrap to 4.
    std::int32_t Dist(std::int32_t a, std::int32_t b) const { return Mod(std::int64_t{a} - b); }
    // Position 0 is the trigger frame and negative positions lie before it. With the trigger in
    // slot 3 of a ring of 10, position -5 gives -2, which wraps to slot 8. The 64-bit sum cannot
    // overflow on extreme positions.
    std::int32_t PosToIndex(std::int32_t p) const { return Mod(std::int64_t{m_triggerIndex} + p); }
    const CResultFrame* At(std::int32_t index) const;
    std::int32_t TimeAt(std::int32_t index) const;
    // First index of [from, from + count) whose time satisfies `atOrAfter`
    // (times ascending); from + count when none does.
    template <class Pred>
    std::int32_t SearchForward(std::int32_t from, std::int32_t count, Pred atOrAfter) const;
    void MergeCurrentData(CResultFrame& latest, const CResultFrame& frame);
    bool MergeDtcs(CResultFrame& latest, const CResultFrame& frame) const;
    void ClearFrames();

    // A new recorder starts out live. This and the other flags are 32-bit integers, and their
    // accessors treat any nonzero value as true.
    std::int32_t m_live = 1;
    CDdpInfoMap* m_ddpInfoMap = nullptr;
    std::map<std::int32_t, CValueRange> m_valueRanges;
    CTriggerSettings* m_triggerSettings = nullptr;
    std::int32_t m_triggered = 0;
    // Held by value rather than as pointers into the ring, so they stay intact when the ring gives
    // up the frames they were built from.
    CResultFrame m_latestCurrentData, m_latestFreezeFrame, m_latestStoredDtcs, m_latestO2Tests,
        m_latestMonitorTests, m_latestPendingDtcs, m_latestInUseCounters;
    std::int32_t m_wantCurrentData = 0, m_wantStoredDtcs = 0, m_wantPendingDtcs = 0, m_wantDtcs = 0,
                 m_alwaysValid = 0;
    CResultFrame m_firstCurrentData, m_firstStoredDtcs, m_firstPendingDtcs;
    // These flags tell a first frame that was really received from the default-constructed ones
    // above.
    std::int32_t m_haveFirstCurrentData = 0, m_haveFirstStoredDtcs = 0, m_haveFirstPendingDtcs = 0;
    std::int32_t m_heldMinusOne = 0, m_started = 0, m_triggerFixed = 0, m_complete = 0;
    // kNoValue marks a time that has not been set, so test for it before using one of these in a
    // calculation.
    std::int32_t m_triggerTime = kNoValue, m_firstStoredTime = kNoValue,
                 m_windowStartTime = kNoValue;
    // A slot may be empty, and replacing its pointer destroys the frame it held. Pointers handed
    // out by the frame readers are therefore only good until their slot is reused or cleared.
    std::vector<std::unique_ptr<CResultFrame>> m_ring;
    std::int32_t m_ringSize = 0;
    // Oldest and newest both start at 0, so the indexes alone cannot tell an empty ring from one
    // whose only frame is in slot 0. The frame count decides that.
    std::int32_t m_oldest = 0, m_newest = 0, m_frameCount = 0;
    // -1 is no valid slot index, so it can stand for a walk that has not begun.
    std::int32_t m_iterator = -1;
    // Ring indexes, so the last may be smaller than the first. In a ring of 10, a window from slot
    // 8 to slot 1 covers four frames: Dist gives 3, plus one. Compare them through Dist, not with
    // a plain less-than.
    std::int32_t m_windowFirst = 0, m_triggerIndex = 0, m_windowLast = 0;
    // The cursor starts as kNoValue while its limits start at 0, so it has no position until one
    // is set.
    std::int32_t m_cursor = kNoValue, m_cursorMin = 0, m_cursorMax = 0;
    CResultFrame m_startCurrentData, m_startStoredDtcs, m_startPendingDtcs;
};

} // namespace obdcontrol
