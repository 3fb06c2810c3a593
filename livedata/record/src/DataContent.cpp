/*
 * Gives the data record's contents their behaviour: trigger set-up of live data, turning a
 * finished recording into a snapshot, and the plain-text export. MakeFromLive unrolls the recorded
 * part of the live ring into a straight list that starts at index 0, with the trigger moved to
 * match. Export is a virtual call: contents with samples fill a SampleTableChoice and hand over to
 * ExportSampleTable, while monitors and trouble codes build their rows with AppendExportLine.
 * LiveState decides which of the live content's three sample lists an export reads, so the state
 * and the positions belonging to that list have to agree.
 */
#include "kvlink/DataContent.h"

#include "kvlink/RecordTypes.h"
#include "kvlink/SampleTableExport.h"

#include "kvcom/CsvField.h"

#include <algorithm>

namespace kvlink {

// The separator goes before each field but the first, so an empty field still holds its column;
// the row ends in CR LF.
void AppendExportLine(std::wstring& out, const std::vector<std::wstring>& fields, long separator) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += separator == 0 ? L"," : L"\t";
        // A lone dash is the export's own placeholder, and no formula.
        kvcom::AppendCsvField(out, fields[i], separator != 0, fields[i] != L"-");
    }
    out += L"\r\n";
}

// A content without an override exports nothing and still succeeds.
HRESULT CDataContent::ExportText(std::wstring&, long, long, long) {
    return S_OK;
}

// Assigns through the base class, so a derived content keeps its own lists and trigger values.
void CDataContent::CopyHeader(const CDataContent& other) {
    if (this != &other)
        *this = other;
}

// ---- Live data ---------------------------------------------------------------

long CLiveDataContent::PostTrigger(long amount, long percent) {
    // Rounds halves up: 5 frames at 50 percent give 2.5, so 3 after the trigger and 2 before it.
    return static_cast<long>(amount * percent * 0.01 + 0.5);
}

// The amount counts seconds or frames depending on timeBase; the pair not chosen keeps its
// defaults and is not read while TimeBase stays the same.
CLiveDataContent::CLiveDataContent(bool timeBase, long amount, long percent)
    : TimeBase(timeBase), TriggerPercent(percent) {
    if (timeBase) {
        TriggerSeconds = amount;
        PostTriggerSeconds = PostTrigger(amount, percent);
    } else {
        TriggerFrames = amount;
        PostTriggerFrames = PostTrigger(amount, percent);
    }
}

// The ring and its positions stay, so live display goes on with its history; the recording and the
// paused copy are dropped.
void CLiveDataContent::ClearRecording() {
    RecordArray.clear();
    Paused.clear();
    RecordingStarted = RecordingComplete = false;
    LiveState = 1;
}

void CLiveDataContent::SetFrameTrigger(long frames, long percent) {
    TimeBase = false;
    TriggerPercent = percent;
    TriggerFrames = frames;
    PostTriggerFrames = PostTrigger(frames, percent);
    // Applying a trigger during a recording therefore abandons it and returns to state 1.
    ClearRecording();
}

void CLiveDataContent::SetTimeTrigger(long seconds, long percent) {
    TimeBase = true;
    TriggerPercent = percent;
    TriggerSeconds = seconds;
    PostTriggerSeconds = PostTrigger(seconds, percent);
    ClearRecording();
}

// ---- Snapshot ------------------------------------------------------------------

