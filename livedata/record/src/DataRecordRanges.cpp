// The graph axes, plot points, playback position and auto scale of the
// data record.
#include "kvlink/DataRecord.h"

#include <algorithm>
#include <cmath>

namespace kvlink {

namespace {

constexpr long kFrameWindow = 300;
// Compared with sample time differences and with seconds times 1000, so this is in milliseconds;
// kFrameWindow is its counterpart in frames.
constexpr long kTimeWindow = 60000;

// Turns the difference of two ring positions into a forward distance. The capacity is added once,
// so v must not be below -kRingCapacity; the callers pass differences of two positions in the
// ring.
long Unwrap(long v) {
    return v < 0 ? v + kRingCapacity : v;
}

// The window of a snapshot axis: at most `window` wide around current,
// clamped to [lo, hi]; the last half window keeps the end in view.
void CentreWindow(long lo, long hi, long current, long window, long* first, long* last) {
    const long half = window / 2;
    *last = hi;
    *first = hi - window;
    // Current lies in the last half window, so the window ends at hi and stops following current.
    // With lo = -100, hi = 500, window = 300 and current = 450, 350 < 450 gives [200, 500].
    if (*last - half < current) {
        *first = std::max(*first, lo);
        return;
    }
    *first = lo;
    *last = lo + window;
    // Past the first half window, current sits in the middle: with lo = -100, hi = 500, window =
    // 300 and current = 100 the result is [-50, 250]. Before that point the window stays at lo, so
    // current = 0 gives [-100, 200].
    if (current >= lo + half) {
        *last = std::min(current + half, hi);
        *first = std::max(*last - window, lo);
    } else {
        *last = std::min(*last, hi);
    }
}

} // namespace

// Axis limits in frames. Live states 1 and 4 count from frame 0; states 2 and 3 and a snapshot
// count from the trigger frame, so earlier frames are negative. The outputs are zeroed first, so a
// live record without a time origin, or a record that is neither live nor a snapshot, returns S_OK
// with 0, 0, 0.
HRESULT CDataRecord::GetGraphFrameRange(long* first, long* last, long* current) const {
    if (!first || !last || !current)
        return E_POINTER;
    *first = *last = *current = 0;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        if (!live->HasTimeOrigin)
            return S_OK;
        switch (live->LiveState) {
        case 1:
        case 4: {
            // The axis stands still until current reaches w and then scrolls. With TriggerFrames =
            // 200, frame 50 shows [0, 200] and frame 250 shows [50, 250].
            const long w = std::min(live->TriggerFrames, kFrameWindow);
            *current = live->LiveState == 1 ? live->FrameCounter : live->SavedFrameCounter;
            *last = std::max(*current, w);
            *first = std::max(*last - w, 0L);
            return S_OK;
        }
        case 2:
        case 3: {
            const long newest = live->LiveState == 2 ? live->Newest : live->PausedNewest;
            *current = Unwrap(newest - live->TriggerPosition);
            // Frames held before the trigger. Both this and current go through Unwrap because the
            // ring may have wrapped between the two positions.
            const long b = Unwrap(live->TriggerPosition - live->StartPosition);
            const long n = live->PostTriggerFrames;
            // A recording that fits the window gets its full, fixed axis from the start, before
            // the post-trigger frames have arrived.
            if (b + n <= kFrameWindow) {
                *first = -b;
                *last = n;
            } else {
                *last = *current;
                *first = *current - kFrameWindow;
                // Keeps the axis from starting before the first recorded frame. With b = 100 and n
                // = 400, current = 150 would start at -150 and is moved to [-100, 200]; current =
                // 250 needs no correction and gives [-50, 250].
                if (*first < -b) {
                    *first = -b;
                    *last = std::min(kFrameWindow - b, n);
                }
            }
            return S_OK;
        }
        default:
            return E_FAIL;
        }
    }
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        const long c = static_cast<long>(snap->Samples.size());
        const long t = snap->TriggerIndex;
        if (c == 0)
            return E_FAIL;
        // Offset of the last sample from the trigger: 100 samples with the trigger at index 30
        // span -30 to 69.
        const long e = c - t - 1;
        *current = snap->CurrentIndex - t;
        if (c <= kFrameWindow) {
            *first = -t;
            *last = e;
            return S_OK;
        }
        CentreWindow(-t, e, *current, kFrameWindow, first, last);
        return S_OK;
    }
    return S_OK;
}

