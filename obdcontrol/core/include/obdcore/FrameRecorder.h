// What a data set has received: the latest frame of every kind, a ring of
// stored frames with the trigger of a recording, playback snapshots and
// cursor, value ranges per DDP and the windows the strip charts draw.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "obdcore/DataSetOwner.h"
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

class CFrameRecorder : public CSerializable {
public:
    static constexpr std::int32_t kRecordingRing = 25000;

    CFrameRecorder();
    CFrameRecorder(const CFrameRecorder&) = delete;
    CFrameRecorder& operator=(const CFrameRecorder&) = delete;

    // Set-up.
    void SetOwner(IDataSetOwner* owner) { owner_ = owner; }
    void SetSources(CDdpInfoMap* ddpInfoMap, CTriggerSettings* settings) {
        ddpInfoMap_ = ddpInfoMap;
        triggerSettings_ = settings;
    }
    void Reset();
    void Clear();
    void AllocateRing(std::int32_t n);
    void SetRequestedKinds(bool currentData, bool allValid, bool stored, bool pending);
    void CopyFrom(const CFrameRecorder& other);
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    // Recording. AddFrame empties `frame` when it keeps it.
    bool AddFrame(std::unique_ptr<CResultFrame>& frame);
    void ApplyFrame(const CResultFrame* frame);
    bool CheckDtcTrigger() const;
    void FixTrigger();
    void StopRecording();
    void MarkComplete();
    void EnterPlayback();
    bool IsDataValid() const;
    bool IsComplete() const { return complete_ != 0; }
    bool IsLive() const { return live_ != 0; }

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
    const CResultFrame* GetFirstFrame();
    const CResultFrame* GetNextFrame();
    const CResultFrame* GetFrameAt(std::int32_t position) const;
    // The frame itself, to attach its note to.
    CResultFrame* GetFrameAt(std::int32_t position) {
        return const_cast<CResultFrame*>(std::as_const(*this).GetFrameAt(position));
    }
    std::int32_t FindFrameByTime(std::int32_t relativeTime) const;
    bool GetCursorPosition(std::int32_t& position) const;
    std::int32_t GetCursorTime() const;
    bool IsCursorAtStart() const { return cursor_ == cursorMin_; }
    bool IsCursorAtEnd() const { return cursor_ == cursorMax_; }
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
    std::int32_t FrameCount() const { return frameCount_; }
    std::int32_t RingSize() const { return ringSize_; }
    std::int32_t Oldest() const { return oldest_; }
    std::int32_t Newest() const { return newest_; }
    std::int32_t WindowFirst() const { return windowFirst_; }
    std::int32_t WindowLast() const { return windowLast_; }
    std::int32_t TriggerIndex() const { return triggerIndex_; }
    std::int32_t CursorMin() const { return cursorMin_; }
    std::int32_t CursorMax() const { return cursorMax_; }
    bool IsTriggered() const { return triggered_ != 0; }
    const CResultFrame& FirstCurrentData() const { return firstCurrentData_; }
    const CResultFrame& LatestCurrentData() const { return latestCurrentData_; }
    const std::map<std::int32_t, CValueRange>& ValueRanges() const { return valueRanges_; }

private:
    // Times and settings come from stored streams: their differences are
    // taken in 64 bits and held to the 32-bit range.
    static std::int32_t Saturate(std::int64_t v);
    std::int32_t TimeSince(std::int32_t index, std::int32_t reference) const {
        return Saturate(std::int64_t{TimeAt(index)} - reference);
    }
    bool TimeFormat() const;
    std::int32_t BeforeFrames() const;
    std::int32_t BeforeMs() const;
    std::int32_t AfterMs() const;
    std::int32_t Mod(std::int64_t i) const;
    std::int32_t Dist(std::int32_t a, std::int32_t b) const { return Mod(std::int64_t{a} - b); }
    std::int32_t PosToIndex(std::int32_t p) const { return Mod(std::int64_t{triggerIndex_} + p); }
    const CResultFrame* At(std::int32_t index) const;
    std::int32_t TimeAt(std::int32_t index) const;
    // First index of [from, from + count) whose time satisfies `atOrAfter`
    // (times ascending); from + count when none does.
    template <class Pred>
    std::int32_t SearchForward(std::int32_t from, std::int32_t count, Pred atOrAfter) const;
    void MergeCurrentData(CResultFrame& latest, const CResultFrame& frame);
    bool MergeDtcs(CResultFrame& latest, const CResultFrame& frame) const;
    void NotifyMoved() const;
    void ClearFrames();

    IDataSetOwner* owner_ = nullptr;
    std::int32_t live_ = 1;
    CDdpInfoMap* ddpInfoMap_ = nullptr;
    std::map<std::int32_t, CValueRange> valueRanges_;
    CTriggerSettings* triggerSettings_ = nullptr;
    std::int32_t triggered_ = 0;
    CResultFrame latestCurrentData_, latestFreezeFrame_, latestStoredDtcs_, latestO2Tests_,
        latestMonitorTests_, latestPendingDtcs_, latestInUseCounters_;
    std::int32_t wantCurrentData_ = 0, wantStoredDtcs_ = 0, wantPendingDtcs_ = 0, wantDtcs_ = 0,
                 alwaysValid_ = 0;
    CResultFrame firstCurrentData_, firstStoredDtcs_, firstPendingDtcs_;
    std::int32_t haveFirstCurrentData_ = 0, haveFirstStoredDtcs_ = 0, haveFirstPendingDtcs_ = 0;
    std::int32_t heldMinusOne_ = 0, started_ = 0, triggerFixed_ = 0, complete_ = 0;
    std::int32_t triggerTime_ = kNoValue, firstStoredTime_ = kNoValue, windowStartTime_ = kNoValue;
    std::vector<std::unique_ptr<CResultFrame>> ring_;
    std::int32_t ringSize_ = 0;
    std::int32_t oldest_ = 0, newest_ = 0, frameCount_ = 0;
    std::int32_t iterator_ = -1;
    std::int32_t windowFirst_ = 0, triggerIndex_ = 0, windowLast_ = 0;
    std::int32_t cursor_ = kNoValue, cursorMin_ = 0, cursorMax_ = 0;
    CResultFrame startCurrentData_, startStoredDtcs_, startPendingDtcs_;
};

} // namespace obdcontrol