HRESULT CSnapshotContent::MakeFromLive(const CLiveDataContent& live) {
    // Resets the base part alone, through a base reference; the lists are replaced one by one
    // below.
    static_cast<CDataContent&>(*this) = CDataContent();
    LiveSnapshotFlag = 1;
    Upload = false;
    TimePlot = live.TimeBase;
    SampleTimesValid = true;
    PlayState = 1;
    CurrentIndex = 0;
    HRESULT hr = CopyList(Params, live.Params);
    if (FAILED(hr) || FAILED(hr = Views.CopyFrom(live.Views)))
        return hr;
    Samples.clear();
    const long size = static_cast<long>(live.RecordArray.size());
    // Both ends count. In a full ring, start 23990 and end 9 give -23980, plus 24000 makes 20
    // samples. Zero also wraps: start 5 and end 4 mean the whole ring.
    long n = live.EndPosition - live.StartPosition + 1;
    if (n <= 0)
        n += size;
    if (size == 0 || live.StartPosition < 0 || live.StartPosition >= size)
        n = 0; // a recording whose start lies outside its array has no samples to copy
    n = std::min(n, size);
    for (long k = 0, at = live.StartPosition; k < n; ++k, at = (at + 1) % size) {
        auto sample = std::unique_ptr<CSample>(new (std::nothrow) CSample());
        if (!sample)
            return E_OUTOFMEMORY;
        if (FAILED(hr = sample->CopyFrom(live.RecordArray[static_cast<size_t>(at)])) ||
            FAILED(hr = Samples.Append(std::move(sample))))
            return hr;
    }
    // Moves the trigger onto the new list: start 23990 and trigger 5 give -23985, plus 24000 makes
    // index 15.
    TriggerIndex = live.TriggerPosition - live.StartPosition;
    if (TriggerIndex < 0)
        TriggerIndex += kRingCapacity;
    // Has to come before the UpdateMinMax loop, so that ranges tracked over the live feed don't
    // carry over from outside the recording.
    for (auto& p : Params)
        p->ResetTracking();
    // A sample may hold fewer values than there are parameters; the shorter of the two ends the
    // loop.
    for (const auto& s : Samples)
        for (size_t i = 0; i < Params.size() && i < s->Values.size(); ++i)
            if (Params[i].IsNumeric())
                Params[i].UpdateMinMax(s->Values[i].Value);
    TimeOrigin = Samples.empty() ? 0 : Samples[0].Time;
    // The average spacing: 11 samples over 5000 ms give 5000 / 10 = 500. Two samples at least keep
    // the divisor above zero.
    if (SampleInterval <= 0 && Samples.size() >= 2)
        SampleInterval = (Samples.back().Time - Samples[0].Time) / static_cast<long>(n - 1);
    // Also lifts an interval that is still 0 to 100 ms.
    SampleInterval = std::clamp(SampleInterval, 100L, 5000L);
    return CopyList(Dtcs, live.Dtcs);
}

// The paused states read their own copy, so the export matches the halted display although the
// ring goes on filling. A parameter list shows the last sample of the chosen range.
HRESULT CLiveDataContent::ExportText(std::wstring& out, long layout, long separator, long) {
    const OwnedList<CSample>* samples = nullptr;
    long first = 0, last = 0;
    switch (LiveState) {
    case 1:
        samples = &Ring, first = Oldest, last = Newest;
        break;
    case 2:
        samples = &RecordArray, first = StartPosition, last = EndPosition;
        break;
    case 3:
    case 4:
        samples = &Paused, first = PausedOldest, last = PausedNewest;
        break;
    default:
        return E_FAIL;
    }
    SampleTableChoice c;
    c.Layout = layout;
    c.SampleIndex = last;
    c.First = first;
    c.Last = last;
    c.Separator = separator;
    c.Time = true;
    return ExportSampleTable(out, Params, *samples, c);
}

HRESULT CSnapshotContent::ExportText(std::wstring& out, long layout, long separator, long) {
    SampleTableChoice c;
    c.Layout = layout;
    c.SampleIndex = CurrentIndex;
    c.First = 0;
    // Without samples Last stays 0 instead of -1, and the index check is left to
    // ExportSampleTable.
    c.Last = Samples.empty() ? 0 : static_cast<long>(Samples.size()) - 1;
    c.Separator = separator;
    c.Time = SampleTimesValid;
    // Times and frame numbers count from the trigger, so samples before it come out negative.
    c.Reference = TriggerIndex;
    c.Frame = true;
    return ExportSampleTable(out, Params, Samples, c);
}

