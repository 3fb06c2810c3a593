// The data record's state, the control-side operations and the host feed.
#include "kvlink/DataRecord.h"

#include "kvcom/ErrorInfo.h"

namespace kvlink {

// Clearing on failure makes the result empty whatever loadString left in the text.
std::wstring RecordText(UINT id) {
    std::wstring text;
    if (!kvcom::loadString(id, text))
        text.clear();
    return text;
}

namespace {

// Maximum entries per view that GetViewParameters reports and the feed keeps.
constexpr size_t kMaxListed = 8, kMaxLines = 4, kMaxSlots = 6;

// A failed allocation gives null instead of an exception; callers turn that into E_OUTOFMEMORY.
template <class T> std::unique_ptr<T> Make() {
    return std::unique_ptr<T>(new (std::nothrow) T());
}

} // namespace

// The owner is held by reference and must outlive the record.
CDataRecord::CDataRecord(IDataRecordOwner& owner)
    : EquipmentMfg(RecordText(kTextEquipmentMfg)), m_owner(owner) {}

// Leaves the explanation with the owner and returns the matching HRESULT, so a caller can refuse
// in a single return statement.
HRESULT CDataRecord::Refuse(_ERR_KVLINKCONTROLLER code, UINT stringId) {
    m_owner.SetErrorDescription(stringId);
    return KvwError(code);
}

// Either pointer may be null. The outputs are written even when the result is E_FAIL. The record
// keeps ownership, so the content pointer is good only until Initialize, Reset or AdoptContent
// replaces the content.
HRESULT CDataRecord::GetContent(CDataContent** content, long* dataType) const {
    if (content)
        *content = m_dataType == kDataNone ? nullptr : m_content.get();
    if (dataType)
        *dataType = m_dataType;
    return m_dataType == kDataNone ? E_FAIL : S_OK;
}

// Destroys the former content, which ends every pointer gained from it. Content and type have to
// change together, because lookups through As name a type code.
void CDataRecord::AdoptContent(std::unique_ptr<CDataContent> content, long dataType) {
    m_content = std::move(content);
    m_dataType = dataType;
}

// Trouble codes have no parameter list and give null, as does a record without content.
OwnedList<CParameterInfo>* CDataRecord::Params() const {
    if (auto* c = As<CLiveDataContent>(kDataLive))
        return &c->Params;
    if (auto* c = As<CSnapshotContent>(kDataSnapshot))
        return &c->Params;
    if (auto* c = As<CFreezeFrameContent>(kDataFreezeFrame))
        return &c->Params;
    if (auto* c = As<CObdMonitorContent>(kDataObdMonitor))
        return &c->Params;
    return nullptr;
}

// Monitors do have parameters but no view selections, so they give null here.
CViewSelections* CDataRecord::Views() const {
    if (auto* c = As<CLiveDataContent>(kDataLive))
        return &c->Views;
    if (auto* c = As<CSnapshotContent>(kDataSnapshot))
        return &c->Views;
    if (auto* c = As<CFreezeFrameContent>(kDataFreezeFrame))
        return &c->Views;
    return nullptr;
}

// For trouble codes the codes themselves count. No content at all also answers true.
bool CDataRecord::HasNoParameters() const {
    if (auto* c = As<CDtcContent>(kDataDtc))
        return c->Dtcs.empty();
    OwnedList<CParameterInfo>* params = Params();
    return !params || params->empty();
}

// Live data count while running (1) or paused (4), but not in the recording states 2 and 3. For
// the contents with a state of their own, Complete or MakeFromLive sets the value that makes this
// true; a freeze frame is judged by its type alone.
bool CDataRecord::HasData() const {
    if (!m_content)
        return false;
    if (auto* c = As<CLiveDataContent>(kDataLive))
        return c->LiveState == 1 || c->LiveState == 4;
    if (auto* c = As<CSnapshotContent>(kDataSnapshot))
        return c->PlayState != 0;
    if (auto* c = As<CDtcContent>(kDataDtc))
        return c->State != 0;
    if (auto* c = As<CObdMonitorContent>(kDataObdMonitor))
        return c->State != 0;
    return m_dataType == kDataFreezeFrame;
}

// The toolbar is switched while the content still exists. Queued selections and the current and
// initial view stay as they are.
void CDataRecord::Reset() {
    m_owner.SetupToolbarForDataType(kDataNone, kViewTesterPicture);
    m_dataType = kDataNone;
    m_content.reset();
}

// The content is kept; the flag lets FreezeDisplay act on live data, trouble codes and monitors.
void CDataRecord::EnterLiveMode() {
    m_liveMode = true;
    m_owner.SetupToolbarForDataType(kDataNone, kViewTesterPicture);
}

// Chooses the view for the data at hand: the initial view where it suits the content, otherwise
// the current one. Clearing m_liveMode ends the freezing of live contents. Without content nothing
// changes and the call succeeds.
HRESULT CDataRecord::ShowRecordedData() {
    if (!m_content)
        return S_OK;
    m_liveMode = false;
    switch (m_dataType) {
    case kDataLive:
        m_owner.SetupToolbarForDataType(kDataLive, m_currentView);
        return S_OK;
    case kDataSnapshot: {
        long view = m_initialView;
        // These three views do not belong to a snapshot, so the view already current is kept; any
        // other initial view becomes the current one.
        if (view == kViewDtcList || view == kViewObdMonitors || view == kViewTesterPicture)
            view = m_currentView;
        else
            m_currentView = view;
        m_owner.SetupToolbarForDataType(kDataSnapshot, view);
        return S_OK;
    }
    case kDataFreezeFrame:
        // As for a snapshot, but the split-line view falls back to the current view as well.
        if (m_initialView == kViewSplitLine || m_initialView == kViewDtcList ||
            m_initialView == kViewObdMonitors || m_initialView == kViewTesterPicture) {
            m_owner.SetupToolbarForDataType(kDataFreezeFrame, m_currentView);
        } else {
            m_currentView = m_initialView;
            m_owner.SetupToolbarForDataType(kDataFreezeFrame, m_currentView);
        }
        return S_OK;
    // Monitors and trouble codes have one view each: a record fed through
    // IDataSet would otherwise show whatever view was current before it.
    case kDataObdMonitor:
        m_currentView = kViewObdMonitors;
        m_owner.SetupToolbarForDataType(kDataObdMonitor, m_currentView);
        m_owner.RefreshView();
        return S_OK;
    case kDataDtc:
        m_currentView = kViewDtcList;
        m_owner.SetupToolbarForDataType(kDataDtc, m_currentView);
        return S_OK;
    default:
        return E_FAIL;
    }
}

// The tester type matters to trouble codes, whose columns depend on it; the other contents ignore
// it.
HRESULT CDataRecord::ExportText(std::wstring& out, long layout, long separator) const {
    if (!m_content || m_dataType == kDataNone)
        return E_FAIL;
    return m_content->ExportText(out, layout, separator, m_testerType);
}

// ---- Host feed ---------------------------------------------------------------

HRESULT CDataRecord::Initialize(long dataType) {
    // Opens the host feed: after this come parameters, samples with their values and the view
    // selections in the queue, and Complete ends it. The old content goes before the new type is
    // checked, so a refused type leaves no content and the calls that add samples, values,
    // parameters or codes return E_FAIL.
    m_sampleTimesValid = false;
    m_triggerSampleIndex = 0;
    m_content.reset();
    // Selections queued for an earlier record do not leak into this one.
    m_pending.clear();
    m_dataType = dataType;
    switch (dataType) {
    case kDataSnapshot:
        m_content = Make<CSnapshotContent>();
        break;
    case kDataFreezeFrame:
        m_content = Make<CFreezeFrameContent>();
        break;
    case kDataObdMonitor:
        m_content = Make<CObdMonitorContent>();
        break;
    case kDataDtc:
        m_content = Make<CDtcContent>();
        break;
    default:
        // Live data end up here too: their content is created by AddLiveSample, not by the host
        // feed.
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    }
    return m_content ? S_OK : E_OUTOFMEMORY;
}

// Ends the host feed: checks the content, derives what the views need from the samples, applies
// the queued selections and then has the owner show the result. A failure on the way returns
// before the owner is called.
HRESULT CDataRecord::Complete() {
    if (!m_content || m_dataType == kDataLive || m_dataType == kDataNone)
        return E_FAIL;
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        // Every time a view or the playback reads needs the trigger and the
        // current sample to exist: refuse before changing anything.
        const long count = static_cast<long>(snap->Samples.size());
        if (count == 0)
            return E_FAIL;
        // With 10 samples the trigger may be 0 to 9.
        if (m_triggerSampleIndex < 0 || m_triggerSampleIndex >= count)
            return E_INVALIDARG;
        snap->Upload = true;
        snap->CurrentIndex = 0;
        snap->PlayState = 1;
        if (m_sampleTimesValid) {
            snap->SampleTimesValid = true;
            snap->TimeOrigin = snap->Samples[0].Time;
        } else {
            snap->TimeOrigin = 0;
        }
        // Ranges start afresh and are then gathered from all samples, in the same order of steps
        // as in MakeFromLive.
        for (auto& p : snap->Params)
            p->ResetTracking();
        snap->TriggerIndex = m_triggerSampleIndex;
        for (const auto& s : snap->Samples)
            for (size_t i = 0; i < snap->Params.size() && i < s->Values.size(); ++i)
                if (snap->Params[i].IsNumeric())
                    snap->Params[i].UpdateMinMax(s->Values[i].Value);
        HRESULT hr = ApplyPendingViews(snap->Params, snap->Views, false);
        if (FAILED(hr))
            return hr;
    } else if (auto* ff = As<CFreezeFrameContent>(kDataFreezeFrame)) {
        // The last argument keeps line graphs out of the custom slots, since a freeze frame has a
        // single sample.
        HRESULT hr = ApplyPendingViews(ff->Params, ff->Views, true);
        if (FAILED(hr))
            return hr;
    } else if (auto* obd = As<CObdMonitorContent>(kDataObdMonitor)) {
        // State 1 is the running state: it makes HasData true, and TogglePause switches it with 2.
        obd->State = 1;
    } else if (auto* dtc = As<CDtcContent>(kDataDtc)) {
        dtc->State = 1;
    }
    m_owner.ShowRecordedDataStep();
    return S_OK;
}