// The time counterpart of GetGraphFrameRange, with the same live states and the same zeroed
// outputs. Positions are differences of sample times, so the ring positions and Unwrap are not
// needed here.
HRESULT CDataRecord::GetGraphTimeRange(long* first, long* last, long* current) const {
    if (!first || !last || !current)
        return E_POINTER;
    *first = *last = *current = 0;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        if (!live->HasTimeOrigin)
            return S_OK;
        CSample* sample = nullptr;
        // The live branches below read the sample's time, so without a current sample there is no
        // range; the outputs stay at 0.
        if (FAILED(GetCurrentSample(&sample)))
            return E_FAIL;
        switch (live->LiveState) {
        case 1:
        case 4: {
            const long w = std::min(live->TriggerSeconds * 1000, kTimeWindow);
            *current = sample->Time - live->TimeOrigin;
            *last = std::max(*current, w);
            *first = std::max(*last - w, 0L);
            return S_OK;
        }
        case 2:
        case 3: {
            *current = sample->Time - live->TriggerTime;
            const long s = live->TriggerTime - live->StartTime;
            const long p = live->PostTriggerSeconds * 1000;
            // Same scheme as for frames. With s = 20000 and p = 60000 the total exceeds the
            // window, so at current = 10000 the start of -50000 is raised to -20000 and the end
            // becomes 40000.
            if (s + p <= kTimeWindow) {
                *first = -s;
                *last = p;
            } else {
                *last = *current;
                *first = *current - kTimeWindow;
                if (*first < -s) {
                    *first = -s;
                    *last = std::min(kTimeWindow - s, p);
                }
            }
            return S_OK;
        }
        default:
            return E_FAIL;
        }
    }
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        const long count = static_cast<long>(snap->Samples.size());
        const CSample* trigger = snap->Samples.at(static_cast<size_t>(snap->TriggerIndex));
        const CSample* now = snap->Samples.at(static_cast<size_t>(snap->CurrentIndex));
        if (count == 0 || !trigger || !now || snap->TriggerIndex < 0 || snap->CurrentIndex < 0)
            return E_FAIL;
        const long base = trigger->Time;
        const long span = snap->Samples.back().Time - snap->Samples[0].Time;
        // A long snapshot gets the time that 300 frames take on average. 600 samples over 60000 ms
        // give 100 ms each and a window of 30000 ms.
        long window = count <= kFrameWindow ? span : (span / count) * kFrameWindow;
        // The integer division above yields 0 when span is smaller than count, and samples may
        // share one time; the minimum of one second keeps the window from collapsing.
        window = std::max(window, 1000L);
        *current = now->Time - base;
        const long lo = snap->Samples[0].Time - base;
        const long hi = snap->Samples.back().Time - base;
        // The one-second minimum can make the window wider than the data. The whole recording is
        // shown then, and CentreWindow is called just for a window narrower than span.
        if (window >= span) {
            *first = lo;
            *last = hi;
            return S_OK;
        }
        CentreWindow(lo, hi, *current, window, first, last);
        return S_OK;
    }
    return S_OK;
}

