// What the views read and choose through the data record.
#include "kvlink/DataRecord.h"
#include "kvlink/ValueTexts.h"

#include <cwchar>

namespace kvlink {

// The list stays owned by the record's content, so the pointer must not outlive a Load that
// replaces it. A null argument makes this a mere test for whether parameters exist.
HRESULT CDataRecord::GetParameterInfoList(OwnedList<CParameterInfo>** list) const {
    OwnedList<CParameterInfo>* params = Params();
    if (!params)
        return E_FAIL;
    if (list)
        *list = params;
    return S_OK;
}

HRESULT CDataRecord::GetDtcInfoList(OwnedList<CDtcInfo>** list) const {
    // Four content types carry DTCs; for another type, OBD monitor content among them, dtcs stays
    // null and the call fails. An empty list still succeeds.
    OwnedList<CDtcInfo>* dtcs = nullptr;
    if (auto* c = As<CLiveDataContent>(kDataLive))
        dtcs = &c->Dtcs;
    else if (auto* c = As<CSnapshotContent>(kDataSnapshot))
        dtcs = &c->Dtcs;
    else if (auto* c = As<CFreezeFrameContent>(kDataFreezeFrame))
        dtcs = &c->Dtcs;
    else if (auto* c = As<CDtcContent>(kDataDtc))
        dtcs = &c->Dtcs;
    if (!dtcs)
        return E_FAIL;
    if (list)
        *list = dtcs;
    return S_OK;
}

HRESULT CDataRecord::GetCurrentSample(CSample** sample) const {
    CSample* found = nullptr;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        // Live states 3 and 4 read the paused buffer at PausedNewest; any other state reads
        // Current. GetCurrentFrame makes the same split with SavedFrameCounter and FrameCounter,
        // so sample and frame number must change source together.
        if (live->LiveState == 3 || live->LiveState == 4)
            found = live->Paused.at(static_cast<size_t>(live->PausedNewest));
        else
            found = live->Current;
    } else if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        found = snap->Samples.at(static_cast<size_t>(snap->CurrentIndex));
    } else if (auto* ff = As<CFreezeFrameContent>(kDataFreezeFrame)) {
        found = &ff->Sample;
    } else if (auto* obd = As<CObdMonitorContent>(kDataObdMonitor)) {
        found = &obd->Sample;
    } else {
        return E_FAIL;
    }
    if (!found)
        return E_FAIL; // no sample yet
    if (sample)
        *sample = found;
    return S_OK;
}

HRESULT CDataRecord::GetCurrentFrame(long* frame) const {
    if (!frame)
        return E_POINTER;
    if (auto* live = As<CLiveDataContent>(kDataLive)) {
        // States outside 1 to 4 have no frame number and fail, though GetCurrentSample may still
        // return a sample for them.
        if (live->LiveState == 1 || live->LiveState == 2)
            *frame = live->FrameCounter;
        else if (live->LiveState == 3 || live->LiveState == 4)
            *frame = live->SavedFrameCounter;
        else
            return E_FAIL;
        return S_OK;
    }
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot)) {
        // The frame a snapshot shows is its current sample.
        *frame = snap->CurrentIndex;
        return S_OK;
    }
    return E_FAIL;
}

bool CDataRecord::HasTriggerFrame() const {
    if (!m_content)
        return false;
    if (m_dataType == kDataLive)
        return true;
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot))
        return snap->SampleTimesValid;
    return false;
}

bool CDataRecord::IsTimePlotAvailable() const {
    if (auto* live = As<CLiveDataContent>(kDataLive))
        return live->TimeBase;
    if (auto* snap = As<CSnapshotContent>(kDataSnapshot))
        return snap->TimePlot;
    return false;
}

// Writes the flag that IsTimePlotAvailable reads. Other content types ignore the call, and no
// redraw is requested here, so that is left to the caller.
void CDataRecord::SetTimePlot(bool on) {
    if (auto* live = As<CLiveDataContent>(kDataLive))
        live->TimeBase = on;
    else if (auto* snap = As<CSnapshotContent>(kDataSnapshot))
        snap->TimePlot = on;
}

bool CDataRecord::IsNumericParameter(long index) const {
    OwnedList<CParameterInfo>* params = Params();
    // The negative test precedes the cast because size_t would turn -1 into a huge position.
    const CParameterInfo* p =
        params && index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    return p && p->IsNumeric();
}

HRESULT CDataRecord::GetParameterEnabledState(long* enabled, long* disabled, long index) const {
    OwnedList<CParameterInfo>* params = Params();
    const CParameterInfo* p =
        params && index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    if (enabled)
        *enabled = p->AutoScale ? 1 : 0;
    if (disabled)
        *disabled = p->AutoScale ? 0 : 1;
    return S_OK;
}