// Works in two stages: the queue is applied in order, then each view still empty gets a default.
// An entry that does not fit its view, or comes after the view is full, is passed over without an
// error; only a failed allocation or append ends the call. An empty queue leaves everything to
// InitDefaults.
HRESULT CDataRecord::ApplyPendingViews(const OwnedList<CParameterInfo>& params,
                                       CViewSelections& views, bool freezeFrame) {
    if (m_pending.empty())
        return views.InitDefaults(params);
    // A missing parameter counts as a text, which keeps it out of the numeric views.
    auto isString = [&](long i) {
        return !params.at(static_cast<size_t>(i)) || params[i].IsString();
    };
    HRESULT hr = S_OK;
    for (const PendingView& e : m_pending) {
        // An index past the parameters names nothing a view could show.
        if (e.Index < 0 || static_cast<size_t>(e.Index) >= params.size())
            continue;
        // Custom entries each open a slot of their own with one parameter in it. After six slots
        // further entries are dropped, as are text parameters.
        if (e.Custom) {
            if (views.CustomData.size() >= kMaxSlots || isString(e.Index) ||
                (freezeFrame && e.View == kSlotLineGraph))
                continue;
            auto slot = Make<CustomSlot>();
            if (!slot)
                return E_OUTOFMEMORY;
            slot->Code = e.View;
            if (FAILED(hr = AppendValue(slot->Params, e.Index)) ||
                FAILED(hr = views.CustomData.Append(std::move(slot))))
                return hr;
            continue;
        }
        // The custom list is the one view that takes text parameters as well.
        if (e.View == kViewCustomList) {
            if (views.CustomList.size() < kMaxListed)
                hr = AppendValue(views.CustomList, e.Index);
        } else if (e.View >= kViewBarGraph && e.View <= kViewDigitalMeter) {
            // ListOf has to know every view code from bar graph to digital meter, because its
            // result is used directly.
            std::vector<long>* list = views.ListOf(e.View);
            if (!isString(e.Index) && list->size() < kMaxListed)
                hr = AppendValue(*list, e.Index);
        } else if (e.View == kViewSplitLine) {
            if (!isString(e.Index) && views.SplitLine.size() < kMaxLines)
                hr = AppendValue(views.SplitLine, CViewSelections::NewSplitLine(e.Index));
        } else if (e.View == kViewMultiLine) {
            if (!isString(e.Index) && views.MultiLine.size() < kMaxLines)
                hr = AppendValue(views.MultiLine, e.Index);
        }
        if (FAILED(hr))
            return hr;
    }
    // Finds the default for the numeric views: with two texts followed by a number this is 2, and
    // with texts only it stays -1.
    long firstNumeric = -1;
    for (size_t i = 0; i < params.size() && firstNumeric < 0; ++i)
        if (!params[i].IsString())
            firstNumeric = static_cast<long>(i);
    // The list can show any kind of parameter, so its default is simply the first one.
    if (views.CustomList.empty() && !params.empty() &&
        FAILED(hr = AppendValue(views.CustomList, 0L)))
        return hr;
    // With text parameters only, the numeric views stay empty, and that is no error.
    if (firstNumeric < 0)
        return S_OK;
    for (std::vector<long>* list :
         {&views.BarGraph, &views.Gauge, &views.AnalogMeter, &views.DigitalMeter, &views.MultiLine})
        if (list->empty() && FAILED(hr = AppendValue(*list, firstNumeric)))
            return hr;
    if (views.SplitLine.empty() &&
        FAILED(hr = AppendValue(views.SplitLine, CViewSelections::NewSplitLine(firstNumeric))))
        return hr;
    // The default custom view is one analog meter on the first numeric parameter.
    if (views.CustomData.empty()) {
        auto slot = Make<CustomSlot>();
        if (!slot)
            return E_OUTOFMEMORY;
        slot->Code = kSlotAnalogMeter;
        if (FAILED(hr = AppendValue(slot->Params, firstNumeric)) ||
            FAILED(hr = views.CustomData.Append(std::move(slot))))
            return hr;
    }
    return S_OK;
}