HRESULT CFreezeFrameContent::ExportText(std::wstring& out, long, long separator, long) {
    // Its single sample, always as a parameter list.
    OwnedList<CSample> one;
    // ExportSampleTable takes a list that owns its entries, so the member sample is copied into
    // one.
    auto copy = std::unique_ptr<CSample>(new (std::nothrow) CSample());
    HRESULT hr = copy ? copy->CopyFrom(Sample) : E_OUTOFMEMORY;
    if (FAILED(hr) || FAILED(hr = one.Append(std::move(copy))))
        return hr;
    // The defaults already mean layout 0 and sample 0, with no time or frame line.
    SampleTableChoice c;
    c.Separator = separator;
    return ExportSampleTable(out, Params, one, c);
}

// ---- OBD system monitors ---------------------------------------------------------

HRESULT CObdMonitorContent::ExportText(std::wstring& out, long, long separator, long) {
    const std::wstring supported = RecordText(kTextSupported);
    const std::wstring notSupported = RecordText(kTextNotSupported);
    // Two passes put the continuous monitors first and keep the fed order within each group.
    for (const bool continuous : {true, false}) {
        const std::wstring group =
            RecordText(continuous ? kTextContinuousMonitors : kTextNonContinuousMonitors);
        for (size_t i = 0; i < Params.size(); ++i) {
            const CParameterInfo& p = Params[i];
            if ((p.FormatType != 0) != continuous)
                continue;
            // For monitors PlotMin serves as the support flag: 0 is unsupported, 1 is supported.
            const bool isSupported = p.PlotMin > 0.1;
            const CSampleValue* value = Sample.Values.at(i);
            AppendExportLine(out,
                             {TextOr(p.Label), group, isSupported ? supported : notSupported,
                              isSupported ? (value ? TextOr(value->ValueText) : L"") : L"-"},
                             separator);
        }
    }
    return S_OK;
}

// ---- Trouble codes -----------------------------------------------------------------

HRESULT CDtcContent::ExportText(std::wstring& out, long, long separator, long testerType) {
    // The tester type picks seven or eight columns; header and rows must keep the same order. The
    // group stands under an empty heading.
    const bool fennick = testerType == TYPE_FENNICK;
    if (fennick)
        AppendExportLine(out,
                         {RecordText(kTextDtc), RecordText(kTextDescription), RecordText(kTextType),
                          L"", RecordText(kTextSystem), L"", RecordText(kTextFreezeFrame)},
                         separator);
    else
        AppendExportLine(out,
                         {RecordText(kTextDtc), RecordText(kTextDescription),
                          RecordText(kTextStatus), RecordText(kTextSymptom), RecordText(kTextType),
                          RecordText(kTextSystem), L"", RecordText(kTextFreezeFrame)},
                         separator);
    const std::wstring freezeData = RecordText(kTextFreezeFrameData);
    for (const auto& d : Dtcs) {
        if (TextOr(d->Code).empty() && TextOr(d->Description).empty())
            continue;
        // A code takes one row however many statuses it has: "A" and "B" join to "A B ", with a
        // trailing blank.
        std::wstring statuses, types;
        for (const auto& s : d->Statuses) {
            statuses += TextOr(s->StatusText) + L" ";
            types += TextOr(s->TypeText) + L" ";
        }
        const std::wstring freeze = d->FreezeFrame ? freezeData : L"-";
        if (fennick)
            AppendExportLine(out,
                             {TextOr(d->Code), TextOr(d->Description), types, TextOr(d->Mode),
                              TextOr(d->Category), TextOr(d->Group), freeze},
                             separator);
        else
            AppendExportLine(out,
                             {TextOr(d->Code), TextOr(d->Description), statuses, TextOr(d->Symptom),
                              types, TextOr(d->Category), TextOr(d->Group), freeze},
                             separator);
    }
    return S_OK;
}

} // namespace kvlink