HRESULT CDataRecord::GetParametersEnabledState(long* allEnabled, long* allDisabled) const {
    // Both answers start true and each parameter disproves one. With one auto-scaled and one not,
    // both end 0; with an empty or absent list both stay 1 and the call still succeeds.
    long on = 1, off = 1;
    if (OwnedList<CParameterInfo>* params = Params())
        for (const auto& p : *params) {
            if (p->AutoScale)
                off = 0;
            else
                on = 0;
        }
    if (allEnabled)
        *allEnabled = on;
    if (allDisabled)
        *allDisabled = off;
    return S_OK;
}

void CDataRecord::RefreshAndMenu() {
    m_owner.RefreshView();
    m_owner.UpdateMenuState();
}

HRESULT CDataRecord::ResetParameterMinMax(long index) {
    OwnedList<CParameterInfo>* params = Params();
    CParameterInfo* p = params && index >= 0 ? params->at(static_cast<size_t>(index)) : nullptr;
    if (!p)
        return E_INVALIDARG;
    p->ResetMinMax();
    RefreshAndMenu();
    return S_OK;
}

// The slot argument counts only in the custom data view, where it picks the slot whose parameters
// are returned. The list is the stored one, not a copy, so a caller's edits change the selection
// directly.
HRESULT CDataRecord::GetViewParameters(std::vector<long>** list, long* maximum, long slot) const {
    CViewSelections* views = Views();
    if (!views)
        return E_FAIL;
    std::vector<long>* found = nullptr;
    // The limit is 8 parameters, 4 for multi-line and 1 for a custom slot; it is reported for the
    // caller to keep and is not enforced here.
    long most = 8;
    if (m_currentView == kViewCustomData) {
        CustomSlot* s = slot >= 0 ? views->CustomData.at(static_cast<size_t>(slot)) : nullptr;
        if (!s)
            return E_INVALIDARG;
        found = &s->Params;
        most = 1;
    } else {
        found = views->ListOf(m_currentView);
        if (!found)
            return E_FAIL;
        if (m_currentView == kViewMultiLine)
            most = 4;
    }
    if (list)
        *list = found;
    if (maximum)
        *maximum = most;
    return S_OK;
}

HRESULT CDataRecord::GetSplitLineParameters(std::vector<SplitLineEntry>** list,
                                            long* maximum) const {
    CViewSelections* views = Views();
    if (!views || m_currentView != kViewSplitLine)
        return E_FAIL;
    if (list)
        *list = &views->SplitLine;
    if (maximum)
        *maximum = 4;
    return S_OK;
}

HRESULT CDataRecord::GetCustomDisplaySlots(OwnedList<CustomSlot>** slots, long* count) const {
    CViewSelections* views = Views();
    if (!views || m_currentView != kViewCustomData)
        return E_FAIL;
    if (slots)
        *slots = &views->CustomData;
    if (count)
        *count = 6;
    return S_OK;
}

HRESULT CDataRecord::SetViewParameter(long position, long index) {
    CViewSelections* views = Views();
    OwnedList<CParameterInfo>* params = Params();
    const bool viewWithList = m_currentView >= kViewCustomList && m_currentView <= kViewCustomData;
    // A view with no parameter list ignores both arguments and succeeds after a refresh, so this
    // test must come before the argument checks.
    if (!viewWithList) {
        RefreshAndMenu();
        return S_OK;
    }
    // What position means depends on the view: a split-line entry, a custom slot or a place in the
    // list. Nothing is stored until the checks have passed, so E_INVALIDARG leaves the selection
    // unchanged.
    if (!views || !params || index < 0 || static_cast<size_t>(index) >= params->size() ||
        position < 0)
        return E_INVALIDARG;
    const size_t at = static_cast<size_t>(position);
    if (m_currentView == kViewSplitLine) {
        if (at >= views->SplitLine.size())
            return E_INVALIDARG;
        SplitLineEntry& e = views->SplitLine[at];
        e.ParamIndex = index;
        // Cursor values measured on the replaced parameter mean nothing for the new one and are
        // unset, while the cursor, highlight and grid switches stay with the plot.
        e.Cursor1X = e.Cursor1Y = e.Cursor2X = e.Cursor2Y = kCursorUnset;
    } else if (m_currentView == kViewCustomData) {
        CustomSlot* slot = views->CustomData.at(at);
        if (!slot || slot->Params.empty())
            return E_INVALIDARG;
        slot->Params[0] = index;
    } else {
        std::vector<long>* list = views->ListOf(m_currentView);
        if (!list || at >= list->size())
            return E_INVALIDARG;
        (*list)[at] = index;
    }
    m_owner.PostOwnerMessage(kMsgViewParametersChanged, 0, 1);
    RefreshAndMenu();
    return S_OK;
}