// Appends a sample without values; the number handed back is its index, which AddSampleValue
// expects. The first sample gets 0.
HRESULT CDataRecord::AddSnapshotSample(long time, const Text& note, bool keepVisible, int top,
                                       int left, int bottom, int right,
                                       unsigned long* sampleNumber) {
    if (!m_content)
        return E_FAIL;
    auto* snap = As<CSnapshotContent>(kDataSnapshot);
    if (!snap)
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    auto sample = Make<CSample>();
    if (!sample)
        return E_OUTOFMEMORY;
    sample->Time = time;
    // Makes room for one value per parameter, which helps when the parameters are fed before the
    // samples.
    sample->Values.Reserve(snap->Params.size());
    // An empty note creates no note object, so the frame counts as having none in ShowFrameNote.
    if (note && !note->empty()) {
        sample->Note = Make<CSampleNote>();
        if (!sample->Note)
            return E_OUTOFMEMORY;
        sample->Note->NoteText = note;
        // The arguments come as top, left, bottom, right, while RECT wants left, top, right,
        // bottom.
        sample->Note->Rect = RECT{left, top, right, bottom};
        sample->Note->KeepVisible = keepVisible ? 1 : 0;
    }
    HRESULT hr = snap->Samples.Append(std::move(sample));
    if (FAILED(hr))
        return hr;
    if (sampleNumber)
        *sampleNumber = static_cast<unsigned long>(snap->Samples.size() - 1);
    return S_OK;
}