// Fills x and y in parallel for one parameter, with x on the same origin as the axis methods: the
// trigger for a snapshot and live states 2 and 3, the start of the live data for states 1 and 4.
// Both vectors are emptied before the checks, so a rejected index leaves no old points behind.
HRESULT CDataRecord::GetPlotPoints(std::vector<double>& x, std::vector<double>& y,
                                   long index) const {
    x.clear();
    y.clear();
    OwnedList<CParameterInfo>* params = Params();
    if (!params || index < 0 || static_cast<size_t>(index) >= params->size())
        return E_FAIL;
    auto add = [&](const CSample& s, double at) {
        x.push_back(at);
        y.push_back(GetParameterPlotValue(s, *params, index).Value);
    };
    try {
        if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
            const CSample* trigger = snap->Samples.at(static_cast<size_t>(snap->TriggerIndex));
            // Without valid sample times or a trigger sample the base is 0, and a time plot then
            // uses the stored times as they are.
            const long base = snap->SampleTimesValid && trigger ? trigger->Time : 0;
            x.reserve(snap->Samples.size());
            y.reserve(snap->Samples.size());
            for (size_t k = 0; k < snap->Samples.size(); ++k)
                add(snap->Samples[k], snap->TimePlot ? snap->Samples[k].Time - base
                                                     : static_cast<long>(k) - snap->TriggerIndex);
            return S_OK;
        }
        auto* live = As<CLiveDataContent>(kDataLive);
        if (!live)
            return E_FAIL;
        // The paused states read the separate Paused list with its own positions, so samples
        // arriving in Ring do not change the plot.
        const bool paused = live->LiveState == 3 || live->LiveState == 4;
        const OwnedList<CSample>& ring = paused ? live->Paused : live->Ring;
        // Having no samples yet is not an error: the caller gets S_OK and no points.
        if (ring.empty())
            return S_OK;
        const long size = static_cast<long>(ring.size());
        long from = 0, to = 0;
        switch (live->LiveState) {
        case 1:
            from = live->Oldest, to = live->Newest;
            break;
        case 2:
            from = live->StartPosition, to = live->Newest;
            break;
        case 3:
            from = live->StartPosition, to = live->PausedNewest;
            break;
        case 4:
            from = live->PausedOldest, to = live->PausedNewest;
            break;
        default:
            return E_FAIL;
        }
        // Both ends are included, hence the + 1. If from is two places before the end of the ring
        // and to is 1, the difference unwraps to 3 and there are 4 points.
        const long points = Unwrap(to - from) + 1;
        const long trigger = Unwrap(live->TriggerPosition - live->StartPosition);
        // State 4 needs the saved counter because the points are numbered backwards from it, and
        // it has to belong to the same moment as the paused samples.
        const long counter = live->LiveState == 4 ? live->SavedFrameCounter : live->FrameCounter;
        for (long k = 0; k < points && k < size; ++k) {
            const CSample& s = ring[static_cast<size_t>((from + k) % size)];
            double at = 0;
            // In states 2 and 3 from is StartPosition, so k - trigger puts the trigger sample at
            // 0. Otherwise the newest point lands on the counter: with counter = 500 and 300
            // points, x runs from 201 to 500.
            const bool recording = live->LiveState == 2 || live->LiveState == 3;
            if (live->TimeBase)
                at = s.Time - (recording ? live->TriggerTime : live->TimeOrigin);
            else
                at = recording ? k - trigger : counter - points + 1 + k;
            add(s, at);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The offset counts from the trigger frame and its fraction is cut towards zero, so 2.9 means 2
// and -2.9 means -2. The result 0 stands both for the trigger itself and for a sample that cannot
// be found.
long CDataRecord::FrameOffsetToTime(double offset) const {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return 0;
    const CSample* at =
        snap->Samples.at(static_cast<size_t>(snap->TriggerIndex + static_cast<long>(offset)));
    const CSample* trigger = snap->Samples.at(static_cast<size_t>(snap->TriggerIndex));
    return at && trigger ? at->Time - trigger->Time : 0;
}

// Inverse of FrameOffsetToTime, by a linear search. A time strictly between two samples gives the
// later one, even if the earlier is closer: with samples at -100, 0 and 100 and the trigger in the
// middle, 40 gives 1.
long CDataRecord::TimeToFrameOffset(long time) const {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    const CSample* trigger =
        snap ? snap->Samples.at(static_cast<size_t>(snap->TriggerIndex)) : nullptr;
    if (!trigger)
        return 0;
    // A time that no sample holds (before the first, past the last) is
    // the nearest sample's: a saved cursor stays where it was put rather
    // than jump to the trigger frame.
    size_t nearest = 0;
    // Negative means no candidate yet, so the first sample is always taken. The strict comparison
    // below keeps the earlier of two equally distant samples.
    double distance = -1;
    for (size_t k = 0; k < snap->Samples.size(); ++k) {
        const long offset = snap->Samples[k].Time - trigger->Time;
        if (offset == time)
            return static_cast<long>(k) - snap->TriggerIndex;
        if (k > 0) {
            const long before = snap->Samples[k - 1].Time - trigger->Time;
            if (time > before && time < offset)
                return static_cast<long>(k) - snap->TriggerIndex;
        }
        const double d = std::fabs(static_cast<double>(offset) - static_cast<double>(time));
        if (distance < 0 || d < distance) {
            distance = d;
            nearest = k;
        }
    }
    return snap->Samples.empty() ? 0 : static_cast<long>(nearest) - snap->TriggerIndex;
}

HRESULT CDataRecord::GoToSample(long index) {
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return E_FAIL;
    if (index < 0 || static_cast<size_t>(index) >= snap->Samples.size())
        return E_INVALIDARG;
    // Staying on the same frame does nothing at all: no note is stored, no sample is fed and the
    // view is not refreshed.
    if (snap->CurrentIndex == index)
        return S_OK;
    StoreFrameNote(); // the edited note stays with the frame it was written at
    snap->CurrentIndex = index;
    // Visiting a frame feeds its values into the parameters' ranges, and this comes before the
    // refresh so that the view is drawn with the updated ranges.
    FeedSample(snap->Samples[static_cast<size_t>(index)]);
    m_owner.RefreshView();
    return S_OK;
}

// ---- Auto scale ------------------------------------------------------------------

void CDataRecord::ApplyAutoScaleRule(CParameterInfo& p) {
    if (!p.IsNumeric())
        return;
    const double m = 0.1 * (p.PlotMax - p.PlotMin);
    if (p.OverallMax - p.OverallMin >= m) {
        p.AutoRangeApplied = true;
        p.AutoMin = p.OverallMin - m;
        p.AutoMax = p.OverallMax + m;
    } else {
        p.AutoRangeApplied = false;
        p.AutoMin = p.DisplayMin;
        p.AutoMax = p.DisplayMax;
    }
}

void CDataRecord::FeedSample(const CSample& sample) {
    OwnedList<CParameterInfo>* params = Params();
    if (!params)
        return;
    // Values and parameters are matched by index; stopping at the shorter list allows a sample
    // with fewer values than there are parameters.
    for (size_t i = 0; i < params->size() && i < sample.Values.size(); ++i) {
        CParameterInfo& p = (*params)[i];
        if (p.IsNumeric())
            p.UpdateMinMax(sample.Values[i].Value);
        else if (p.ParamType == PARAM_TYPE_BOOLEAN)
            p.UpdateMinMax(sample.Values[i].Flags ? 1.0 : 0.0);
        // The extremes above are updated whether or not auto scale is on, but the range is
        // recalculated just for parameters that use it, and after the update so that it includes
        // this sample.
        if (p.AutoScale)
            ApplyAutoScaleRule(p);
    }
}

HRESULT CDataRecord::GetAutoScaleRange(long index, double* minimum, double* maximum) const {
    OwnedList<CParameterInfo>* params = Params();
    const CParameterInfo* p =
        params && index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    // A parameter that is not numeric has no automatic range: the call succeeds but leaves minimum
    // and maximum as the caller set them.
    if (!p->IsNumeric())
        return S_OK;
    // The rule writes into the parameter it is given, so it runs on a copy. The caller learns what
    // auto scale would give without the record changing, even while auto scale is off.
    CParameterInfo rule = *p;
    ApplyAutoScaleRule(rule);
    if (minimum)
        *minimum = rule.AutoMin;
    if (maximum)
        *maximum = rule.AutoMax;
    return S_OK;
}

HRESULT CDataRecord::EnableAutoScale(long index) {
    OwnedList<CParameterInfo>* params = Params();
    if (m_dataType == kDataDtc || m_dataType == kDataNone || !params)
        return E_FAIL;
    CParameterInfo* p = index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    p->AutoScale = true;
    // Applied at once, so the range is ready for the refresh below rather than waiting for the
    // next sample.
    ApplyAutoScaleRule(*p);
    RefreshAndMenu();
    return S_OK;
}

HRESULT CDataRecord::EnableAutoScaleAll() {
    OwnedList<CParameterInfo>* params = Params();
    if (m_dataType == kDataDtc || m_dataType == kDataNone || !params)
        return E_FAIL;
    for (auto& p : *params) {
        p->AutoScale = true;
        ApplyAutoScaleRule(*p);
    }
    // One refresh after the loop serves all the parameters.
    RefreshAndMenu();
    return S_OK;
}

HRESULT CDataRecord::DisableAutoScale(long index) {
    OwnedList<CParameterInfo>* params = Params();
    if (!params)
        return E_FAIL;
    CParameterInfo* p = index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    // Turning auto scale off also drops a manual display range: both ranges return to the plot
    // range. The overall extremes stay, so enabling it again starts from the values seen so far.
    p->AutoMin = p->DisplayMin = p->PlotMin;
    p->AutoMax = p->DisplayMax = p->PlotMax;
    p->AutoScale = p->AutoRangeApplied = false;
    RefreshAndMenu();
    return S_OK;
}

HRESULT CDataRecord::DisableAutoScaleAll() {
    OwnedList<CParameterInfo>* params = Params();
    if (!params)
        return E_FAIL;
    for (auto& p : *params) {
        p->AutoMin = p->DisplayMin = p->PlotMin;
        p->AutoMax = p->DisplayMax = p->PlotMax;
        p->AutoScale = p->AutoRangeApplied = false;
    }
    RefreshAndMenu();
    return S_OK;
}

HRESULT CDataRecord::EditManualRange(long index, bool autoScaleOffered) {
    OwnedList<CParameterInfo>* params = Params();
    if (m_dataType == kDataDtc || m_dataType == kDataNone || !params)
        return E_FAIL;
    CParameterInfo* p = index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    ParameterRangeEdit edit;
    edit.Label = p->Label.value_or(L"");
    edit.DataLow = p->CurrentMin;
    edit.DataHigh = p->CurrentMax;
    // The dialog starts from the range now in force, which depends on whether auto scale is on.
    edit.CurrentLow = p->AutoScale ? p->AutoMin : p->DisplayMin;
    edit.CurrentHigh = p->AutoScale ? p->AutoMax : p->DisplayMax;
    edit.DefaultLow = p->PlotMin;
    edit.DefaultHigh = p->PlotMax;
    CSample* current = nullptr;
    if (SUCCEEDED(GetCurrentSample(&current)) && current &&
        static_cast<size_t>(index) < current->Values.size()) {
        const unsigned char flags = current->Values[static_cast<size_t>(index)].Flags;
        // The low three bits of the flags hold the number of decimals, so flags of 10 give 2.
        // Without a current sample or a value at this index, Decimals keeps its initial value.
        edit.Decimals = flags == 255 ? 0 : flags & 7; // 255 marks a text value
    }
    edit.AutoScale = p->AutoScale;
    edit.AutoScaleOffered = autoScaleOffered;
    edit.Index = index;
    // A false result leaves the parameter untouched and still counts as success.
    if (!m_owner.RunParameterRange(edit))
        return S_OK;
    // The choice is read back just when it was offered; otherwise the parameter keeps its auto
    // scale setting and the entered limits go to the display range.
    if (autoScaleOffered)
        p->AutoScale = edit.AutoScaleChosen;
    if (autoScaleOffered && edit.AutoScaleChosen) {
        ApplyAutoScaleRule(*p);
    } else {
        p->DisplayMin = edit.ResultLow;
        p->DisplayMax = edit.ResultHigh;
    }
    RefreshAndMenu();
    return S_OK;
}

} // namespace kvlink