bool CDataRecord::SplitLineCursorsShown() const {
    CViewSelections* views = Views();
    if (!views)
        return false;
    for (const SplitLineEntry& e : views->SplitLine)
        if (e.Cursor)
            return true;
    return false;
}

bool CDataRecord::SplitLineGridShown() const {
    CViewSelections* views = Views();
    if (!views)
        return false;
    for (const SplitLineEntry& e : views->SplitLine)
        if (e.Grid)
            return true;
    return false;
}

HRESULT CDataRecord::SetSplitLineHighlight(bool on, long position) {
    CViewSelections* views = Views();
    if (m_currentView != kViewSplitLine || !views)
        return E_FAIL;
    // Turning on marks one entry and leaves the rest alone; turning off clears all entries and
    // ignores position. Moving a highlight therefore takes an off call followed by an on call.
    if (on) {
        if (position < 0 || static_cast<size_t>(position) >= views->SplitLine.size())
            return E_INVALIDARG;
        views->SplitLine[static_cast<size_t>(position)].Highlight = 1;
    } else {
        for (SplitLineEntry& e : views->SplitLine)
            e.Highlight = 0;
    }
    m_owner.PostOwnerMessage(kMsgViewParametersChanged, 0, 1);
    m_owner.RefreshView();
    return S_OK;
}

// Value i of the sample belongs to parameter i, the same pairing the serializer uses. An index
// without a parameter yields default texts, while a parameter without a value still gets its
// label.
CDataRecord::ParameterTexts
CDataRecord::FormatParameterTexts(const CSample& sample, const OwnedList<CParameterInfo>& params,
                                  long i) {
    ParameterTexts t;
    const CParameterInfo* p = i >= 0 ? params.at(static_cast<size_t>(i)) : nullptr;
    if (!p)
        return t;
    t.Label = TextOr(p->Label);
    const CSampleValue* v = sample.Values.at(static_cast<size_t>(i));
    switch (p->ParamType) {
    case PARAM_TYPE_STRING:
        t.Value = v ? TextOr(v->ValueText) : L"";
        break;
    case PARAM_TYPE_BOOLEAN:
        // A boolean's state is carried in Flags, not in Value; a missing value shows the false
        // text.
        t.Value = v && v->Flags ? TextOr(p->TrueText) : TextOr(p->FalseText);
        t.Minimum = FormatFixed(p->CurrentMin, 0);
        t.Maximum = FormatFixed(p->CurrentMax, 0);
        break;
    case PARAM_TYPE_NUMERIC:
        // The marker test must precede the mask below, or the marker's low bits would be taken for
        // a decimal count. Here ValueText is the reading itself; in the other branch it holds the
        // units.
        if (!v || v->Flags == kValueTextMarker) {
            t.Value = v ? TextOr(v->ValueText) : L"";
            t.Minimum = FormatFixed(p->CurrentMin, 0);
            t.Maximum = FormatFixed(p->CurrentMax, 0);
        } else {
            // The low three bits give 0 to 7 decimals, shared by the value and its limits: Flags
            // of 2 formats all three with 2, and 10 masked with 7 is also 2.
            const int d = v->Flags & 7;
            t.Value = FormatFixed(v->Value, d);
            t.Units = TextOr(v->ValueText);
            t.Minimum = FormatFixed(p->CurrentMin, d);
            t.Maximum = FormatFixed(p->CurrentMax, d);
        }
        break;
    default:
        break;
    }
    return t;
}

CDataRecord::PlotValue CDataRecord::GetParameterPlotValue(const CSample& sample,
                                                          const OwnedList<CParameterInfo>& params,
                                                          long i) {
    PlotValue out;
    const CParameterInfo* p = i >= 0 ? params.at(static_cast<size_t>(i)) : nullptr;
    const CSampleValue* v = i >= 0 ? sample.Values.at(static_cast<size_t>(i)) : nullptr;
    if (!p || (p->ParamType != PARAM_TYPE_BOOLEAN && !p->IsNumeric()))
        return out;
    // With no value, Value keeps its default while the limits are still filled in. A boolean plots
    // its Flags, so false is 0.
    if (v)
        out.Value = p->IsNumeric() ? v->Value : static_cast<double>(v->Flags);
    out.Minimum = p->CurrentMin;
    out.Maximum = p->CurrentMax;
    return out;
}

} // namespace kvlink