// Monitors have one sample, so its number is 0 and a second call just overwrites the time.
HRESULT CDataRecord::AddOBDSystemMonitorSample(long time, unsigned long* sampleNumber) {
    if (!m_content)
        return E_FAIL;
    auto* obd = As<CObdMonitorContent>(kDataObdMonitor);
    if (!obd)
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    obd->Sample.Time = time;
    if (sampleNumber)
        *sampleNumber = 0;
    return S_OK;
}

// One sample here too: repeated calls replace the time and leave the values alone.
HRESULT CDataRecord::AddFreezeFrameSample(long time, unsigned long* sampleNumber) {
    if (!m_content)
        return E_FAIL;
    auto* ff = As<CFreezeFrameContent>(kDataFreezeFrame);
    if (!ff)
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    ff->Sample.Time = time;
    if (sampleNumber)
        *sampleNumber = 0;
    return S_OK;
}

// Values are appended, so a value's place in the sample is its parameter's index: the host has to
// feed them in parameter order. The sample number matters for snapshots only; freeze frames and
// monitors have a single sample.
HRESULT CDataRecord::AddSampleValue(unsigned sampleNumber, unsigned char flags, double value,
                                    Text valueText) {
    if (!m_content)
        return E_FAIL;
    CSample* sample = nullptr;
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        if (sampleNumber >= snap->Samples.size())
            return E_FAIL;
        sample = &snap->Samples[sampleNumber];
    } else if (auto* ff = As<CFreezeFrameContent>(kDataFreezeFrame)) {
        sample = &ff->Sample;
    } else if (auto* obd = As<CObdMonitorContent>(kDataObdMonitor)) {
        sample = &obd->Sample;
    } else {
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    }
    CSampleValue v;
    v.Flags = flags;
    v.Value = value;
    try {
        v.ValueText = std::move(valueText);
    } catch (const std::exception&) {
        return E_OUTOFMEMORY;
    }
    return sample->Values.Append(std::move(v));
}

