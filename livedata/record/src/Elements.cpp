/*
 * Keeps a parameter's current and overall ranges, fed by UpdateMinMax and restarted by ResetMinMax
 * or ResetTracking, and copies samples and DTC entries with failures returned as HRESULTs.
 */
#include "kvlink/Elements.h"

namespace kvlink {

void CParameterInfo::UpdateMinMax(double v) {
    LastValue = v;
    // The first value sets all four limits, so the zeros left by ResetTracking do not count as
    // readings: a first 80 gives 80 to 80, not 0 to 80.
    if (!HasValue) {
        CurrentMin = CurrentMax = OverallMin = OverallMax = v;
        HasValue = true;
        return;
    }
    if (v < CurrentMin)
        CurrentMin = v;
    else if (v > CurrentMax)
        CurrentMax = v;
    if (v < OverallMin)
        OverallMin = v;
    else if (v > OverallMax)
        OverallMax = v;
}

void CParameterInfo::ResetMinMax() {
    // The current range shrinks to the last value, or to PlotMin before any value; the overall
    // range stays.
    CurrentMin = CurrentMax = HasValue ? LastValue : PlotMin;
}

bool CParameterInfo::IsAutoRangeUsable() const {
    // With a plot range of 0 to 200, the overall span must reach 20.
    return IsNumeric() && (OverallMax - OverallMin) >= 0.1 * (PlotMax - PlotMin);
}

void CParameterInfo::ResetTracking() {
    HasValue = false;
    OverallMin = OverallMax = CurrentMin = CurrentMax = 0;
    AutoScale = false;
    AutoRangeApplied = false;
    AutoMin = AutoMax = 0;
    DisplayMin = PlotMin;
    DisplayMax = PlotMax;
}

HRESULT CSample::CopyFrom(const CSample& other) {
    // A failure further down returns with this sample partly filled.
    Note.reset();
    Values.clear();
    Time = other.Time;
    HRESULT hr = Values.CopyFrom(other.Values);
    if (FAILED(hr))
        return hr;
    if (other.Note) {
        Note.reset(new (std::nothrow) CSampleNote());
        if (!Note)
            return E_OUTOFMEMORY;
        Note->CopyFrom(*other.Note);
    }
    return S_OK;
}

HRESULT CDtcInfo::CopyFrom(const CDtcInfo& other) {
    Code = other.Code;
    Description = other.Description;
    FreezeFrame = other.FreezeFrame;
    Primary = other.Primary;
    Group = other.Group;
    Mode = other.Mode;
    Category = other.Category;
    StatusByte = other.StatusByte;
    FailureType = other.FailureType;
    Symptom = other.Symptom;
    return CopyList(Statuses, other.Statuses);
}

} // namespace kvlink
