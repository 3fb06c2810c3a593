// The "Select Parameters..." command: which parameters each view shows,
// chosen in the owner's selection dialogs and written into the content's
// view selections.
#include "kvlink/DataRecord.h"

#include <algorithm>

namespace kvlink {

namespace {

HRESULT AppendIndexes(std::vector<long>& to, const std::vector<long>& from) {
    for (long index : from)
        if (FAILED(AppendValue(to, index)))
            return E_OUTOFMEMORY;
    return S_OK;
}

// The custom display's slots as the dialog edits them: a copy, so that
// Cancel leaves the content's own.
HRESULT CopySlots(OwnedList<CustomSlot>& to, const OwnedList<CustomSlot>& from) {
    to.clear();
    for (const auto& slot : from) {
        auto copy = std::unique_ptr<CustomSlot>(new (std::nothrow) CustomSlot());
        if (!copy)
            return E_OUTOFMEMORY;
        copy->Code = slot->Code;
        if (FAILED(AppendIndexes(copy->Params, slot->Params)))
            return E_OUTOFMEMORY;
        HRESULT hr = to.Append(std::move(copy));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The split-line plots for a new choice of parameters: a kept parameter
// keeps its cursors and grid (its highlight only when it is the first kept
// one with a highlight); a new one gets the cursors and the grid when any
// old plot showed them, with its cursor values unset.
std::vector<SplitLineEntry> RebuildSplitLine(const std::vector<SplitLineEntry>& old,
                                             const std::vector<long>& chosen) {
    const bool anyCursor =
        std::any_of(old.begin(), old.end(), [](const SplitLineEntry& e) { return e.Cursor != 0; });
    const bool anyGrid =
        std::any_of(old.begin(), old.end(), [](const SplitLineEntry& e) { return e.Grid != 0; });
    std::vector<SplitLineEntry> rebuilt;
    bool highlightKept = false;
    for (long index : chosen) {
        auto kept = std::find_if(old.begin(), old.end(), [index](const SplitLineEntry& e) {
            return e.ParamIndex == index;
        });
        SplitLineEntry e;
        e.ParamIndex = index;
        if (kept != old.end()) {
            e = *kept;
            if (e.Highlight && highlightKept)
                e.Highlight = 0;
            highlightKept = highlightKept || e.Highlight != 0;
        } else {
            e.Cursor = anyCursor ? 1 : 0;
            e.Cursor1X = e.Cursor1Y = e.Cursor2X = e.Cursor2Y = kCursorUnset;
            e.Highlight = 0;
            e.Grid = anyGrid ? 1 : 0;
        }
        if (FAILED(AppendValue(rebuilt, e)))
            continue; // out of memory drops the entry
    }
    return rebuilt;
}

} // namespace

HRESULT CDataRecord::EditViewParameters() {
    CViewSelections* views = Views();
    OwnedList<CParameterInfo>* params = Params();
    if (!views || !params)
        return E_FAIL;
    if (m_currentView == kViewCustomData) {
        OwnedList<CustomSlot> working;
        HRESULT hr = CopySlots(working, views->CustomData);
        if (FAILED(hr))
            return hr;
        const bool lineGraphs = m_dataType != kDataFreezeFrame;
        if (!m_owner.RunCustomDataSetup(*params, working, lineGraphs))
            return S_OK;
        if (FAILED(hr = CopySlots(views->CustomData, working)))
            return hr;
        m_owner.UpdateMenuState();
        m_owner.SendOwnerMessage(kMsgViewParametersChanged, 0, 1);
        m_owner.RefreshView();
        return S_OK;
    }

    std::vector<long> working;
    long maximum = 0;
    if (m_currentView == kViewSplitLine) {
        maximum = 4;
        for (const auto& e : views->SplitLine)
            if (FAILED(AppendValue(working, e.ParamIndex)))
                return E_OUTOFMEMORY;
    } else {
        std::vector<long>* list = nullptr;
        if (m_currentView < kViewCustomList || m_currentView > kViewMultiLine ||
            FAILED(GetViewParameters(&list, &maximum, 0)) || !list)
            return E_FAIL;
        if (FAILED(AppendIndexes(working, *list)))
            return E_OUTOFMEMORY;
    }
    // Only the custom list shows text parameters.
    const bool textExcluded = m_currentView != kViewCustomList;
    if (!m_owner.RunSelectParameters(*params, working, maximum, textExcluded))
        return S_OK;
    m_owner.UpdateMenuState();
    m_owner.DropViewWindow(); // rebuilt on the redisplay
    if (m_currentView == kViewSplitLine)
        views->SplitLine = RebuildSplitLine(views->SplitLine, working);
    else
        views->ListOf(m_currentView)->swap(working);
    m_owner.SendOwnerMessage(kMsgViewParametersChanged, 0, 1);
    m_owner.RefreshView();
    return S_OK;
}

} // namespace kvlink