HRESULT CDataRecord::AddParameterInfo(long format, long paramType, unsigned id, double plotMin,
                                      double plotMax, const Text& label, const Text& trueText,
                                      const Text& falseText) {
    if (!m_content)
        return E_FAIL;
    OwnedList<CParameterInfo>* params = nullptr;
    // The types are listed because Params would also return the list of live data, which the host
    // may not extend.
    if (m_dataType == kDataSnapshot || m_dataType == kDataFreezeFrame ||
        m_dataType == kDataObdMonitor)
        params = Params();
    if (!params)
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    auto p = Make<CParameterInfo>();
    if (!p)
        return E_OUTOFMEMORY;
    p->FormatType = format;
    p->ParamType = paramType;
    p->ParamId = static_cast<long>(id);
    // The tracked values start at the lower plot end: a range of 20 to 100 begins with minimum,
    // maximum and last value at 20. For monitors plotMin is also the support flag that the export
    // tests.
    p->LastValue = p->PlotMin = p->CurrentMin = p->CurrentMax = plotMin;
    p->PlotMax = plotMax;
    p->Label = label;
    p->TrueText = trueText;
    p->FalseText = falseText;
    return params->Append(std::move(p));
}

// The type text goes into a status entry, one per code, because the export collects types from the
// statuses. Status text and symptom are set to empty texts.
HRESULT CDataRecord::AddDTCInfo(const Text& code, const Text& description, bool freeze,
                                bool primary, const Text& group, const Text& mode, const Text& type,
                                const Text& category) {
    if (!m_content)
        return E_FAIL;
    auto* dtcs = As<CDtcContent>(kDataDtc);
    if (!dtcs)
        return Refuse(E_KVW_INVALID_OPERATION, 228);
    auto d = Make<CDtcInfo>();
    // Both objects are made before the list is touched, so running out of memory adds no
    // half-filled code.
    auto status = Make<CDtcStatus>();
    if (!d || !status)
        return E_OUTOFMEMORY;
    d->Code = code;
    d->Description = description;
    d->FreezeFrame = freeze ? 1 : 0;
    d->Primary = primary ? 1 : 0;
    d->Group = group;
    d->Mode = mode;
    d->Category = category;
    d->Symptom = std::wstring();
    status->StatusText = std::wstring();
    status->TypeText = type;
    HRESULT hr = d->Statuses.Append(std::move(status));
    if (FAILED(hr))
        return hr;
    return dtcs->Dtcs.Append(std::move(d));
}

// Reports the limits that ApplyPendingViews keeps: 8 for lists and meters, 4 for line views, 6
// custom slots. The view is checked before the pointer, so a wrong view is reported even when
// count is null.
HRESULT CDataRecord::GetMaxNoOfViewParameters(long view, unsigned long* count) {
    unsigned long most = 0;
    if (view >= kViewCustomList && view <= kViewDigitalMeter)
        most = kMaxListed;
    else if (view == kViewSplitLine || view == kViewMultiLine)
        most = kMaxLines;
    else if (view == kViewCustomData)
        most = kMaxSlots;
    else
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    if (!count)
        return E_POINTER;
    *count = most;
    return S_OK;
}

// The custom list and the multi-line view have no custom slot kind and are refused.
HRESULT CDataRecord::GetMaxNoOfCustomViewParameters(long view, unsigned long* count) {
    unsigned long most = 0;
    if (view >= kViewBarGraph && view <= kViewDigitalMeter)
        most = kMaxSlots;
    else if (view == kViewSplitLine)
        most = kMaxLines;
    else
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    if (!count)
        return E_POINTER;
    *count = most;
    return S_OK;
}

// Checks the view only. The index is tested when Complete applies the queue, so selections may be
// fed before the parameters they name.
HRESULT CDataRecord::AddViewParameter(long view, unsigned index) {
    if (view < kViewCustomList || view > kViewMultiLine)
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    return AppendValue(m_pending, PendingView{view, static_cast<long>(index), false});
}

HRESULT CDataRecord::AddCustomViewParameter(long view, unsigned index) {
    if (view < kViewBarGraph || view > kViewSplitLine)
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    // Views 2-6 name the slot codes 1-5.
    return AppendValue(m_pending, PendingView{view - 1, static_cast<long>(index), true});
}

// Only stored here; ShowRecordedData decides whether the view suits the data. Initialize does not
// reset it.
HRESULT CDataRecord::SetInitialView(long view) {
    if (view < kViewAllParams || view > kViewCustomData)
        return Refuse(E_KVW_INVALID_PARAMETER, 226);
    m_initialView = view;
    return S_OK;
}

} // namespace kvlink
